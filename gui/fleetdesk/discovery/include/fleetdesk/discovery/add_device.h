// CAddDevice: the Add Device dialog (dialog 215). It puts devices that the search did not
// find into the device list by address, node name, address range or address list file:
// the console writes what was asked for into small request files and runs `discover`,
// which adds the devices that answer; the caller then has exactly those devices checked.
// CAddDeviceResultDlg (dialog 245) tells about the error report of a list-file run.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fleetdesk/dialog_texts.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

// The mode buttons (their control ids).
enum AddDeviceMode : int {
  kAddByAddress = 2282,
  kAddByRange = 2283,
  kAddByFile = 2284,
  kAddByNodeName = 2285,
};
// The entry fields.
enum AddDeviceControl : int {
  kIdcSingleAddress = 2108,
  kIdcRangeStart = 2109,
  kIdcRangeEnd = 2110,
  kIdcListFile = 2115,
  kIdcFileNameButton = 2116,
  kIdcNodeName = 2118,
};

// One request asks before this many entries and refuses this many.
inline constexpr int64_t kAddAskFrom = 256;
inline constexpr int64_t kAddRefuseFrom = 32768;
inline constexpr uint32_t kAllOnesAddress = 0xFFFFFFFFu;
// RunDiscover's kinds.
inline constexpr int32_t kDiscoverByAddress = 0;
inline constexpr int32_t kDiscoverByNodeName = 2;
// The request entries of a range or list-file run, in the user folder.
inline constexpr char kAddDeviceRequestFile[] = "$$ADDDEVICE$$.TXT";

// The size limit of one add request: refuses 32768 or more ("MES000030010"), asks once
// from 256 ("MES000030009", OK sets *asked).
bool CheckAddCount(int64_t count, bool* asked);
// A dotted IPv4 text (at most 15 characters, digits and dots, four parts of 1 to 3 digits
// up to 255; a fifth part is not looked at) as four bytes in written order, first byte
// lowest in memory; kAllOnesAddress when invalid, which 255.255.255.255 also is.
uint32_t ParseAddressText(std::u16string_view text);
// The message box of a list file line that is no entry ("MES000030012"); false.
bool ShowInvalidListEntry(std::u16string_view line);
// true when the text is no node name: empty, longer than 32 characters, a character other
// than A-Z, a-z, 0-9, "-" and "_", or "-" or "_" first.
bool IsInvalidNodeName(std::u16string_view text);

// An IP address control: four fields, or blank.
struct IpAddressField {
  bool blank = true;
  uint8_t bytes[4] = {0, 0, 0, 0};
  // As the control reads it: each field 0 to 255 (larger values are clamped), missing
  // fields 0; an empty text is blank.
  static IpAddressField FromText(std::u16string_view text);
  // "%d.%d.%d.%d" ("0.0.0.0" when blank).
  std::u16string Text() const;
  // First field the most significant byte.
  uint32_t HostOrder() const;
  bool operator==(const IpAddressField&) const = default;
};

struct AddDeviceState {
  DialogTexts texts;
  IpAddressField single_address;   // 2108
  IpAddressField range_start;      // 2109
  IpAddressField range_end;        // 2110
  std::u16string list_file;        // 2115, at most 255 characters
  std::u16string node_name;        // 2118, at most 32 characters
  int mode = kAddByAddress;        // the checked mode button
  bool buttons_enabled = true;     // 1, 2, 2116 and 57670 (disabled during a run)
};

class CAddDevice : public winkit::DialogController {
 public:
  std::string Kind() const override { return "add-device"; }

  void OnInitDialog() override;
  // OK: runs the request of the checked mode; true (result 1) only after a successful run.
  bool OnOk() override;
  // An entry field got the focus: its mode is checked.
  void OnFieldFocus(int control_id);
  void OnModeButton(int mode);
  // "File Name": an open dialog for the list file.
  void OnFileNameButton();

  // One device through discover (or runhelper when installed), waited for: the address
  // (host order) with kind 0, or the node name with kind 2; the all-ones address runs the
  // stored search ("-C"). The list file, when given, receives the added devices. true when
  // discover ended with 0.
  bool RunDiscover(uint32_t address, int32_t kind, const std::string& node_name,
                   const std::string& list_file);
  // The list file of the dialog into the accepted lines and distinct addresses.
  bool ReadAddressListFile();
  // "$$ADDDEVICE$$.TXT": the accepted lines, or the single entry.
  bool WriteAddDeviceFile(const std::string& single_entry, bool use_accepted_lines);
  // Appends the address (host order) unless it is there already.
  void AddAddress(uint32_t address);

  AddDeviceState state;
  // What a run leaves for the caller.
  bool devices_added = false;
  std::string added_devices_file;

  // What the list file gave.
  const std::vector<uint32_t>& DistinctAddresses() const { return distinct_addresses_; }
  const std::vector<std::string>& AcceptedLines() const { return accepted_lines_; }
  int NodeNameCount() const { return node_names_; }
  int32_t ExpectedCount() const { return expected_count_; }

 private:
  // One line of the list file; false stops the reading (its message was shown).
  bool AcceptListLine(const std::string& line, std::set<std::string>* seen, bool* asked);
  bool AcceptRange(const std::string& line, bool* asked);
  bool CountPasses(bool* asked);
  void AcceptLine(const std::string& line, std::set<std::string>* seen);
  bool PrepareRange();
  bool PrepareNodeName();
  bool RunRequest();

  std::vector<uint32_t> distinct_addresses_;
  std::set<uint32_t> distinct_index_;
  std::vector<std::string> accepted_lines_;
  int32_t expected_count_ = 0;
  int node_names_ = 0;
};

// The result dialog of a list-file run whose entries were not all added: the report
// "ADDERROR.TXT" can be saved as a text file; closing deletes it.
class CAddDeviceResultDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "add-device-result"; }
  void OnInitDialog() override;
  bool OnOk() override;
  void OnCancel() override;
  // Control 2283: save the report.
  void OnReportButton();

  DialogTexts texts;
  bool icon_shown = true;    // control 2302

 private:
  void DeleteReport();

  // Lives as long as the dialog: an opener's late end finds out whether it is still open.
  std::shared_ptr<char> open_ = std::make_shared<char>();
};

// The console's Add Devices: the dialog, then the check of the devices it added.
class CMainFrame;
void RunAddDevices(CMainFrame& frame);

}  // namespace fleetdesk

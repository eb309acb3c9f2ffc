// Unconfigured devices: print servers fresh from the factory (192.0.0.192) or with a
// link-local address. CUnconfigList (dialog 214) lists them by MAC address from the device
// list; CSettingUnconfigureDevice (dialog 213) gives one an address through the settings
// store (which hands it to addrassign) and, for a fixed address, adds the device there with
// discover and confirms it with a single-device status check by pollstat. Both refuse input
// while SNMPv1/v2c access is off.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/device_record.h"
#include "common/scoped_library.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/dialog_texts.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

class CMainFrame;

// The method buttons in order (index) and the codes the settings store takes.
enum UnconfiguredMethod : int { kMethodAuto = 0, kMethodStatic = 1, kMethodDhcp = 2, kMethodRarp = 3, kMethodBootp = 4 };
int UnconfiguredMethodCode(int method_index);

// "%02X:%02X:%02X:%02X:%02X:%02X"
std::u16string MacDisplayText(const uint8_t mac[6]);
// Twelve upper-case hexadecimal digits.
std::string MacSendText(const uint8_t mac[6]);

struct UnconfiguredSetupState {
  DialogTexts texts;
  IpAddressField address;          // 2090
  IpAddressField mask;             // 2092
  IpAddressField gateway;          // 2091
  bool apipa = true;               // 2098, hidden and disabled
  int method = kMethodAuto;        // radio group 2093..2097
  bool input_enabled = true;       // labels, group, buttons, OK and the address fields
};

class CSettingUnconfigureDevice : public winkit::DialogController {
 public:
  // snmp_v1v2c: the console's protocol flag; frame: the console's frame whose status check
  // the confirmation waits for (none in the screens driver).
  CSettingUnconfigureDevice(int snmp_v1v2c, CMainFrame* frame);
  std::string Kind() const override { return "unconfigured-setup"; }

  // Set_UnconfiguredDeviceEx, Open_ListFile and Close_ListFile were found: the caller shows
  // the dialog only then.
  bool Bound() const;

  void OnInitDialog() override;
  // Typing into an address field selects Static.
  void OnAddressEdited();
  // Sends the settings; ends the dialog itself with 1 (configured) or 2.
  bool OnOk() override;

  // The single-device check after a fixed address was set: waits for a running status
  // check, runs "pollstat -pro -i address:MAC" and reads the record. 0 the device answered
  // and is complete, 1 not yet, -1 the list store cannot be bound, -2 pollstat could not
  // start or the device is not listed.
  int Confirm(const std::string& address, const std::string& mac);

  UnconfiguredDevice entry{};
  UnconfiguredSetupState state;
  int configured = 0;

 private:
  bool StatusCheckRunning();
  void WaitForStatusCheck();

  int snmp_v1v2c_;
  CMainFrame* frame_;
  std::unique_ptr<ScopedLibrary> store_;
  std::unique_ptr<ScopedLibrary> list_store_;
};

struct UnconfiguredListState {
  DialogTexts texts;
  winkit::ListState list;          // 2105: one column, the MAC addresses
  bool list_enabled = true;
  bool configure_enabled = false;  // 2107
};

class CUnconfigList : public winkit::DialogController {
 public:
  CUnconfigList(int snmp_v1v2c, CMainFrame* frame);
  std::string Kind() const override { return "unconfigured-list"; }

  // Reads the unconfigured devices of the list and shows the dialog. result (dialog
  // result, changed flag), preset to (1, 0). 2 when a list store function is missing or
  // fails, 3 without memory, else 0; with quiet and no device the dialog is not shown.
  int Run(bool quiet, std::pair<int, int>* result);
  // What Run reads before it shows the dialog (the screens driver shows it unmodal).
  int ReadEntries();

  void OnInitDialog() override;
  // Control 1 is Close: result 1. Esc and the close box: 2.
  bool OnOk() override { return true; }
  // A changed item or a click in the list.
  void OnListChanged();
  // A double click: the same as Configure.
  void OnListDoubleClick() { OnConfigure(); }
  void OnConfigure();

  const std::vector<UnconfiguredDevice>& Entries() const { return entries_; }
  int changed = 0;
  UnconfiguredListState state;

 private:
  int snmp_v1v2c_;
  CMainFrame* frame_;
  std::unique_ptr<ScopedLibrary> list_store_;
  std::vector<UnconfiguredDevice> entries_;
};

// The console's Setup Unconfigured Devices: the list, then a reload when a device was set up.
void RunSetupUnconfiguredDevices(int snmp_v1v2c, CMainFrame& frame);

}  // namespace fleetdesk

// CDiscoverUnicastPage: the third page of the discovery settings sheet. The unicast list of
// single IPv4 addresses and address ranges that the device search probes one by one, typed
// into CInputUnicast (dialog 156) or loaded from an address list file. Every change is
// checked against the number of addresses the list would make and undone when it is too
// large or the administrator declines it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/discovery/address_input.h"
#include "fleetdesk/discovery/address_list_page.h"

namespace fleetdesk {

enum UnicastPageControl {
  kUnicastGroup = 1212,
  kUnicastList = 1215,
};

// The in/out record of CInputUnicast::EditRange.
struct UnicastInputBuffer {
  static constexpr size_t kTextLength = 31;
  static constexpr size_t kPathLength = 260;
  std::u16string text;      // a single address or a range
  int32_t load_file = 0;    // 1: the administrator chose a file (cleared by the caller)
  std::u16string path;      // the chosen file
};

enum UnicastInputControl {
  kUnicastSingle = 1205,
  kUnicastRangeStart = 1206,
  kUnicastRangeEnd = 1207,
  kUnicastChoiceSingle = 1208,
  kUnicastChoiceRange = 1209,
  kUnicastChoiceFile = 1210,
  kUnicastPath = 1211,
  kUnicastBrowse = 1216,
};

class CInputUnicast : public winkit::DialogController {
 public:
  enum Choice { kSingle = 0, kRange = 1, kFile = 2 };
  std::string Kind() const override { return "unicast-input"; }

  // Presets the dialog from the buffer's text and shows it; OK writes the result back and
  // answers 1, Cancel answers 2.
  int EditRange(UnicastInputBuffer* buffer);

  void OnInitDialog() override;
  // A range whose end lies below its start shows PRO000180003 and keeps the dialog open.
  bool OnOk() override;
  // Focus in an address control or the path field selects its choice.
  void OnFocus(int control_id);
  void OnBrowse();

  ControlStates controls;
  IpAddressFields single, range_start, range_end;
  int choice = kSingle;
  std::u16string path;
  bool Editing() const { return editing_; }

 private:
  UnicastInputBuffer result_;
  bool editing_ = false;
};

// Reads an address list file: lines of comma-separated entries, each a single address or a
// range "first-last". Accepted entries are appended as "%d.%d.%d.%d" or
// "%d.%d.%d.%d-%d.%d.%d.%d"; *count (when given) receives the number of addresses they
// stand for. A relative path is taken from the documents folder. 0, or -1 when the file
// cannot be opened.
int LoadIPListFile(const std::string& path, std::vector<std::string>* entries, int64_t* count);

class CDiscoverUnicastPage;
// True when the page's list may stay; false when the last change must be undone (too many
// addresses, the administrator declined, or the list could not be counted).
bool CheckUnicastListSize(const CDiscoverUnicastPage& page);

inline constexpr int64_t kUnicastAskAbove = 255;
inline constexpr int64_t kUnicastRefuseAbove = 32767;

class CDiscoverUnicastPage : public AddressListPage {
 public:
  static constexpr size_t kEntrySize = 32;
  CDiscoverUnicastPage(std::u16string title, bool snmp_v1v2c)
      : AddressListPage(std::move(title), snmp_v1v2c, kEntrySize) {}
  std::string Kind() const override { return "discovery-unicast-page"; }

  // Filled by the sheet, rebuilt from the list after every change.
  std::vector<std::string> entries;

  void OnAdd();
  void OnEdit();
  void OnDelete();

 protected:
  void Open() override;

 private:
  // The size check; the list as it was before the change when the check says no. Edit and
  // Delete are disabled afterwards.
  void CheckSizeOrUndo();

  std::vector<std::u16string> saved_;
};

}  // namespace fleetdesk

// CDiscoverIpPage: the second page of the discovery settings sheet. The IP broadcast
// addresses the device search sends its broadcast to, and the flag that adds the all-ones
// broadcast address 255.255.255.255.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/discovery/settings_page.h"
#include "winkit/list_state.h"

namespace fleetdesk {

enum BroadcastPageControl {
  kBroadcastAllOnes = 1200,
  kBroadcastGroup = 1212,
  kBroadcastList = 1215,
};

inline constexpr char kAllOnesAddress[] = "255.255.255.255";

class CDiscoverIpPage : public SettingsPage {
 public:
  CDiscoverIpPage(std::u16string title, bool snmp_v1v2c)
      : SettingsPage(std::move(title), snmp_v1v2c) {}
  std::string Kind() const override { return "discovery-broadcast-page"; }

  // Filled by the sheet, rebuilt from the list after every change (dotted texts).
  std::vector<std::string> addresses;
  bool all_ones = false;      // check box 1200

  winkit::ListState list;     // list box 1215, ordered by address

  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnSelectAll();
  void OnSelectionChanged();

 protected:
  void Open() override;

 private:
  void Rebuild();
  void UpdateButtons();
  int FindExact(const std::u16string& text) const;
};

// Index of the first item whose text equals the text regardless of letter case, or -1 (the
// exact search of a list box).
int FindStringExact(const winkit::ListState& list, const std::u16string& text);

}  // namespace fleetdesk

// CDiscoverIpPage: the second page of the discovery settings sheet. The IP broadcast
// addresses the device search sends its broadcast to, and the flag that adds the all-ones
// broadcast address 255.255.255.255.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/discovery/address_list_page.h"

namespace fleetdesk {

enum BroadcastPageControl {
  kBroadcastAllOnes = 1200,
  kBroadcastGroup = 1212,
  kBroadcastList = 1215,
};

inline constexpr char kAllOnesAddressText[] = "255.255.255.255";

class CDiscoverIpPage : public AddressListPage {
 public:
  static constexpr size_t kAddressSize = 16;
  CDiscoverIpPage(std::u16string title, bool snmp_v1v2c)
      : AddressListPage(std::move(title), snmp_v1v2c, kAddressSize) {}
  std::string Kind() const override { return "discovery-broadcast-page"; }

  // Filled by the sheet, rebuilt from the list after every change (dotted texts).
  std::vector<std::string> addresses;
  bool all_ones = false;      // check box 1200

  void OnAdd();
  void OnEdit();
  void OnDelete();

 protected:
  void Open() override;

 private:
  // Not listed yet, and not the all-ones address (only the box adds that one).
  bool Acceptable(const std::u16string& text) const;
};

}  // namespace fleetdesk

// What the pages of the discovery settings sheet share: their controls by id, the console's
// SNMPv1/v2c flag, opening on first showing (as property pages are created), and the notice
// to the sheet's view that their state changed.
#pragma once

#include <functional>
#include <string>

#include "fleetdesk/discovery/control_states.h"
#include "winkit/property_sheet.h"

namespace fleetdesk {

// Buttons every page of the sheet has.
enum SettingsPageControl {
  kPageAdd = 1216,
  kPageEdit = 1217,
  kPageDelete = 1218,
};

class SettingsPage : public winkit::PageController {
 public:
  SettingsPage(std::u16string title, bool snmp_v1v2c)
      : title_(std::move(title)), snmp_v1v2c_(snmp_v1v2c) {}

  std::u16string Title() const override { return title_; }
  void OnSetActive() override {
    if (!opened_) {
      opened_ = true;
      Open();
    }
  }
  bool Opened() const { return opened_; }

  // The sheet's view learns of changes made by the handlers here.
  void SetChangeNotifier(std::function<void()> notify) { notify_ = std::move(notify); }

  ControlStates controls;

 protected:
  // The page's dialog initialisation.
  virtual void Open() = 0;
  void Changed() {
    if (notify_) notify_();
  }
  bool SnmpV1V2c() const { return snmp_v1v2c_; }

 private:
  std::u16string title_;
  bool snmp_v1v2c_;
  bool opened_ = false;
  std::function<void()> notify_;
};

}  // namespace fleetdesk

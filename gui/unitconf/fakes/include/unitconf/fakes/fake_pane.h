// A pane with no controls of its own, for the tests of the pane base and of what is done with
// any pane (the store rule and its commit, the immediate send, an installed maker).
#pragma once

#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf::fakes {

class FakePane : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-fake-pane"; }
};

}  // namespace unitconf::fakes

// The date-and-time pane (kind 8: GUI types 8, 19 and 24) and the hour-and-minute pane (kind
// 24: GUI type 93). Both show the stored hex text as decimal fields and store at once when a
// field is left.
//
// CSettingItemDlg_Time shows the date in the order that the page's item 63 holds and stores
// it in the descriptor's own order (`dateFormat`); GUI type 8, whose list descriptor has no
// order, stores in the order it shows. The time-zone list (GUI type 24 with an offset in the
// value) keeps the order of `zoneValuesByPosition` and starts at the zone of the value's
// offset, so the offset stored is the one shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/panes/setting_item_dlg.h"
#include "unitconf/values/date_texts.h"

namespace unitconf {

struct DatePaneState {
  std::u16string heading;     // static 1061
  DateFields fields;          // 1030, 1032, 1031 (date row in the shown order), 1036, 1037
  std::u16string orderLabel;  // 1034: "( YYYY/MM/DD )"
  bool zoneShown = false;     // list 1042
  std::vector<std::u16string> zoneLabels;
  int32_t zoneIndex = 0;
};

class CSettingItemDlg_Time : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-time"; }
  void OnInitDialog() override;
  // A field was left (the view has put the five texts and the zone index into the state).
  void Store();

  // The date order of the stored text: the descriptor's, or the shown one for GUI type 8.
  DateOrder StoreOrder() const;
  DateOrder shownOrder = 0;
  DatePaneState state;

 private:
  std::vector<int32_t> zoneOffsets_;   // list index to UTC offset
};

struct TimePaneState {
  std::u16string heading;
  int32_t hour = 0;     // 1036
  int32_t minute = 0;   // 1037
  std::u16string label = u"( HH : MM )";
};

class CSettingItemDlg_Time2 : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-time2"; }
  void OnInitDialog() override;
  // Hour or minute left: clamped to 0..23 and 0..59, stored as "%02x%02x".
  void Store();
  TimePaneState state;
};

// The set value under the key, empty when there is none.
std::u16string SetValueOf(const LeafTreeNode& leaf, const std::u16string& key);

}  // namespace unitconf

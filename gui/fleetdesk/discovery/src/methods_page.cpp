/*
 * Keeps a page's list of discovery schedules in step with the preference store. Open loads the
 * records, turns those that are set into lines of text and switches the broadcast searches off
 * when SNMPv1/v2c is not in use. Adding, editing and deleting change the store first, then the
 * records are loaded anew instead of the list being patched. Rows carry the schedule's position,
 * which links a row in the text-sorted list to its record.
 */
#include "fleetdesk/discovery/methods_page.h"

#include <cstdio>
#include <functional>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "prefstore/prefstore_api.h"
#include "settings_binding/timer_manager_binding.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {kPageAdd, "MES000000105"},          {kPageEdit, "MES000000107"},
    {kPageDelete, "MES000000106"},       {kMethodsMethodGroup, "MES000050001"},
    {kMethodCheckIpBroadcast, "MES000050002"}, {kMethodCheckIpUnicast, "MES000050004"},
    {kMethodCheckAgentBroadcast, "MES000050005"}, {kMethodsScheduleGroup, "MES000060000"},
};

constexpr const char* kDayNameIds[] = {"MES000060011", "MES000060012", "MES000060013",
                                       "MES000060014", "MES000060015", "MES000060016",
                                       "MES000060017"};

std::u16string T(const char* id) { return winkit::GetCatalogString(id); }

std::u16string Format(const char* format, int a, int b = 0) {
  // Two ints of 11 characters, a colon and the terminator need 24 bytes, so 32 hold every format
  // used here. A format with one number leaves b unused, which printf allows.
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return winkit::Widen(text);
}

}  // namespace

// Builds the text from catalog pieces, and the list is sorted by it. An unknown timing type, clock
// kind or unit gives an empty string. A monthly record for day 15 at 7:05 ends in "15.) (07:05)".
std::u16string ScheduleText(const prefstore::ScheduleRecord& r) {
  const std::u16string every = T("MES000060001") + u" ";
  if (r.timingType == prefstore::kTimingClock) {
    const std::u16string time = Format("%02d:%02d", r.hour, r.minute);
    switch (r.clockKind) {
      case prefstore::kClockDaily:
        return every + T("MES000060002") + u" " + time;
      case prefstore::kClockWeekly: {
        // The table has seven names, so a day above 6 yields a blank name instead of reading past
        // its end.
        const std::u16string day = r.dayOfWeek < 7 ? T(kDayNameIds[r.dayOfWeek]) : u"";
        return every + T("MES000060003") + u" " + day + u" (" + time + u")";
      }
      case prefstore::kClockMonthly:
        return every + T("MES000060004") + u" " + T("MES000060018") +
               Format("%d.)", r.dayOfMonth) + u" (" + time + u")";
      default:
        return u"";
    }
  }
  if (r.timingType == prefstore::kTimingInterval) {
    const std::u16string count = Format("%d ", r.intervalCount);
    // Minutes and seconds have a separate text for a count of 1; hours use the same text for any
    // count.
    const bool one = r.intervalCount == 1;
    switch (r.intervalUnit) {
      case prefstore::kUnitHours:
        return every + count + T("MES000060006");
      case prefstore::kUnitMinutes:
        return every + count + T(one ? "MES000060007" : "MES000060008");
      case prefstore::kUnitSeconds:
        return every + count + T(one ? "MES000060009" : "MES000060010");
      default:
        return u"";
    }
  }
  return u"";
}

void CDiscoverGeneralPage::Open() {
  winkit::SetDialogTexts(controls, kTexts);
  schedules.selection = winkit::SelectionMode::kMultiple;
  LoadSchedules();
  FillList();
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
  if (!SnmpV1V2c()) {
    // Both broadcast searches need SNMPv1/v2c; the sheet keeps their stored bits.
    ip_broadcast = false;
    agent_broadcast = false;
    controls.Enable(kMethodCheckIpBroadcast, false);
    controls.Enable(kMethodCheckAgentBroadcast, false);
  }
  Changed();
}

// Has to run before FillList, which reads nothing but records_.
void CDiscoverGeneralPage::LoadSchedules() { records_ = ReadSchedules(prefstore::kTaskDiscovery); }

void CDiscoverGeneralPage::FillList() {
  schedules.items.clear();
  intptr_t position = 0;
  for (const prefstore::ScheduleRecord& record : records_) {
    // Zero records (no schedule at that position) are time-of-day and hourly; the editor
    // never makes an hourly time of day.
    if (record.timingType == 0 && record.clockKind == 0) continue;
    winkit::ListItem item;
    item.texts = {ScheduleText(record)};
    // Numbered in load order, before sorting: if the texts arrive as "b", "a", the rows read "a"
    // with 1 and "b" with 0. Skipped records take no number.
    item.data = position++;
    // A sorted list box: the item goes before the first item with a greater text.
    auto at = schedules.items.begin();
    while (at != schedules.items.end() && !(item.texts[0] < at->texts[0])) ++at;
    schedules.items.insert(at, std::move(item));
  }
}

void CDiscoverGeneralPage::UpdateButtons() {
  const size_t selected = schedules.Selected().size();
  controls.Enable(kPageEdit, selected == 1);
  controls.Enable(kPageDelete, selected >= 1);
}

void CDiscoverGeneralPage::RunEditor(bool is_new, int32_t position) {
  CSCheduleUI editor;
  ScheduleEditRequest request{prefstore::kTaskDiscovery, is_new, position};
  int32_t result = -1;
  // Two answers are needed: that the editor ran at all, and that it was closed with OK. The -1 set
  // beforehand keeps an untouched result from passing as OK.
  if (editor.EditSchedule(&request, &result) == kScheduleEditorRan && result == winkit::IDOK) {
    LoadSchedules();
    FillList();
  }
  UpdateButtons();
  Changed();
}

void CDiscoverGeneralPage::OnAdd() { RunEditor(true, 0); }

void CDiscoverGeneralPage::OnEdit() {
  const std::vector<int> selected = schedules.Selected();
  if (selected.empty()) {
    winkit::ShowCatalogMessage("PRO000050101", winkit::MB_OK);
    return;
  }
  // Takes the position from the row's data, not the row index, since sorting makes the two differ.
  RunEditor(false, static_cast<int32_t>(schedules.items[selected.front()].data));
}

void CDiscoverGeneralPage::OnDelete() {
  if (schedules.Selected().empty()) return;  // the store is not loaded for nothing
  ScopedLibrary store("prefstore.dll");
  if (!DeletePickedSchedules(&store, schedules, prefstore::kTaskDiscovery)) return;
  LoadSchedules();
  FillList();
  UpdateButtons();
  Changed();
}

void CDiscoverGeneralPage::OnSelectAll() {
  schedules.SelectAll();
  // With everything selected, the row count equals the selection count, so a lone schedule enables
  // editing too.
  const size_t count = schedules.items.size();
  controls.Enable(kPageEdit, count == 1);
  controls.Enable(kPageDelete, count >= 1);
  Changed();
}

void CDiscoverGeneralPage::OnSelectionChanged() {
  UpdateButtons();
  Changed();
}

}  // namespace fleetdesk

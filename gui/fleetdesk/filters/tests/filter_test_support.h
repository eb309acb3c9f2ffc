// What the filter tests share: filters made through the editor's state, the devices the
// settings store's filtered list gives for a filter, and the expected devices worked out
// from the committed device list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <set>
#include <string>

#include "common/device_record.h"
#include "console_fixture.h"
#include "fleetdesk/filters/column_sets.h"
#include "fleetdesk/filters/filter_editor.h"
#include "fleetdesk/filters/filter_model.h"
#include "settings_binding/filter_list_binding.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {

inline std::set<std::string> Addresses(const std::vector<DeviceRecord>& records,
                                       const std::function<bool(const DeviceRecord&)>& pick) {
  std::set<std::string> out;
  for (const DeviceRecord& r : records)
    if (pick(r)) out.insert(r.ipAddress);
  return out;
}

// The addresses of the devices that the store's list of the filter number holds.
inline std::set<std::string> FilteredAddresses(int16_t number) {
  std::set<std::string> out;
  FilterListBinding list;
  EXPECT_NE(list.GetLibraryHandle(), nullptr);
  EXPECT_EQ(list.GetDeviceList(number, 1), 0);
  int32_t count = 0;
  EXPECT_EQ(list.GetNumOfDevices(&count), 0);
  for (int32_t i = 0; i < count; ++i) {
    DeviceRecord record{};
    EXPECT_EQ(list.GetDeviceStatusByIndex(i, &record), 0);
    out.insert(record.ipAddress);
  }
  return out;
}

// Makes a filter through the editor as its OK does; `fill` sets the fields.
inline bool MakeFilter(const std::u16string& name, const std::function<void(fleetdesk::FilterEditorState&)>& fill,
                       const std::u16string& existing = u"") {
  fleetdesk::FilterEditorState state;
  EXPECT_EQ(fleetdesk::PrepareFilterEditor(&state, existing), 0);
  state.name = name;
  fill(state);
  return fleetdesk::ValidateConditions(&state) && fleetdesk::StoreFilter(&state);
}

inline int16_t FilterNumber(const std::u16string& name) {
  fleetdesk::CFilter filter;
  return filter.GetFilterIndex(name);
}

// Stores a new set of the default items and the extra ones; its store index.
inline uint16_t AddColumnSet(const std::u16string& name, const std::vector<uint16_t>& extra = {}) {
  fleetdesk::CColumnListData sets;
  EXPECT_TRUE(sets.HasBinding());
  fleetdesk::ColumnSetRecord record;
  EXPECT_TRUE(sets.NewSetFromDefaults(&record, false));
  sets.CurrentSet().name = name;
  sets.CurrentSet().store_index = fleetdesk::kNoColumnSet;
  for (fleetdesk::ColumnEntry& entry : sets.CurrentSet().all_items)
    if (std::find(extra.begin(), extra.end(), entry.item_id) != extra.end()) entry.selected = 1;
  EXPECT_TRUE(sets.SaveSet(false));
  EXPECT_TRUE(sets.LoadColumnSets());
  return sets.FindSetIndex(name);
}

// The column-set files of a user folder (with their backups), name and bytes.
inline std::map<std::string, std::string> ColumnFiles(const std::string& user_folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(user_folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("collist", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return files;
}

}  // namespace fleetdesk_test

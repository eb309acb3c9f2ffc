/*
 * Holds the five groups of log devices in memory and turns them into the list file's lines and
 * back. Parsing starts from default groups and fills in what the lines give, while formatting
 * writes the time and then each group with its entries. ApplyChange works on whichever list it is
 * given, so the same recorded change can be made in memory and replayed on a freshly read list
 * when saving.
 */
#include "log_device_list.h"

#include <algorithm>
#include <cstdio>

#include "text_fields.h"

namespace jobledger {

namespace {

// "name,number": the text before the first comma and the number after it; a line without a
// comma gives its whole text for both.
void SplitNameAndNumber(const std::string& line, std::string* name, int64_t* number) {
  // Only the first comma separates: "lgmfold0002,3" gives the name lgmfold0002 and the number 3.
  const size_t comma = line.find(',');
  if (comma == std::string::npos) {
    *name = line;
    *number = ReadDecimal(line);
  } else {
    *name = line.substr(0, comma);
    *number = ReadDecimal(line.substr(comma + 1));
  }
}

}  // namespace

std::string DefaultGroupFolder(int group) {
  char name[24];
  // Groups count from 0 and folders from 1, so group 0 gives lgmfold0001. The buffer has room for
  // any int.
  std::snprintf(name, sizeof name, "lgmfold%04d", group + 1);
  return name;
}

void LogDeviceList::Reset() {
  lastRefreshTime = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    groups[g].folderName = DefaultGroupFolder(g);
    groups[g].entries.clear();
  }
}

int LogDeviceList::GroupOf(const std::string& device_id) const {
  for (int g = 0; g < kGroupCount; ++g)
    for (const LogDeviceGroupEntry& entry : groups[g].entries)
      if (entry.deviceId == device_id) return g;
  return -1;
}

int32_t LogDeviceList::EntryCount() const {
  int32_t count = 0;
  for (const LogDeviceGroup& group : groups) count += group.count();
  return count;
}

void ApplyChange(const ListChange& change, LogDeviceList* list) {
  switch (change.kind) {
    case ListChange::Kind::kAdd:
      // An identifier listed in any group stays where it is with its old state, so replaying an
      // addition never makes a second entry.
      if (list->GroupOf(change.deviceId) < 0 && change.group >= 0 && change.group < kGroupCount)
        list->groups[change.group].entries.push_back({change.deviceId, change.state});
      return;
    case ListChange::Kind::kRemove:
      // Goes through all groups, so an identifier that the file holds more than once disappears
      // completely.
      for (LogDeviceGroup& group : list->groups)
        std::erase_if(group.entries,
                      [&](const LogDeviceGroupEntry& e) { return e.deviceId == change.deviceId; });
      return;
    case ListChange::Kind::kRename: {
      const int group = list->GroupOf(change.deviceId);
      if (group < 0) return;  // removed meanwhile: nothing left to rename
      auto& entries = list->groups[group].entries;
      // Always finds an entry, because GroupOf has just found the identifier in this group.
      auto old_entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& e) { return e.deviceId == change.deviceId; });
      if (list->GroupOf(change.newId) >= 0)
        entries.erase(old_entry);  // the new identifier is listed already: keep one entry
      else
        old_entry->deviceId = change.newId;
      return;
    }
    case ListChange::Kind::kRefreshTime:
      list->lastRefreshTime = change.time;
      return;
  }
}

std::string FormatDeviceList(const LogDeviceList& list) {
  // The cast keeps the low 32 bits: a time of 4294967301 is written as 5.
  std::string text = std::to_string(static_cast<uint32_t>(list.lastRefreshTime)) + "\r\n";
  for (const LogDeviceGroup& group : list.groups) {
    // The count comes from the entries themselves and so matches the lines that follow;
    // ParseGroups relies on it to find the next group.
    text += group.folderName + "," + std::to_string(group.count()) + "\r\n";
    for (const LogDeviceGroupEntry& entry : group.entries)
      text += entry.deviceId + "," + std::to_string(entry.state) + "\r\n";
  }
  return text;
}

void ParseGroups(const std::vector<std::string>& lines, size_t first, LogDeviceList* list) {
  size_t next = first;
  for (int g = 0; g < kGroupCount; ++g) {
    LogDeviceGroup& group = list->groups[g];
    group.entries.clear();
    group.folderName = DefaultGroupFolder(g);
    // Goes on instead of stopping, so that the remaining groups are also emptied and get their
    // default folder names.
    if (next >= lines.size()) continue;
    // An empty group line is used up as well; the next group starts on the line after it.
    const std::string& group_line = lines[next++];
    if (group_line.empty()) continue;
    std::string name;
    int64_t count = 0;
    // A count of zero or below gives a group without entries.
    SplitNameAndNumber(group_line, &name, &count);
    if (!name.empty()) group.folderName = name;
    // The count is bounded by the lines that are really there.
    for (int64_t i = 0; i < count && next < lines.size(); ++i) {
      LogDeviceGroupEntry entry;
      int64_t state = 0;
      SplitNameAndNumber(lines[next++], &entry.deviceId, &state);
      entry.state = static_cast<int32_t>(state);
      group.entries.push_back(entry);
    }
  }
}

LogDeviceList ParseDeviceList(const std::vector<std::string>& lines) {
  LogDeviceList list;
  list.Reset();
  // Without any line the result is the reset list: time 0, default folders and no entries.
  if (lines.empty()) return list;
  list.lastRefreshTime = ReadDecimal(lines[0]);
  ParseGroups(lines, 1, &list);
  return list;
}

}  // namespace jobledger

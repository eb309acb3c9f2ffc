// The list of log devices in five groups and its file "foldlist.dat" (devlog folder), a text
// file of CR LF lines: the refresh time (the low 32 bits of the stored time, unsigned
// decimal), then per group one line "<folder name>,<count>" followed by count lines
// "<identifier>,<state>".
//
// Saving applies only what this call changed (ListChange) to the list as the file holds it at
// the moment of the save, so calls that run side by side never undo each other's changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace jobledger {

inline constexpr int kGroupCount = 5;
inline constexpr char kListFileName[] = "foldlist.dat";
// A file whose first line holds a comma is the older combined layout (settings and list).
inline constexpr char kOldLayoutMark = ',';

struct LogDeviceGroupEntry {
  std::string deviceId;
  int32_t state = 1;  // 1 for every entry this library makes; other values are carried along
};

struct LogDeviceGroup {
  std::string folderName;
  std::vector<LogDeviceGroupEntry> entries;
  int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

// "lgmfold0001" to "lgmfold0005" for the groups 0 to 4.
std::string DefaultGroupFolder(int group);

struct LogDeviceList {
  int64_t lastRefreshTime = 0;  // seconds since 1970 of the last finished refresh; 0 = never
  std::array<LogDeviceGroup, kGroupCount> groups;

  // Time 0, the default folder names, no entries.
  void Reset();
  // The group (0 to 4) whose entries hold the identifier, or -1.
  int GroupOf(const std::string& device_id) const;
  int32_t EntryCount() const;
};

// One change of this call, replayed on the list as the file holds it when the call saves.
struct ListChange {
  enum class Kind { kAdd, kRemove, kRename, kRefreshTime };
  Kind kind = Kind::kAdd;
  std::string deviceId;  // kAdd, kRemove; the old identifier for kRename
  std::string newId;     // kRename
  int group = 0;         // kAdd
  int32_t state = 1;     // kAdd
  int64_t time = 0;      // kRefreshTime
};
void ApplyChange(const ListChange& change, LogDeviceList* list);

// The file's text with CR LF line ends.
std::string FormatDeviceList(const LogDeviceList& list);

// Reads the five groups from lines[first] on. A missing or empty group line leaves the group
// empty; a count is never taken beyond the lines that follow. An empty folder name (written
// by older versions after deleting every device) reads as the group's default name.
void ParseGroups(const std::vector<std::string>& lines, size_t first, LogDeviceList* list);

// The current layout: the time from the first line, then the groups.
LogDeviceList ParseDeviceList(const std::vector<std::string>& lines);

}  // namespace jobledger

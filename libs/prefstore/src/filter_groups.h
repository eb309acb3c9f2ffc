// The filter groups of "fgroup.dat": named lists of filter numbers in text blocks
//   <FilterGroup>
//   Name:<name>
//   Filter:<n>,<n>,...      (continued on further lines past 4095 characters)
// Group 0 is built in ("MES000040002") and holds every filter. Each operation holds the
// group lock for its whole run; the filter lock is taken only inside it, never around it.
#pragma once
#include <string>
#include <vector>

namespace prefstore {

inline constexpr char kGroupFileName[] = "fgroup.dat";
inline constexpr char kGroupFileLock[] = "Web_Pel_Orin_FilterGroupAccess_Mutex_Object";
inline constexpr size_t kGroupLineLimit = 4095;

std::string DefaultGroupName(int language);

// The lines of a group's filter list ("Filter:" first), each at most 4095 characters.
std::vector<std::string> FormatFilterLines(const std::vector<int>& numbers);

int AddFilterGroup(int language, const std::string& name, const std::vector<int>& numbers);
int SetGroupFilters(int index, int language, const std::string& name, const std::vector<int>& numbers);
int DeleteGroupByIndex(int index);
int DeleteGroupByName(const std::string& name);
int CountGroups(int* count);   // stored groups + 1
// 0 with *found; -1 when the group's block has no name line.
int GroupName(int index, int language, bool* found, std::string* name);

struct GroupFilter {
  int number;
  std::string name;
};
// The existing filters of the group in list order (group 0: every filter, 0 first).
// 0, or -1 when the group's block has no filter line or a file cannot be read.
int GroupFilters(int index, int language, std::vector<GroupFilter>* filters);

// Rewrites every group without the number. 0 or -1 (the file is then unchanged).
int RemoveFilterFromGroups(int number);

}  // namespace prefstore

// Exports of the filter groups. Four of them are one function under two export names.
#include <cstring>
#include <string>

#include "common/export_guard.h"
#include "filter_groups.h"
#include "prefstore/prefstore_api.h"

using namespace prefstore;

namespace {

// Puts a C interface over the filter-group functions: the exports check their pointers, call the
// matching prefstore function and turn its C++ result into caller-owned buffers, vectors or
// counters. Each body runs as a lambda inside common::GuardExport with -1 as the fallback result.
// The reading exports ask GroupFilters for a local vector of filters and differ only in what they
// hand out of it. No state is kept between calls, so a group is addressed anew by index or name
// each time.
constexpr size_t kGroupNameBuffer = 256;

// Dereferences the pointer at once, so callers must rule out null first, as both users do.
std::vector<int> Numbers(const std::vector<int32_t>* numbers) {
  return std::vector<int>(numbers->begin(), numbers->end());
}

// The size must be at least 1, because size - 1 would wrap round for 0. A text of 300 characters
// in a 256-byte buffer keeps 255 of them and the terminator; a shorter text leaves the rest of the
// buffer as it was.
void CopyText(const std::string& text, char* out, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

PREFSTORE_API int FilterGroup_AddFilterGroup(int32_t language, const char* name, std::vector<int32_t>* numbers) {
  return common::GuardExport(-1, [&]() -> int {
    // A null name or list is answered with 0 before anything is changed; Numbers must not be
    // reached with null.
    if (name == nullptr || numbers == nullptr) return 0;
    return AddFilterGroup(language, name, Numbers(numbers));
  });
}

PREFSTORE_API int FilterGroup_SetFilters(int32_t index, int32_t language, const char* name,
                                         std::vector<int32_t>* numbers) {
  return common::GuardExport(-1, [&]() -> int {
    if (name == nullptr || numbers == nullptr) return 0;
    return SetGroupFilters(index, language, name, Numbers(numbers));
  });
}

PREFSTORE_API int FilterGroup_DeleteFilterGroup2(int32_t index) {
  return common::GuardExport(-1, [&]() -> int { return DeleteGroupByIndex(index); });
}

PREFSTORE_API int FilterGroup_DeleteFilterGroup1(const char* name) {
  return common::GuardExport(-1, [&]() -> int {
    return name == nullptr ? -1 : DeleteGroupByName(name);
  });
}

// The alias attribute adds a second symbol for the same function body, so a change above applies
// to both names. The target has to be defined in this same source file under exactly this
// unmangled name, and the parameter lists must be kept in step by hand.
extern "C" __attribute__((visibility("default"), alias("FilterGroup_AddFilterGroup")))
int Add_FilterGroup(int32_t, const char*, std::vector<int32_t>*);
extern "C" __attribute__((visibility("default"), alias("FilterGroup_SetFilters")))
int Set_Filters(int32_t, int32_t, const char*, std::vector<int32_t>*);
extern "C" __attribute__((visibility("default"), alias("FilterGroup_DeleteFilterGroup2")))
int Delete_FilterGroupByIndex(int32_t);
extern "C" __attribute__((visibility("default"), alias("FilterGroup_DeleteFilterGroup1")))
int Delete_FilterGroupByName(const char*);

PREFSTORE_API int FilterGroup_GetNumOfFilterGroup(int16_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    int n = 1;
    const int result = CountGroups(&n);
    // A failed count is reported as 1, whatever CountGroups left in n; the result code tells the
    // two cases apart.
    if (count != nullptr) *count = int16_t(result == 0 ? n : 1);
    return result;
  });
}

PREFSTORE_API int FilterGroup_GetFilterGroupName(int32_t index, int32_t language, char* found, char* name256) {
  return common::GuardExport(-1, [&]() -> int {
    bool exists = false;
    std::string name;
    const int result = GroupName(index, language, &exists, &name);
    if (found != nullptr) *found = exists ? 1 : 0;
    // The caller's buffer must hold 256 bytes. It is left untouched when the group has no name to
    // give, so found has to be read first.
    if (exists && name256 != nullptr) CopyText(name, name256, kGroupNameBuffer);
    return result;
  });
}

PREFSTORE_API int FilterGroup_GetFilters(int32_t index, int32_t language, std::vector<int32_t>* numbers,
                                         std::vector<char*>* names) {
  return common::GuardExport(-1, [&]() -> int {
    std::vector<GroupFilter> filters;
    const int result = GroupFilters(index, language, &filters);
    if (result != 0) return result;
    // Entries are appended, so the caller's vectors keep what they already held. Either vector may
    // be null to get only the other half.
    for (const GroupFilter& f : filters) {
      if (numbers != nullptr) numbers->push_back(f.number);
      if (names != nullptr) {
        // Ownership of each array passes to the caller with the push_back, to be released with
        // delete[].
        char* text = new (std::nothrow) char[kGroupNameBuffer];
        if (text == nullptr) return -1;
        CopyText(f.name, text, kGroupNameBuffer);
        names->push_back(text);
      }
    }
    return 0;
  });
}

// Takes the language before the index, the reverse of FilterGroup_GetFilters. The arrays carry no
// size, so they need room for the whole group; Get_NumOfFilterGroupIndex gives that number for the
// same two arguments.
PREFSTORE_API int Get_GroupFilters(int32_t language, int32_t index, int32_t* numbers, char (*names)[256]) {
  return common::GuardExport(-1, [&]() -> int {
    std::vector<GroupFilter> filters;
    const int result = GroupFilters(index, language, &filters);
    if (result != 0) return result;
    for (size_t i = 0; i < filters.size(); ++i) {
      if (numbers != nullptr) numbers[i] = filters[i].number;
      if (names != nullptr) CopyText(filters[i].name, names[i], kGroupNameBuffer);
    }
    return 0;
  });
}

PREFSTORE_API int Get_NumOfFilterGroupIndex(int32_t language, int32_t index, int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    std::vector<GroupFilter> filters;
    const int result = GroupFilters(index, language, &filters);
    if (count != nullptr) *count = int32_t(filters.size());
    return result;
  });
}

PREFSTORE_API int Get_FilterIndexFromFGroup(int32_t language, int32_t index, int16_t* first_filter) {
  return common::GuardExport(-1, [&]() -> int {
    std::vector<GroupFilter> filters;
    const int result = GroupFilters(index, language, &filters);
    // An empty group gives 0, and so does a failed lookup that left the vector empty, so the
    // result code must be checked as well.
    if (first_filter != nullptr) *first_filter = int16_t(filters.empty() ? 0 : filters.front().number);
    return result;
  });
}

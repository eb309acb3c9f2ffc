// The filter operations over "filter.dat" that the exports run: name lookups, adding,
// replacing and deleting filters, the condition texts and the filter password checks.
// Each function takes the filter lock itself for its whole file access.
#pragma once
#include <cstdint>
#include <string>

#include "filter_file.h"
#include "md5.h"

namespace prefstore {

// The built-in filter 0's name: message "MES000040001" in the language.
std::string DefaultFilterName(int language);

// Number of the filter of that name (the default name gives 0): 1 found, 0 not, -1 error.
int FindFilterByName(const std::string& name, int language, int* number);
// Name of filter n (0: the default name cut to 31 characters): 1 found, 0 not, -1 error.
int FilterNameOf(int number, int language, std::string* name);
// Number of entries in the file. 0 or -1.
int CountFilters(int* count);

// The caller's filter description, as both add exports pass it on.
struct FilterRequest {
  bool edit = false;
  int number = 0;
  uint32_t kindMask = 0;
  std::string name;
  bool passwordFlag = false;
  bool newPassword = false;
  std::string password;
  int addressKind = 0;
  int combineMode = 0;
  bool ignoreCase = false;
  std::vector<std::string> addresses;
  const char* const* conditions = nullptr;   // 7 texts or null
};
// Adds or replaces a filter (filter 0: only its password settings). 0 or -1.
int AddOrReplaceFilter(const FilterRequest& request, int language);
// Removes the filter, then its number from every filter group. 0 or -1.
int DeleteFilter(int number);

// Kind index of a kind name, or -1.
int FilterKindIndex(const char* kind_name);
// Condition texts of a kind (address entries first for "NodeAddrFilter") as the console
// lists them; *address_count of them are address entries. 1 found, 0 filter not found,
// -1 error.
int FilterConditionTexts(int number, int kind, std::vector<std::string>* texts,
                         size_t* address_count);

// Password of filter n (0: the all-devices filter of the main record). The token of a stored
// filter is MD5(number || first || second || hex digest); of filter 0 without the number.
struct FilterProof {
  bool proved = false;
  Md5Digest token{};
};
// 0 with *is_protected and *proof filled (a filter that does not exist is protected and
// not proved), -1 when the filter file cannot be read.
int CheckFilterPassword(int number, const char* password, const uint8_t* token,
                        const char* first, const char* second, bool* is_protected,
                        FilterProof* proof);

}  // namespace prefstore

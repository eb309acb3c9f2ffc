// The filter file "filter.dat": entries of a FilterHeader and its body, kept in ascending
// number order. The file holds password digests, so it and its backup twin are owner-only. Every function here expects the caller to hold the filter lock.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "prefstore/filter_layout.h"

namespace prefstore {

inline constexpr char kFilterFileName[] = "filter.dat";
inline constexpr char kFilterBackupName[] = "filter_backup.dat";
inline constexpr char kFilterFileLock[] = "Web_Pel_Orin_FilterAccess_Mutex_Object";

struct FilterBody {
  std::vector<std::string> addresses;
  FilterConditionBlock block{};
  std::array<std::vector<std::string>, kFilterKindCount> conditions;
};

struct FilterEntry {
  FilterHeader header{};
  FilterBody body;
};

// Creates an empty "filter.dat" when it is missing. 0 or -1.
int EnsureFilterFile();

// Every entry of the file. An incomplete trailing header ends the file; a short or
// inconsistent body is an error. 0 or -1.
int ReadFilterEntries(std::vector<FilterEntry>* entries);
// Every entry of the file for a rewrite: each byte must belong to an entry (no trailing
// fragment, no body bytes its parts do not account for), since the rewrite would otherwise
// drop them. A damaged file gives -1 and is recorded (store_events.h); it stays as it is
// until it is repaired or replaced. 0 or -1.
int ReadFilterEntriesForRewrite(std::vector<FilterEntry>* entries);
// The headers only (bodies skipped by their length). 0 or -1.
int ReadFilterHeaders(std::vector<FilterHeader>* headers);
// The entry of that number: 1 found, 0 not found, -1 error.
int FindFilterEntry(int number, FilterEntry* entry);

// Replaces "filter.dat" with the entries in one step; on any failure "filter.dat" stays as
// it was. 0 or -1.
int WriteFilterEntries(const std::vector<FilterEntry>& entries);

// Serialised body and its length as the header carries it.
std::string EncodeFilterBody(const FilterBody& body);

// Mode 0 delete the backup, 1 copy the file onto it, 2 put it back. 0 or -1.
int BackupFilterFile(int mode);

// NUL-bounded text of a fixed field.
std::string FieldText(const char* field, size_t size);

}  // namespace prefstore

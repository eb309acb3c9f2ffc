/*
 * Looks up, adds, replaces and deletes stored filters, and checks their passwords. Functions that
 * touch the filter file take its lock and call EnsureFilterFile before reading. Name lookups and
 * counts read only the headers, while a change reads every entry, alters the list in memory and
 * writes it all back. Filter 0 has no entry there: its name is a message text and its password
 * settings live in the main configuration record, so several functions branch on it first. Stored
 * numbers start at 1 and stay ascending, which the choice of a new number relies on.
 */
#include "filter_store.h"

#include <algorithm>
#include <cstring>

#include "common/locks.h"
#include "common/message_manager.h"
#include "config_file_manager.h"
#include "filter_groups.h"

namespace prefstore {
namespace {

constexpr char kDefaultFilterNameId[] = "MES000040001";
constexpr size_t kDefaultNameShown = 31;

// The items of a condition text: every item is followed by a ",".
std::vector<std::string> ConditionItems(const char* text) {
  // Only a comma completes an item, so "a,,b," gives "a", "" and "b", while "a,b" gives just "a".
  // Empty items are kept, and an overlong item is cut to kFilterConditionSize - 1 characters.
  std::vector<std::string> items;
  if (text == nullptr) return items;
  const char* start = text;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != ',') continue;
    items.emplace_back(start, size_t(c - start));
    if (items.back().size() > kFilterConditionSize - 1) items.back().resize(kFilterConditionSize - 1);
    start = c + 1;
  }
  return items;
}

// Turns a request into a complete entry under the given number. The digest is always taken from
// request.password, so an edit that keeps the old password must put the stored digest back
// afterwards.
FilterEntry BuildEntry(const FilterRequest& request, int number) {
  FilterEntry entry;
  FilterHeader& h = entry.header;
  h.number = number;
  std::memcpy(h.name, request.name.data(), std::min(request.name.size(), kFilterNameKept));
  h.passwordFlag = request.passwordFlag ? 1 : 0;
  const Md5Digest digest = Md5Text(request.password.c_str());
  std::memcpy(h.passwordDigest, digest.data(), 16);
  h.addressKind = request.addressKind;
  h.ignoreCase = request.ignoreCase ? 1 : 0;
  for (const std::string& a : request.addresses) {
    entry.body.addresses.push_back(a.substr(0, kFilterAddressSize - 1));
  }
  entry.body.block.combineMode = request.combineMode;
  entry.body.block.kindMask = request.kindMask;
  for (int kind = 0; kind < kFilterKindCount; ++kind) {
    // A kind's text is read only when its bit is set: with mask 5, kinds 0 and 2 are read and any
    // text passed for the others is ignored.
    if ((request.kindMask & (1u << kind)) == 0) continue;
    entry.body.conditions[kind] =
        ConditionItems(request.conditions != nullptr ? request.conditions[kind] : nullptr);
  }
  return entry;
}

// The first free number: the first gap in the ascending numbers, else the last + 1.
int FirstFreeNumber(const std::vector<FilterEntry>& entries) {
  // Numbers 1, 2, 4 stop the loop at 4 with expected still 3, so 3 is given out. An empty list
  // gives 1.
  int expected = 1;
  for (const FilterEntry& e : entries) {
    if (e.header.number != expected) break;
    ++expected;
  }
  return expected;
}

// The digest is replaced only when protection is switched on together with a new password.
// Switching protection off leaves the old digest in the record.
int StoreFilterZeroPassword(const FilterRequest& request) {
  return ConfigFileManager().Update([&](ConfigFileRecord& r) {
    r.filterZeroPasswordOn = request.passwordFlag ? 1 : 0;
    if (request.passwordFlag && request.newPassword) {
      const Md5Digest digest = Md5Text(request.password.c_str());
      std::memcpy(r.filterZeroPasswordDigest, digest.data(), 16);
    }
  });
}

bool NameTakenByAnother(const std::vector<FilterEntry>& entries, const std::string& name,
                        int own_number) {
  return std::any_of(entries.begin(), entries.end(), [&](const FilterEntry& e) {
    return e.header.number != own_number &&
           FieldText(e.header.name, sizeof e.header.name) == name;
  });
}

// The caller must hold the filter lock from before the read until the write is done. A name used
// by another filter returns 0 with nothing written, so 0 alone doesn't show that a filter was
// stored.
int AddOrReplaceLocked(const FilterRequest& request, const std::string& name) {
  std::vector<FilterEntry> entries;
  if (ReadFilterEntriesForRewrite(&entries) != 0) return -1;
  // An edit may keep its own name, so its number is left out of the duplicate check; an added
  // filter has no number yet, and -1 excludes none.
  const int own = request.edit ? request.number : -1;
  if (NameTakenByAnother(entries, name, own)) return 0;
  if (request.edit) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const FilterEntry& e) { return e.header.number == request.number; });
    if (it == entries.end()) return -1;
    FilterEntry replacement = BuildEntry(request, request.number);
    if (!request.newPassword) {
      std::memcpy(replacement.header.passwordDigest, it->header.passwordDigest, 16);
    }
    *it = std::move(replacement);
  } else {
    const int number = FirstFreeNumber(entries);
    FilterEntry added = BuildEntry(request, number);
    // Inserting before the first larger number keeps the order FirstFreeNumber needs: 3 goes
    // between 2 and 4, and with no larger number the entry goes last.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const FilterEntry& e) { return e.header.number > number; });
    entries.insert(at, std::move(added));
  }
  return WriteFilterEntries(entries);
}

}  // namespace

std::string DefaultFilterName(int language) {
  return Get_MessageText(kDefaultFilterNameId, language);
}

int FindFilterByName(const std::string& name, int language, int* number) {
  if (name == DefaultFilterName(language)) {
    *number = 0;
    return 1;
  }
  GlobalLockGuard lock(kFilterFileLock);
  if (!lock.held() || EnsureFilterFile() != 0) return -1;
  std::vector<FilterHeader> headers;
  if (ReadFilterHeaders(&headers) != 0) return -1;
  for (const FilterHeader& h : headers) {
    if (FieldText(h.name, sizeof h.name) == name) {
      *number = h.number;
      return 1;
    }
  }
  return 0;
}

int FilterNameOf(int number, int language, std::string* name) {
  if (number == 0) {
    *name = DefaultFilterName(language).substr(0, kDefaultNameShown);
    return 1;
  }
  GlobalLockGuard lock(kFilterFileLock);
  if (!lock.held() || EnsureFilterFile() != 0) return -1;
  std::vector<FilterHeader> headers;
  if (ReadFilterHeaders(&headers) != 0) return -1;
  for (const FilterHeader& h : headers) {
    if (h.number == number) {
      *name = FieldText(h.name, sizeof h.name);
      return 1;
    }
  }
  return 0;
}

int CountFilters(int* count) {
  GlobalLockGuard lock(kFilterFileLock);
  if (!lock.held() || EnsureFilterFile() != 0) return -1;
  std::vector<FilterHeader> headers;
  if (ReadFilterHeaders(&headers) != 0) return -1;
  *count = int(headers.size());
  return 0;
}

int AddOrReplaceFilter(const FilterRequest& request, int language) {
  if ((request.kindMask & ~kFilterKindMaskAll) != 0) return -1;
  // This comes before the name checks because filter 0 takes only password settings, whatever name
  // the request carries.
  if (request.edit && request.number == 0) return StoreFilterZeroPassword(request);
  // The name is cut before it is compared, as BuildEntry stores it, so two names that differ only
  // beyond kFilterNameKept characters count as the same.
  const std::string name = request.name.substr(0, kFilterNameKept);
  if (name.empty() || name == DefaultFilterName(language)) return 0;
  GlobalLockGuard lock(kFilterFileLock);
  if (!lock.held() || EnsureFilterFile() != 0) return -1;
  return AddOrReplaceLocked(request, name);
}

// An unknown number is no error, and the groups are still cleaned. If the group step fails, the
// filter is already gone from its file, and calling again with the same number retries the groups.
int DeleteFilter(int number) {
  {
    GlobalLockGuard lock(kFilterFileLock);
    if (!lock.held() || EnsureFilterFile() != 0) return -1;
    std::vector<FilterEntry> entries;
    if (ReadFilterEntriesForRewrite(&entries) != 0) return -1;
    const auto kept = std::remove_if(entries.begin(), entries.end(),
                                     [&](const FilterEntry& e) { return e.header.number == number; });
    entries.erase(kept, entries.end());
    if (WriteFilterEntries(entries) != 0) return -1;
  }
  // The group lock comes before the filter lock, never after it: the groups are rewritten
  // only once the filter lock is gone.
  return RemoveFilterFromGroups(number);
}

// The match is exact, including case. The index is also the kind's bit position in kindMask and
// its place in the conditions.
int FilterKindIndex(const char* kind_name) {
  if (kind_name == nullptr) return -1;
  for (int kind = 0; kind < kFilterKindCount; ++kind) {
    if (std::strcmp(kind_name, kFilterKindNames[kind]) == 0) return kind;
  }
  return -1;
}

// A kind must be a valid index, since it serves as shift count and array index. With two addresses
// and three conditions, the address kind gives five texts and an address_count of 2.
int FilterConditionTexts(int number, int kind, std::vector<std::string>* texts,
                         size_t* address_count) {
  texts->clear();
  *address_count = 0;
  GlobalLockGuard lock(kFilterFileLock);
  if (!lock.held() || EnsureFilterFile() != 0) return -1;
  FilterEntry entry;
  const int found = FindFilterEntry(number, &entry);
  if (found <= 0) return found;
  if (kind == kKindNodeAddress) {
    *texts = entry.body.addresses;
    *address_count = texts->size();
  }
  if (entry.body.block.kindMask & (1u << kind)) {
    const auto& items = entry.body.conditions[kind];
    texts->insert(texts->end(), items.begin(), items.end());
  }
  return 1;
}

// Protection and proof are reported separately, so a caller needs both. The token is tried first
// and the password only if it doesn't match.
int CheckFilterPassword(int number, const char* password, const uint8_t* token,
                        const char* first, const char* second, bool* is_protected,
                        FilterProof* proof) {
  *proof = FilterProof{};
  uint8_t digest[16];
  std::string prefix;
  if (number == 0) {
    ConfigFileRecord r;
    if (ConfigFileManager().Read(&r) != 0) return -1;
    *is_protected = r.filterZeroPasswordOn != 0;
    std::memcpy(digest, r.filterZeroPasswordDigest, 16);
  } else {
    GlobalLockGuard lock(kFilterFileLock);
    if (!lock.held() || EnsureFilterFile() != 0) return -1;
    FilterEntry entry;
    const int found = FindFilterEntry(number, &entry);
    if (found < 0) return -1;
    if (found == 0) {
      // A filter that no longer exists asks for a password, and none proves it.
      *is_protected = true;
      return 0;
    }
    *is_protected = entry.header.passwordFlag == 1;
    // The digest is copied out because the entry ends with this block, which also releases the
    // lock before any hashing.
    std::memcpy(digest, entry.header.passwordDigest, 16);
    prefix = std::to_string(number);
  }
  Md5Digest stored;
  std::memcpy(stored.data(), digest, 16);
  // For filter 7 with "ab" and "cd" the hashed text is "7abcd" followed by the stored digest in
  // hex; null parts count as empty. A changed password changes that digest, so tokens issued
  // earlier stop matching.
  const std::string material = prefix + (first ? first : "") + (second ? second : "") + Md5Hex(stored);
  const Md5Digest expected = Md5(material.data(), material.size());
  if (token != nullptr && std::memcmp(expected.data(), token, 16) == 0) {
    proof->proved = true;
  } else if (password != nullptr) {
    const Md5Digest given = Md5Text(password);
    proof->proved = std::memcmp(given.data(), digest, 16) == 0;
  }
  // The token is handed out only after a proof, so a caller can present it next time, with the
  // same two texts, in place of the password.
  if (proof->proved) proof->token = expected;
  return 0;
}

}  // namespace prefstore

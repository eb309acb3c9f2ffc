/*
 * Turns lines of text into accepted entries or reported errors, and accepted entries into a flat
 * list of addresses. A line passes a fixed order of checks in AddRequestLine; ranges branch off
 * into AddRange, and a line that is neither empty nor a repeat ends in Accept or in Reject. Accept
 * keeps the running address total within the limit. The state is the caller's RequestList, so
 * calls on the same list share its total and its repeat check.
 */
#include "request_entries.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "address_text.h"

namespace discover {
namespace {

std::string ShownText(const std::string& text) {
  constexpr size_t kShown = 64;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

void Reject(const std::string& text, int line, const std::string& reason, RequestList* list) {
  list->errors.push_back({line, ShownText(text), reason});
}

bool AlreadyAccepted(const std::string& text, const RequestList& list) {
  for (const RequestEntry& e : list.entries) {
    if (e.text == text) return true;
  }
  return false;
}

bool HasOnlyAddressCharacters(const std::string& text) {
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// Appends an accepted entry when the request still has room for its addresses.
void Accept(RequestEntry entry, uint32_t addresses, const EntryLimits& limits, RequestList* list) {
  // The sum is taken in 64 bits so that it cannot wrap. With a limit of 32767 and 32760 addresses
  // held, an entry of 7 still fits and one of 8 is refused whole.
  if (uint64_t(list->address_count) + addresses > limits.total_addresses) {
    Reject(entry.text, entry.line,
           "the request would exceed " + std::to_string(limits.total_addresses) + " addresses",
           list);
    return;
  }
  list->address_count += addresses;
  list->entries.push_back(std::move(entry));
}

void AddRange(const std::string& text, size_t dash, int line, const EntryLimits& limits,
              RequestList* list) {
  if (text.size() > kMaxRangeLength) {
    Reject(text, line, "the range is longer than " + std::to_string(kMaxRangeLength) + " characters", list);
    return;
  }
  const std::string start_text = text.substr(0, dash), end_text = text.substr(dash + 1);
  uint32_t first = 0, last = 0;
  if (!HasOnlyAddressCharacters(start_text) || !HasOnlyAddressCharacters(end_text) ||
      !ParseAddressText(start_text, &first) || !ParseAddressText(end_text, &last)) {
    Reject(text, line, "the range is not two IPv4 addresses joined by \"-\"", list);
    return;
  }
  if (last < first) {
    Reject(text, line, "the range ends below its start", list);
    return;
  }
  const uint64_t count = uint64_t(last) - first + 1;
  if (count > limits.range_addresses) {
    Reject(text, line,
           "the range covers " + std::to_string(count) + " addresses, more than the limit of " +
               std::to_string(limits.range_addresses),
           list);
    return;
  }
  RequestEntry e;
  e.kind = RequestEntry::Kind::kRange;
  e.text = text;
  e.first = first;
  e.last = last;
  e.line = line;
  Accept(std::move(e), uint32_t(count), limits, list);
}

}  // namespace

void AddRequestLine(const std::string& raw, int line, RequestList* list, const EntryLimits& limits) {
  std::string text = raw;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  if (text.empty()) return;
  if (text.size() > kMaxLineBytes) {
    Reject(text, line, "the entry is longer than " + std::to_string(kMaxLineBytes) + " bytes", list);
    return;
  }
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
    Reject(text, line, "the entry holds a zero byte", list);
    return;
  }
  // A repeated bad entry is reported again, as only accepted entries are compared.
  if (AlreadyAccepted(text, *list)) return;
  if (IsValidNodeName(text)) {
    if (!limits.node_names) {
      Reject(text, line, "not an IPv4 address or an address range", list);
      return;
    }
    RequestEntry e;
    e.kind = RequestEntry::Kind::kNodeName;
    e.text = text;
    e.line = line;
    Accept(std::move(e), 1, limits, list);
    return;
  }
  const size_t dash = text.find('-');
  // A dash in first place does not make a range; such an entry falls through to the last check,
  // where the dash is refused.
  if (dash != std::string::npos && dash > 0) {
    AddRange(text, dash, line, limits, list);
    return;
  }
  if (text.size() > kMaxAddressLength && HasOnlyAddressCharacters(text)) {
    Reject(text, line, "the address is longer than " + std::to_string(kMaxAddressLength) + " characters", list);
    return;
  }
  if (text.size() > kMaxNodeNameLength && dash == std::string::npos) {
    Reject(text, line, "the entry is longer than any address or node name", list);
    return;
  }
  uint32_t address = 0;
  if (!HasOnlyAddressCharacters(text) || !ParseAddressText(text, &address)) {
    Reject(text, line, "not an IPv4 address, an address range or a node name", list);
    return;
  }
  RequestEntry e;
  e.kind = RequestEntry::Kind::kAddress;
  e.text = text;
  e.first = e.last = address;
  e.line = line;
  Accept(std::move(e), 1, limits, list);
}

bool ReadRequestFile(const std::string& path, RequestList* list, std::string* reason) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  std::string line;
  int number = 0;
  int c;
  bool ok = true;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') {
      // Empty lines are numbered too, so that the reported numbers match the file.
      AddRequestLine(line, ++number, list);
      line.clear();
    } else if (line.size() <= kMaxLineBytes) {   // one byte over marks the line as too long
      line.push_back(char(c));
    }
  }
  // fgetc returns EOF for a failure as well as for the end. After a failure the unfinished line is
  // dropped, as it may be cut short.
  if (std::ferror(file)) {
    *reason = "read error";
    ok = false;
  } else if (!line.empty()) {
    AddRequestLine(line, ++number, list);
  }
  std::fclose(file);
  return ok;
}

std::vector<uint32_t> ExpandAddresses(const RequestList& list) {
  std::vector<uint32_t> out;
  std::unordered_set<uint32_t> seen;
  for (const RequestEntry& e : list.entries) {
    if (e.kind == RequestEntry::Kind::kNodeName) continue;
    for (uint64_t a = e.first; a <= e.last; ++a) {
      const uint32_t address = uint32_t(a);
      const uint32_t host = address & 0xFF;
      if (e.kind == RequestEntry::Kind::kRange && (host == 0 || host == 255)) continue;
      if (seen.insert(address).second) out.push_back(address);
    }
  }
  return out;
}

}  // namespace discover

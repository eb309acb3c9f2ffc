// The parsers of the condition texts the administrator types into the filter editor.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/filters/filter_editor.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr char kWrongMacMessage[] = "MES000020575";
constexpr char kWrongAddressMessage[] = "MES000020576";
constexpr size_t kMacAddressLength = 17;
constexpr uint32_t kHighestOctet = 255;
constexpr size_t kStarPartsLimit = 4;

std::u16string WithoutBlanksAndLineEnds(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c != u' ' && c != u'\r' && c != u'\n') out += c;
  }
  return out;
}

bool Has(const std::u16string& text, char16_t c) { return text.find(c) != std::u16string::npos; }

void ShowWrongItem(const char* message_id, const std::u16string& item) {
  winkit::ShowTextMessage(winkit::FormatText(u"%s : %s", {winkit::GetCatalogString(message_id), item}),
                          winkit::MB_OK, message_id);
}

// Walks the comma-separated items of an already compacted text: a rest that begins with a
// comma shows the message alone and fails; the end (or an empty last item) succeeds.
template <class ItemFn>
bool ForEachItem(const std::u16string& text, const char* message_id, ItemFn take_item) {
  size_t from = 0;
  for (;;) {
    // "a,b," succeeds after two items, while "a,,b" takes a and then stops at the second comma.
    // Items taken before a failure stay in the caller's list.
    if (from < text.size() && text[from] == u',') {
      winkit::ShowCatalogMessage(message_id, winkit::MB_OK);
      return false;
    }
    if (from >= text.size()) return true;
    const size_t comma = text.find(u',', from);
    const std::u16string item = text.substr(from, comma == std::u16string::npos ? std::u16string::npos : comma - from);
    if (!take_item(item)) return false;
    if (comma == std::u16string::npos) return true;
    from = comma + 1;
  }
}

void AppendOnce(std::vector<AddressConditionEntry>* entries, AddressConditionEntry entry) {
  // A duplicate is dropped silently and parsing goes on; it is not an error.
  if (IsUniqueRange(*entries, entry.end, entry.start, entry.display)) entries->push_back(std::move(entry));
}

// The address with its first part highest, or false when the text is no dotted address; the
// text is rewritten as "%d.%d.%d.%d".
bool ReadAddress(std::u16string* text, uint32_t* value) {
  const uint32_t network_order = ParseIPv4Text(text);
  if (network_order == kNoAddress && *text != u"255.255.255.255") return false;
  *value = (network_order & 0xFFu) << 24 | (network_order & 0xFF00u) << 8 |
           (network_order & 0xFF0000u) >> 8 | network_order >> 24;
  return true;
}

// The value of the decimal digits the text begins with (0 without one); false when it is
// too large for 32 bits.
bool LeadingNumber(std::u16string_view text, uint64_t* value) {
  *value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    *value = *value * 10 + static_cast<uint64_t>(c - u'0');
    // Checked after every digit: the value is then at most 32 bits before the next multiplication,
    // and the 64-bit result cannot overflow however many digits follow.
    if (*value > UINT32_MAX) return false;
  }
  return true;
}

// Reads just the leading digits: "12*" counts as 12, and an empty part or one that begins with "?"
// counts as 0 and passes.
bool NumberAtMost(std::u16string_view text, uint64_t limit) {
  uint64_t value = 0;
  return LeadingNumber(text, &value) && value <= limit;
}

// The number the part begins with, and the number after each star that another star
// follows, are at most 255.
bool StarPartNumbersFit(std::u16string_view part) {
  if (!NumberAtMost(part, kHighestOctet)) return false;
  size_t star = part.find(u'*');
  // In "1*300*" the 300 stands between two stars and is refused. In "1*300" no star follows, so
  // the loop ends before looking at it.
  while (star != std::u16string_view::npos) {
    const size_t next = part.find(u'*', star + 1);
    if (next == std::u16string_view::npos) break;
    if (!NumberAtMost(part.substr(star + 1), kHighestOctet)) return false;
    star = next;
  }
  return true;
}

// A node-address item with "?": read with every "?" as 1, it must be four numbers 0 to 255
// separated by "." with nothing after them. A sign is refused.
bool IsValidQuestionPattern(const std::u16string& item) {
  std::string copy;
  for (char16_t c : item) {
    // The signs must go because %d would accept them. Characters above 0x7F would change in the
    // cast to char.
    if (c == u'+' || c == u'-' || c > 0x7F) return false;
    copy += c == u'?' ? '1' : static_cast<char>(c);
  }
  int parts[4] = {};
  char after = 0;
  if (std::sscanf(copy.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &after) != 4) {
    return false;
  }
  for (int part : parts) {
    // With "?" read as 1, "25?" becomes 251 and passes, while "26?" becomes 261 and fails.
    if (part < 0 || part > static_cast<int>(kHighestOctet)) return false;
  }
  return true;
}

// One node-address item into its entry; false when it is wrong.
bool NodeAddressEntry(const std::u16string& item, AddressConditionEntry* entry) {
  const size_t dash = item.find(u'-');
  if (dash != std::u16string::npos) {
    std::u16string start = item.substr(0, dash);
    std::u16string end = item.substr(dash + 1);
    uint32_t first = 0, last = 0;
    if (start.empty() || !ReadAddress(&start, &first)) return false;
    if (end.empty()) {
      *entry = AddressConditionEntry{u"", start, start + u"-"};
      return true;
    }
    if (!ReadAddress(&end, &last) || first > last) return false;
    *entry = AddressConditionEntry{end, start, start + u"-" + end};
    return true;
  }
  // Tested before "?", because a wildcard address may contain both characters.
  if (Has(item, u'*')) {
    if (!IsValidWildcardAddress(item)) return false;
    *entry = AddressConditionEntry{u"", item, item};
    return true;
  }
  if (Has(item, u'?')) {
    if (!IsValidQuestionPattern(item)) return false;
    *entry = AddressConditionEntry{u"", item, item};
    return true;
  }
  // ReadAddress rewrites its argument, so it works on a copy, and the entry stores the rewritten
  // form.
  std::u16string address = item;
  uint32_t value = 0;
  if (!ReadAddress(&address, &value)) return false;
  *entry = AddressConditionEntry{u"", address, address};
  return true;
}

}  // namespace

bool ParseEthernetAddressText(const std::u16string& text, std::vector<AddressConditionEntry>* entries) {
  return ForEachItem(WithoutBlanksAndLineEnds(text), kWrongMacMessage, [&](const std::u16string& item) {
    bool valid = item.find_first_not_of(u":0123456789abcdef*?") == std::u16string::npos;
    if (valid && !Has(item, u'*') && !Has(item, u'?')) valid = item.size() == kMacAddressLength;
    std::u16string check = item;
    // The normalized form serves as a check only; the entry keeps the item as typed, without its
    // blanks.
    if (valid) valid = NormalizeMacPattern(&check, false);
    if (!valid) {
      ShowWrongItem(kWrongMacMessage, item);
      return false;
    }
    AppendOnce(entries, AddressConditionEntry{u"", item, item});
    return true;
  });
}

bool ParseNodeAddressText(const std::u16string& text, std::vector<AddressConditionEntry>* entries) {
  return ForEachItem(WithoutBlanksAndLineEnds(text), kWrongAddressMessage, [&](const std::u16string& item) {
    AddressConditionEntry entry;
    if (!NodeAddressEntry(item, &entry)) {
      ShowWrongItem(kWrongAddressMessage, item);
      return false;
    }
    AppendOnce(entries, std::move(entry));
    return true;
  });
}

bool IsValidWildcardAddress(const std::u16string& text) {
  if (text.find_first_not_of(u"0123456789.*?") != std::u16string::npos) return false;
  std::u16string_view rest = text;
  // The number of parts is not enforced, so "10.*" is valid with two. A starred part that is
  // followed by a dot must be among the first four.
  for (size_t part_index = 0;; ++part_index) {
    const size_t dot = rest.find(u'.');
    const std::u16string_view part = rest.substr(0, dot);
    const bool starred = part.find(u'*') != std::u16string_view::npos;
    if (dot == std::u16string_view::npos) {
      if (starred) return StarPartNumbersFit(part);
      return NumberAtMost(part, kHighestOctet);
    }
    if (starred) {
      if (part_index >= kStarPartsLimit || !StarPartNumbersFit(part)) return false;
    } else if (!NumberAtMost(part, kHighestOctet)) {
      return false;
    }
    rest = rest.substr(dot + 1);
  }
}

// Appends to the caller's list without clearing it. On an error the items read so far stay there,
// including the one that exceeded a limit.
int ParseTextCondition(const std::u16string& text, std::vector<std::u16string>* list, bool case_sensitive) {
  std::u16string rest = text;
  while (!rest.empty() && rest.back() == u' ') rest.pop_back();
  std::u16string compact;
  for (char16_t c : rest) {
    if (c != u'\r' && c != u'\n') compact += c;
  }
  // Each item counts two extra characters for the comma and blank of the joined text: "ab" and "c"
  // make 4 + 3 = 7. Dropped duplicates and items already in the list are not counted.
  size_t characters = 0;
  size_t from = 0;
  for (;;) {
    while (from < compact.size() && compact[from] == u' ') ++from;
    if (from >= compact.size()) return kTextParsed;
    // Blanks are skipped first, so "a, ,b" is refused just like "a,,b". A comma at the very end is
    // accepted.
    if (compact[from] == u',') return kLeadingComma;
    const size_t comma = compact.find(u',', from);
    std::u16string item = compact.substr(from, comma == std::u16string::npos ? std::u16string::npos : comma - from);
    // Blanks before a line end survive the first trimming and surface once the line end is gone.
    // Only the last item is trimmed here; "a ,b" keeps the blank after a.
    if (comma == std::u16string::npos) {
      while (!item.empty() && item.back() == u' ') item.pop_back();
    }
    // Truncating before the duplicate test makes two long items that agree after the cut count as
    // one.
    TruncateToAnsi255(&item);
    if (IsUniqueInList(*list, item, case_sensitive)) {
      characters += item.size() + 2;
      list->push_back(std::move(item));
      if (list->size() > kMaxFilterItems) return kTooManyItems;
      if (characters > kMaxTextConditionCharacters) return kTooManyCharacters;
    }
    if (comma == std::u16string::npos) return kTextParsed;
    from = comma + 1;
  }
}

}  // namespace fleetdesk

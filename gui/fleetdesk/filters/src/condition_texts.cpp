/*
 * Turns the comma-separated condition texts of a filter into lists and the lists back into text,
 * with a parse and a format function each for text items, addresses and MAC patterns. Parsing
 * empties its output first, so nothing from an earlier call stays. Formatting gives nullopt for an
 * empty list and otherwise ends each written item with a comma, which the parsers accept at the
 * end of a text. A MAC pattern has two shapes, stored without colons and displayed with them;
 * NormalizeMacPattern leads to the first and MacDisplayForm to the second.
 */
#include "fleetdesk/filters/condition_texts.h"

#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

constexpr size_t kMacStoredLength = 12;
// Twelve characters in six pairs, with five colons between them: 12 + 5 = 17.
constexpr size_t kMacLongestText = 17;
constexpr size_t kMacGroupLength = 2;
constexpr size_t kAddressTextBytes = 127;

template <class Text>
Text TrimBlanks(const Text& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == Text::npos) return Text();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The limit holds for one address, not for the whole text: a range may take 127 bytes on each side
// of its dash.
std::string CutBytes(std::string text, size_t max_bytes) {
  if (text.size() > max_bytes) text.resize(max_bytes);
  return text;
}

// Comma-separated pieces of a text; empty pieces stay.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    pieces.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return pieces;
    from = comma + 1;
  }
}

}  // namespace

void ParseTextConditions(std::vector<std::u16string>* list, const std::string& text) {
  list->clear();
  std::string rest = TrimBlanks(text);
  // An empty item ends the list: "a, b,,c" gives "a" and "b", because the rest then starts with a
  // comma. The comma that FormatTextConditions leaves at the end only makes the rest empty.
  while (!rest.empty() && rest[0] != ',') {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) {
      list->push_back(winkit::Widen(rest));
      return;
    }
    list->push_back(winkit::Widen(rest.substr(0, comma)));
    rest = TrimBlanks(rest.substr(comma + 1));
  }
}

void ParseAddressConditions(std::vector<AddressConditionEntry>* entries, const std::string& text) {
  entries->clear();
  for (const std::string& piece : SplitAtCommas(text)) {
    const std::string item = TrimBlanks(piece);
    if (item.empty()) continue;
    AddressConditionEntry entry;
    const size_t dash = item.find('-');
    if (dash == std::string::npos) {
      entry.start = winkit::Widen(item);
      entry.display = entry.start;
    } else {
      entry.start = winkit::Widen(item.substr(0, dash));
      entry.end = winkit::Widen(item.substr(dash + 1));
      entry.display = entry.start + u"-" + entry.end;
    }
    entries->push_back(std::move(entry));
  }
}

void ParseMacConditions(std::vector<AddressConditionEntry>* entries, const std::string& text,
                        std::string* display_text) {
  entries->clear();
  display_text->clear();
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact += c;
  }
  for (const std::string& item : SplitAtCommas(compact)) {
    if (item.empty()) continue;
    const std::u16string display = MacDisplayForm(winkit::Widen(item));
    entries->push_back(AddressConditionEntry{u"", display, display});
    *display_text += winkit::Narrow(display) + ",";
  }
}

std::optional<std::string> FormatTextConditions(const std::vector<std::u16string>& list) {
  if (list.empty()) return std::nullopt;
  std::u16string joined;
  for (const std::u16string& entry : list) {
    const std::u16string item = TrimBlanks(entry);
    if (!item.empty()) joined += item + u",";
  }
  // A list holding only blank entries gives an empty string here, not nullopt.
  return winkit::Narrow(joined);
}

std::optional<std::string> FormatAddressConditions(const std::vector<AddressConditionEntry>& entries) {
  if (entries.empty()) return std::nullopt;
  std::string text;
  for (const AddressConditionEntry& entry : entries) {
    text += CutBytes(winkit::Narrow(entry.start), kAddressTextBytes);
    if (!entry.end.empty()) text += "-" + CutBytes(winkit::Narrow(entry.end), kAddressTextBytes);
    text += ",";
  }
  return text;
}

std::optional<std::string> FormatMacConditions(const std::vector<AddressConditionEntry>& entries) {
  if (entries.empty()) return std::nullopt;
  std::string text;
  for (const AddressConditionEntry& entry : entries) {
    std::u16string item = entry.start;
    for (char16_t& c : item) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    // A pattern that cannot be normalized, an empty one included, is left out without failing the
    // others.
    if (!NormalizeMacPattern(&item, true)) continue;
    text += winkit::Narrow(item) + ",";
  }
  return text;
}

// Drops the colons and checks the groups between them. "00::22:33:44:55" becomes "000022334455",
// since the empty group counts as "00"; a third character in a group is refused. The caller's text
// changes only on success and with write_back set.
bool NormalizeMacPattern(std::u16string* text, bool write_back) {
  if (text->size() > kMacLongestText) return false;
  // A whole address without colons is already in its stored form.
  if (text->size() == kMacStoredLength && text->find(u':') == std::u16string::npos) return true;
  std::u16string result;
  size_t group = 0;
  for (char16_t c : *text) {
    if (c == u':') {
      if (group == 0) result += u"00";
      group = 0;
      continue;
    }
    result += c;
    if (++group > kMacGroupLength) return false;
  }
  // Without a "*" the stored form is a whole address: exactly 12 characters (runs of
  // colons would otherwise make longer ones).
  if (result.find(u'*') == std::u16string::npos && result.size() != kMacStoredLength) return false;
  if (write_back) *text = result;
  return true;
}

// Twelve characters get a colon after each pair but the last. Other lengths are patterns, where a
// "*" also closes a group: "0011*" becomes "00:11:*", which NormalizeMacPattern turns back into
// "0011*".
std::u16string MacDisplayForm(const std::u16string& stored) {
  std::u16string display;
  if (stored.size() == kMacStoredLength) {
    for (size_t i = 0; i < stored.size(); ++i) {
      display += stored[i];
      if (i % 2 == 1 && i + 1 < stored.size()) display += u':';
    }
    return display;
  }
  size_t run = 0;
  for (size_t i = 0; i < stored.size(); ++i) {
    const char16_t c = stored[i];
    display += c;
    bool colon = false;
    if (c == u'*') {
      run = 0;
      colon = true;
    } else if (++run == 2) {
      run = 0;
      colon = true;
    }
    if (colon && i + 1 < stored.size()) display += u':';
  }
  return display;
}

}  // namespace fleetdesk

/*
 * Reads keyed lines from the list sections of a catalogue file. Every request opens the file
 * afresh and moves to the section through OpenSection, so no state is carried from one call to the
 * next. Some readers walk over the lines of a section, while others look up one line by its key
 * and split it at the commas. Results are 0 or -1, and a count is written only on success. List
 * readers may already have written part of the output when they return -1, so callers should use
 * it only after a 0.
 */
#include "section_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalog_file.h"
#include "common/number_text.h"
#include "conditions.h"

namespace catalog {
namespace {

// Opens the file at the line after the section's tag line. false when the path is too
// long, the file cannot be opened or the tag is missing.
bool OpenSection(const std::string& path, const char* tag, CatalogFile* file) {
  // The file is constructed by the caller, so whether it opened is checked here together with the
  // path length.
  if (path.size() > kMaxCatalogPath || !file->is_open()) return false;
  return file->SkipToLineBeginning(tag);
}

// Whether a "<Page>"/"<Multiple>" line counts: 1 yes, 0 no, -1 malformed condition.
int KeyLineCounts(const std::string& line, const uint8_t* conditions) {
  if (Parse_Number11(line.c_str()) < 0) return 0;
  size_t comma = line.find(',');
  if (comma == std::string::npos) return 0;
  // Only a bracket before the first comma belongs to the key, as in "3[...],10,11". One further
  // along the line is not taken as the line's condition.
  size_t bracket = line.find('[');
  if (bracket != std::string::npos && bracket < comma) {
    return CheckCondition(line, bracket, conditions);
  }
  return 1;
}

// The item ids after the key of a page or row line whose condition (if any) holds.
std::vector<int32_t> HeldItems(const std::string& line, const ItemRules& rules) {
  // Each comma starts a field that runs to the next comma or the end of the line, so "2,10,11"
  // gives the items 10 and 11. A comma at the very end starts a field too.
  std::vector<int32_t> items;
  size_t comma = line.find(',');
  while (comma != std::string::npos) {
    size_t next = line.find(',', comma + 1);
    std::string field = line.substr(comma + 1, next == std::string::npos ? std::string::npos
                                                                          : next - comma - 1);
    bool holds = true;
    if (rules.capability_conditions) {
      size_t open = field.find('(');
      // The closing parenthesis is looked for only after an opening one. Without a complete pair
      // the item counts unconditionally.
      size_t close = open == std::string::npos ? std::string::npos : field.find(')', open);
      if (close != std::string::npos) {
        size_t length = close - open - 1;
        // A condition outside these lengths is not evaluated and the item stays in the list.
        if (length >= 1 && length <= 254) {
          holds = CheckTlvCondition(field.substr(open + 1, length), rules.capabilities);
        }
      }
    }
    if (holds) items.push_back(static_cast<int32_t>(Parse_Number11(field.c_str())));
    comma = next;
  }
  return items;
}

// The first line of the section whose key (read with at most five digits) equals key.
// 1 found, 0 the section ended without it, -1 the file could not be read there.
int FindKeyLine(const std::string& path, const char* tag, int key, std::string* line) {
  CatalogFile file(path);
  if (!OpenSection(path, tag, &file)) return -1;
  // The end of the file and the next tag line both end the section here, unlike in CountKeyLines,
  // where the end of the file is an error.
  while (file.ReadLine(line) && !IsTagLine(*line)) {
    int k = Parse_Number6(line->c_str());
    // The sign test keeps a line without a readable key from matching when the caller asks for a
    // negative key.
    if (k >= 0 && k == key) return 1;
  }
  return 0;
}

// The start is limited to the text's length, so a position past the end gives 0 instead of an
// invalid iterator.
size_t CountCommas(const std::string& text, size_t from = 0) {
  return static_cast<size_t>(std::count(text.begin() + std::min(from, text.size()), text.end(), ','));
}

// Writes the numbers after the commas (from position from on): at most max, -1 when the
// line holds more.
int WriteNumbersAfterCommas(const std::string& line, size_t from, int max, bool five_digits,
                            int32_t* out) {
  int written = 0;
  for (size_t comma = line.find(',', from); comma != std::string::npos;
       comma = line.find(',', comma + 1)) {
    // The test comes before the write, so out never gets more than max entries. For "7,1,2,3" with
    // max 2, the values 1 and 2 are written and then -1 is returned.
    if (written >= max) return -1;
    const char* number = line.c_str() + comma + 1;
    out[written++] = five_digits ? Parse_Number6(number)
                                 : static_cast<int32_t>(Parse_Number11(number));
  }
  return 0;
}

}  // namespace

int CountKeyLines(const std::string& path, const char* tag, const uint8_t* conditions,
                  int32_t* count) {
  CatalogFile file(path);
  if (!OpenSection(path, tag, &file)) return -1;
  int counted = 0;
  std::string line;
  while (true) {
    if (!file.ReadLine(&line)) return -1;  // the file ended inside the section
    if (IsTagLine(line)) break;
    int held = KeyLineCounts(line, conditions);
    if (held < 0) return -1;
    // held is 0 or 1 at this point, so it can be added directly.
    counted += held;
  }
  if (count) *count = counted;
  return 0;
}

// Stops as soon as max keys are written, so it doesn't notice further lines. A line without a
// numeric key ends it with -1, whereas CountKeyLines passes over such lines. That makes the result
// of CountKeyLines, taken with the same conditions, the fitting max.
int ListKeyLines(const std::string& path, const char* tag, const uint8_t* conditions, int max,
                 int32_t* keys) {
  if (max > 0 && !keys) return -1;
  CatalogFile file(path);
  if (!OpenSection(path, tag, &file)) return -1;
  int written = 0;
  std::string line;
  while (written < max) {
    if (!file.ReadLine(&line)) return -1;
    int64_t key = Parse_Number11(line.c_str());
    if (key < 0) return -1;
    int held = KeyLineCounts(line, conditions);
    if (held < 0) return -1;
    // Lines whose condition fails use up no slot, so the keys stand in the array without gaps.
    if (held) keys[written++] = static_cast<int32_t>(key);
  }
  return 0;
}

int CountItemsOfKey(const std::string& path, const char* tag, int key, const ItemRules& rules,
                    int32_t* count) {
  std::string line;
  int found = FindKeyLine(path, tag, key, &line);
  if (found < 0) return -1;
  // Only a missing key can be turned into an empty result by the rules; a section that can't be
  // opened has already returned -1.
  if (found == 0) {
    if (!rules.missing_key_is_empty) return -1;
    if (count) *count = 0;
    return 0;
  }
  if (count) *count = static_cast<int32_t>(HeldItems(line, rules).size());
  return 0;
}

int ListItemsOfKey(const std::string& path, const char* tag, int key, const ItemRules& rules,
                   int max, int32_t* item_ids) {
  if (max < 0) return -1;
  if (max > 0 && !item_ids) return -1;
  std::string line;
  // A missing key is an error here even when missing_key_is_empty is set, so callers should take
  // the count first and ask for the list only when it isn't 0.
  if (FindKeyLine(path, tag, key, &line) != 1) return -1;
  std::vector<int32_t> items = HeldItems(line, rules);
  // With five items and max 3, the first three are copied and the result is -1.
  int written = std::min(static_cast<int>(items.size()), max);
  std::copy(items.begin(), items.begin() + written, item_ids);
  return static_cast<int>(items.size()) > max ? -1 : 0;
}

// name must have room for max_chars + 1 bytes. It is emptied first, so a failure leaves an empty
// string.
int ReadHelpName(const std::string& path, int page, size_t max_chars, char* name) {
  name[0] = '\0';
  std::string line;
  if (FindKeyLine(path, kHelpTag, page, &line) != 1) return -1;
  size_t comma = line.find(',');
  if (comma == std::string::npos) return -1;
  // The line end is removed before the cut, so it doesn't use up characters of the limit. Commas
  // after the first one stay part of the topic.
  std::string topic = CutLineEnd(line.substr(comma + 1)).substr(0, max_chars);
  std::memcpy(name, topic.c_str(), topic.size() + 1);
  return 0;
}

// Counts the lines with a numeric key and passes over the others; the section must be closed by
// another tag line.
int CountSelectLines(const std::string& path, int32_t* count) {
  CatalogFile file(path);
  if (!OpenSection(path, kSelectTag, &file)) return -1;
  int counted = 0;
  std::string line;
  while (true) {
    if (!file.ReadLine(&line)) return -1;
    if (IsTagLine(line)) break;
    if (Parse_Number11(line.c_str()) >= 0) ++counted;
  }
  if (count) *count = counted;
  return 0;
}

int ListSelectLines(const std::string& path, int max, int32_t* item_ids) {
  if (max > 0 && !item_ids) return -1;
  CatalogFile file(path);
  if (!OpenSection(path, kSelectTag, &file)) return -1;
  int result = 0;
  std::string line;
  // i counts the lines read, not the ids written. If the second of three lines has no numeric key,
  // item_ids[0] and item_ids[2] are filled, item_ids[1] keeps its old value and the result is -1.
  for (int i = 0; i < max; ++i) {
    if (!file.ReadLine(&line)) return -1;
    int64_t key = Parse_Number11(line.c_str());
    if (key < 0) {
      result = -1;  // the line's output stays unwritten
      continue;
    }
    item_ids[i] = static_cast<int32_t>(key);
  }
  return result;
}

namespace {
// The "<Select>" line of an item; a line whose key is not a number before it ends the search.
bool FindSelectLine(const std::string& path, int item_id, std::string* line) {
  CatalogFile file(path);
  if (!OpenSection(path, kSelectTag, &file)) return false;
  while (file.ReadLine(line)) {
    int64_t key = Parse_Number11(line->c_str());
    if (key < 0) return false;
    if (key == item_id) return true;
  }
  return false;
}
}  // namespace

int CountSelectValues(const std::string& path, int item_id, int32_t* count) {
  std::string line;
  if (!FindSelectLine(path, item_id, &line)) return -1;
  // Every comma introduces one value: "7,1,2,3" has three values for item 7.
  if (count) *count = static_cast<int32_t>(CountCommas(line));
  return 0;
}

int ListSelectValues(const std::string& path, int item_id, int max, int32_t* values) {
  if (max > 0 && !values) return -1;
  std::string line;
  if (!FindSelectLine(path, item_id, &line)) return -1;
  // Starting at position 0 makes the comma behind the item id the first one found, so the id
  // itself is not written.
  return WriteNumbersAfterCommas(line, 0, max, true, values);
}

namespace {
// The "<SendOrder>" line of a group and letter; *letter_at is the letter's position.
bool FindSendOrderLine(const std::string& path, int group, int letter, std::string* line,
                       size_t* letter_at) {
  CatalogFile file(path);
  if (!OpenSection(path, kSendOrderTag, &file)) return false;
  while (file.ReadLine(line) && !IsTagLine(*line)) {
    int64_t key = Parse_Number11(line->c_str());
    size_t comma = line->find(',');
    // Lines without a key or comma are passed over and the search goes on, whereas FindSelectLine
    // gives up at such a key.
    if (key < 0 || comma == std::string::npos) continue;
    // When the comma is the last character, the index equals the string's size, where std::string
    // yields a null character, so the read is valid.
    if (key != group || (*line)[comma + 1] != static_cast<char>(letter)) continue;
    *letter_at = comma + 1;
    return true;
  }
  return false;
}
}  // namespace

int CountSendOrder(const std::string& path, int group, int letter, int32_t* count) {
  std::string line;
  size_t letter_at = 0;
  if (!FindSendOrderLine(path, group, letter, &line, &letter_at)) return -1;
  // Counting from the letter leaves out the comma in front of it: in "1,A,10,11" the letter is at
  // position 2 and two commas follow, one for each item.
  if (count) *count = static_cast<int32_t>(CountCommas(line, letter_at));
  return 0;
}

int ListSendOrder(const std::string& path, int group, int letter, int max, int32_t* item_ids) {
  if (max > 0 && !item_ids) return -1;
  std::string line;
  size_t letter_at = 0;
  if (!FindSendOrderLine(path, group, letter, &line, &letter_at)) return -1;
  // Starts from the same position as CountSendOrder, so that count is exactly the max needed here.
  return WriteNumbersAfterCommas(line, letter_at, max, false, item_ids);
}

}  // namespace catalog

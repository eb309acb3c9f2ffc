/*
 * Takes a comma-separated text apart from left to right and turns its fields into numbers, flags,
 * labels and keys. The reading calls share one cursor and each consumes one field through Field,
 * so the order of calls must follow the order of the text. ReadChoiceList drives a reader over a
 * counted list of label and value pairs and hands the wanted ones to a callback.
 */
#include "unitconf/items/setting_info_reader.h"

#include <algorithm>
#include <limits>

#include "unitconf/shell/catalog_text.h"

namespace unitconf {

// Runs of commas count as one separator, so an empty field is never returned: "12,,7" gives 12 and
// then 7.
bool SettingInfoReader::Field(std::u16string_view* field) {
  size_t start = position_;
  while (start < text_.size() && text_[start] == u',') ++start;
  if (start >= text_.size()) {
    position_ = text_.size();
    return false;
  }
  size_t end = text_.find(u',', start);
  if (end == std::u16string_view::npos) end = text_.size();
  *field = text_.substr(start, end - start);
  position_ = end;
  return true;
}

bool SettingInfoReader::Number(int32_t* value) {
  std::u16string_view field;
  if (!Field(&field)) return false;
  *value = NumberOf(field);
  return true;
}

bool SettingInfoReader::Flag(int32_t* value) {
  int32_t number = 0;
  if (!Number(&number)) return false;
  *value = number == 1 ? 1 : 0;
  return true;
}

bool SettingInfoReader::Label(std::u16string* label, bool first_language) {
  std::u16string_view field;
  if (!Field(&field)) return false;
  *label = LabelOf(field, first_language);
  return true;
}

// Copies the field without the catalog lookup that Label does, so ids stay as written.
bool SettingInfoReader::Key(std::u16string* key) {
  std::u16string_view field;
  if (!Field(&field)) return false;
  key->assign(field);
  return true;
}

// Does not move the cursor, which stands on the comma behind the last field. After one field of
// "a,b,c" it returns "b,c".
std::u16string SettingInfoReader::Rest() const {
  if (position_ + 1 >= text_.size()) return std::u16string();
  return std::u16string(text_.substr(position_ + 1));
}

// Never fails: reading stops at the first character that is no digit, so "12ab" gives 12 and "ab"
// gives 0. Numbers out of range end at the nearest int32 limit.
int32_t SettingInfoReader::NumberOf(std::u16string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == u' ' || field[i] == u'\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) negative = field[i++] == u'-';
  // Accumulated as a magnitude that stops growing past the range, so no digit count can
  // overflow it.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
    magnitude = std::min(kLimit, magnitude * 10 + (field[i] - u'0'));
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  return static_cast<int32_t>(std::min<int64_t>(magnitude, kLimit - 1));
}

std::u16string SettingInfoReader::LabelOf(std::u16string_view field, bool first_language) {
  if (field.size() == kMessageIdLength) {
    bool found = false;
    std::u16string text = GetCatalogString(field, &found, first_language);
    if (found) return text;
  }
  return std::u16string(field);
}

bool ReadChoiceList(SettingInfoReader* reader, const std::vector<int32_t>& selection,
                    bool fields_follow, const std::function<void(const ChoicePair&)>& keep) {
  int32_t count = 0;
  if (!reader->Number(&count)) return false;
  const bool filtered = !selection.empty();
  size_t next = 0;
  int32_t position = 0;
  for (int32_t pair = 0;; ++pair) {
    // When fields follow, the whole count is read even under a filter, to leave the reader on the
    // first of them; otherwise reading stops after the last selected pair.
    const bool whole_count = !filtered || fields_follow;
    if (whole_count ? pair >= count : next >= selection.size()) break;
    std::u16string_view label;
    if (!reader->Field(&label)) {
      if (whole_count) return false;
      break;  // a filtered list may end with the text
    }
    int32_t value = 0;
    if (!reader->Number(&value)) return false;
    if (!filtered) {
      keep({position++, label, value});
    } else if (next < selection.size() && selection[next] == pair) {
      // position counts kept pairs, not pairs in the text: selection {1, 3} gives them positions 0
      // and 1.
      keep({position++, label, value});
      ++next;
    }
  }
  return true;
}

}  // namespace unitconf

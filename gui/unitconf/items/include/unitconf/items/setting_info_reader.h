// The grammar every descriptor parser follows: the setting-info text cut into fields at
// commas (a run of commas counts as one, commas at either end are ignored, nothing is
// quoted), read strictly from left to right, once each. Nothing is read outside the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace unitconf {

class SettingInfoReader {
 public:
  explicit SettingInfoReader(std::u16string_view text) : text_(text) {}

  // The next field; false when the text has none left (the field is missing).
  bool Field(std::u16string_view* field);
  // A number field: leading blanks, one optional sign, then the digits up to the first other
  // character ("12x" is 12, "abc" 0); clamped to the signed 32-bit range.
  bool Number(int32_t* value);
  // A flag field: on (1) only for the number 1, every other value off (0).
  bool Flag(int32_t* value);
  // A label field: a field of exactly 12 characters that the catalog holds as a message id
  // gives that text (catalog language, or language 1 with first_language); any other field
  // is the label as written.
  bool Label(std::u16string* label, bool first_language = false);
  // A key field, kept exactly as written.
  bool Key(std::u16string* key);
  // The rest of the text from the character after the comma that ends the field read last,
  // commas and blanks included; empty when nothing follows.
  std::u16string Rest() const;

  // The rules of a number and a label, for fields already taken.
  static int32_t NumberOf(std::u16string_view field);
  static std::u16string LabelOf(std::u16string_view field, bool first_language = false);

 private:
  std::u16string_view text_;
  size_t position_ = 0;  // just after the field read last
};

// One pair of a choice list as it is kept: its position among the kept pairs (from 0), its
// label field as written and its value.
struct ChoicePair {
  int32_t position;
  std::u16string_view labelField;
  int32_t value;
};

// Reads a choice list: a count N, then label and value pairs.
// - Without a selection list exactly N pairs are read, every field required.
// - With one, pair k (from 0) is kept when k is the next number of the list, which then moves
//   on; reading stops when the list is used up or the text has no further field, and N is not
//   used, unless fields follow the list (`fields_follow`): then exactly N pairs are read.
// A pair cut after its label fails. `keep` receives every kept pair in order.
bool ReadChoiceList(SettingInfoReader* reader, const std::vector<int32_t>& selection,
                    bool fields_follow, const std::function<void(const ChoicePair&)>& keep);

}  // namespace unitconf

// Value lists of items whose type has one: the element text (the item's second setting
// text) holds an element count at a place that depends on the type, followed by pairs of
// a label and a value text.
#include <cstdlib>
#include <cstring>

#include "common/number_text.h"
#include "oid_manager.h"

namespace catalog {
namespace {

constexpr size_t kLabelChars = 12;
constexpr size_t kValueChars = 255;

// Offset of field n of a comma-separated text; npos when the text has fewer fields.
size_t FieldStart(const std::string& text, int n) {
  size_t position = 0;
  for (int i = 0; i < n; ++i) {
    position = text.find(',', position);
    if (position == std::string::npos) return position;
    ++position;
  }
  return position;
}

struct ElementLayout {
  bool valid = false;
  int count = 0;
  size_t first = 0;   // offset of the first element's label
};

// Where the count stands and where the elements start, by value type.
ElementLayout LayoutOf(int type, const std::string& text) {
  ElementLayout layout;
  int count_field = -1;
  int first_field = -1;
  switch (type) {
    case 4: case 5: case 8: count_field = 1; first_field = 2; break;
    case 24: case 39: count_field = 2; first_field = 3; break;
    case 52: case 73: case 88: case 92: count_field = 3; first_field = 4; break;
    case 34: {
      size_t m_at = FieldStart(text, 1);
      if (m_at == std::string::npos) return layout;
      int m = Parse_Number6(text.c_str() + m_at);
      if (m < 0) return layout;
      count_field = m + 2;
      first_field = m + 3;
      break;
    }
    case 36: {
      size_t o_at = FieldStart(text, 1);
      if (o_at == std::string::npos) return layout;
      int o = Parse_Number6(text.c_str() + o_at);
      if (o < 0) return layout;
      layout.count = 2;
      first_field = o + 2;
      break;
    }
    default: return layout;
  }
  if (count_field >= 0) {
    size_t count_at = FieldStart(text, count_field);
    if (count_at == std::string::npos) return layout;
    int count = Parse_Number6(text.c_str() + count_at);
    if (count < 0) return layout;
    layout.count = count % 65536;
  }
  layout.first = FieldStart(text, first_field);
  layout.valid = layout.first != std::string::npos || layout.count == 0;
  return layout;
}

// Reads the elements; writes them when out is given. false on a malformed list.
bool ReadElements(const std::string& text, const ElementLayout& layout, OidElementEntry* out) {
  size_t position = layout.first;
  for (int i = 0; i < layout.count; ++i) {
    if (position == std::string::npos) return false;
    size_t comma = text.find(',', position);
    if (comma == std::string::npos) return false;
    std::string label = text.substr(position, comma - position).substr(0, kLabelChars);
    size_t value_start = comma + 1;
    size_t value_end = text.find(',', value_start);
    bool last = i == layout.count - 1;
    if (!last && value_end == std::string::npos) return false;
    // The last value runs to the line end; every value stops early at "<", CR or LF.
    std::string value = text.substr(value_start, last || value_end == std::string::npos
                                                     ? std::string::npos
                                                     : value_end - value_start);
    value = value.substr(0, value.find_first_of("<\r\n"));
    value = value.substr(0, kValueChars);
    if (out) {
      OidElementEntry& entry = out[i];
      std::memset(&entry, 0, sizeof(entry));
      entry.value = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
      std::memcpy(entry.valueText, value.c_str(), value.size());
      std::memcpy(entry.label, label.c_str(), label.size());
    }
    position = value_end == std::string::npos ? std::string::npos : value_end + 1;
  }
  return true;
}

}  // namespace

int OidManager::GetNumOfElement(int area, int item_id, int32_t* count) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record) return -1;
  int type = record->valueType;
  if (type != 4 && type != 5 && type != 8 && type != 24) return -1;
  std::string text(record->settingText1, strnlen(record->settingText1, OIDCATALOG_SETTING_TEXT_SIZE));
  size_t at = FieldStart(text, type == 24 ? 2 : 1);
  if (at == std::string::npos) return -1;
  int number = Parse_Number6(text.c_str() + at);
  if (number < 0) return -1;
  if (count) *count = number;
  return 0;
}

int OidManager::GetListOfElement(int area, int item_id, OidElementEntry* elements) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record) return -1;
  std::string text(record->settingText1, strnlen(record->settingText1, OIDCATALOG_SETTING_TEXT_SIZE));
  ElementLayout layout = LayoutOf(record->valueType, text);
  if (!layout.valid) return -1;
  if (!elements) return layout.count;
  return ReadElements(text, layout, elements) ? 0 : -1;
}

}  // namespace catalog

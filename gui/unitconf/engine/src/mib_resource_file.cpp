/*
 * Turns an item's hex-coded value into lines of readable text, guided by a resource file in the
 * install folder. FormatMibData loads the groups of that file on each call, picks the one whose id
 * is the item id, decodes the hex into bytes and walks them as type/length/value entries. Each
 * entry whose type the group describes becomes a line of label, value and unit, with texts from
 * the string catalog. Some values are not in the entry itself but are looked up in another item's
 * line of the same result file.
 */
#include "unitconf/engine/mib_resource_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/hex_text.h"
#include "common/user_folder.h"
#include "platform/text.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf {

namespace {

constexpr size_t kLongestItemLine = 2048;
constexpr size_t kLongestText = 63;
constexpr size_t kLongestResultField = 511;
constexpr size_t kMostCodedBytes = 2048;
constexpr size_t kMostLookupBytes = 256;
constexpr uint8_t kEndOfEntries = 255;
constexpr int32_t kOrderedGroup = 20018;
constexpr int32_t kScaleItem = 20022;
constexpr int32_t kScaleType = 0x41;

// An item line of the resource file. lookupTypeOrFormat has two meanings: with a non-zero
// lookupItem it is the entry type to find in that item's value, otherwise it selects the number
// format in ValuePart. values and valueTextIds are parallel and must stay the same length.
struct IdMibItem {
  int32_t typeCode = 0;
  std::string labelId;
  std::string unitId;
  int32_t lookupItem = 0;
  int32_t lookupTypeOrFormat = 0;
  std::vector<int32_t> values;
  std::vector<std::string> valueTextIds;
};

// A non-zero flag means that entries of this group carry a valid byte between type and length.
struct IdMibGroup {
  int32_t groupId = 0;
  int32_t flag = 0;
  std::string name;
  std::vector<IdMibItem> items;
};

struct Entry {
  uint8_t type = 0;
  uint8_t valid = 1;
  size_t length = 0;
  int32_t number = 0;  // the last four value bytes, most significant first
};

std::string Cut(std::string text) {
  if (text.size() > kLongestText) text.resize(kLongestText);
  return text;
}

// Empty fields are kept, so positions stay fixed: "a,,b" gives three fields, and an empty line
// gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// A missing or non-numeric field reads as 0, so short lines need no check by the caller.
int32_t Decimal(const std::vector<std::string>& f, size_t i) {
  return i < f.size() ? static_cast<int32_t>(std::strtol(f[i].c_str(), nullptr, 10)) : 0;
}

int32_t Hex(const std::vector<std::string>& f, size_t i) {
  return i < f.size() ? static_cast<int32_t>(std::strtoul(f[i].c_str(), nullptr, 16)) : 0;
}

// Field order: type (hex), label id, unit id, lookup item, lookup type or format (hex), pair
// count, then value and text id pairs. The second pair (k = 1) is at fields 8 and 9.
IdMibItem ParseItem(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  IdMibItem item;
  item.typeCode = Hex(f, 0);
  item.labelId = f.size() > 1 ? Cut(f[1]) : "";
  item.unitId = f.size() > 2 ? Cut(f[2]) : "";
  item.lookupItem = Decimal(f, 3);
  item.lookupTypeOrFormat = Hex(f, 4);
  const int32_t count = std::max<int32_t>(0, Decimal(f, 5));
  // Pairs that the line does not hold are not made up.
  for (int32_t k = 0; k < count; ++k) {
    const size_t at = 6 + 2 * static_cast<size_t>(k);
    if (at >= f.size()) break;
    item.values.push_back(Decimal(f, at));
    item.valueTextIds.push_back(at + 1 < f.size() ? Cut(f[at + 1]) : "");
  }
  return item;
}

// A line of the file without its line end; false at the end.
bool NextLine(FILE* file, std::string* line) {
  // For a line of line ends only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole line is erased.
  return ReadFileLine(file, line, kLongestItemLine) &&
         (line->erase(line->find_last_not_of("\r\n") + 1), true);
}

std::string MibFilePath() {
  char folder[kInstallPathSize] = {};
  uint32_t size = sizeof folder;
  std::string path = Read_InstallDir(folder, &size) == 0 ? folder : "";
  std::replace(path.begin(), path.end(), '\\', '/');
  return path + "/" + kMibResourceFileName;
}

std::vector<IdMibGroup> LoadGroups() {
  std::vector<IdMibGroup> groups;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(MibFilePath().c_str(), "r"), &std::fclose);
  if (file == nullptr) return groups;
  std::string line;
  // The first two lines are passed over unread; a file shorter than that yields no groups.
  for (int skipped = 0; skipped < 2; ++skipped) {
    if (!NextLine(file.get(), &line)) return groups;
  }
  bool more = NextLine(file.get(), &line);
  while (more) {
    if (line != "<OID>") {
      more = NextLine(file.get(), &line);
      continue;
    }
    if (!NextLine(file.get(), &line)) break;
    IdMibGroup group;
    const std::vector<std::string> f = Fields(line);
    group.groupId = Decimal(f, 0);
    group.flag = Decimal(f, 1);
    // The name is everything after the second comma, so it may itself contain commas; Fields would
    // split it.
    const size_t name_at = line.find(',', line.find(',') + 1);
    group.name = name_at == std::string::npos ? "" : Cut(line.substr(name_at + 1));
    // Item lines up to a line starting with "<" (which may open the next group), an empty
    // line or the end.
    while ((more = NextLine(file.get(), &line)) && !line.empty() && line[0] != '<') {
      group.items.push_back(ParseItem(line));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// Stops at the first pair that is not two hex digits and drops an odd last digit: "0A1" gives the
// single byte 10.
std::vector<uint8_t> DecodeHex(const std::string& text, size_t most) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size() && bytes.size() < most; i += 2) {
    const int high = common::HexDigitValue(text[i]);
    const int low = common::HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

// Walks the entries, never beyond the decoded bytes; false at the end mark or the end.
bool NextEntry(const std::vector<uint8_t>& bytes, bool with_valid, size_t* at, Entry* entry) {
  // Works on a copy of the position; *at moves only when a whole entry fits. With a valid byte, 05
  // 01 02 01 2C gives type 5, valid 1, length 2 and number 300.
  size_t p = *at;
  if (p >= bytes.size() || bytes[p] == kEndOfEntries) return false;
  entry->type = bytes[p++];
  entry->valid = 1;
  if (with_valid) {
    if (p >= bytes.size()) return false;
    entry->valid = bytes[p++];
  }
  if (p >= bytes.size()) return false;
  entry->length = bytes[p++];
  if (p + entry->length > bytes.size()) return false;
  uint32_t number = 0;
  // Earlier bytes are shifted out of the 32 bits when the value is longer than four; an empty
  // value gives 0.
  for (size_t i = 0; i < entry->length; ++i) number = (number << 8) | bytes[p + i];
  entry->number = static_cast<int32_t>(number);
  *at = p + entry->length;
  return true;
}

// The number of the first entry of `type` in item `item`'s coded value in the result file;
// 0 when there is none, -1 when the file does not open.
int32_t LookUpNumber(const std::string& result_file, int32_t item, int32_t type) {
  FILE* file = OpenPrivateFile(result_file, "rb");
  if (file == nullptr) return -1;
  std::string line;
  int32_t number = 0;
  // Only the first line of the item with at least four fields counts; the search ends there even
  // if its value lacks the type. Its entries are read with a valid byte, whatever the flag of the
  // group being formatted.
  while (item != 0 && ReadFileLine(file, &line, kLongestItemLine)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 4 || Decimal(f, 0) != item) continue;
    std::string coded = f[3].substr(0, kLongestResultField);
    coded.erase(coded.find_last_not_of("\r\n") + 1);
    const std::vector<uint8_t> bytes = DecodeHex(coded, kMostLookupBytes);
    size_t at = 0;
    Entry entry;
    while (NextEntry(bytes, true, &at, &entry)) {
      if (entry.type == type) {
        number = entry.number;
        break;
      }
    }
    break;
  }
  std::fclose(file);
  return number;
}

std::string Catalog(const std::string& id) { return plat::FromUtf16(GetCatalogString(std::string_view(id))); }

std::string Printf(const char* format, double a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

std::string ValuePart(const IdMibItem& item, const Entry& entry, const std::string& result_file) {
  std::string part;
  if (!item.values.empty()) {
    auto listed = std::find(item.values.begin(), item.values.end(), entry.number);
    // A number that is not listed shows the first listed text.
    const size_t k = listed == item.values.end() ? 0 : static_cast<size_t>(listed - item.values.begin());
    part = Catalog(item.valueTextIds[k]) + " ";
    if (item.lookupItem != 0) {
      part += std::to_string(LookUpNumber(result_file, item.lookupItem, item.lookupTypeOrFormat));
    }
    return part;
  }
  if (item.lookupItem != 0) {
    return std::to_string(LookUpNumber(result_file, item.lookupItem, item.lookupTypeOrFormat));
  }
  int32_t number = entry.number;
  char text[64];
  switch (item.lookupTypeOrFormat) {
    case 1: {
      // 0 and 1 are replaced by the number looked up from kScaleItem, if that lies in 1 to 10000.
      // A failed lookup (0 or -1) leaves the number as it was.
      if (number == 0 || number == 1) {
        const int32_t scale = LookUpNumber(result_file, kScaleItem, kScaleType);
        if (scale >= 1 && scale <= 10000) number = scale;
      }
      // The integer division cuts the last digit instead of rounding: 1239 becomes 123, shown as
      // "12.3".
      return Printf("%.1f", static_cast<double>(number / 10) / 10.0);
    }
    case 2:
      if (entry.length != 2) return "";
      // One byte on each side of the point: 0x010A shows as "1.10".
      std::snprintf(text, sizeof text, "%d.%d", (number >> 8) & 0xFF, number & 0xFF);
      return text;
    case 3:
      // Hundredths with two digits: 1205 shows as "12.05".
      std::snprintf(text, sizeof text, "%d.%02d", number / 100, number % 100);
      return text;
    default:
      return std::to_string(number);
  }
}

std::string Line(const IdMibItem& item, const Entry& entry, const std::string& result_file) {
  std::string line = Catalog(item.labelId) + " " + ValuePart(item, entry, result_file);
  if (!item.unitId.empty()) line += Catalog(item.unitId);
  return line + " \r\n";
}

const IdMibItem* ItemOfType(const IdMibGroup& group, uint8_t type) {
  for (const IdMibItem& item : group.items) {
    if (item.typeCode == type) return &item;
  }
  return nullptr;
}

}  // namespace

// An empty value or an item without a group leaves the output empty; a known group with nothing to
// show gives one blank line instead.
int FormatMibData(const std::string& result_file, int32_t item_id, const std::string& coded,
                  std::string* output) {
  output->clear();
  if (coded.empty()) return 0;
  const std::vector<IdMibGroup> groups = LoadGroups();
  auto group = std::find_if(groups.begin(), groups.end(),
                            [&](const IdMibGroup& g) { return g.groupId == item_id; });
  if (group == groups.end()) return 0;
  const bool with_valid = group->flag != 0;
  const std::vector<uint8_t> bytes = DecodeHex(coded, kMostCodedBytes);
  // One group shows its lines in the order of its items, the others in data order.
  std::vector<std::pair<const IdMibItem*, Entry>> shown;
  size_t at = 0;
  Entry entry;
  while (NextEntry(bytes, with_valid, &at, &entry)) {
    const IdMibItem* item = ItemOfType(*group, entry.type);
    if (item == nullptr || (with_valid && entry.valid == 0)) continue;
    shown.emplace_back(item, entry);
  }
  if (item_id == kOrderedGroup) {
    // Stable, so that repeated entries of one type keep their data order.
    std::stable_sort(shown.begin(), shown.end(), [&](const auto& a, const auto& b) {
      return a.first < b.first;  // items are held in file order
    });
  }
  for (const auto& [item, e] : shown) *output += Line(*item, e, result_file);
  if (output->empty()) *output = " \r\n";
  if (output->size() > kLongestMibText) output->resize(kLongestMibText);
  return 0;
}

}  // namespace unitconf

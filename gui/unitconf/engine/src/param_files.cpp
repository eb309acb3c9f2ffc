/*
 * Moves item values between a page's leaves and text files whose lines read id, status or mode,
 * key, value. WriteItemLines encodes values into such lines; ApplyValueLine parses them, decodes
 * the value and stores it as read from the device or loaded from a settings file. Send results
 * come back through ApplySendResultLine, which merges statuses and clears the changed flags that
 * protect edited values from later reads. File names, the device being sent and its rows to skip
 * live in one process-wide NameCounters object. Files are opened and removed inside the user
 * folder.
 */
#include "unitconf/engine/param_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/hex_text.h"
#include "common/user_folder.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "unitconf/engine/mib_resource_file.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "winkit/interaction.h"

namespace unitconf {

namespace {

constexpr size_t kLongestValueBytes = 255;
constexpr size_t kLongestFieldChars = 4096;
constexpr size_t kLongestLine = 4095;
// Each unit takes four hex digits and the end mark four more, so the longest text is 62 * 4 + 4 =
// 252 characters, within kLongestValueBytes.
constexpr size_t kGui38Units = 62;
constexpr size_t kWepHexDigits = 62;
constexpr size_t kValueType10Bytes = 64;

constexpr int16_t kGuiDateAndTime = 19;
constexpr int16_t kGuiDateAndTimeZone = 24;
constexpr int16_t kGuiMibText = 25;
constexpr int16_t kGuiHexUnits = 38;
constexpr int16_t kGuiReferences = 49;
constexpr int16_t kGuiWepKey = 63;
constexpr int16_t kGuiReferenceText = 71;
constexpr int16_t kValueTypeReferences = 8;
constexpr int16_t kValueTypeHexBytes = 10;

const std::set<int32_t> kRowSkipItems = {289, 290, 291, 292, 309, 342};

// One instance serves the whole process and has no lock. WriteItemLines looks up deviceBeingSent
// in skipRows, so the device must be set before its command file is written.
struct NameCounters {
  int32_t processId = plat::CurrentProcessId();
  int32_t command = 0;
  int32_t result = 0;
  std::u16string deviceBeingSent;
  std::map<std::u16string, std::vector<int32_t>> skipRows;
};

NameCounters& Counters() {
  static NameCounters counters;
  return counters;
}

// Process 1234 with number 7 gives tmp_w00000012340000000007.dat. The orphan clean-up depends on
// this shape: 29 characters, the id at position 5 and ".dat" at position 25.
std::string TempFileName(const char* prefix, int32_t pid, int32_t number) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%010d%010d.dat", prefix, pid, number);
  return name;
}

bool IsNicCategory(int32_t category) {
  return category == kNetworkCategory || category == kPrivateMibCategory ||
         category == kWirelessCategory;
}

// ANSI text of at most `limit` bytes, never cut inside a character.
std::string AnsiText(const std::u16string& text, size_t limit) {
  std::string ansi = plat::FromUtf16(text);
  if (ansi.size() <= limit) return ansi;
  size_t end = 0;
  while (end < limit) {
    const size_t step = plat::IsLeadByte(static_cast<unsigned char>(ansi[end])) ? 2 : 1;
    // With a limit of 255 and a lead byte at index 254 the pair would need 256 bytes, so the text
    // ends at 254 bytes.
    if (end + step > limit) break;
    end += step;
  }
  ansi.resize(end);
  return ansi;
}

std::string HexOfBytes(const std::string& bytes) {
  std::string hex;
  common::AppendHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &hex);
  return hex;
}

// A WEP key of 5 or 13 characters is written as hex; any other text is hex already.
std::string EncodeWepKey(const std::u16string& value) {
  const std::string ansi = plat::FromUtf16(value);
  // Length alone decides: 5 bytes become 10 hex digits and 13 become 26, even when the characters
  // are hex digits themselves.
  if (ansi.size() == 5 || ansi.size() == 13) return HexOfBytes(ansi);
  std::string out;
  const size_t digits = std::min(ansi.size(), kWepHexDigits);
  for (size_t i = 0; i < digits; i += 2) {
    const int high = common::HexDigitValue(ansi[i]);
    // "1A2" yields the bytes 1A and 02. A character that is no hex digit ends the key: "1G" yields
    // 01 and nothing after it.
    const int low = i + 1 < digits ? common::HexDigitValue(ansi[i + 1]) : -1;
    if (high < 0) break;
    // A last lone digit reads as a byte of its own, as a two-digit read of it would.
    const uint8_t byte = static_cast<uint8_t>(low < 0 ? high : high * 16 + low);
    common::AppendHex(&byte, 1, &out);
    if (low < 0) break;
  }
  return out;
}

std::string EncodeHexUnits(const std::u16string& value) {
  std::string out;
  char group[8];
  for (size_t i = 0; i < value.size() && i < kGui38Units; ++i) {
    // The low byte comes first, so "A" (0x0041) becomes "4100" and, with the end mark, "41000000".
    std::snprintf(group, sizeof group, "%02x%02x", value[i] & 0xFF, (value[i] >> 8) & 0xFF);
    out += group;
  }
  return out + "0000";
}

std::string EncodeReferences(const std::u16string& value) {
  std::string out;
  for (char16_t unit : value) {
    const std::string piece = "&#" + std::to_string(static_cast<unsigned>(unit)) + ";";
    // A reference is added whole or not at all, as a cut one would not read back to the same
    // character.
    if (out.size() + piece.size() > kLongestValueBytes) break;
    out += piece;
  }
  return out;
}

// "&#65;&#66" pieces split at ';': the first piece that does not read ends the value.
std::u16string DecodeReferences(const std::string& text) {
  std::u16string out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string piece = text.substr(start, end - start);
    // A closing ';' leaves one empty piece at the end, which stops the loop here; without it,
    // start passes the end of the text instead.
    if (piece.size() < 3 || piece.compare(0, 2, "&#") != 0) break;
    char* stop = nullptr;
    const unsigned long code = std::strtoul(piece.c_str() + 2, &stop, 10);
    if (stop == piece.c_str() + 2 || code > 0xFFFF) break;
    out.push_back(static_cast<char16_t>(code));
    start = end + 1;
  }
  return out;
}

// Each group of four digits gives one byte, its first; the second matters only for spotting the
// "0000" end mark. "410042000000" therefore reads as "AB".
std::u16string DecodeHexUnits(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 4 <= text.size() && bytes.size() < kLongestValueBytes; i += 4) {
    uint8_t pair[2];
    if (!common::ReadHexBytes(text.substr(i, 4), 2, pair)) break;
    if (pair[0] == 0 && pair[1] == 0) break;
    bytes.push_back(static_cast<char>(pair[0]));
  }
  return plat::ToUtf16(bytes);
}

// Unlike DecodeHexUnits, a zero byte does not end the value. A lone last digit is ignored and a
// pair that is not hex stops the reading.
std::u16string DecodeHexBytes(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 2 <= text.size(); i += 2) {
    uint8_t byte;
    if (!common::ReadHexBytes(text.substr(i, 2), 1, &byte)) break;
    bytes.push_back(static_cast<char>(byte));
  }
  return plat::ToUtf16(bytes);
}

// A parsed line: item id, status, key and value (with the value's CR/LF cut off).
struct Line {
  int32_t itemId = 0;
  int32_t status = 0;
  bool hasStatus = false;
  bool hasKey = false;
  std::string key;
  std::string value;
};

// Only the first three commas split, so "5288,0,1,a,b" gives key "1" and value "a,b". Fewer commas
// leave hasStatus or hasKey false, and callers test these before they trust the fields; a line
// without a leading number gets item id 0.
Line ParseLine(const std::string& text) {
  Line line;
  line.itemId = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  const size_t first = text.find(',');
  if (first == std::string::npos) return line;
  line.status = static_cast<int32_t>(std::strtol(text.c_str() + first + 1, nullptr, 10));
  line.hasStatus = true;
  const size_t second = text.find(',', first + 1);
  if (second == std::string::npos) return line;
  const size_t third = text.find(',', second + 1);
  if (third == std::string::npos) return line;
  line.hasKey = true;
  line.key = text.substr(second + 1, std::min(third - second - 1, kLongestFieldChars));
  std::string value = text.substr(third + 1);
  const size_t cut = value.find_first_of("\r\n");
  if (cut != std::string::npos) value.resize(cut);
  if (value.size() > kLongestFieldChars) value.resize(kLongestFieldChars);
  line.value = std::move(value);
  return line;
}

void MarkChecked(LeafTreeNode* leaf, InterTreeNode* page) {
  // The leaf's old mark is tested before it is set at the end, so the page is marked only when
  // this leaf was not checked already. Checking one leaf of a group checks the master and all its
  // members.
  if (leaf->checked != 1) page->checked = 1;
  if (leaf->groupRole == kGroupMaster) {
    for (LeafTreeNode* member : leaf->groupMembers) member->checked = 1;
  } else if (leaf->groupRole == kGroupMember && leaf->groupMaster != nullptr) {
    leaf->groupMaster->checked = 1;
    for (LeafTreeNode* member : leaf->groupMaster->groupMembers) member->checked = 1;
  }
  leaf->checked = 1;
}

// The settings file's value differs from the read one for an item that asks first.
bool ConfirmLoadedValue(const LeafTreeNode& leaf, const std::u16string& read,
                        const std::u16string& loaded) {
  std::u16string text = GetCatalogString("PRO000100012") + u"\n" +
                        GetCatalogString("PRO000100013") + u"\n  " + GetItemTitle(leaf) +
                        u"\n\n" + GetCatalogString("PRO000100014") + u"\n\n  " +
                        GetCatalogString("PRO000100009") + u" : " + read + u"\n  " +
                        GetCatalogString("PRO000100010") + u" : " + loaded;
  return winkit::MessageBox(text, winkit::MB_OKCANCEL | winkit::MB_ICONWARNING,
                            u"Pelorin Professional 3") == winkit::IDOK;
}

void StoreReadValue(LeafTreeNode* leaf, int32_t category, const std::u16string& key,
                    const std::u16string& value) {
  const SettingItemTables& tables = SettingTables();
  const int32_t id = static_cast<int32_t>(leaf->ItemId());
  leaf->readValues[key] = value;
  auto changed = leaf->changedFlags.try_emplace(key, 0).first;
  // A nonzero flag means the value was loaded from a settings file and not yet sent successfully.
  // The fresh reading is kept in readValues, but the set value stays as it is.
  if (changed->second != 0) return;
  const bool blank = IsNicCategory(category) ? tables.BlankAfterReadNicItems.count(id) != 0
                     : category == kDeviceCategory
                         ? tables.BlankAfterReadDeviceItems.count(id) != 0
                         : false;
  if (blank) {
    leaf->setValues[key].clear();
    // The zero flag keeps the emptied value out of command files, since WriteItemLines skips such
    // keys.
    leaf->setFlags[key] = 0;
    return;
  }
  if (category == kDeviceCategory) {
    auto replacement = tables.ReadValueReplacements.find(id);
    if (replacement != tables.ReadValueReplacements.end() &&
        replacement->second.first == value) {
      leaf->readValues[key] = replacement->second.second;
      leaf->setValues[key] = replacement->second.second;
      leaf->setFlags[key] = 1;
      return;
    }
  }
  leaf->setValues[key] = value;
  leaf->setFlags[key] = 1;
}

// A key that was never read compares as empty text. Declining the question changes nothing.
// Otherwise changedFlags becomes 1 even for an equal value, which shields it from the next read,
// but only a differing value checks the leaf.
void StoreLoadedValue(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                      const std::u16string& value) {
  auto read = leaf->readValues.find(key);
  const std::u16string read_value = read != leaf->readValues.end() ? read->second : u"";
  const bool differs = value != read_value;
  if (differs && IsNicCategory(page->categoryId) &&
      SettingTables().ConfirmOnLoadNicItems.count(static_cast<int32_t>(leaf->ItemId())) != 0 &&
      !ConfirmLoadedValue(*leaf, read_value, value)) {
    return;
  }
  leaf->setValues[key] = value;
  leaf->changedFlags[key] = 1;
  if (differs) MarkChecked(leaf, page);
}

std::u16string Wide(const std::string& ansi) { return plat::ToUtf16(ansi); }

}  // namespace

// Characters beyond limit are consumed and dropped, so the next call starts on a new line and not
// in the rest of this one. The line break is kept if it fits, and a last line without one still
// returns true.
bool ReadFileLine(FILE* file, std::string* line, size_t limit) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (line->size() < limit) line->push_back(static_cast<char>(c));
    if (c == '\n') return true;
  }
  return any;
}

std::string NextCommandFileName() {
  NameCounters& c = Counters();
  return TempFileName("tmp_w", c.processId, c.command++);
}

std::string NextResultFileName() {
  NameCounters& c = Counters();
  return TempFileName("tmp_r", c.processId, c.result++);
}

void StepBackCommandFileName() {
  // Gives back the last number so that the next call returns the same name again; at 0 there is
  // nothing to give back.
  if (Counters().command > 0) --Counters().command;
}

void StepBackResultFileName() {
  if (Counters().result > 0) --Counters().result;
}

// The counters hold the next unused number, yet the loops start at it: after one step back that
// number may belong to an existing file. The value returned is that of the last removal, command
// file 0.
int RemoveTempFiles() {
  NameCounters& c = Counters();
  int result = 0;
  for (int32_t n = c.result; n >= 0; --n) {
    result = RemovePrivateFile(TempFileName("tmp_r", c.processId, n));
  }
  for (int32_t n = c.command; n >= 0; --n) {
    result = RemovePrivateFile(TempFileName("tmp_w", c.processId, n));
  }
  return result;
}

void RemoveOrphanedTempFiles() {
  UserFolder folder;
  std::set<int> running;
  for (int pid : plat::FindProcessesByName("unitconf")) running.insert(pid);
  // The own id is added by hand so that this process's files stay even if the lookup by name does
  // not list it.
  running.insert(plat::CurrentProcessId());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath(), error)) {
    const std::string name = entry.path().filename().string();
    int pid = -1;
    if ((name.rfind("tmp_w", 0) == 0 || name.rfind("tmp_r", 0) == 0) && name.size() == 29 &&
        name.compare(25, 4, ".dat") == 0) {
      pid = std::atoi(name.substr(5, 10).c_str());
    } else if ((name.rfind("TMP_DEVOID_", 0) == 0 || name.rfind("TMP_NICOID_", 0) == 0) &&
               name.size() > 11) {
      pid = std::atoi(name.c_str() + 11);
    }
    // atoi gives 0 for a name without a number in that place, so such a file is left alone.
    if (pid > 0 && running.count(pid) == 0 && entry.is_regular_file(error)) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

std::string UserFolderPath(const std::string& name) {
  UserFolder folder;
  return std::string(folder.GetPath()) + name;
}

// The caller owns the returned stream and must close it. Null stands for an empty name, a mode
// that is not understood or a failed open. The descriptor is closed here only if fdopen fails,
// since otherwise fclose does it.
FILE* OpenPrivateFile(const std::string& name, const char* mode) {
  if (name.empty() || mode == nullptr) return nullptr;
  UserFolder folder;
  const int flags = plat::OpenFlagsOfMode(mode);
  if (flags < 0) return nullptr;
  const int fd = plat::OpenBelowFolder(folder.GetPath(), name, flags, 0600);
  if (fd < 0) return nullptr;
  // A file that existed keeps its mode through O_TRUNC: make it private all the same.
  if ((flags & O_ACCMODE) != O_RDONLY) plat::SetOwnerOnlyAccess(folder.GetPath() + name);
  FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

int RemovePrivateFile(const std::string& name) {
  if (name.empty()) return -1;
  UserFolder folder;
  return folder.Remove(name.c_str());
}

void SetDeviceBeingSent(const std::u16string& device_id) { Counters().deviceBeingSent = device_id; }

void ClearDeviceBeingSent() { Counters().deviceBeingSent.clear(); }

// Hands out the live table, keyed by device id, so changes take effect on the next WriteItemLines
// call for that device.
std::map<std::u16string, std::vector<int32_t>>& RowSkipTable() { return Counters().skipRows; }

// The GUI type is tested ahead of the value type, so a type 38 or 63 item keeps its own coding
// even with value type 10. For the button types the value passed in is ignored and the
// descriptor's sendValue goes out, or 0 without a descriptor.
std::string EncodeValueText(const LeafTreeNode& leaf, const std::u16string& value,
                            bool settings_file) {
  const int16_t gui = leaf.GuiType();
  if (gui == kGuiHexUnits) return EncodeHexUnits(value);
  if (gui == kGuiWepKey) return EncodeWepKey(value);
  if (leaf.ValueType() == kValueTypeHexBytes) {
    std::string bytes = plat::FromUtf16(value);
    if (bytes.size() > kValueType10Bytes) bytes.resize(kValueType10Bytes);
    return HexOfBytes(bytes);
  }
  if (settings_file && gui == kGuiReferenceText && leaf.ValueType() == kValueTypeReferences) {
    return EncodeReferences(value);
  }
  if (gui == 15 || gui == 43 || gui == 50) {
    const auto* button = DescriptorAs<Button_ItemGUIData>(leaf.guiData.get());
    return std::to_string(button != nullptr ? button->sendValue : 0);
  }
  std::string text = AnsiText(value, kLongestValueBytes);
  if (!settings_file && (gui == kGuiDateAndTime || gui == kGuiDateAndTimeZone)) {
    // The date-and-time text pads its hex fields with blanks; paramtool reads hex digits in
    // pairs and would stop at the first blank (sending an empty date), so the padding goes
    // out as the zeros it stands for.
    std::replace(text.begin(), text.end(), ' ', '0');
  }
  // A line ends at its line break: a value never carries one.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::u16string DecodeValueText(const LeafTreeNode& leaf, const std::string& text,
                               bool from_device) {
  const int16_t gui = leaf.GuiType();
  if (gui == kGuiMibText) return from_device ? Wide(text) : u"";
  if (gui == kGuiHexUnits) return DecodeHexUnits(text);
  // Device text of these items must consist of references, so "abc" decodes to nothing. From a
  // settings file the same text is taken as it stands, unless it is a type 71 text starting with
  // "&#".
  if (gui == kGuiReferences || leaf.ValueType() == kValueTypeReferences) {
    if (from_device) return DecodeReferences(text);
    // Settings files carry the references of GUI type 71 texts: read them back.
    if (gui == kGuiReferenceText && text.rfind("&#", 0) == 0) return DecodeReferences(text);
    return Wide(text);
  }
  if (leaf.ValueType() == kValueTypeHexBytes) return DecodeHexBytes(text);
  return Wide(text);
}

// A settings file gets the read values, all with status 0, which ApplyValueLine requires when
// loading them back. A command file gets the set values whose flag is nonzero, with mode in the
// second field. Any mode but kLineSend and kLineParameter writes nothing.
int WriteItemLines(FILE* file, LeafTreeNode* leaf, bool settings_file, int32_t mode) {
  if (file == nullptr || leaf == nullptr) return 0;
  if (mode != kLineSend && mode != kLineParameter) return 0;
  const int32_t id = static_cast<int32_t>(leaf->ItemId());
  const std::vector<int32_t>* skip_rows = nullptr;
  NameCounters& c = Counters();
  if (kRowSkipItems.count(id) != 0) {
    auto rows = c.skipRows.find(c.deviceBeingSent);
    if (rows != c.skipRows.end()) skip_rows = &rows->second;
  }
  const ValueTexts& values = settings_file ? leaf->readValues : leaf->setValues;
  for (const auto& [key, value] : values) {
    if (!settings_file) {
      auto flag = leaf->setFlags.find(key);
      if (flag == leaf->setFlags.end() || flag->second == 0) continue;
    }
    const std::string key_text = AnsiText(key, kLongestValueBytes);
    if (skip_rows != nullptr &&
        std::any_of(skip_rows->begin(), skip_rows->end(),
                    [&](int32_t row) { return std::to_string(row) == key_text; })) {
      continue;
    }
    const std::string text = EncodeValueText(*leaf, value, settings_file);
    std::fprintf(file, "%d,%d,%s,%s\n", id, settings_file ? 0 : mode, key_text.c_str(),
                 text.c_str());
  }
  return 0;
}

// A good line does not end the loop, so further leaves with the same item id receive the value
// too. An id found nowhere on the page is passed over silently.
int ApplyValueLine(InterTreeNode* page, bool from_device, const std::string& text,
                   const std::string& result_file, bool /*keep_text*/) {
  if (page == nullptr) return 0;
  const Line line = ParseLine(text);
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr || static_cast<int32_t>(leaf->ItemId()) != line.itemId) continue;
    // A failed or cut line ends here.
    if (!line.hasStatus || line.status != 0 || !line.hasKey) {
      if (from_device) leaf->readOk = 0;
      break;
    }
    if (from_device) leaf->readOk = 1;
    const std::u16string key = Wide(line.key);
    std::u16string value;
    if (from_device && leaf->GuiType() == kGuiMibText) {
      // A coded value is shown as the lines the MIB resource file makes of it.
      std::string readable;
      FormatMibData(result_file, line.itemId, line.value, &readable);
      value = Wide(readable);
    } else {
      value = DecodeValueText(*leaf, line.value, from_device);
    }
    if (from_device) {
      StoreReadValue(leaf, page->categoryId, key, value);
    } else {
      StoreLoadedValue(leaf, page, key, value);
    }
  }
  return 0;
}

// If keys 1, 2 and 3 were read before and the file now reports 1 and 2, key 3 is dropped. An item
// with no successful row other than "0" keeps all its values. The rewind is needed because
// ReadResultFile has already read to the end.
void DropUnreportedRows(InterTreeNode* page, FILE* file) {
  if (page == nullptr || file == nullptr) return;
  std::rewind(file);
  std::map<int32_t, std::set<std::u16string>> reported;
  std::string text;
  while (ReadFileLine(file, &text, kLongestLine)) {
    const Line line = ParseLine(text);
    if (line.hasKey && line.status == 0 && line.key != "0") {
      reported[line.itemId].insert(Wide(line.key));
    }
  }
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    auto keys = reported.find(static_cast<int32_t>(leaf->ItemId()));
    if (keys == reported.end()) continue;
    std::erase_if(leaf->readValues,
                  [&](const auto& entry) { return keys->second.count(entry.first) == 0; });
  }
}

int ReadResultFile(InterTreeNode* page, const std::string& name) {
  if (page == nullptr || page->hasLeaves != 1 || name.empty()) return -1;
  FILE* file = OpenPrivateFile(name, "rb");
  if (file == nullptr) return -1;
  std::string text;
  while (ReadFileLine(file, &text, kLongestLine)) ApplyValueLine(page, true, text, name, false);
  DropUnreportedRows(page, file);
  std::fclose(file);
  return 0;
}

int ApplySendResultLine(LeafTreeNode* leaf, const std::string& text, int32_t category) {
  if (leaf == nullptr) return 0;
  const Line line = ParseLine(text);
  if (line.itemId != static_cast<int32_t>(leaf->ItemId()) || !line.hasStatus) return 0;
  // Once 3, the status stays 3 for later lines, so one refused key is not hidden by the next
  // success. For the listed device items a refusal is turned into 0 before it can stick.
  if (leaf->resultStatus != 3) {
    int32_t status = line.status;
    if (status == 3 && category == kDeviceCategory &&
        SettingTables().RefusalIsSuccessDeviceItems.count(line.itemId) != 0) {
      status = 0;
    }
    leaf->resultStatus = status;
  }
  // Keeps the worst outcome so far, ranked 5, then -1, then 3, then 0. Statuses 4 and then 0 leave
  // resultStatus at 0 but combined at 5.
  int32_t& combined = leaf->combinedStatus;
  switch (leaf->resultStatus) {
    case 0:
      if (combined != 5 && combined != -1 && combined != 3) combined = 0;
      break;
    case 2: case 4: case 5: case 9:
      combined = 5;
      break;
    case 3:
      if (combined != 5 && combined != -1) combined = 3;
      break;
    case -1:
      if (combined != 5) combined = -1;
      break;
    default:
      break;
  }
  // Tests the status as it stood in the line, so a refusal counted as success keeps its flag. Once
  // cleared, StoreReadValue may replace the set value again.
  if (line.status == 0 && line.hasKey) leaf->changedFlags[Wide(line.key)] = 0;
  return 0;
}

int ApplySendResultToPage(InterTreeNode* page, const std::string& text) {
  if (page == nullptr) return 0;
  const int32_t id = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf != nullptr && static_cast<int32_t>(leaf->ItemId()) == id) {
      // Only the first leaf with this id takes the result, unlike ApplyValueLine, which serves
      // every match.
      return ApplySendResultLine(leaf, text, page->categoryId);
    }
  }
  return 0;
}

}  // namespace unitconf

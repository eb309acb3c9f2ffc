/*
 * Turns the filtered device list and a column set into rows of display text, status flags and
 * colours. LoadColumnSet supplies the columns; BuildDeviceTable then walks the devices by index,
 * asks the device list binding for the raw text of each column, shapes it in CellText, and derives
 * facts and status from the same DeviceRecord. IsUnconfiguredAddress feeds both the IPv4 cell and
 * the row's flags, so both follow one rule. The build shows no message itself: failures travel
 * back in the table's bindings_failed and catalog_failed, which lets it run beside the window
 * thread.
 */
#include "fleetdesk/device_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "catalog_binding/device_info_manager_binding.h"
#include "devicelist/device_list_binding.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/product_settings.h"
#include "common/scoped_library.h"
#include "platform/text.h"
#include "settings_binding/column_list_manager_binding.h"
#include "settings_binding/filter_list_binding.h"
#include "winkit/catalog_text.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr size_t kCellTextSize = 256;
constexpr size_t kDeviceIdBuffer = 256;
constexpr uint32_t kLinkLocalFirst = 0xA9FE0001;  // 169.254.0.1
constexpr uint32_t kLinkLocalLast = 0xA9FEFFFE;   // 169.254.255.254

// Items of the computed kind.
constexpr int32_t kItemLogMark = 2;
constexpr int32_t kItemFirstSupply = 9;
constexpr int32_t kItemLastSupply = 12;
constexpr int32_t kItemUpdateTime = 13;
// Has the same value as kItemLastSupply, so an item id means something only together with the
// column's kind; CellText tests the kind first for that reason.
constexpr int32_t kNicItemIPv4 = 12;

// Network-card numbers that decide the web page, file sending and firmware rules.
bool IsWebPageCard(long card) { return card == 1025 || card == 1027 || card == 2048; }
constexpr long kCardWithoutFileSending = 2183;
bool IsCardWithoutFirmware(long card) { return card == 2183 || card == 2197; }
bool IsFirstGenerationCard(long card) { return card >= 4098 && card <= 4104; }

struct ClassKeys {
  const char* background;
  const char* background_default;
  const char* text;
  const char* text_default;
};
// Indexed directly by status class, so the order of the entries must follow the kClass constants
// up to kClassUnconfigured. The defaults are hex digits with red first, as ParseProfileColour
// reads them.
constexpr ClassKeys kClassKeys[] = {
    {"ColumnBkColor_Default", "ffffff", "ColumnTxColor_Default", "000000"},
    {"ColumnBkColor_NoConnect", "ffffff", "ColumnTxColor_NoConnect", "aaaaaa"},
    {"ColumnBkColor_Ready", "ddffcc", "ColumnTxColor_Ready", "000000"},
    {"ColumnBkColor_Warning", "ffdd66", "ColumnTxColor_Warning", "000000"},
    {"ColumnBkColor_Error", "ff9696", "ColumnTxColor_Error", "000000"},
    {"ColumnBkColor_Unconfigured", "a0f0f0", "ColumnTxColor_Unconfigured", "000000"},
};

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Stops at the first NUL or at size, so a field that fills its whole array without a terminator is
// still read within bounds.
std::string FixedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

uint32_t ReadAddress(const std::string& text) {
  uint32_t parts[4] = {};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    parts[i] = static_cast<uint32_t>(std::strtoul(text.c_str() + start, nullptr, 10)) & 0xFF;
    size_t dot = text.find('.', start);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
}

bool IsLinkLocal(uint32_t address) { return address >= kLinkLocalFirst && address <= kLinkLocalLast; }

// Gives, for example, "14:05 Mar. 09, 2024". The month is wrapped into 0 to 11 before it indexes
// kMonths, so -1 reads as Dec instead of reaching outside the array.
std::u16string FormatTime(const std::tm& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d %s. %02d, %d", t.tm_hour, t.tm_min,
                kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_year + 1900);
  return winkit::Widen(text);
}

// Item 13: the nine fields of a calendar time, comma separated.
std::u16string UpdateTimeCell(const std::string& text) {
  int f[9] = {};
  // Fewer than nine numbers means no usable time, and the cell shows dashes. Months count from 0
  // and years from 1900, so a month of 2 and a year of 124 mean March 2024.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d", &f[0], &f[1], &f[2], &f[3], &f[4],
                  &f[5], &f[6], &f[7], &f[8]) == 9) {
    std::tm t{};
    t.tm_sec = f[0];
    t.tm_min = f[1];
    t.tm_hour = f[2];
    t.tm_mday = f[3];
    t.tm_mon = f[4];
    t.tm_year = f[5];
    t.tm_wday = f[6];
    t.tm_yday = f[7];
    t.tm_isdst = f[8];
    // mktime also normalises t in place, so the text is made from the corrected fields. Results of
    // -1 (not representable) and 0 (the epoch) both count as no time.
    const std::time_t seconds = std::mktime(&t);
    if (seconds != -1 && seconds != 0) return FormatTime(t);
  }
  return u"--:--:--";
}

// Chooses the display form by kind first and item second. Whatever no special case claims,
// including other computed items, falls through to the plain text at the end.
std::u16string CellText(const ColumnInfo& column, const std::string& text,
                        const DeviceRecord& record, const TableOptions& options) {
  if (column.kind == kKindComputed) {
    if (column.item_id == kItemLogMark) return text == "2" ? u"*" : u" ";
    if (column.item_id >= kItemFirstSupply && column.item_id <= kItemLastSupply) {
      // Supply cells are blank both for the "*" mark and when the remaining-life option is off,
      // whatever the device reported.
      if (text == "*" || !options.remaining_life) return u"";
      return winkit::Widen(text);
    }
    if (column.item_id == kItemUpdateTime) return UpdateTimeCell(text);
  }
  if (column.kind == kKindNicItem && column.item_id == kNicItemIPv4) {
    bool unconfigured = false;
    IsUnconfiguredAddress(record, &unconfigured);
    if (unconfigured) {
      return winkit::GetCatalogString(text == "192.0.0.192" ? "MES000006000" : "MES000006001");
    }
  }
  return plat::ToUtf16(text);
}

// Grows rows and cells on demand, so skipped positions become default entries: storing column 3 in
// a new row makes four cells, the first three empty. This keeps row and column numbers equal to
// the device and column indexes.
void StoreCell(std::vector<DeviceListRow>* rows, size_t row, size_t column, std::u16string text) {
  if (rows->size() <= row) rows->resize(row + 1);
  auto& cells = (*rows)[row].cells;
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = std::move(text);
}

// The offsets used below are setting numbers, not array positions; SettingByteIndex does the
// mapping, so settingBytes must not be indexed with them directly.
uint8_t SettingByte(const DeviceRecord& record, int offset) {
  return record.settingBytes[SettingByteIndex(offset)];
}

void FillFacts(const DeviceRecord& record, DeviceListRow* row) {
  row->ipv4 = FixedText(record.ipAddress, sizeof record.ipAddress);
  row->second_address = FixedText(record.ipxAddress, sizeof record.ipxAddress);
  row->node_name = FixedText(record.nodeName, sizeof record.nodeName);
  row->model_name = FixedText(record.modelName, sizeof record.modelName);
  // Copies as many bytes as the row's field holds, so record.macAddress must be at least that
  // long.
  std::memcpy(row->mac, record.macAddress, sizeof row->mac);
  row->text16 = FixedText(record.itemText16, 255);
  row->text5004 = FixedText(record.itemText5004, 255);
  row->setting_4861_flag = SettingByte(record, 4861) != 0 ? 1 : 0;
  row->web_settings_transfer = SettingByte(record, 4882) != 0 ? 1 : 0;

  // Text without a leading number gives card 0, which matches none of the special card lists and
  // so takes the general rules below.
  const long card = std::strtol(FixedText(record.nicText, sizeof record.nicText).c_str(), nullptr, 10);
  const bool maker = record.deviceKind == kKindMaker;
  row->no_web_page = maker && !IsWebPageCard(card) && SettingByte(record, 4840) == 0 ? 1 : 0;
  // Uses row->ipv4, so the address must have been filled in above. A device without an address
  // cannot be sent a file.
  row->send_file = (record.deviceKind == kKindMaker || record.deviceKind == kKindMakerPrintServer) &&
                           card != kCardWithoutFileSending && !row->ipv4.empty()
                       ? 1
                       : 0;
  // Only the exact value 1 counts here, while the other setting bytes are tested for being
  // non-zero.
  const bool pull_capable = SettingByte(record, 4825) == 1;
  // 0 means no firmware loading. Otherwise first-generation cards get 1 and the rest 2, and pull
  // capability adds 2: card 4100 with setting 4825 equal to 1 gives 3, and card 5000 without it
  // gives 2.
  if (!maker || IsCardWithoutFirmware(card)) {
    row->firmware_kind = 0;
  } else if (IsFirstGenerationCard(card)) {
    row->firmware_kind = pull_capable ? 3 : 1;
  } else {
    row->firmware_kind = pull_capable ? 4 : 2;
  }
  row->address_book_kind = 0;
  // Setting 4859 switches the address book on and 4860 picks its kind. Only 2 and 3 are kept; any
  // other value becomes 1, so 0 stays reserved for no address book.
  if (maker && SettingByte(record, 4859) != 0) {
    const uint8_t kind = SettingByte(record, 4860);
    row->address_book_kind = kind == 2 || kind == 3 ? kind : 1;
  }
}

uint32_t StatusFlags(const DeviceRecord& record, DeviceInfoManagerBinding* catalog,
                     bool unconfigured) {
  uint32_t flags = 0;
  if (record.answered != 0) {
    if (catalog != nullptr) {
      // Starting from -1 means that a lookup which leaves type untouched sets no status flag,
      // instead of passing for type 0, an error.
      int32_t type = -1;
      catalog->GetDeviceStatusType(&record, &type, nullptr);
      if (type == 0) flags = kStatusError;
      else if (type == 1) flags = kStatusWarning;
      else if (type == 2) flags = kStatusReady;
    }
  } else {
    flags = kStatusNoAnswer;
  }
  // Added on top of the status, so a row can carry this flag together with an error, warning,
  // ready or no-answer flag.
  if (unconfigured) flags |= kStatusUnconfigured;
  return flags;
}

// The order of the tests is the priority: silence beats everything, then an unconfigured address,
// then ready and warning. An answered device with none of those flags, for example when no catalog
// was available, ends in the error class.
int StatusClassOf(const DeviceRecord& record, uint32_t flags) {
  if (record.answered == 0) return kClassNoConnect;
  if (flags & kStatusUnconfigured) return kClassDefault;
  if (flags & kStatusReady) return kClassReady;
  if (flags & kStatusWarning) return kClassWarning;
  return kClassError;
}

}  // namespace

// Extends the set so that index i exists. Growing can move the elements, so a returned reference
// must not be kept across a later call with a higher index.
ColumnInfo& DeviceColumnSet::At(size_t i) {
  if (columns.size() <= i) columns.resize(i + 1);
  return columns[i];
}

// Replaces the set's contents even when loading fails. bind_failed separates a library that could
// not be loaded from a failed column count; both return false. A list that cannot be read or is
// not found returns true with no columns.
bool LoadColumnSet(DeviceColumnSet* set, uint16_t id, GetOidTypeFn get_oid_type, bool* bind_failed) {
  set->Clear();
  if (bind_failed != nullptr) *bind_failed = false;
  ColumnListManagerBinding binding;
  if (binding.GetLibraryHandle() == nullptr) {
    if (bind_failed != nullptr) *bind_failed = true;
    return false;
  }
  int32_t found = 0;
  int16_t count = 0;
  // The negative check must come before the cast to size_t, which would turn a count of -1 into a
  // huge vector size.
  if (binding.GetNumOfColumnsInList(id, &found, &count) < 0 || count < 0) return false;
  std::vector<uint16_t> items(static_cast<size_t>(count));
  if (binding.GetItemsInColumnList(id, count, &found, items.data()) < 0 || found == 0) return true;
  for (size_t i = 0; i < items.size(); ++i) {
    char message_id[13] = {};
    unsigned char kind = 0;
    int32_t item_id = 0, colour = 0;
    int16_t width = 0;
    // The first item that cannot be read ends the list; the columns gathered before it are kept
    // and the set still counts as loaded.
    if (binding.GetItemInfo(items[i], &found, message_id, &kind, &item_id, &colour, &width) < 0 ||
        found == 0) {
      break;
    }
    ColumnInfo& column = set->At(i);
    column.title = winkit::GetCatalogString(message_id);
    column.default_width = static_cast<uint16_t>(width);
    column.kind = kind;
    column.item_id = item_id;
    column.colour = colour;
    column.column_item_id = items[i];
    // Computed items are not looked up through get_oid_type, so their sort kinds are fixed here:
    // 1000 for items 9 to 12, 5 for item 13 and 0 for the rest. Other kinds use the number from
    // the lookup, or 0 when there is no lookup or it fails.
    if (kind == kKindComputed) {
      column.sort_kind = item_id >= kItemFirstSupply && item_id <= kItemLastSupply ? 1000
                         : item_id == kItemUpdateTime                             ? 5
                                                                                  : 0;
    } else {
      OidTypeInfo info{};
      column.sort_kind = get_oid_type != nullptr && get_oid_type(kind, item_id, &info) == 0
                             ? static_cast<uint16_t>(info.firstNumber)
                             : 0;
    }
  }
  return true;
}

DeviceTable BuildDeviceTable(const DeviceColumnSet& columns, uint16_t filter_id,
                             const TableOptions& options) {
  DeviceTable table;
  FilterListBinding filtered;
  DeviceListBinding devices;
  if (filtered.GetLibraryHandle() == nullptr || devices.GetLibraryHandle() == nullptr) {
    table.bindings_failed = true;
    return table;
  }
  // References held for the whole build, so that the bindings made and released inside it
  // do not load and unload these libraries again and again.
  ScopedLibrary log_manager("jobledger.dll");
  ScopedLibrary device_list("rosterlib.dll");
  // One binding of the catalog for the whole build (its per-device lookups stay cheap).
  DeviceInfoManagerBinding catalog;
  DeviceInfoManagerBinding* status_types = catalog.GetLibraryHandle() != nullptr ? &catalog : nullptr;
  table.catalog_failed = status_types == nullptr;

  // The colours are read once per build, not once per row: a profile read loads the hive.
  uint32_t backgrounds[kClassUnconfigured + 1], texts[kClassUnconfigured + 1];
  for (int c = 0; c <= kClassUnconfigured; ++c) {
    backgrounds[c] = GetListBkColor(c);
    texts[c] = GetListTextColor(c);
  }
  // Must precede the count and the by-index calls, which read from the list selected here.
  filtered.GetDeviceList(filter_id, options.language_id);
  int32_t count = 0;
  filtered.GetNumOfDevices(&count);
  table.rows.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int32_t j = 0; j < count; ++j) {
    DeviceRecord record{};
    // Skipping a device does not shift later ones, because rows are stored under the list index j.
    // If device 1 fails and device 2 succeeds, row 1 remains as an empty default row.
    if (filtered.GetDeviceStatusByIndex(j, &record) < 0) continue;
    for (size_t i = 0; i < columns.size(); ++i) {
      const ColumnInfo& column = columns.columns[i];
      uint8_t found = 0;
      char text[kCellTextSize] = {};
      if (devices.GetDataByOidInStatus(&record, options.language_id, column.kind, column.item_id,
                                       &found, text) < 0) {
        continue;
      }
      StoreCell(&table.rows, static_cast<size_t>(j), i,
                CellText(column, FixedText(text, sizeof text), record, options));
    }
    // A device without any cell text gets no facts.
    if (table.rows.size() <= static_cast<size_t>(j)) continue;
    DeviceListRow& row = table.rows[static_cast<size_t>(j)];
    char device_id[kDeviceIdBuffer] = {};
    // Passing 255 for a zeroed buffer of 256 leaves room for a terminator.
    filtered.GetDeviceId(j, 255, device_id);
    row.device_id = FixedText(device_id, sizeof device_id);
    FillFacts(record, &row);
    bool unconfigured = false;
    IsUnconfiguredAddress(record, &unconfigured);
    row.status_flags = StatusFlags(record, status_types, unconfigured);
    const int status_class = StatusClassOf(record, row.status_flags);
    row.text_colour = texts[status_class];
    row.background = backgrounds[status_class];
    // Unconfigured takes priority over silent here, unlike in StatusClassOf, so a silent
    // unconfigured device has state 3 but the no-connect colours.
    row.state_code = unconfigured ? 3 : record.answered == 0 ? 2 : 0;
  }
  return table;
}

int IsUnconfiguredAddress(const DeviceRecord& record, bool* unconfigured) {
  *unconfigured = false;
  const std::string ipv4 = FixedText(record.ipAddress, sizeof record.ipAddress);
  const bool has_second = record.ipxAddress[0] != '\0';
  if (record.deviceKind == kKindMaker && ipv4 == "192.0.0.192" && !has_second) {
    *unconfigured = true;
    return 0;
  }
  if (has_second || !IsLinkLocal(ReadAddress(ipv4))) return 0;
  if (record.useLocalAddress == 0) {
    *unconfigured = !IsLinkLocal(record.referenceAddress);
    return 0;
  }
  uint32_t local = 0;
  const int result = GetLocalIPv4Address(&local);
  // When the lookup fails the flag stays false, so a device is not reported as unconfigured on
  // missing evidence.
  if (result == 0) *unconfigured = !IsLinkLocal(local);
  return result;
}

// Converts red-first hex text to a number with red in the low byte, the order of a Windows
// COLORREF: "ffdd66" becomes 0x0066DDFF. Blue is taken from the last two characters.
uint32_t ParseProfileColour(const std::string& text) {
  auto hex = [](const std::string& part) {
    return static_cast<uint32_t>(std::strtoul(part.c_str(), nullptr, 16)) & 0xFF;
  };
  const uint32_t red = hex(text.substr(0, 2));
  const uint32_t green = text.size() > 2 ? hex(text.substr(2, 2)) : 0;
  const uint32_t blue = hex(text.size() >= 2 ? text.substr(text.size() - 2) : text);
  return red | green << 8 | blue << 16;
}

// The range check guards the index into kClassKeys; a class outside it yields 0, which is black.
uint32_t GetListBkColor(int status_class) {
  if (status_class < 0 || status_class > kClassUnconfigured) return 0;
  const ClassKeys& keys = kClassKeys[status_class];
  return ParseProfileColour(ConsoleProfile().GetString(kSettingsSection, keys.background,
                                                       keys.background_default));
}

uint32_t GetListTextColor(int status_class) {
  if (status_class < 0 || status_class > kClassUnconfigured) return 0;
  const ClassKeys& keys = kClassKeys[status_class];
  return ParseProfileColour(ConsoleProfile().GetString(kSettingsSection, keys.text,
                                                       keys.text_default));
}

// Gathers the distinct texts that one item has across the devices of filter 0; the set removes
// duplicates and sorts them. Unlike the table build it shows its own message when a library is
// missing, so it belongs on the window thread.
bool CollectCurrentValues(std::set<std::u16string>* values, uint8_t kind, int32_t item_id,
                          int language_id) {
  values->clear();
  winkit::BusyCursor busy;
  FilterListBinding filtered;
  DeviceListBinding devices;
  if (filtered.GetLibraryHandle() == nullptr || devices.GetLibraryHandle() == nullptr) {
    winkit::ShowCatalogMessage("PRO000000101", 0);
    return false;
  }
  filtered.GetDeviceList(0, language_id);
  int32_t count = 0;
  filtered.GetNumOfDevices(&count);
  for (int32_t j = 0; j < count; ++j) {
    DeviceRecord record{};
    filtered.GetDeviceStatusByIndex(j, &record);
    uint8_t found = 0;
    char text[kCellTextSize] = {};
    // One failed read ends the collection. The values found so far stay in the set, so the return
    // value decides whether they are complete.
    if (devices.GetDataByOidInStatus(&record, language_id, kind, item_id, &found, text) < 0) {
      return false;
    }
    values->insert(plat::ToUtf16(FixedText(text, sizeof text)));
  }
  return true;
}

// Zero stands for no refresh yet and shows the same dashes as an unusable update time. Other
// values are seconds since the epoch, shown in local time.
std::u16string FormatRefreshTime(int32_t seconds) {
  if (seconds == 0) return u"--:--:--";
  const std::time_t time = seconds;
  std::tm local{};
  localtime_r(&time, &local);
  return FormatTime(local);
}

}  // namespace fleetdesk

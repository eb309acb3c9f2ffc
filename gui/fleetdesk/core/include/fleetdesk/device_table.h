// The console's device table: one row per device of the current filter with the texts of
// the current column set and the facts the device commands need, built from the settings
// store (filtered list, column set), the device list store (each column's text) and the
// device data catalog (status type). A build touches only its own bindings, so it runs on
// a worker thread while the window keeps answering.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "oidcatalog/oid_layouts.h"

namespace fleetdesk {

// Status flags of a row.
inline constexpr uint32_t kStatusReady = 0x01;
inline constexpr uint32_t kStatusWarning = 0x02;
inline constexpr uint32_t kStatusError = 0x04;
inline constexpr uint32_t kStatusNoAnswer = 0x08;
inline constexpr uint32_t kStatusUnconfigured = 0x10;

// Status classes (colour pairs of the profile).
enum StatusClass : int {
  kClassDefault = 0,       // answering and unconfigured
  kClassNoConnect = 1,
  kClassReady = 2,
  kClassWarning = 3,
  kClassError = 4,
  kClassUnconfigured = 5,
};

// Column kinds.
inline constexpr uint8_t kKindDeviceItem = 0;
inline constexpr uint8_t kKindNicItem = 1;
inline constexpr uint8_t kKindComputed = 3;

struct DeviceListRow {
  std::vector<std::u16string> cells;   // as long as the highest column that got a text
  std::string device_id;               // 39-character DeviceId
  uint32_t status_flags = 0;
  uint32_t background = 0;             // RGB, red in the lowest byte
  uint32_t text_colour = 0;
  int32_t state_code = 0;              // 3 unconfigured, 2 not answering, 0 otherwise
  int32_t no_web_page = 0;
  int32_t send_file = 0;
  int32_t firmware_kind = 0;           // 0..4
  int32_t address_book_kind = 0;       // 0..3
  std::string ipv4, second_address, node_name, model_name;
  uint8_t mac[6] = {};
  std::string text16, text5004;        // location and contact (8-bit)
  // Setting byte 4861 (of the network card's item 415) not 0; no command reads it.
  int32_t setting_4861_flag = 0;
  // Setting byte 4882 not 0: the device takes its settings over the web, which Import
  // Settings and Export Settings need (the selection's web-transfer facts).
  int32_t web_settings_transfer = 0;
};

struct ColumnInfo {
  std::u16string title;
  uint16_t default_width = 0;
  uint8_t kind = 0;
  int32_t item_id = 0;                 // within its kind
  int32_t colour = 0;                  // 1: painted in the status colours
  uint16_t column_item_id = 0;
  uint16_t sort_kind = 0;              // 2/1000 number, 3 address, 5 date and time, else text
};

struct DeviceColumnSet {
  std::vector<ColumnInfo> columns;
  void Clear() { columns.clear(); }
  // Column i, appending empty columns first when i is beyond the end.
  ColumnInfo& At(size_t i);
  size_t size() const { return columns.size(); }
  bool empty() const { return columns.empty(); }
};

using GetOidTypeFn = int32_t (*)(int32_t area, int32_t item_id, OidTypeInfo* info);

// Loads the column set `id` from the settings store; false (and no columns) when the
// binding could not be made or the count could not be read. Sort kinds of catalogue items
// come from get_oid_type (null: 0).
bool LoadColumnSet(DeviceColumnSet* set, uint16_t id, GetOidTypeFn get_oid_type, bool* bind_failed);

struct TableOptions {
  int language_id = 1;
  bool remaining_life = false;         // the toner/ink columns show their texts
};

struct DeviceTable {
  std::vector<DeviceListRow> rows;
  bool bindings_failed = false;        // the filtered list or the device list store
  bool catalog_failed = false;         // the device data catalog (status flags 0)
};

// Builds the table of the filter with fresh bindings (the filtered list reflects the files
// as they are now). Safe on a worker thread.
DeviceTable BuildDeviceTable(const DeviceColumnSet& columns, uint16_t filter_id,
                             const TableOptions& options);

// Whether the record is an unconfigured device: the maker's factory address 192.0.0.192
// without a second address, or a link-local address while the computer (when the device
// was added, or now with use-local-address) had none. 0, or the local-address failure.
int IsUnconfiguredAddress(const DeviceRecord& record, bool* unconfigured);

// The colours of a status class from the profile ("ColumnBkColor_..." / "ColumnTxColor_...",
// six hex digits RRGGBB); a class above 5 is black. RGB with red in the lowest byte.
uint32_t GetListBkColor(int status_class);
uint32_t GetListTextColor(int status_class);
// "rrggbb" as the profile reads it: pairs of hex digits, others 0.
uint32_t ParseProfileColour(const std::string& text);

// The distinct texts of one item over every device of the list, sorted. false when a
// binding failed or a device could not be rendered.
bool CollectCurrentValues(std::set<std::u16string>* values, uint8_t kind, int32_t item_id,
                          int language_id);

// "%H:%M %b. %d, %Y" of a local time (C-locale month names); "--:--:--" for 0.
std::u16string FormatRefreshTime(int32_t seconds);

}  // namespace fleetdesk

// Sort keys of the device list's rows (list_view.cpp sorts with them, CompareRows compares
// two rows with them).
#pragma once

#include <cstdint>
#include <string>

#include "fleetdesk/device_table.h"

namespace fleetdesk {

struct RowKey {
  bool unconfigured = false;
  const std::u16string* text = nullptr;
  long long number = 0;
  long long parts[4] = {};
  bool date_ok = false;
  double days = 0;
};

RowKey MakeRowKey(const DeviceListRow& row, size_t column, uint16_t sort_kind);
// Negative when a goes first.
int CompareKeys(const RowKey& a, const RowKey& b, uint16_t sort_kind, bool ascending);

}  // namespace fleetdesk

// RenderOidValue: the value of a device data item of one listed device as a mail text: the
// item's label (catalog text), the value the device list renders from its record, and the
// item's suffix (catalog text). Label and suffix come from setting text 4 of the item in the
// OID catalogue ("label id,suffix id"), which an item has when bit 2 of its flags is set.
#pragma once

#include <cstdint>
#include <string>

#include "library_bindings.h"

namespace alertcore {

inline constexpr int kDeviceItems = 0;
inline constexpr int kCardItems = 1;

struct RenderedItem {
  std::string label, value, suffix;
  // The size the text needs: each present part with its terminator.
  size_t Size() const {
    return (label.empty() ? 0 : label.size() + 1) + value.size() + 1 +
           (suffix.empty() ? 0 : suffix.size() + 1);
  }
  std::string Text() const { return label + value + suffix; }
};

// 0 or more with the item's parts; -1 when the item is not in the catalogue, has no setting
// text 4, or the device or the device list cannot be had.
int RenderOidValue(const ListLibrary& list, int kind, int32_t item, int32_t language,
                   const char* device_key, RenderedItem* out);

}  // namespace alertcore

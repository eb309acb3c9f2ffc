// Texts on their way to a device: converted from the ANSI code page to UTF-8 when the device
// takes its texts in UTF-8 (oidcatalog answers from the device list, textconv converts), else
// sent as they are; at most 255 bytes either way.
#pragma once

#include <string>

#include "common/scoped_library.h"

namespace firmpush {

inline constexpr size_t kLongestDeviceText = 255;

class DeviceTexts {
 public:
  DeviceTexts();
  // kDone, or kMissing when textconv or oidcatalog or their exports are missing. A device
  // the list does not know gets its texts unconverted.
  int Prepare(const char* device_id);
  bool TakesUtf8() const { return utf8_; }
  // The text in the device's form.
  std::string ForDevice(const char* text) const;

 private:
  using MakeUtf8Fn = int (*)(int, const char*, char*, int);
  ScopedLibrary textconv_;
  MakeUtf8Fn make_utf8_ = nullptr;
  bool utf8_ = false;
};

}  // namespace firmpush

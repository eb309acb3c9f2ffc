// The guard number that print servers take before a firmware pull or a closing command: an
// installation setting ("firmpush.ini" in the program folder, section "Pull", key "Guard",
// 0 to 65535), else kPrintServerGuardNumber. The firmware pull and the configurator's
// closing command read it here.
#pragma once

#include <cstdint>

namespace common {

int32_t PrintServerGuardNumber();

}  // namespace common

/*
 * Reads a number from a settings file in the program folder, using the built-in constant as
 * default and for values outside 0 to 65535.
 */
#include "common/print_server_guard.h"

#include "common/maker_identity.h"
#include "common/shared_names.h"
#include "platform/folders.h"
#include "platform/profile_ini.h"

namespace common {

int32_t PrintServerGuardNumber() {
  const int value = plat::GetProfileInt("Pull", "Guard", kPrintServerGuardNumber,
                                        plat::ProgramFolder() + names::kPrintServerGuardSettings);
  return value >= 0 && value <= 0xFFFF ? value : kPrintServerGuardNumber;
}

}  // namespace common

// The write path for print servers (device kind 2): every value of the command file in one
// request through the OEM MIB library "mibsetkit", whose community is the print server's
// password.
#pragma once

#include <string>

#include "engine_context.h"
#include "set_items.h"

namespace paramtool {

struct OemTiming {
  int settleAfterAcceptMs = 20000;  // the print server applies its settings before new work
};

// 0 accepted (or nothing to send; single values' codes are in the file), -1 no answer,
// -99 the library is missing or an unexpected result. The file gets each line's full result
// code, as the main write engine writes it.
int RunOemWritePath(EngineContext& context, const std::string& community, const SendOrder& order,
                    const OemTiming& timing = OemTiming());

}  // namespace paramtool

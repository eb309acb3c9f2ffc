// The format of the print logs this library writes, as `Get_LogVersion` gives it and as it is
// recorded for the installation (jobledger/log_format_entry.h).
#pragma once

namespace jobledger {

inline constexpr char kLogFormatVersion[] = "1.04";

}  // namespace jobledger

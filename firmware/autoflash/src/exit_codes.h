// Exit codes of autoflash besides httpkit's own results (an HTTP status or httpkit's
// negative codes), which it ends with otherwise. Results that do not fit an exit code reach
// the caller through the result file beside the request file (platform/program_result.h).
#pragma once

#include <cstdint>

namespace autoflash {

inline constexpr int32_t kNoArgument = -10;
inline constexpr int32_t kRequestFileUnreadable = -11;
inline constexpr int32_t kHttpLibraryMissing = -12;
inline constexpr int32_t kHttpFunctionMissing = -13;
inline constexpr int32_t kUnknownCommand = -14;
inline constexpr int32_t kNoFolderInLocalPath = -20;
inline constexpr int32_t kSizeFileUnwritable = -21;

}  // namespace autoflash

// One run of autoflash: read the request file, load httpkit, ask for a size or download a
// file, and give the result. Every step traces one line with the tag "P3AFS:" when a trace
// library is present.
#pragma once

#include <cstdint>
#include <string>

namespace autoflash {

// The run's result: one of exit_codes.h, or httpkit's result.
int32_t RunDownloadRequest(const std::string& request_path);

}  // namespace autoflash

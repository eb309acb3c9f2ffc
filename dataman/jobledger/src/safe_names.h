// Identifiers name files ("<group folder>/<id>.sal") and group folder names name folders, and
// both arrive from callers, from devices (the serial number is part of an identifier) and
// from files that every user may write. Only names that stay inside their folder are used.
#pragma once

#include <string>

namespace jobledger {

// Longest identifier of a log device, in bytes.
inline constexpr size_t kMaxDeviceIdLength = 64;

// True for 1 to 64 bytes without a path separator ('/' or '\'), without "..", and without
// control characters (below 0x20, and 0x7F).
bool IsSafeFileName(const std::string& name);

}  // namespace jobledger

namespace jobledger {

// True when the path names a folder itself, not a link to one: files of a device are only
// ever made, renamed or deleted inside such a folder.
bool IsRealFolder(const std::string& path);

}  // namespace jobledger

// Files of the user folder that hold secrets (password digests, the protected proxy
// password, SNMP profiles): created and kept readable and writable by their owner only,
// never given the open access of the other settings files. They are rewritten through
// ReplaceUserFile with FileAccess::kSecret (store_folder.h).
#pragma once
#include <cstdio>
#include <string>

namespace prefstore {

// Opens the file with a C mode string; a file it creates never exists with wider rights,
// and an existing file is narrowed to owner-only first. Null on failure.
FILE* OpenSecretFile(const std::string& name, const char* mode);

}  // namespace prefstore

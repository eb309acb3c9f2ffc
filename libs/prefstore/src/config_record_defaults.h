// Defaults and format upgrades of the main settings record.
#pragma once
#include "prefstore/config_file_record.h"

namespace prefstore {

// The installation may supply the digest of its default administrator password as 32
// hexadecimal digits in this value of the product key; without it the default is the
// digest of the empty password.
inline constexpr char kDefaultAdminDigestValue[] = "Default Admin Password Digest";

ConfigFileRecord DefaultConfigRecord();
// Whether a record read whole holds only values that this store (or a version before it)
// could have written: a format number of 1 or more, texts that end inside their fields, a
// network time-out of 0 to 60 seconds (from format 11 on), and, in a record of the current
// format, zero where the layout keeps zero. A record that fails is damaged, as a short one is.
bool IsSoundConfigRecord(const ConfigFileRecord& record);
// Brings a record of an older format to the current one; true when it changed.
bool UpgradeConfigRecord(ConfigFileRecord* record);
// The fields that versions before 1.30 left unset in a format-10 record.
void ApplyVersion130Fixes(ConfigFileRecord* record, int minor);

}  // namespace prefstore

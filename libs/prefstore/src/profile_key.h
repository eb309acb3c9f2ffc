// The key under which one SNMP profile's secret block is encrypted: derived at run time from
// the profile name and the installation's profile-key label; no key is stored.
#pragma once
#include <string>

#include "md5.h"

namespace prefstore {

// The label from the product key's "Profile Key Label", else the built-in default (the
// label every earlier file was written with).
std::string ProfileKeyLabel();
// MD5( label || name as UTF-16LE with its terminating zero || MD5(name) ).
Md5Digest ProfileKey(const std::string& name, const std::string& label);

}  // namespace prefstore

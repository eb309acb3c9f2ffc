// The community secret of a print server (its password), which the OEM write path sends as
// the SNMP community. It reaches paramtool through a file that only its owner can read
// ("-p @name", the file is deleted as soon as it is read, whatever happens next) or through
// standard input ("-p -"), never as an argument that any user can list.
#pragma once

#include <string>

#include "paramtool_options.h"

namespace paramtool {

inline constexpr size_t kMaxCommunityBytes = 63;

// Fills community with the decoded bytes. 0, or -1 when the source is refused or unusable:
// an inline value, a file that is not a regular file of this user readable by its owner
// only, a text that is not hex, or more than 63 bytes. An owned secret file is removed in
// every case.
int ReadCommunitySecret(const ParamtoolOptions& options, std::string* community);

// Removes the secret file of "-p @name" when this user owns it (the path for runs that end
// before the secret is needed, such as "-ver").
void DiscardCommunitySecretFile(const ParamtoolOptions& options);

}  // namespace paramtool

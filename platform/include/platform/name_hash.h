// The layer's 64-bit hash of a name, for names made from texts that may be too long or hold
// characters a file name cannot: the runtime folder, lock files, stored files named after a
// person's text. One definition, so that a name made once is made the same by every program
// and every version (the value and why it stays are told in docs/platform.md).
#pragma once

#include <cstdint>
#include <string>

namespace plat {

uint64_t NameHash64(const std::string& text);

}  // namespace plat

// A damaged file is never overwritten in place of its contents: before anything takes its
// place it is given a name of its own beside it, so that what it held can still be looked at
// (and perhaps saved by hand). Every store that replaces a damaged file keeps it this way.
#pragma once

#include <string>

// What every damaged copy's name holds after its stem.
inline constexpr char kDamagedCopyMark[] = "_damaged_";

// Gives the file at `path` the name "<stem>_damaged_<local date>-<local time>[_n]<extension>"
// in its folder, leaving its bytes untouched (a name already taken gets the next _n). The
// name given (without the folder), or empty when it could not be moved.
std::string KeepDamagedFileAside(const std::string& path);

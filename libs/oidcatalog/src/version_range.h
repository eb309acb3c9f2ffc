// Version numbers and version ranges of the catalog files: the firmware range of a model
// file ("<ROM>"), the MIB version range of a network-card file ("<MIBVersion>") and of a
// wireless file ("<ROM>"). A range line is a lower bound, optionally a comma and an upper
// bound; a version is inside when it is at least the lower bound and below the upper one.
#pragma once

#include <string>

namespace catalog {

// The leading decimal number with fraction ("1.10abc" is 1.1); 0 when the text is null or
// does not begin with a digit.
double LeadingVersion(const char* text);

struct VersionRange {
  bool valid = false;      // the line began with a digit
  double lower = 0;
  bool has_upper = false;
  double upper = 0;

  // A comma not followed by a digit makes the upper bound equal the lower one, so that the
  // range holds no version at all.
  static VersionRange Parse(const std::string& line);
  bool Holds(double version) const {
    return valid && version >= lower && (!has_upper || version < upper);
  }
};

}  // namespace catalog

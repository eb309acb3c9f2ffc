// Table-driven tests print each case by its name: a parameter struct with a `name` member
// shows that name in test listings instead of a dump of its bytes. Bring it into the test's
// namespace with `using testsupport::PrintTo;`.
#pragma once

#include <concepts>
#include <ostream>

namespace testsupport {

template <class Case>
  requires requires(const Case& c) {
    { c.name } -> std::convertible_to<const char*>;
  }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace testsupport

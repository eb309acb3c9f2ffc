// The slot of a request in a binding's table, found while compiling: a forwarder names its
// request, and a name missing from the table does not compile.
#pragma once

#include <cstddef>
#include <string_view>

template <size_t N>
consteval size_t SlotOf(const char* const (&requests)[N], std::string_view request) {
  for (size_t slot = 0; slot < N; ++slot) {
    if (request == requests[slot]) return slot;
  }
  throw "request missing from the binding's table";
}

// Exports never let an exception cross the library boundary: a request that fails to get
// memory answers -1 like any other failed request.
#pragma once

#include <cstdint>

namespace catalog {

template <class Body>
int32_t Guard(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return -1;
  }
}

}  // namespace catalog

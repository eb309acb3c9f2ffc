// Exports never let an exception cross the library boundary: a request that fails to get
// memory answers -1 like any other failed request. Every export of the catalog runs its body
// through Guard, the shared common::GuardExport with the catalog's failure value.
#pragma once

#include <cstdint>
#include <utility>

#include "common/export_guard.h"

namespace catalog {

template <class Body>
int32_t Guard(Body&& body) noexcept {
  return common::GuardExport<int32_t>(-1, std::forward<Body>(body));
}

}  // namespace catalog

// Every exported function of every library runs its body through GuardExport, so that no
// C++ exception (out of memory, a failed lock, a container bound) crosses the library
// boundary: the caller gets the export's own failure value instead.
//
//   extern "C" int32_t Get_Something(char* out) {
//     return common::GuardExport(-1, [&] { return GetSomething(out); });
//   }
#pragma once

#include <type_traits>
#include <utility>

namespace common {

// The body's result, or `on_failure` when it throws.
template <class Result, class Body>
Result GuardExport(Result on_failure, Body&& body) noexcept {
  try {
    return static_cast<Result>(std::forward<Body>(body)());
  } catch (...) {
    return on_failure;
  }
}

// For exports without a result: a throwing body simply ends.
template <class Body>
void GuardExportVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace common

// Runs the body of an exported trace function so that nothing thrown inside (out of
// memory, a lock failure) crosses the library boundary; such a failure answers 0.
#pragma once

#define TRACE_EXPORT extern "C" __attribute__((visibility("default")))

namespace tracelog {

template <typename Body>
int GuardExport(Body body) noexcept {
  try {
    return body() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace tracelog

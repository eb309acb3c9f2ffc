// Numbers of the record that have a "no value" marker (the page counter, the connection
// kinds): one range rule whether the number came from a device's answer or from a caller's
// text, so that a count beyond the field is stored as unknown, never wrapped into a small
// made-up count (4294967296 pages as 0).
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

template <class Field>
Field CountedOrNoValue(int64_t number, Field no_value) {
  const int64_t largest =
      std::is_signed_v<Field> ? int64_t(std::numeric_limits<Field>::max()) : int64_t(no_value) - 1;
  return number < 0 || number > largest ? no_value : static_cast<Field>(number);
}

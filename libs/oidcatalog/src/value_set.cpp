/*
 * Gives bounds-checked access to one position of a value set, where missing arrays or positions
 * yield empty results. Callers must pass an index that isn't negative.
 */
#include "value_set.h"

#include <cstring>

namespace catalog {

std::string ValueText(const SnmpValueSet* set, int index) {
  if (!set || index >= set->count || !set->values || !set->values[index]) return std::string();
  int32_t length = set->lengths ? set->lengths[index] : 0;
  if (length <= 0) return std::string();
  size_t limit = static_cast<size_t>(length > 255 ? 255 : length);
  const char* value = set->values[index];
  // The limit keeps the scan inside the stated length, as a value may lack a terminator.
  return std::string(value, strnlen(value, limit));
}

int32_t ValueLength(const SnmpValueSet* set, int index) {
  if (!set || index >= set->count || !set->lengths) return 0;
  return set->lengths[index];
}

}  // namespace catalog

/*
 * Loads a library and binds its whole export list, or unloads it and returns null, so callers need
 * to test only the module.
 */
#include "settings_binding/store_library.h"

#include "platform/library.h"

namespace settings_binding {

void* LoadAndBindAll(const char* library, const char* const* names, void** slots, size_t count) {
  for (size_t i = 0; i < count; ++i) slots[i] = nullptr;
  void* module = plat::LoadLibraryByName(library);
  if (module == nullptr) return nullptr;
  if (!plat::BindExports(module, names, slots, count)) {
    plat::FreeLibraryModule(module);
    return nullptr;
  }
  return module;
}

// Accepts null, so destructors of unbound bindings can call it.
void FreeStoreLibrary(void* module) {
  if (module != nullptr) plat::FreeLibraryModule(module);
}

}  // namespace settings_binding

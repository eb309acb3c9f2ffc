// Loading the settings store for a binding object.
#pragma once
#include <cstddef>

namespace settings_binding {

inline constexpr char kSettingsStoreLibrary[] = "prefstore.dll";

// Loads the library and binds every name into slots, or none: when one export is missing
// the library is freed again and null returned (slots cleared).
void* LoadAndBindAll(const char* library, const char* const* names, void** slots, size_t count);
void FreeStoreLibrary(void* module);

}  // namespace settings_binding

/*
 * Wraps the platform's library loading with null checks on the arguments.
 */
#include "common/library_utils.h"

#include "platform/library.h"

// The handle is stored before the export lookup, so the caller holds the module even when the
// lookup yields null.
void* Load_LibraryProc(const char* library, const char* export_name, LibraryModule* module) {
  if (library == nullptr || export_name == nullptr || module == nullptr) return nullptr;
  *module = plat::LoadLibraryByName(library);
  if (*module == nullptr) return nullptr;
  return plat::GetLibraryExport(*module, export_name);
}

LibraryModule Load_Library(const char* name) {
  return name ? plat::LoadLibraryByName(name) : nullptr;
}

void* Get_LibraryProc(LibraryModule module, const char* export_name) {
  if (module == nullptr || export_name == nullptr) return nullptr;
  return plat::GetLibraryExport(module, export_name);
}

// A null module is skipped, and the result is 0 either way.
int Free_Library(LibraryModule module) {
  if (module) plat::FreeLibraryModule(module);
  return 0;
}

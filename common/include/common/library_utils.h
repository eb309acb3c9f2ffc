// Shared libraries of the installation loaded by name at run time ("prefstore.dll" and
// "prefstore" both name prefstore.so in the program folder).
#pragma once

typedef void* LibraryModule;

// Loads the library, stores the module in *module and returns the export's address.
// Null when an argument is null or the library or export is missing; a library that was
// found stays loaded (its module is in *module) even when the export is missing.
void* Load_LibraryProc(const char* library, const char* export_name, LibraryModule* module);

LibraryModule Load_Library(const char* name);                      // null when missing
void* Get_LibraryProc(LibraryModule module, const char* export_name);  // null when missing
int Free_Library(LibraryModule module);                            // returns 0

// Typed form of Get_LibraryProc: Get_LibraryFunction<int (*)(int)>(module, "Name").
template <class Function>
Function Get_LibraryFunction(LibraryModule module, const char* export_name) {
  return reinterpret_cast<Function>(Get_LibraryProc(module, export_name));
}

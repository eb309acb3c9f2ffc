// Shared libraries loaded by name at run time.
// "x.dll", "./x.dll", "x.so" and "x" all resolve to <program folder>/x.so, never to the
// caller's current folder. An absolute path ending in ".so" is used as given.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

std::string ResolveLibrary(const std::string& name);
void* LoadLibraryByName(const std::string& name);   // null when missing or not loadable
void* GetLibraryExport(void* module, const char* name);
int FreeLibraryModule(void* module);                 // 0, or -1 for null
// The reason of the last failed load in this thread (for traces).
std::string LastLibraryError();

// Binds every name of the table or none: slots[i] receives the export names[i]; when one
// is missing every slot is cleared and false returned.
bool BindExports(void* module, const char* const* names, void** slots, size_t count);

}  // namespace plat

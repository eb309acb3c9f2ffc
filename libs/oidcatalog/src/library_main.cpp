// Load and unload of the library in a process: the process's OID catalogue, its catalog
// critical section and its attachment to the shared index block live from load to unload.
#include "library_state.h"

namespace {

__attribute__((constructor)) void OnLibraryLoad() { catalog::LoadLibraryState(); }

__attribute__((destructor)) void OnLibraryUnload() { catalog::UnloadLibraryState(); }

}  // namespace

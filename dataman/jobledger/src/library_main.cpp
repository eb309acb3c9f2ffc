// Attach to and detach from a process: the library's own trace channel lives exactly as
// long as the library is loaded.
#include "trace.h"

namespace {

__attribute__((constructor)) void OnProcessAttach() { jobledger::OpenTrace(); }
__attribute__((destructor)) void OnProcessDetach() { jobledger::CloseTrace(); }

}  // namespace

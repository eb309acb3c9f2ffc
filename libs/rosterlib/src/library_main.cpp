// Load and unload of the library in a process: attach to and detach from the state shared
// by every process that has the library loaded.
#include "list_share_state.h"

namespace {

__attribute__((constructor)) void OnProcessAttach() { AttachListShareState(); }
__attribute__((destructor)) void OnProcessDetach() { DetachListShareState(); }

}  // namespace

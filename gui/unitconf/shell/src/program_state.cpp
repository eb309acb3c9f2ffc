#include <atomic>

#include "unitconf/shell/shell_services.h"

namespace unitconf {

namespace {

// Written by the document's worker, read by the engine's sends on the same or the window
// thread after the worker has ended.
std::atomic<int32_t> g_last_check_through_list{1};

}  // namespace

int32_t LastCheckThroughList() { return g_last_check_through_list.load(); }

void SetLastCheckThroughList(int32_t through_list) {
  g_last_check_through_list.store(through_list);
}

}  // namespace unitconf

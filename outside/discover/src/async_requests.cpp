/*
 * Binds snmpbroker's asynchronous exports at run time and owns the request pool opened through
 * them. The class's inline request calls go straight through these pointers, so Open must have
 * returned true before any of them is used.
 */
#include "async_requests.h"

#include "common/library_utils.h"

namespace discover {

// Zero falls back to one second, 61 to 99 are raised to 100, and the cap keeps the later cast to
// int from turning negative: 5 gives 5000, 75 gives 100, 250 stays 250.
uint32_t WaitMilliseconds(uint32_t wait) {
  if (wait == 0) return 1000;
  if (wait <= 60) return wait * 1000;
  if (wait > 0x7FFFFFFF) return 0x7FFFFFFF;
  return wait < 100 ? 100 : wait;
}

AsyncRequests::~AsyncRequests() {
  // The pool is closed first because close_ points into the module.
  if (pool_ != 0) close_(pool_);
  if (module_ != nullptr) Free_Library(module_);
}

bool AsyncRequests::Open(uint32_t in_flight, uint32_t wait_seconds, std::string* reason) {
  module_ = Load_Library("snmpbroker.dll");
  if (module_ == nullptr) {
    *reason = "snmpbroker cannot be loaded";
    return false;
  }
  open_ = Get_LibraryFunction<AsyncOpenFn>(module_, "AsyncOpen");
  get_ = Get_LibraryFunction<AsyncGetFn>(module_, "AsyncGet");
  probe_engine_ = Get_LibraryFunction<AsyncProbeEngineFn>(module_, "AsyncProbeEngine");
  broadcast_ = Get_LibraryFunction<AsyncBroadcastFn>(module_, "AsyncBroadcast");
  next_ = Get_LibraryFunction<AsyncNextFn>(module_, "AsyncNext");
  close_ = Get_LibraryFunction<AsyncCloseFn>(module_, "AsyncClose");
  if (open_ == nullptr || get_ == nullptr || probe_engine_ == nullptr || broadcast_ == nullptr ||
      next_ == nullptr || close_ == nullptr) {
    *reason = "snmpbroker lacks its asynchronous entry points";
    return false;
  }
  pool_ = open_(int(in_flight), int(WaitMilliseconds(wait_seconds)), 0);
  if (pool_ == 0) {
    *reason = "snmpbroker cannot open a request pool (sockets)";
    return false;
  }
  return true;
}

}  // namespace discover

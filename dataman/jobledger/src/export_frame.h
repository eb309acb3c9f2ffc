// The frame of every export that works on a manager: build one for the call, open it, load
// what the operation needs, run the operation (which saves what it changed), destroy it. No
// exception crosses the library boundary; a failure is the export's failure value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/export_guard.h"
#include "jobledger/jobledger_api.h"
#include "log_device_manager.h"

#define LEDGER_EXPORT extern "C" __attribute__((visibility("default")))

namespace jobledger {

template <class Result, class Operation>
Result RunWithManager(LoadSteps steps, Result failure, Operation&& operation) {
  return common::GuardExport<Result>(failure, [&]() -> Result {
    LogDeviceManager manager;
    if (manager.Open() != 0 || manager.LoadFor(steps) != 0) return failure;
    return operation(manager);
  });
}

// The identifiers of a caller's list, each read up to its terminating zero and at most 64
// characters (a longer text is no identifier and is passed on whole only to be refused).
std::vector<std::string> IdentifiersOf(const LogDeviceIdList* ids);

// The identifiers of the C forms: count entries of 40 bytes (none for count <= 0). False when
// the count is above 65535 or the entries are missing.
bool IdentifiersOfEntries(int32_t count, const LogDeviceEntry* entries,
                          std::vector<std::string>* out);

// Copies a text with its terminating zero into a caller's buffer of size bytes; false (and
// nothing written) when it does not fit.
bool CopyOut(const std::string& text, char* buffer, int32_t size);

}  // namespace jobledger

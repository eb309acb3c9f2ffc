// The library's version report.
#include "common/export_guard.h"
#include "prefstore/prefstore_api.h"

PREFSTORE_API int Get_VersionInfo(double* version) {
  return common::GuardExport(-1, [&]() -> int {
    // A null pointer is tolerated: nothing is written and the call still succeeds.
    if (version != nullptr) *version = 1.58;
    return 0;
  });
}

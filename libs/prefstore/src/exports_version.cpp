// The library's version report.
#include "prefstore/prefstore_api.h"

PREFSTORE_API int Get_VersionInfo(double* version) {
  if (version != nullptr) *version = 1.58;
  return 0;
}

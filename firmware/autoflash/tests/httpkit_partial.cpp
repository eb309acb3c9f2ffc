// An HTTP library that lacks the size request: autoflash must refuse it with -13.
#include "httpkit/httpkit_api.h"

HTTPKIT_API int32_t GetHttpDataWithAuthEx(const char*, int32_t, const char*, const char*) {
  return 200;
}

/*
 * Offers SendFile under a plain C name that dlsym can find, running it inside GuardExport.
 */
#include <string>

#include "common/export_guard.h"
#include "filesender_api.h"
#include "raw_send.h"

extern "C" __attribute__((visibility("default"))) int32_t filesender3(const char* path, const char* address,
                                                                     volatile uint8_t* stop, int32_t* total,
                                                                     int32_t* sent) {
  return common::GuardExport(static_cast<int32_t>(FILESENDER_UNREADABLE), [&]() -> int32_t {
    // Both checks come before the call because SendFile takes std::string, which must not be built
    // from null. The other three pointers may be null; SendFile checks them itself.
    if (path == nullptr) return FILESENDER_UNREADABLE;
    if (address == nullptr) return FILESENDER_NO_ANSWER;
    return filesender::SendFile(path, address, stop, total, sent);
  });
}

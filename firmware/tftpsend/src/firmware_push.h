// One TFTP write of a local file to a device, in lock-step: one 512-byte block in flight,
// each acknowledged before the next is sent (RFC 1350, mode "octet").
#pragma once

#include <cstdint>

namespace tftpsend {

// What the caller of SendFirmwarePUT watches while the transfer runs; every pointer may be
// null. The caller sets *cancel to non-zero to stop; the transfer writes the file's size
// into *total before it sends anything and adds each new DATA block's bytes to *sent.
struct PushWatch {
  volatile uint8_t* cancel = nullptr;
  int32_t* total = nullptr;
  int32_t* sent = nullptr;
};

// 0 done, 1 cancelled, 2 socket error, time-out, too many retries, bad address or a remote
// name over 1491 characters, 3 the local file cannot be opened or read, 7 ERROR from the
// device.
int32_t FirmwarePush(const char* local_path, const char* address, const char* remote_name,
                     const PushWatch& watch);

}  // namespace tftpsend

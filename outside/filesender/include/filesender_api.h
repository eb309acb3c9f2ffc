// The export of filesender.so as callers bind it with dlsym ("filesender.dll", "filesender3").
//
// filesender3(path, address, stop, total, sent) sends the file unchanged over one TCP
// connection to the device's raw printing port and answers:
//   0 the whole file was sent, 1 the stop byte was set, 2 no answer (the address is no dotted
//   IPv4 text, the connection was refused or timed out), 3 the file cannot be read, 4 the
//   connection broke off during the transfer.
// *total receives the file's size before anything is sent, *sent the bytes sent so far; both
// may be read by another thread while the call runs. stop may be null.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  FILESENDER_SENT = 0,
  FILESENDER_STOPPED = 1,
  FILESENDER_NO_ANSWER = 2,
  FILESENDER_UNREADABLE = 3,
  FILESENDER_BROKEN = 4
};

typedef int32_t (*Filesender3Fn)(const char* path, const char* address, volatile uint8_t* stop,
                                 int32_t* total, int32_t* sent);

#ifdef __cplusplus
}
#endif

// Times one SendFirmwarePUT of a file to a TFTP server, as firmpush calls it:
//   tftpsend_bench <file> <device address> <remote name>
// Prints the wall time of the call in seconds and its result. The library is the staged one.
#include <chrono>
#include <cstdio>
#include <string>

#include "testsupport/stage_library.h"
#include "tftpsend/tftpsend_api.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <file> <device address> <remote name>\n", argv[0]);
    return 2;
  }
  testsupport::StageLibrary library("tftpsend");
  const auto send = library.Bind<PFN_SendFirmwarePUT>("SendFirmwarePUT");
  if (send == nullptr) return 2;
  uint8_t cancel = 0;
  int32_t total = 0, sent = 0;
  const auto started = std::chrono::steady_clock::now();
  const int32_t result = send(argv[1], argv[2], argv[3], &cancel, &total, &sent);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::printf("%.3f %d %d\n", took.count(), result, sent);
  return result == 0 ? 0 : 1;
}

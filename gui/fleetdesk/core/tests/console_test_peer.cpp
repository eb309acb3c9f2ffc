// A second process for the console's tests:
//   console_test_peer post <window class> <message>   posts a window message; 0 when delivered
//   console_test_peer hold-lock <name> <ready file> <ms>   holds a named lock for a while
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/named_mutex.h"
#include "platform/window_message.h"

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "post") == 0) {
    return plat::PostMessageToClass(argv[2], static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)),
                                    0, 0)
               ? 0
               : 1;
  }
  if (argc >= 5 && std::strcmp(argv[1], "hold-lock") == 0) {
    bool existed = false;
    plat::MutexHandle* lock = plat::CreateNamedMutex(argv[2], true, &existed);
    if (lock == nullptr || existed) return 2;
    if (FILE* ready = std::fopen(argv[3], "w")) std::fclose(ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[4])));
    plat::CloseMutex(lock);
    return 0;
  }
  return 99;
}

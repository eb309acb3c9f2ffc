// A test double of the outside library "updateprobe", never staged: InputUpdateURL answers
// the address in PELORIN_TEST_UPDATE_URL (0), or -1 without it or when it does not fit.
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int InputUpdateURL(int size, char* buffer) {
  const char* address = std::getenv("PELORIN_TEST_UPDATE_URL");
  if (address == nullptr || buffer == nullptr || size <= 0) return -1;
  const size_t length = std::strlen(address);
  if (length >= static_cast<size_t>(size)) return -1;
  std::memcpy(buffer, address, length + 1);
  return 0;
}

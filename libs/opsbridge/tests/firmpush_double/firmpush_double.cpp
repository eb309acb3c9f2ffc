// Test double of the firmware loader for opsbridge's tests: it records every call and answers
// with a result chosen by the test. Tests copy it over firmpush.so in their own installation;
// it is never staged.
//
// PELORIN_STUB_LOG: file that receives one line per call: the export's name and its
//   arguments separated by '|' (a null text is written as "(null)"). A device password is
//   recorded only as "sha1:" and the hexadecimal SHA-1 of its bytes, never as itself.
// PELORIN_STUB_RESULTS: comma-separated results; the n-th call of this library recorded in
//   the log file answers with the n-th value, the last one repeating. Without it every
//   call answers 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <openssl/sha.h>

#include "firmpush/firmpush_api.h"

namespace {

constexpr char kCallPrefix[] = "FirmwareUpLoad";

std::string Text(const char* text) { return text ? text : "(null)"; }

std::string Secret(const char* text) {
  if (text == nullptr) return "(null)";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text), std::strlen(text), digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex = "sha1:";
  for (unsigned char byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

// Calls recorded so far; other stand-ins may share the log, so only this library's lines
// count.
int CountCalls(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  int calls = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, file) != nullptr)
    if (std::strncmp(line, kCallPrefix, sizeof kCallPrefix - 1) == 0) ++calls;
  std::fclose(file);
  return calls;
}

int32_t ResultOfCall(int call) {
  const char* list = std::getenv("PELORIN_STUB_RESULTS");
  if (list == nullptr || *list == '\0') return 0;
  std::vector<int32_t> results;
  std::string rest = list;
  for (size_t start = 0; start <= rest.size();) {
    size_t comma = rest.find(',', start);
    if (comma == std::string::npos) comma = rest.size();
    results.push_back(static_cast<int32_t>(std::atoi(rest.substr(start, comma - start).c_str())));
    start = comma + 1;
  }
  if (results.empty()) return 0;
  return results[static_cast<size_t>(call) < results.size() ? call : results.size() - 1];
}

// Appends the call to the log and gives its result.
int32_t Record(const std::string& line) {
  const char* path = std::getenv("PELORIN_STUB_LOG");
  int call = 0;
  if (path != nullptr && *path != '\0') {
    call = CountCalls(path);
    if (FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%s\n", line.c_str());
      std::fclose(file);
    }
  }
  return ResultOfCall(call);
}

}  // namespace

FIRMPUSH_API int32_t FirmwareUpLoad(const char* address, int32_t pull, int32_t model_number,
                                    const char* firmware, const char* server_data,
                                    const char* file_path, const char* server_address,
                                    const char* first_server, int32_t address_kind,
                                    const char* device_id, int32_t check_kind) {
  return Record("FirmwareUpLoad|" + Text(address) + "|" + std::to_string(pull) + "|" +
                std::to_string(model_number) + "|" + Text(firmware) + "|" + Text(server_data) +
                "|" + Text(file_path) + "|" + Text(server_address) + "|" + Text(first_server) +
                "|" + std::to_string(address_kind) + "|" + Text(device_id) + "|" +
                std::to_string(check_kind));
}

FIRMPUSH_API int32_t FirmwareUpLoadGET(const char* address, int32_t transfer_kind,
                                       int32_t model_number, const char* password,
                                       const char* second_server, const char* server_address,
                                       const char* first_server, int32_t address_kind,
                                       const char* device_id) {
  return Record("FirmwareUpLoadGET|" + Text(address) + "|" + std::to_string(transfer_kind) +
                "|" + std::to_string(model_number) + "|" + Secret(password) + "|" +
                Text(second_server) + "|" + Text(server_address) + "|" + Text(first_server) +
                "|" + std::to_string(address_kind) + "|" + Text(device_id));
}

FIRMPUSH_API int32_t FirmwareUpLoadPUT(const char* address, int32_t model_number,
                                       const char* firmware, const char* password,
                                       const char* file_path, volatile uint8_t* cancel,
                                       int32_t* total_bytes, int32_t* sent_bytes,
                                       const char* device_id, int32_t check_kind) {
  const int32_t total = total_bytes ? *total_bytes : -1;
  const int32_t result =
      Record("FirmwareUpLoadPUT|" + Text(address) + "|" + std::to_string(model_number) + "|" +
             Text(firmware) + "|" + Secret(password) + "|" + Text(file_path) + "|" +
             std::to_string(cancel ? *cancel : -1) + "|" + std::to_string(total) + "|" +
             Text(device_id) + "|" + std::to_string(check_kind));
  // A finished transfer has sent every byte.
  if (result == 0 && sent_bytes != nullptr && total >= 0) *sent_bytes = total;
  return result;
}

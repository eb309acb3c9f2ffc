/*
 * Starts from the struct's defaults and lets environment variables replace the port, the ACK wait
 * and the end pause one by one; a refused text leaves that default standing.
 */
#include "transfer_settings.h"

#include <cerrno>
#include <cstdlib>

namespace tftpsend {

namespace {

constexpr long kLongestWaitMs = 600000;

// The variable's value when it is a decimal number from low to high.
bool ReadNumber(const char* name, long low, long high, long* value) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  // strtol stops at the first character it cannot use, so "69x" leaves end on the x and is
  // refused. errno, cleared beforehand, reveals a number too large for long.
  if (errno != 0 || *end != '\0' || number < low || number > high) return false;
  *value = number;
  return true;
}

}  // namespace

TransferSettings ReadTransferSettings() {
  TransferSettings settings;
  long value = 0;
  if (ReadNumber("PELORIN_TFTP_PORT", 1, 65535, &value)) settings.port = static_cast<uint16_t>(value);
  if (ReadNumber("PELORIN_TFTP_ACK_WAIT_MS", 1, kLongestWaitMs, &value))
    settings.ack_wait_ms = static_cast<int>(value);
  if (ReadNumber("PELORIN_TFTP_END_PAUSE_MS", 0, kLongestWaitMs, &value))
    settings.end_pause_ms = static_cast<int>(value);
  return settings;
}

}  // namespace tftpsend

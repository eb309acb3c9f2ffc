// The fixed times and limits of a transfer, and the settings that change them: the device's
// port for runs that are not root (like PELORIN_SNMP_PORT for SNMP), and shorter waits for
// tests. Read from the environment at the start of each call.
#pragma once

#include <cstdint>

namespace tftpsend {

struct TransferSettings {
  uint16_t port = 69;             // PELORIN_TFTP_PORT
  int ack_wait_ms = 10000;        // PELORIN_TFTP_ACK_WAIT_MS: wait for each ACK
  int end_pause_ms = 2000;        // PELORIN_TFTP_END_PAUSE_MS: pause after the last ACK
  int request_send_wait_ms = 2000;  // socket writable wait for the write request and resends
  int data_send_wait_ms = 10000;    // socket writable wait for a new DATA block
  int max_retries = 10;             // one more time-out fails the transfer
};

// The defaults with the environment's settings; a setting that is not a number in its range
// (port 1..65535, waits 1..600000 ms, pause 0..600000 ms) is ignored.
TransferSettings ReadTransferSettings();

}  // namespace tftpsend

// One file to one device's raw printing port: the work behind filesender3.
#pragma once

#include <cstdint>
#include <string>

namespace filesender {

// The raw printing port: $PELORIN_RAW_PRINT_PORT (1..65535) or 9100.
uint16_t RawPrintPort();

// See filesender_api.h for the results.
int32_t SendFile(const std::string& path, const std::string& address, volatile uint8_t* stop,
                 int32_t* total, int32_t* sent);

}  // namespace filesender

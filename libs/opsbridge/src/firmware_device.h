// What the firmware entry points need to know of a device of the list: its record, the
// model number and the two address texts.
#pragma once
#include <cstdint>
#include <string>

#include "common/device_record.h"

namespace opsbridge {

inline constexpr int32_t kAddressKindIPv4 = 2;
inline constexpr int32_t kAddressKindSecond = 6;

struct FirmwareDevice {
  DeviceRecord record{};
  int32_t model_number = 0;   // decimal value of the device type text
  std::string ipv4;           // may be empty
  std::string second_address; // may be empty
};

// Fills the device from its record; the record has already been read.
void DescribeFirmwareDevice(FirmwareDevice* device);

// The address to use and its kind: IPv4 when there is one, else the second address when
// allowed. false when none is usable.
bool ChooseFirmwareAddress(const FirmwareDevice& device, bool allow_second, std::string* address,
                           int32_t* kind);

}  // namespace opsbridge

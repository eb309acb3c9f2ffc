/*
 * Turns the fixed-size text fields of a device record into strings and a model number, and picks
 * from them the address that firmpush is to use.
 */
#include "firmware_device.h"

#include <cstdlib>
#include <cstring>

namespace opsbridge {
namespace {

// Stops at the field's size, since a text that fills the whole field may have no terminator.
std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

void DescribeFirmwareDevice(FirmwareDevice* device) {
  const DeviceRecord& r = device->record;
  const std::string type_text = FieldText(r.nicText, sizeof r.nicText);
  // Reads leading digits only: "12ab" gives 12, and a text without digits gives 0.
  device->model_number = static_cast<int32_t>(std::strtol(type_text.c_str(), nullptr, 10));
  device->ipv4 = FieldText(r.ipAddress, sizeof r.ipAddress);
  device->second_address = FieldText(r.ipxAddress, sizeof r.ipxAddress);
}

bool ChooseFirmwareAddress(const FirmwareDevice& device, bool allow_second, std::string* address,
                           int32_t* kind) {
  if (!device.ipv4.empty()) {
    *address = device.ipv4;
    *kind = kAddressKindIPv4;
    return true;
  }
  if (allow_second && !device.second_address.empty()) {
    *address = device.second_address;
    *kind = kAddressKindSecond;
    return true;
  }
  // address and kind are left untouched here, so they mean nothing after false.
  return false;
}

}  // namespace opsbridge

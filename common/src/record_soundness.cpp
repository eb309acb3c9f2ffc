// Basic checks of a stored device record: a list file that is damaged, cut short or not a
// device list at all must be refused before anything polls or commits it.
#include <cstring>

#include "common/device_record.h"

namespace {

template <size_t N>
bool TextEnds(const char (&slot)[N]) {
  return std::memchr(slot, '\0', N) != nullptr;
}

bool KnownKind(uint8_t kind) { return kind <= kKindVendor641 || kind == kKindUnknown; }

}  // namespace

bool IsSoundDeviceRecord(const DeviceRecord& r) {
  return KnownKind(r.deviceKind) && r.present <= 1 && TextEnds(r.serialNumber) &&
         TextEnds(r.ipAddress) && TextEnds(r.ipxAddress) && TextEnds(r.logMark) &&
         TextEnds(r.nodeName) && TextEnds(r.nicText) && TextEnds(r.statusText) &&
         TextEnds(r.modelName) && TextEnds(r.descriptionText) && TextEnds(r.itemText16) &&
         TextEnds(r.firmwareVersion) && TextEnds(r.itemText5018) && TextEnds(r.itemText82) &&
         TextEnds(r.itemText5004) && TextEnds(r.statusDetail) && TextEnds(r.supportPage);
}

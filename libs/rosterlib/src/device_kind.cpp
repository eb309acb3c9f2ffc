// The device kind from a full or all-position poll: the sysObjectID (position 15) decides,
// with the MAC prefix and the maker-specific positions 60 and 64 as provisional evidence.
#include <cstring>
#include <string>

#include "common/maker_identity.h"
#include "record_decode.h"

namespace {

constexpr int kPosMacThird = 1;
constexpr int kPosSecondMac = 16;
constexpr int kPosObjectId = 15;
constexpr int kPosMakerA = 60;
constexpr int kPosMakerB = 64;

}  // namespace

uint8_t DetectDeviceKind(const PollView& poll, uint8_t kind) {
  if (poll.Error(kPosObjectId) != 0) return kKindOtherVendor;
  if (poll.Length(kPosObjectId) == 0) return kind;
  std::string object_id = poll.Text(kPosObjectId);
  uint8_t provisional = kKindOtherVendor;
  // The MAC whose prefix is evidence: interface 1's, or interface 2's when interface 1 is
  // the software loopback without an address (as the MAC itself is chosen).
  int mac_position = -1;
  if (poll.Answered(kPosMacThird)) {
    mac_position = kPosMacThird;
  } else if (poll.Answered(kPosSecondMac) && FirstInterfaceIsLoopback(poll)) {
    mac_position = kPosSecondMac;
  }
  if (mac_position >= 0) {
    std::string_view mac = poll.Value(mac_position);
    bool maker_mac = mac.size() >= 3 && IsMakerMacPrefix(reinterpret_cast<const uint8_t*>(mac.data()));
    if (maker_mac || poll.Answered(kPosMakerB) || poll.Answered(kPosMakerA)) {
      provisional = kKindMaker;
    }
  }
  for (const char* print_server : kMakerPrintServerObjectIds) {
    if (object_id == print_server) return kKindMakerPrintServer;
  }
  // Whole arcs: enterprise 1129 is not the vendor of subtree 11.
  if (IsObjectIdUnder(object_id, kVendor11Subtree)) {
    return provisional == kKindMaker ? kKindMaker : kKindVendor11;
  }
  if (IsObjectIdUnder(object_id, kVendor641Subtree)) return kKindVendor641;
  return provisional;
}

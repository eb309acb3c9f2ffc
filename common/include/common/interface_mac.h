// The MAC address a device is listed by, read one way by every program that checks a
// device's identity (the log collection, the notification check, the automatic firmware
// load), the way discovery and the status check find it: the hardware address of interface
// 1, or, when interface 1 is the software loopback (which has none), that of interface 2.
// Many printers list the loopback first; reading interface 1 alone takes such a device for
// one that does not answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace common {

inline constexpr char kFirstInterfaceMacOid[] = "1.3.6.1.2.1.2.2.1.6.1";   // ifPhysAddress.1
inline constexpr char kSecondInterfaceMacOid[] = "1.3.6.1.2.1.2.2.1.6.2";  // ifPhysAddress.2
inline constexpr char kFirstInterfaceTypeOid[] = "1.3.6.1.2.1.2.2.1.3.1";  // ifType.1
inline constexpr int64_t kSoftwareLoopbackType = 24;                       // ifType softwareLoopback
inline constexpr size_t kMacBytes = 6;

// One device answer to a get of one object, as the reader needs it from any SNMP binding.
struct InterfaceAnswer {
  enum class Kind { kValue, kErrorReply, kNoAnswer };
  Kind kind = Kind::kNoAnswer;
  std::string bytes;   // the value's octets (an octet string)
  int64_t number = 0;  // the value of an integer
};

// Sends a get of one object to the device and gives its answer.
using InterfaceGet = std::function<InterfaceAnswer(const char* oid)>;

enum class MacRead {
  kFound,     // *mac holds the device's MAC
  kNoMac,     // the device answered, but has no hardware address where one is looked for
  kNoAnswer,  // a request got no answer: the device is not reachable
};

// Six bytes that are not all zero: what a network card's hardware address is.
bool IsHardwareAddress(std::string_view bytes);

// ifPhysAddress.1 when it is a hardware address; otherwise, when ifType.1 is the software
// loopback, ifPhysAddress.2. At most three requests.
MacRead ReadInterfaceMac(const InterfaceGet& get, uint8_t mac[kMacBytes]);

// 12 lower-case hexadecimal digits, the form of the MAC in device keys and list files.
std::string MacDigits(const uint8_t mac[kMacBytes]);

}  // namespace common

// The objects behind the settings store's discovery OID ids. Each discovery type asks a
// device for four of them in one request (Get_DiscoveryOidId); the answer, one entry per id
// with the id as its kind, is what Get_MakerFlag classifies.
//
//   id  object                                   entry value
//    1  sysObjectID.0                            OID text
//    2  ifPhysAddress.1                          MAC (6 bytes)
//    3  the maker's serial-number object         text
//    4  sysDescr.0                               text
//    5  prtGeneralSerialNumber.1                 text (read for the serial number only)
//    6  ifPhysAddress.2                          MAC of a device whose first interface is
//                                                its loopback
//    7  the print-server subtree's MAC object    MAC (6 bytes)
//    8  the maker's firmware-version object      text
//    9  ifType.1                                 number (24: software loopback)
#pragma once

#include <cstdint>

namespace discover {

inline constexpr int kOidIdObjectId = 1;
inline constexpr int kOidIdMac = 2;
inline constexpr int kOidIdMakerSerial = 3;
inline constexpr int kOidIdPrinterSerial = 5;
inline constexpr int kOidIdSecondMac = 6;
inline constexpr int kOidIdPrintServerMac = 7;
inline constexpr int kOidIdMakerFirmware = 8;
inline constexpr int kOidsPerType = 4;

// The OID text of an id; null for an id this program does not know.
const char* DiscoveryOid(int id);

// True for the ids whose answer is the device's MAC address.
bool IsMacId(int id);

// Whether a type identifies a device that lacks the object of an id (a request for it fails
// as a whole on an SNMPv1 agent, and is then repeated without it). A MAC object is what
// identifies a device, and types 0 and 3, whose maker test takes any answer for one of the
// maker's devices, need the maker's object that makes the answer the maker's.
bool MayLackObject(int type_number, int id);

}  // namespace discover

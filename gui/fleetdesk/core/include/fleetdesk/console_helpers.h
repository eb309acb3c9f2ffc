// Small helpers every part of the console uses: IPv4 address texts and their order, the
// documents folder and temporary files, the current SNMPv3 profile and the SNMP access
// modes of a device, hexadecimal conversions and the workstation's own address. Catalog
// texts and message boxes are the window layer's (winkit/catalog_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "snmpbroker/snmpbroker.h"
#include "winkit/list_state.h"

namespace fleetdesk {

inline constexpr uint32_t kNoAddress = 0xFFFFFFFFu;   // "-1"

// Strict dotted IPv4: four parts of 1 to 3 digits, each at most 255, digits and dots only,
// at most 15 characters. Rewrites the text without leading zeros and returns the address
// with the first part in the lowest byte (network order in memory); kNoAddress otherwise,
// which 255.255.255.255 gives too.
uint32_t ParseIPv4Text(std::u16string* text);

// Ordering key of an address or address range text: the part before a dash (after the
// first character); dotted: the address with the first part in the highest byte; otherwise
// the text read as a hexadecimal number.
uint32_t AddressSortKey(std::u16string_view text);
// Orders the list box's strings by AddressSortKey (equal keys keep their order).
void SortListBoxByAddress(winkit::ListState* list_box);

// The workstation's IPv4 address, highest byte the first octet. 0 or -1.
int GetLocalIPv4Address(uint32_t* address);

// The user's documents folder; "." when it cannot be had.
std::string GetMyDocumentsFolder();
// Opens a web address through the shell, else through "IExplore"; PRO000000103 when
// neither starts, and PRO000000103 with the address when the shell's opener started and then
// failed.
void OpenWebAddress(const std::string& address);

// A new empty temporary file whose name begins with the first three characters of the
// prefix, private to the user, in the temporary folder (the documents folder when that
// fails); its full path, empty when neither works.
std::string MakeTempFileName(const std::string& prefix);

// The SNMPv3 part of the settings store's current profile. 0 or -1.
int GetCurrentSnmpProfile(SnmpV3Settings* out);

// SNMP access modes of a device, to try in order: 0 community access, 1 SNMPv3, 2 community
// access once more. With add_both each of the two versions the device list reports adds 0
// (version 1) or 1 (version 3); with add_retry a first version of 1 adds 2. 0 or -1 (the
// device list store, its export or the call failed).
int GetSnmpAccessModes(std::u16string_view device_id, const SnmpV3Settings* v3,
                       uint8_t list_flag, std::vector<int>* modes, bool add_both,
                       bool add_retry);

// "0aFF" -> {0x0a, 0xff}; false for an odd length or a character that is no hex digit.
bool HexToBytes(std::string_view hex, std::vector<uint8_t>* bytes);
// Two upper-case digits per byte, no separator.
std::string BytesToHex(const uint8_t* bytes, size_t count);

}  // namespace fleetdesk

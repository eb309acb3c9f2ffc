// The device record: one fixed 5580-byte record per device, stored back to back in the list
// files and exchanged whole between deliverables. The layout is a file format: every
// offset, width and reserved byte below is part of the contract.
//
// Also the two textual identifiers built from a record (DeviceKey, 27 characters, and
// DeviceId, 39 characters), the 16-byte entry of an unconfigured device, the test that
// classifies a device as unconfigured, and the rules that fill the 64 setting bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr size_t kDeviceRecordSize = 5580;
inline constexpr size_t kDeviceTextSlot = 256;
inline constexpr size_t kDeviceKeyLength = 27;
inline constexpr size_t kDeviceIdLength = 39;
inline constexpr size_t kSerialKeyLength = 15;

// Device kinds (deviceKind).
inline constexpr uint8_t kKindOtherVendor = 0;
inline constexpr uint8_t kKindMaker = 1;
inline constexpr uint8_t kKindMakerPrintServer = 2;
inline constexpr uint8_t kKindVendor11 = 3;
inline constexpr uint8_t kKindVendor641 = 4;
inline constexpr uint8_t kKindUnknown = 255;

// SNMP access kinds (secondAccess, readAccess).
inline constexpr uint16_t kAccessNone = 0;
inline constexpr uint16_t kAccessCommunity = 1;
inline constexpr uint16_t kAccessSnmpV3 = 3;

// Slots of supplyStates.
enum SupplyStateSlot {
  kSupplySecondBlack = 0,
  kSupplySecondCyan,
  kSupplySecondMagenta,
  kSupplySecondYellow,
  kSupplyFirstBlack,
  kSupplyFirstCyan,
  kSupplyFirstMagenta,
  kSupplyFirstYellow,
};

inline constexpr uint32_t kNoValue32 = 0xFFFFFFFFu;
inline constexpr uint16_t kNoValue16 = 0xFFFFu;
inline constexpr int32_t kSupplyNotReported = 0x7FFFFFFF;

#pragma pack(push, 1)
struct DeviceRecord {
  uint32_t recordNumber;          // 0: 1-based, renumbered in file order at every commit
  uint8_t present;                // 4: 1 in use, 0 removed (dropped at the next commit)
  uint8_t answered;               // 5: the device answered the last poll
  uint8_t deviceKind;             // 6: kKind...
  uint8_t reserved7;              // 7
  uint32_t referenceAddress;      // 8: IPv4 given when added, first octet highest
  uint8_t useLocalAddress;        // 12: link-local test uses the PC's address instead
  uint8_t reserved13[3];          // 13
  int32_t checked;                // 16: 1 after any update from a poll
  int32_t updateTime[9];          // 20: struct tm fields sec,min,hour,mday,mon,year,wday,yday,isdst
  uint8_t reserved56[88];         // 56
  char serialNumber[16];          // 144
  uint8_t macAddress[6];          // 160
  uint8_t reserved166;            // 166: cleared together with the MAC
  char ipAddress[16];             // 167: dotted IPv4 text
  char ipxAddress[22];            // 183
  char logMark[11];               // 205: "2" log device, "0" not; only in copies handed out
  char nodeName[256];             // 216
  char nicText[256];              // 472
  char statusText[256];           // 728
  char modelName[256];            // 984
  char descriptionText[256];      // 1240 (0x4D8)
  char itemText16[256];           // 1496: location
  char firmwareVersion[256];      // 1752
  char itemText5018[256];         // 2008
  char itemText82[256];           // 2264
  char itemText5004[256];         // 2520: contact
  char statusDetail[256];         // 2776
  uint8_t capabilities[256];      // 3032: type-length-value list (TlvList)
  uint8_t interfaceByte;          // 3288: only in a freshly decoded record
  uint8_t reserved3289[1535];     // 3289
  uint8_t settingBytes[64];       // 4824
  int32_t supplyStates[8];        // 4888: SupplyStateSlot
  uint32_t itemValue5019;         // 4920: kNoValue32 = no value
  int32_t statusCode;             // 4924
  char supportPage[256];          // 4928
  int32_t itemValue20017;         // 5184
  int32_t itemValue5002;          // 5188
  int32_t itemValue5003;          // 5192
  uint8_t itemOctets5026[256];    // 5196
  uint32_t memorySize;            // 5452: kNoValue32 = no value
  int32_t itemValue5130;          // 5456: -1 = no value
  int32_t itemValue5131;          // 5460: -1 = no value
  int32_t itemValue5163;          // 5464
  int32_t itemValue5164;          // 5468
  int32_t itemValue414;           // 5472
  uint16_t itemShorts[9];         // 5476: items 20065..20073
  uint8_t reserved5494[2];        // 5494
  uint32_t utf8Flags[2];          // 5496: FlagArray; flag k = character-set slot k+1 is UTF-8
  int32_t charsetSlot;            // 5504: 1..30, 0 unknown
  uint8_t reserved5508[48];       // 5508
  uint16_t secondAccess;          // 5556: kAccess...
  uint16_t readAccess;            // 5558: kAccess...
  uint16_t itemValue533;          // 5560: kNoValue16 = no value
  uint8_t reserved5562[2];        // 5562
  int32_t supplyLevels[4];        // 5564: supply types 111..114; kSupplyNotReported
};

// One unconfigured device of the unconfigured-device list.
struct UnconfiguredDevice {
  uint8_t macAddress[6];
  uint8_t zero6[2];
  uint32_t referenceAddress;
  uint8_t useLocalAddress;
  uint8_t zero13[3];
};
#pragma pack(pop)

static_assert(sizeof(DeviceRecord) == kDeviceRecordSize);
static_assert(std::is_trivially_copyable_v<DeviceRecord>);
static_assert(std::is_standard_layout_v<DeviceRecord>);
static_assert(offsetof(DeviceRecord, present) == 4);
static_assert(offsetof(DeviceRecord, answered) == 5);
static_assert(offsetof(DeviceRecord, deviceKind) == 6);
static_assert(offsetof(DeviceRecord, referenceAddress) == 8);
static_assert(offsetof(DeviceRecord, useLocalAddress) == 12);
static_assert(offsetof(DeviceRecord, checked) == 16);
static_assert(offsetof(DeviceRecord, updateTime) == 20);
static_assert(offsetof(DeviceRecord, serialNumber) == 144);
static_assert(offsetof(DeviceRecord, macAddress) == 160);
static_assert(offsetof(DeviceRecord, ipAddress) == 167);
static_assert(offsetof(DeviceRecord, ipxAddress) == 183);
static_assert(offsetof(DeviceRecord, logMark) == 205);
static_assert(offsetof(DeviceRecord, nodeName) == 216);
static_assert(offsetof(DeviceRecord, nicText) == 472);
static_assert(offsetof(DeviceRecord, statusText) == 728);
static_assert(offsetof(DeviceRecord, modelName) == 984);
static_assert(offsetof(DeviceRecord, descriptionText) == 0x4D8);
static_assert(offsetof(DeviceRecord, itemText16) == 1496);
static_assert(offsetof(DeviceRecord, firmwareVersion) == 1752);
static_assert(offsetof(DeviceRecord, itemText5018) == 2008);
static_assert(offsetof(DeviceRecord, itemText82) == 2264);
static_assert(offsetof(DeviceRecord, itemText5004) == 2520);
static_assert(offsetof(DeviceRecord, statusDetail) == 2776);
static_assert(offsetof(DeviceRecord, capabilities) == 3032);
static_assert(offsetof(DeviceRecord, interfaceByte) == 3288);
static_assert(offsetof(DeviceRecord, settingBytes) == 4824);
static_assert(offsetof(DeviceRecord, supplyStates) == 4888);
static_assert(offsetof(DeviceRecord, itemValue5019) == 4920);
static_assert(offsetof(DeviceRecord, statusCode) == 4924);
static_assert(offsetof(DeviceRecord, supportPage) == 4928);
static_assert(offsetof(DeviceRecord, itemValue20017) == 5184);
static_assert(offsetof(DeviceRecord, itemValue5002) == 5188);
static_assert(offsetof(DeviceRecord, itemValue5003) == 5192);
static_assert(offsetof(DeviceRecord, itemOctets5026) == 5196);
static_assert(offsetof(DeviceRecord, memorySize) == 5452);
static_assert(offsetof(DeviceRecord, itemValue5130) == 5456);
static_assert(offsetof(DeviceRecord, itemValue5131) == 5460);
static_assert(offsetof(DeviceRecord, itemValue5163) == 5464);
static_assert(offsetof(DeviceRecord, itemValue5164) == 5468);
static_assert(offsetof(DeviceRecord, itemValue414) == 5472);
static_assert(offsetof(DeviceRecord, itemShorts) == 5476);
static_assert(offsetof(DeviceRecord, utf8Flags) == 5496);
static_assert(offsetof(DeviceRecord, charsetSlot) == 5504);
static_assert(offsetof(DeviceRecord, secondAccess) == 5556);
static_assert(offsetof(DeviceRecord, readAccess) == 5558);
static_assert(offsetof(DeviceRecord, itemValue533) == 5560);
static_assert(offsetof(DeviceRecord, supplyLevels) == 5564);
static_assert(sizeof(UnconfiguredDevice) == 16);
static_assert(offsetof(UnconfiguredDevice, referenceAddress) == 8);
static_assert(offsetof(UnconfiguredDevice, useLocalAddress) == 12);

// Index into settingBytes of the byte at a record offset (4824..4887).
constexpr int SettingByteIndex(int record_offset) { return record_offset - 4824; }

// True when the device ever answered a status check: the update time is stamped only when
// a poll took the device's answers (a day of the month is never 0 then).
inline bool HasAnsweredPoll(const DeviceRecord& record) { return record.updateTime[3] != 0; }

// Basic soundness of a record read from a list file: every text ends inside its slot, the
// in-use flag is 0 or 1 and the device kind is one the list knows. A list file with a record
// that fails (or that is no whole number of records) is damaged and must not be used.
bool IsSoundDeviceRecord(const DeviceRecord& record);

// ---- Identifiers ---------------------------------------------------------------------

// The 27-character key: serial left-padded with '0' to 15 (its first 15 when longer,
// 15 '0' when empty) + the MAC as 12 lower-case hex digits. out holds 28 bytes.
void BuildDeviceKey(const char* serial, const uint8_t mac[6], char* out);
std::string MakeDeviceKey(const DeviceRecord& record);

// The 39-character DeviceId: the key + the IPv4 text as 12 digits, 3 per byte ('0'-filled
// from the first part that is missing or above 255). -2 when out_size < 39 (the buffer is
// untouched), else the whole buffer is cleared first and 0 returned.
int BuildDeviceId(const char* serial, const uint8_t mac[6], const char* ipv4, int out_size,
                  char* out);

// Lookups by key compare only the first 27 characters, so a DeviceId serves as a key.
bool DeviceKeyMatches(std::string_view record_key, std::string_view key_or_id);

// "%03d%03d%03d%03d" of a dotted IPv4 text; a missing part counts "000". strict: the text
// must have four numbers, else "000000000000" (the caller's side of an address lookup).
std::string MakeIPv4Digits(const char* ipv4, bool strict);

// ---- Unconfigured devices ------------------------------------------------------------

// Clears both flags, then sets *default_address for the maker's factory address
// 192.0.0.192 (kind 1, no IPX) and *link_local for a 169.254.x.y device whose reference
// (the PC's address when use_local_address, else reference_address) is not link-local.
// 0, -1 for an incomplete address that is no candidate, or the local-address failure.
int CheckUnconfigured(const char* ipv4, const char* ipx, uint8_t kind,
                      uint8_t use_local_address, uint32_t reference_address,
                      bool* default_address, bool* link_local);
// Either flag of CheckUnconfigured over the record's fields.
bool IsUnconfiguredDevice(const DeviceRecord& record);

// The list entry of a record.
UnconfiguredDevice MakeUnconfiguredDevice(const DeviceRecord& record);

// ---- Setting bytes -------------------------------------------------------------------

inline constexpr int kPollPositions = 144;

// One position of a poll's answers as the setting-byte rules read them.
struct PollAnswer {
  bool requested = false;     // the poll asked for the position
  uint8_t error = 0xFF;       // 0 answered, 0xFF no answer, other: error of the SNMP layer
  std::string_view value;     // value bytes (text of a number, or octets)
};
// Requested, answered without error, non-empty.
inline bool IsUsable(const PollAnswer& a) { return a.requested && a.error == 0 && !a.value.empty(); }

// Applies the setting-byte rules of positions 43..80, 122, 125, 126, 128..143 and of the
// capability types 61, 62, 64, 77, 78, 83 and 1 to record->settingBytes. Reads the
// record's capabilities (already copied from position 42) and itemValue5131.
// answers holds kPollPositions entries.
void Apply_SettingBytes(const PollAnswer* answers, DeviceRecord* record);

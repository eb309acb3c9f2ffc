// ConfigFileRecord: the main settings record "ovp.dat" in the user folder, read and written
// whole. Every offset is part of the stored format; little-endian, 8-bit NUL-ended texts.
#pragma once
#include <cstddef>
#include <cstdint>

namespace prefstore {

// Lays out the settings file as one packed struct, so a whole record can be read or written as raw
// bytes without parsing. The constants give the file and lock names, the format numbers and the
// default values. The struct has no initialisers, so a zeroed record does not hold these defaults;
// code that makes a new one must fill them in. The assertions at the end fix the layout at compile
// time.
inline constexpr char kConfigFileName[] = "ovp.dat";
inline constexpr char kConfigFileLock[] = "Web_Pel_Orin_ConfigOperate_Mutex_Object";

// Belongs in formatNumber, the first four bytes, so a reader can tell the layout before it uses
// any later field.
inline constexpr int32_t kConfigFormatCurrent = 13;
inline constexpr int32_t kConfigFormatVer130 = 10;   // layout the 1.30 upgrade converts
inline constexpr uint16_t kDefaultAgentPort = 11561;
inline constexpr uint16_t kDefaultProxyPort = 8080;
inline constexpr int32_t kDefaultNetworkTimeout = 3;
inline constexpr int32_t kDefaultDiscoveryMethod = 3;

#pragma pack(push, 1)
// Explicit filler bytes keep the fields at their offsets, and packing rules out hidden padding. A
// field carved out of a reserved array must shrink that array by the same number of bytes.
struct ConfigFileRecord {
  int32_t formatNumber;                 //    0
  // Sixteen raw digest bytes without an ending NUL; zero bytes may occur inside, so compare by
  // length and not as text.
  uint8_t adminPasswordDigest[16];      //    4
  int32_t adminPassRequestMask;         //   20
  uint8_t filterZeroPasswordDigest[16]; //   24
  uint8_t filterZeroPasswordOn;         //   40
  uint8_t zero41[3];                    //   41
  int32_t discoveryMethod;              //   44
  uint8_t reserved48[520];              //   48
  uint16_t agentServerPort;             //  568
  uint8_t zero570[2];                   //  570
  uint8_t useProxy;                     //  572
  char proxyServer[256];                //  573
  // The 256-byte text from 573 ends at 829; this one byte brings proxyPort to the even offset 830.
  uint8_t zero829;                      //  829
  uint16_t proxyPort;                   //  830
  char proxyUser[256];                  //  832
  char proxyPassword[256];              // 1088 (kept protected, see proxy_password_protection)
  uint8_t zero1344[4];                  // 1344
  int32_t lastUpdateTime;               // 1348
  uint8_t otherAgentOn;                 // 1352
  // One byte longer than the proxy texts: 1353 + 257 = 1610, where the port begins.
  char otherAgentAddress[257];          // 1353
  uint16_t otherAgentPort;              // 1610
  int32_t viewOnlyMode;                 // 1612
  uint8_t sortColumnId;                 // 1616
  uint8_t zero1617[3];                  // 1617
  int32_t networkTimeout;               // 1620
  uint8_t discoveryPasswordDigest[16];  // 1624
  uint8_t discoveryPasswordOn;          // 1640
  uint8_t ipBroadcastMode;              // 1641
  uint8_t ipxBroadcastMode;             // 1642
  uint8_t snmpV1V2cEnabled;             // 1643
  uint8_t snmpV3Enabled;                // 1644
  uint8_t zero1645;                     // 1645
  uint16_t currentSnmpProfile;          // 1646
  uint8_t autoRefreshOn;                // 1648
  uint8_t refreshOnStartUp;             // 1649
  uint16_t zero1650;                    // 1650
  int32_t zero1652;                     // 1652
  int32_t lastRefreshAllTime;           // 1656
  // Fills the record to its full size: 1660 + 3772 = 5432. A new 4-byte field at 1660 would leave
  // 3768 here.
  uint8_t reserved1660[3772];           // 1660
};
#pragma pack(pop)

static_assert(sizeof(ConfigFileRecord) == 5432, "ovp.dat is 5432 bytes");
// The size check alone would miss two changes that cancel out, such as one filler byte more before
// a field and one less after it; the offset checks catch the shifted field.
static_assert(offsetof(ConfigFileRecord, adminPassRequestMask) == 20);
static_assert(offsetof(ConfigFileRecord, filterZeroPasswordOn) == 40);
static_assert(offsetof(ConfigFileRecord, discoveryMethod) == 44);
static_assert(offsetof(ConfigFileRecord, agentServerPort) == 568);
static_assert(offsetof(ConfigFileRecord, useProxy) == 572);
static_assert(offsetof(ConfigFileRecord, proxyServer) == 573);
static_assert(offsetof(ConfigFileRecord, proxyPort) == 830);
static_assert(offsetof(ConfigFileRecord, proxyUser) == 832);
static_assert(offsetof(ConfigFileRecord, proxyPassword) == 1088);
static_assert(offsetof(ConfigFileRecord, lastUpdateTime) == 1348);
static_assert(offsetof(ConfigFileRecord, otherAgentOn) == 1352);
static_assert(offsetof(ConfigFileRecord, otherAgentAddress) == 1353);
static_assert(offsetof(ConfigFileRecord, otherAgentPort) == 1610);
static_assert(offsetof(ConfigFileRecord, viewOnlyMode) == 1612);
static_assert(offsetof(ConfigFileRecord, sortColumnId) == 1616);
static_assert(offsetof(ConfigFileRecord, networkTimeout) == 1620);
static_assert(offsetof(ConfigFileRecord, discoveryPasswordDigest) == 1624);
static_assert(offsetof(ConfigFileRecord, discoveryPasswordOn) == 1640);
static_assert(offsetof(ConfigFileRecord, ipBroadcastMode) == 1641);
static_assert(offsetof(ConfigFileRecord, ipxBroadcastMode) == 1642);
static_assert(offsetof(ConfigFileRecord, snmpV1V2cEnabled) == 1643);
static_assert(offsetof(ConfigFileRecord, snmpV3Enabled) == 1644);
static_assert(offsetof(ConfigFileRecord, currentSnmpProfile) == 1646);
static_assert(offsetof(ConfigFileRecord, autoRefreshOn) == 1648);
static_assert(offsetof(ConfigFileRecord, refreshOnStartUp) == 1649);
static_assert(offsetof(ConfigFileRecord, zero1650) == 1650);
static_assert(offsetof(ConfigFileRecord, zero1652) == 1652);
static_assert(offsetof(ConfigFileRecord, lastRefreshAllTime) == 1656);
static_assert(offsetof(ConfigFileRecord, reserved1660) == 1660);

}  // namespace prefstore

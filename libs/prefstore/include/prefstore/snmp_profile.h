// SnmpProfile: one SNMPv3 access profile as exchanged with callers (154 bytes), and its
// stored form in "comdata.dat" (290 bytes: name, then the encrypted 256-byte secret block).
#pragma once
#include <cstddef>
#include <cstdint>

namespace prefstore {

inline constexpr char kSnmpProfileFileName[] = "comdata.dat";
inline constexpr char kSnmpProfileFileLock[] = "SNMPv3SettingFile_Mutex";
inline constexpr char kSnmpProfileEditLock[] = "EditingSNMPv3Setting_Mutex";

// Registry values of the product key that hold the installation's settings for profiles.
// The label is mixed into every profile key; changing it makes existing files unreadable.
inline constexpr char kProfileKeyLabelValue[] = "Profile Key Label";
inline constexpr char kDefaultProfileKeyLabel[] = "QmPlnV3";   // exactly 7 ASCII characters
inline constexpr char kDefaultPassPhraseValue[] = "SNMPv3 Default Pass Phrase";
inline constexpr char kDefaultPassPhrase[] = "tolvir";

inline constexpr uint16_t kProfileFormatValue = 3;
inline constexpr uint16_t kProfilePrivacyValue = 2;
inline constexpr uint16_t kAuthAlgorithm16 = 2;   // 16-byte keys
inline constexpr uint16_t kAuthAlgorithm20 = 3;   // 20-byte keys

#pragma pack(push, 1)
struct SnmpProfile {
  char name[34];               //   0
  uint16_t formatValue;        //  34
  char userName[34];           //  36
  uint16_t secretKind;         //  70: 0 pass phrases, else keys
  uint16_t authAlgorithm;      //  72
  uint8_t authSecret[20];      //  74
  uint16_t authSecretLength;   //  94
  uint16_t privacyValue;       //  96
  uint8_t privacySecret[20];   //  98
  uint16_t privacySecretLength;// 118
  char contextName[34];        // 120
};

struct SnmpProfileFileRecord {
  char name[34];               //   0
  uint8_t secretBlock[256];    //  34: AES-128-ECB of the plain block
};
#pragma pack(pop)

static_assert(sizeof(SnmpProfile) == 154, "SnmpProfile is 154 bytes");
static_assert(offsetof(SnmpProfile, formatValue) == 34);
static_assert(offsetof(SnmpProfile, userName) == 36);
static_assert(offsetof(SnmpProfile, secretKind) == 70);
static_assert(offsetof(SnmpProfile, authAlgorithm) == 72);
static_assert(offsetof(SnmpProfile, authSecret) == 74);
static_assert(offsetof(SnmpProfile, authSecretLength) == 94);
static_assert(offsetof(SnmpProfile, privacyValue) == 96);
static_assert(offsetof(SnmpProfile, privacySecret) == 98);
static_assert(offsetof(SnmpProfile, privacySecretLength) == 118);
static_assert(offsetof(SnmpProfile, contextName) == 120);
static_assert(sizeof(SnmpProfileFileRecord) == 290, "comdata.dat records are 290 bytes");

// The plain secret block: the name's MD5 digest, then the profile's bytes 34..153 at block
// offsets 16..135, then zeros.
inline constexpr size_t kPlainBlockDigestSize = 16;
inline constexpr size_t kPlainBlockFieldsOffset = 16;
inline constexpr size_t kProfileFieldsOffset = 34;
inline constexpr size_t kProfileFieldsSize = 120;

}  // namespace prefstore

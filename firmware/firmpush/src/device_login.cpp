#include "device_login.h"

#include <algorithm>
#include <string>

#include "challenge_password_block.h"
#include "upload_codes.h"

namespace firmpush {

namespace {

constexpr int32_t kNoModeRead = -1;

// The device's password mode: above 0 when it takes a password block, 0 for the plain
// password (also when the object is missing), kNoModeRead when the device did not answer.
int32_t ReadPasswordMode(DeviceSessions& sessions, uint16_t access, int family, const char* address) {
  OidMessEntry mode = ReadEntry(kPasswordModeOid);
  const int result = sessions.Exchange(access, SNMP_OP_GET, family, address, &mode, 1);
  if (result == kSnmpErrorReply) return 0;
  if (result != kSnmpAnswered) return kNoModeRead;
  return mode.type == SNMP_TYPE_INTEGER ? mode.number : 0;
}

// The write that logs in: the block for a device with challenges, else the password text.
// false when the challenge cannot be read or is not 20 bytes, or the block cannot be built.
bool MakeLoginEntry(DeviceSessions& sessions, uint16_t access, int family, const char* address,
                    int32_t mode, const std::string& password, OidMessEntry* entry) {
  if (mode <= 0) {
    *entry = BytesEntry(kAdministratorPasswordOid, SNMP_TYPE_OCTET_STRING, password.data(),
                        password.size());
    return true;
  }
  OidMessEntry challenge_entry = ReadEntry(kPasswordChallengeOid);
  if (sessions.Exchange(access, SNMP_OP_GET, family, address, &challenge_entry, 1) != kSnmpAnswered ||
      challenge_entry.type != SNMP_TYPE_OCTET_STRING ||
      challenge_entry.number != static_cast<int32_t>(kChallengeSize))
    return false;
  uint8_t challenge[kChallengeSize];
  std::copy(challenge_entry.value, challenge_entry.value + kChallengeSize, challenge);
  uint8_t block[kPasswordBlockSize];
  if (!BuildChallengePasswordBlock(password, challenge, block)) return false;
  *entry = BytesEntry(kPasswordBlockOid, SNMP_TYPE_OCTET_STRING, block, sizeof block);
  return true;
}

}  // namespace

int DeviceLogin(DeviceSessions& sessions, const DeviceTexts& texts, const char* address,
                int family, const char* password, uint16_t* access) {
  const std::string device_password = texts.ForDevice(password);
  for (const uint16_t candidate : sessions.Accesses()) {
    const int32_t mode = ReadPasswordMode(sessions, candidate, family, address);
    if (mode == kNoModeRead) continue;
    OidMessEntry login{};
    if (!MakeLoginEntry(sessions, candidate, family, address, mode, device_password, &login))
      return kNoAnswer;
    const int result = sessions.Exchange(candidate, SNMP_OP_SET, family, address, &login, 1);
    if (result == kSnmpAnswered) {
      *access = candidate;
      return kDone;
    }
    if (result == kSnmpNoAnswer || result == kSnmpErrorReply) continue;
    return kRefused;
  }
  return kNoAnswer;
}

}  // namespace firmpush

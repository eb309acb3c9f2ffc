// Results of the firmware loader and the device kinds and objects it knows.
#pragma once

#include <cstdint>

namespace firmpush {

inline constexpr int32_t kDone = 0;
inline constexpr int32_t kNoAnswer = 2;         // no answer or an error reply during login
inline constexpr int32_t kRefused = 5;          // the device refused the password
inline constexpr int32_t kCheckRefused = 6;     // the file or the model check refused
inline constexpr int32_t kMissing = 99;         // a library, the community names or a session
inline constexpr int32_t kPushRefused = -1;     // FirmwareUpLoad push: missing piece or refusal

// SNMP manager results the loader tells apart.
inline constexpr int kSnmpAnswered = 0;
inline constexpr int kSnmpNoAnswer = -1;
inline constexpr int kSnmpErrorReply = 2;

// The print-server kinds: their firmware carries a kind field and their pull request the
// guard value. Kind 4096 is the print server "KV-5300", whose firmware is a PJL job.
inline bool IsPrintServerKind(int32_t kind) {
  switch (kind) {
    case 16: case 1024: case 1025: case 1027: case 1536: case 2048: return true;
    default: return false;
  }
}
inline constexpr int32_t kKindKv5300 = 4096;

// The device's password objects.
inline constexpr char kPasswordModeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.1.1.0";
inline constexpr char kPasswordChallengeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.1.0";
inline constexpr char kPasswordBlockOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.2.0";
inline constexpr char kAdministratorPasswordOid[] = "1.3.6.1.4.1.3791.2.3.4.1.6.0";

// The pull request: server address, the two server texts, the command.
inline constexpr char kPullServerAddressOid[] = "1.3.6.1.4.1.3791.2.3.4.6.1.0";
inline constexpr char kPullFirstTextOid[] = "1.3.6.1.4.1.3791.2.3.4.6.2.0";
inline constexpr char kPullSecondTextOid[] = "1.3.6.1.4.1.3791.2.3.4.6.3.0";
inline constexpr char kPullCommandOid[] = "1.3.6.1.4.1.3791.2.3.4.6.4.0";
inline constexpr int32_t kPullCommand = 90;

// The model texts a device reports.
inline constexpr char kModelCountOid[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.55.1.0";
inline constexpr char kModelTextOidFormat[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.55.2.1.2.%d";

}  // namespace firmpush

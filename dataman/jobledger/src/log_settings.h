// LogSettings: the options of the print log manager and its mail server block, with the
// 29 keys of "LogSetting.ini" (devlog folder), their defaults, the checks applied after
// reading, and the report form derived from four of them.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace jobledger {

inline constexpr char kSettingsFileName[] = "LogSetting.ini";
// Longest text of a setting, in bytes (the exports hand texts out in 257-byte buffers).
inline constexpr size_t kMaxSettingText = 255;

// The keys in file order (the order in which a new file is written).
enum class SettingKey : int {
  kLogOutputStyle,
  kLogOutputColumn,
  kMailMaxRecords,
  kLogHistoryMax,
  kFromAddress,
  kMailAddressInCsv,
  kMailAddressInXml,
  kReflectLogStyle,
  kReflectLogColumn,
  kOutputSt,
  kOutputPc,
  kOutputCrd,
  kOutputCrc,
  kOutputJc,
  kOutputEh,
  kSendNetworkLogCsv,
  kSendLocalLogCsv,
  kSendNetworkListCsv,
  kSendNetworkLogXml,
  kSendLocalLogXml,
  kSmtpPort,
  kAuthenticationMethod,
  kEncryptionType,
  kSmtpServer,
  kSmtpUserName,
  kSmtpPassword,
  kSmtpDomainName,
  kUseNtlm,
  kUseCertificate,
};
inline constexpr int kSettingKeyCount = 29;
using SettingKeySet = std::bitset<kSettingKeyCount>;

struct LogSettings {
  int32_t outputStyle = 2;   // 1 every kept record, 2 the last record
  uint8_t reflectStyle = 1;  // the mailed reports follow outputStyle
  int32_t outputColumn = 1;  // 1 all item lists, 2 the lists of the six column flags
  uint8_t reflectColumn = 0;
  uint8_t outputSt = 1, outputPc = 1, outputCrd = 1, outputCrc = 1, outputJc = 1, outputEh = 1;
  std::string fromAddress;
  uint8_t sendNetworkLogCsv = 1, sendLocalLogCsv = 1, sendNetworkListCsv = 1;
  std::string mailAddressInCsv;
  uint8_t sendNetworkLogXml = 1, sendLocalLogXml = 1;
  std::string mailAddressInXml;
  int32_t mailMaxRecords = 200;
  int32_t logHistoryMax = 100;
  // The mail server block. While loaded, the three credentials hold their plain texts; the
  // file holds them only encrypted.
  std::string smtpServer;
  int32_t smtpPort = 25;
  int32_t authenticationMethod = 0;
  uint8_t useNtlm = 0;
  std::string smtpUserName;
  std::string smtpPassword;
  std::string smtpDomainName;
  int32_t encryptionType = 0;
  uint8_t useCertificate = 1;  // on unless the user turns it off
};
// A default-constructed LogSettings holds the defaults of a new file. The built-in sender
// address of a new file is empty: an installation sets its own.

bool IsCredentialKey(SettingKey key);
const char* SettingSection(SettingKey key);
const char* SettingName(SettingKey key);

// The value as the file writes it: decimal numbers, "1"/"0" flags, texts as they are
// (credentials as their plain text; the caller stores their encrypted form).
std::string SettingText(const LogSettings& settings, SettingKey key);

// Reads every key of an existing file with the platform's profile functions: a missing
// number takes its "missing" value, a missing flag is off, a missing text empty; a flag is on
// only when it reads as the number 1; texts are cut to 255 bytes.
LogSettings ReadSettingsFile(const std::string& path);

// Replaces every value outside its range, in the order MailMaxRecords, LogHistoryMax,
// SMTPServerPortNumber, AuthenticatonMethod, EncryptionType, LogOutputColumn,
// LogOutputStyle (the first two compared as unsigned numbers).
void CheckSettingRanges(LogSettings* settings);

// 0 to 3: bit 1 (value 2) every kept record, bit 0 (value 1) the lists of the column flags.
int ReportForm(const LogSettings& settings);

}  // namespace jobledger

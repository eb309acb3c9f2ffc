/*
 * Maps the settings structure to and from its key file through one table, in which a row ties a
 * section and key name to a kind and to the LogSettings member that holds the value. Reading walks
 * the whole table, while the lookups by SettingKey index into it, so both depend on the row order.
 * ReadSettingsFile stores numbers as it finds them; CheckSettingRanges is a separate step that the
 * caller runs afterwards. ReportForm then condenses the two output options and their reflect flags
 * into one number.
 */
#include "log_settings.h"

#include "platform/profile_ini.h"
#include "text_fields.h"

namespace jobledger {

namespace {

constexpr char kLogSection[] = "LogSetting";
constexpr char kMailSection[] = "EmailServerSetting";

enum class Kind { kNumber, kFlag, kText };

struct KeyInfo {
  const char* section;
  const char* name;
  // Selects which of the three member pointers below is set. The other two are null, so code must
  // switch on the kind before it goes through a pointer.
  Kind kind;
  int32_t missing;  // numbers: the value of a key missing from an existing file
  int32_t LogSettings::*number;
  uint8_t LogSettings::*flag;
  std::string LogSettings::*text;
};

constexpr KeyInfo Number(const char* section, const char* name, int32_t missing,
                         int32_t LogSettings::*field) {
  return {section, name, Kind::kNumber, missing, field, nullptr, nullptr};
}
// A flag's missing value goes through the same "equals 1" test as a stored one, so the default 0
// means off and the 1 given for UseCertificate means on.
constexpr KeyInfo Flag(const char* section, const char* name, uint8_t LogSettings::*field,
                       int32_t missing = 0) {
  return {section, name, Kind::kFlag, missing, nullptr, field, nullptr};
}
constexpr KeyInfo Text(const char* section, const char* name, std::string LogSettings::*field) {
  return {section, name, Kind::kText, 0, nullptr, nullptr, field};
}

// In SettingKey order. "AuthenticatonMethod" is the stored spelling.
const KeyInfo kKeys[kSettingKeyCount] = {
    Number(kLogSection, "LogOutputStyle", 0, &LogSettings::outputStyle),
    Number(kLogSection, "LogOutputColumn", 0, &LogSettings::outputColumn),
    Number(kLogSection, "MailMaxRecords", 200, &LogSettings::mailMaxRecords),
    Number(kLogSection, "LogHistoryMax", 100, &LogSettings::logHistoryMax),
    Text(kLogSection, "FromAddress", &LogSettings::fromAddress),
    Text(kLogSection, "MailAddressInCSV", &LogSettings::mailAddressInCsv),
    Text(kLogSection, "MailAddressInXML", &LogSettings::mailAddressInXml),
    Flag(kLogSection, "ReflectLogStyle", &LogSettings::reflectStyle),
    Flag(kLogSection, "ReflectLogColumn", &LogSettings::reflectColumn),
    Flag(kLogSection, "OutputST", &LogSettings::outputSt),
    Flag(kLogSection, "OutputPC", &LogSettings::outputPc),
    Flag(kLogSection, "OutputCRD", &LogSettings::outputCrd),
    Flag(kLogSection, "OutputCRC", &LogSettings::outputCrc),
    Flag(kLogSection, "OutputJC", &LogSettings::outputJc),
    Flag(kLogSection, "OutputEH", &LogSettings::outputEh),
    Flag(kLogSection, "SendNetworkDevicesLogReportInCSV", &LogSettings::sendNetworkLogCsv),
    Flag(kLogSection, "SendLocalDevicesLogReportInCSV", &LogSettings::sendLocalLogCsv),
    Flag(kLogSection, "SendNetworkDevicesListReportInCSV", &LogSettings::sendNetworkListCsv),
    Flag(kLogSection, "SendNetworkDevicesLogReportInXML", &LogSettings::sendNetworkLogXml),
    Flag(kLogSection, "SendLocalDevicesLogReportInXML", &LogSettings::sendLocalLogXml),
    Number(kMailSection, "SMTPServerPortNumber", 25, &LogSettings::smtpPort),
    Number(kMailSection, "AuthenticatonMethod", 0, &LogSettings::authenticationMethod),
    Number(kMailSection, "EncryptionType", 0, &LogSettings::encryptionType),
    Text(kMailSection, "SMTPServerAddress", &LogSettings::smtpServer),
    Text(kMailSection, "SMTPUserName", &LogSettings::smtpUserName),
    Text(kMailSection, "SMTPPassword", &LogSettings::smtpPassword),
    Text(kMailSection, "SMTPDomainName", &LogSettings::smtpDomainName),
    Flag(kMailSection, "UseNTLM", &LogSettings::useNtlm),
    // The mail server's certificate is checked unless the user turned it off.
    Flag(kMailSection, "UseCertificate", &LogSettings::useCertificate, 1),
};

// The enumerator's value is the row number, so a key added to or moved in SettingKey needs the
// same change in kKeys. A surplus row does not compile, but a row too few leaves a zeroed last
// entry with null names and pointers.
const KeyInfo& Info(SettingKey key) { return kKeys[static_cast<int>(key)]; }

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
// A negative value turns into a very large unsigned one and fails the upper bound: -1 becomes
// 4294967295, which is above 999.
bool InUnsignedRange(int32_t value, uint32_t low, uint32_t high) {
  const uint32_t u = static_cast<uint32_t>(value);
  return u >= low && u <= high;
}

}  // namespace

bool IsCredentialKey(SettingKey key) {
  return key == SettingKey::kSmtpUserName || key == SettingKey::kSmtpPassword ||
         key == SettingKey::kSmtpDomainName;
}

const char* SettingSection(SettingKey key) { return Info(key).section; }
const char* SettingName(SettingKey key) { return Info(key).name; }

std::string SettingText(const LogSettings& settings, SettingKey key) {
  const KeyInfo& info = Info(key);
  switch (info.kind) {
    case Kind::kNumber: return std::to_string(settings.*info.number);
    // The uint8_t is promoted to int here, so the result is the digit text "1" or "0" and not a
    // raw character.
    case Kind::kFlag: return std::to_string(settings.*info.flag);
    case Kind::kText: return settings.*info.text;
  }
  return std::string();
}

LogSettings ReadSettingsFile(const std::string& path) {
  LogSettings settings;
  for (const KeyInfo& info : kKeys) {
    switch (info.kind) {
      case Kind::kNumber:
        // The number is stored unchecked. A file without LogOutputStyle gives 0 here, which
        // becomes 2 only in CheckSettingRanges.
        settings.*info.number = plat::GetProfileInt(info.section, info.name, info.missing, path);
        break;
      case Kind::kFlag:
        // Comparing with 1 keeps the member at exactly 0 or 1: a stored 2 or -1 reads as off.
        settings.*info.flag = plat::GetProfileInt(info.section, info.name, info.missing, path) == 1 ? 1 : 0;
        break;
      case Kind::kText:
        // Nothing is deciphered here, so the credentials come out in the form the file holds. The
        // cut applies to that stored text.
        settings.*info.text =
            CutBytes(plat::GetProfileString(info.section, info.name, "", path), kMaxSettingText);
        break;
    }
  }
  return settings;
}

// A value out of range goes back to its default and is not moved to the nearest limit: port 70000
// becomes 25, not 65535. Each check reads and writes one field only, so no result depends on
// another.
void CheckSettingRanges(LogSettings* s) {
  if (!InUnsignedRange(s->mailMaxRecords, 1, 999)) s->mailMaxRecords = 200;
  if (!InUnsignedRange(s->logHistoryMax, 1, 999)) s->logHistoryMax = 100;
  if (!InRange(s->smtpPort, 1, 65535)) s->smtpPort = 25;
  if (!InRange(s->authenticationMethod, 0, 1)) s->authenticationMethod = 0;
  if (!InRange(s->encryptionType, 0, 2)) s->encryptionType = 0;
  if (!InRange(s->outputColumn, 1, 2)) s->outputColumn = 1;
  if (!InRange(s->outputStyle, 1, 2)) s->outputStyle = 2;
}

// A reflect flag counts only beside the option it belongs to: reflectStyle needs style 1,
// reflectColumn needs column 2. Style 1 and column 2 with both flags on give 3; the defaults,
// style 2 and column 1, give 0 whatever the flags say. Values outside 1 and 2 also end at 0.
int ReportForm(const LogSettings& s) {
  const bool reflect_style = s.reflectStyle != 0;
  const bool reflect_column = s.reflectColumn != 0;
  if (s.outputStyle == 1 && s.outputColumn == 1 && reflect_style) return 2;
  if (s.outputStyle == 1 && s.outputColumn == 2) {
    if (reflect_style) return reflect_column ? 3 : 2;
    return reflect_column ? 1 : 0;
  }
  if (s.outputStyle == 2 && s.outputColumn == 2 && reflect_column) return 1;
  return 0;
}

}  // namespace jobledger

// Exports of the log and mail settings. Getters load the list and the settings and copy values
// out; setters take every value first, refuse the call when a text cannot be stored, and save
// only the keys they set.
#include <cstring>

#include "export_frame.h"
#include "mail_credentials.h"
#include "text_fields.h"

using jobledger::LoadSteps;
using jobledger::LogDeviceManager;
using jobledger::LogSettings;
using jobledger::RunWithManager;
using jobledger::SettingKey;
using jobledger::SettingKeySet;

namespace {

// Collects the listed keys into one set, marking each by its integer value; a key listed twice
// leaves the same single mark.
SettingKeySet Keys(std::initializer_list<SettingKey> keys) {
  SettingKeySet set;
  for (SettingKey key : keys) set.set(static_cast<int>(key));
  return set;
}

// A settings getter: copies values out of the loaded settings.
template <class Copy>
int32_t ReadSettings(Copy&& copy) {
  // The lambda returns 0 whatever the copy did, because a copy has no result of its own. A getter
  // called with a null out pointer therefore still ends in 0 once the settings are loaded.
  return RunWithManager<int32_t>(LoadSteps::kListSettings, -1, [&](LogDeviceManager& m) {
    copy(m.settings());
    return 0;
  });
}

// T is deduced from both arguments, so pointer and value must have exactly the same type or the
// call does not compile. Callers cast where the stored type differs from the out parameter's. A
// null pointer skips the value, which lets a caller ask for just some of them.
template <class T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

// A text of a setter: null reads as empty; false when the file could not hold it.
bool TakeText(const char* text, std::string* out) {
  // The out string is filled even when the text is then refused, so its content counts only after
  // a true result.
  out->assign(text != nullptr ? text : "");
  // The length limit is inclusive: a text of exactly kMaxSettingText bytes passes. One CR or LF
  // anywhere refuses the text, so "a\nb" gives false.
  return out->size() <= jobledger::kMaxSettingText && out->find_first_of("\r\n") == std::string::npos;
}

// A text of a MailAuthInfo field, up to its terminating zero (at most the field).
std::string FieldText(const char (&field)[kMailAuthTextSize]) {
  // strnlen stops at the field's end, so a field filled to the last byte without a zero yields
  // kMailAuthTextSize characters and nothing behind it is read.
  return std::string(field, strnlen(field, sizeof field));
}

// Shortens the text to leave room for the terminating zero, which the copy of size() + 1 bytes
// takes along from c_str(). This relies on CutBytes returning no more bytes than its limit.
void CopyField(const std::string& text, char (&field)[kMailAuthTextSize]) {
  const std::string cut = jobledger::CutBytes(text, sizeof field - 1);
  std::memcpy(field, cut.c_str(), cut.size() + 1);
}

// Out buffers of at least 257 bytes receive at most 256 characters.
void CopyText(const std::string& text, char* out) {
  if (out == nullptr) return;
  // A text of 300 bytes is cut to 256, and the zero goes to out[256]. That is why the buffer needs
  // 257 bytes; its size is not passed in and cannot be checked here.
  const size_t n = std::min<size_t>(text.size(), 256);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Keeps the low eight bits without reducing them to 0 or 1: 1 stays 1, 257 becomes 1, 256 becomes
// 0 and -1 becomes 255.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

// A null info is refused before a manager is asked for. Otherwise the whole struct is filled in
// one go from the loaded settings.
LEDGER_EXPORT int32_t Get_LogAuthInfo(MailAuthInfo* info) {
  if (info == nullptr) return -1;
  return ReadSettings([&](const LogSettings& s) {
    // Clearing happens inside the callback, so the caller's struct keeps its content until the
    // settings are there. It also zeroes the bytes behind each short text, which CopyField does
    // not touch.
    std::memset(info, 0, sizeof *info);
    info->authenticationType = s.authenticationMethod;
    CopyField(s.smtpServer, info->smtpServer);
    info->smtpPort = s.smtpPort;
    CopyField(s.smtpUserName, info->smtpUser);
    CopyField(s.smtpPassword, info->smtpPassword);
    CopyField(s.smtpDomainName, info->ntlmDomain);
    info->useNtlm = s.useNtlm;
    info->smtpEncryption = s.encryptionType;
    info->smtpCertificateCheck = s.useCertificate;
  });
}

// Works in two stages: all texts are taken into local strings and checked, and only then is the
// manager run to change and save. The outer guard encloses the first stage too, since building
// those strings can throw before RunWithManager is entered.
LEDGER_EXPORT int32_t Set_LogAuthInfo(const MailAuthInfo* info) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (info == nullptr) return -1;
    // A credential that its stored form cannot carry back (too long, or holding control
    // characters) would be lost at the next load: refused, nothing is stored.
    const std::string user = FieldText(info->smtpUser);
    const std::string password = FieldText(info->smtpPassword);
    const std::string domain = FieldText(info->ntlmDomain);
    // The list holds pointers, so the three strings are tested without being copied. One
    // unsuitable credential refuses the whole call, including the server and port.
    for (const std::string* credential : {&user, &password, &domain})
      if (!jobledger::IsStorableCredential(*credential)) return -1;
    std::string server;
    // Unlike the credentials, a server name that is too long is shortened instead of refused.
    // After the cut, a line end inside the name is what can still make TakeText fail.
    if (!TakeText(jobledger::CutBytes(FieldText(info->smtpServer), jobledger::kMaxSettingText).c_str(),
                  &server))
      return -1;
    return RunWithManager<int32_t>(LoadSteps::kListSettings, -1, [&](LogDeviceManager& m) {
      // The key set and the assignments below name the same nine settings. A field added to one
      // has to be added to the other, or the set no longer describes what was changed.
      m.ChangeSettings(Keys({SettingKey::kSmtpServer, SettingKey::kSmtpPort,
                             SettingKey::kAuthenticationMethod, SettingKey::kSmtpUserName,
                             SettingKey::kSmtpPassword, SettingKey::kSmtpDomainName,
                             SettingKey::kUseNtlm, SettingKey::kEncryptionType,
                             SettingKey::kUseCertificate}),
                       [&](LogSettings& s) {
                         s.smtpServer = server;
                         s.smtpPort = info->smtpPort;
                         s.authenticationMethod = info->authenticationType;
                         s.smtpUserName = user;
                         s.smtpPassword = password;
                         s.smtpDomainName = domain;
                         // Any non-zero value is stored as true, so 2 passed in here comes back
                         // from Get_LogAuthInfo as 1.
                         s.useNtlm = info->useNtlm != 0;
                         s.encryptionType = info->smtpEncryption;
                         s.useCertificate = info->smtpCertificateCheck != 0;
                       });
      return m.SaveListAndSettings();
    });
  });
}

// Each of the six pointers may be null on its own; the remaining values are still delivered.
LEDGER_EXPORT int32_t Get_LogColumnParams_Port(uint8_t* st, uint8_t* pc, uint8_t* crd,
                                               uint8_t* crc, uint8_t* jc, uint8_t* eh) {
  return ReadSettings([&](const LogSettings& s) {
    Put(st, s.outputSt);
    Put(pc, s.outputPc);
    Put(crd, s.outputCrd);
    Put(crc, s.outputCrc);
    Put(jc, s.outputJc);
    Put(eh, s.outputEh);
  });
}

// The parameters are plain integers with nothing to refuse, so there is no checking stage ahead of
// the manager as in the setters that take texts.
LEDGER_EXPORT int32_t Set_LogColumnParams_Port(int32_t st, int32_t pc, int32_t crd, int32_t crc,
                                               int32_t jc, int32_t eh) {
  return RunWithManager<int32_t>(LoadSteps::kListSettings, -1, [&](LogDeviceManager& m) {
    m.ChangeSettings(Keys({SettingKey::kOutputSt, SettingKey::kOutputPc, SettingKey::kOutputCrd,
                           SettingKey::kOutputCrc, SettingKey::kOutputJc, SettingKey::kOutputEh}),
                     [&](LogSettings& s) {
                       // Each flag is stored as its low byte, so the getter can return values
                       // other than 0 and 1: 3 passed in comes back as 3, and 256 as 0.
                       s.outputSt = LowByte(st);
                       s.outputPc = LowByte(pc);
                       s.outputCrd = LowByte(crd);
                       s.outputCrc = LowByte(crc);
                       s.outputJc = LowByte(jc);
                       s.outputEh = LowByte(eh);
                     });
    return m.SaveListAndSettings();
  });
}

// Calls RunWithManager directly instead of ReadSettings because the last value comes from the
// manager itself, and a ReadSettings copy sees just the LogSettings.
LEDGER_EXPORT int32_t Get_LogParams_FormatTab(uint8_t* reflect_style, uint8_t* reflect_column,
                                              int32_t* output_style, int32_t* output_column,
                                              uint8_t* user_items) {
  return RunWithManager<int32_t>(LoadSteps::kListSettings, -1, [&](LogDeviceManager& m) {
    const LogSettings& s = m.settings();
    Put(reflect_style, s.reflectStyle);
    Put(reflect_column, s.reflectColumn);
    Put(output_style, s.outputStyle);
    Put(output_column, s.outputColumn);
    // The cast gives the conditional's int the type uint8_t that Put needs to deduce one T.
    Put(user_items, static_cast<uint8_t>(m.usesUserLogItems() ? 1 : 0));
    return 0;
  });
}

// Returns three of the values Get_LogParams_FormatTab gives, but in another order: the output
// column comes first here and is the int32_t among them.
LEDGER_EXPORT int32_t Get_LogParams_Port(int32_t* output_column, uint8_t* reflect_style,
                                         uint8_t* reflect_column) {
  return ReadSettings([&](const LogSettings& s) {
    Put(output_column, s.outputColumn);
    Put(reflect_style, s.reflectStyle);
    Put(reflect_column, s.reflectColumn);
  });
}

// The four char buffers must hold 257 bytes each, or be null to be skipped. The mail record limit
// is not among the values; Get_LogSendMaxRecord returns it.
LEDGER_EXPORT int32_t Get_LogParams_SendTab(int32_t* smtp_port, char* mail_address_csv,
                                            char* smtp_server, char* from_address,
                                            uint8_t* network_log_csv, uint8_t* local_log_csv,
                                            uint8_t* network_list_csv, uint8_t* network_log_xml,
                                            uint8_t* local_log_xml, char* mail_address_xml) {
  return ReadSettings([&](const LogSettings& s) {
    Put(smtp_port, s.smtpPort);
    CopyText(s.mailAddressInCsv, mail_address_csv);
    CopyText(s.smtpServer, smtp_server);
    CopyText(s.fromAddress, from_address);
    Put(network_log_csv, s.sendNetworkLogCsv);
    Put(local_log_csv, s.sendLocalLogCsv);
    Put(network_list_csv, s.sendNetworkListCsv);
    Put(network_log_xml, s.sendNetworkLogXml);
    Put(local_log_xml, s.sendLocalLogXml);
    CopyText(s.mailAddressInXml, mail_address_xml);
  });
}

// Replaces all fifteen settings at once. A null text is stored as an empty one and does not mean
// "leave unchanged", so a caller that wants to keep a value has to read it first and pass it back.
LEDGER_EXPORT int32_t Set_LogParams_Port(int32_t output_style, const char* mail_address_csv,
                                         const char* smtp_server, int32_t smtp_port,
                                         const char* from_address, int32_t mail_max_records,
                                         int32_t network_log_csv, int32_t local_log_csv,
                                         int32_t network_list_csv, int32_t reflect_style,
                                         int32_t reflect_column, int32_t output_column,
                                         int32_t network_log_xml, int32_t local_log_xml,
                                         const char* mail_address_xml) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    std::string csv, server, from, xml;
    // The test stops at the first text that is refused, before the manager is run, so the numbers
    // and flags of that call are not stored either.
    if (!TakeText(mail_address_csv, &csv) || !TakeText(smtp_server, &server) ||
        !TakeText(from_address, &from) || !TakeText(mail_address_xml, &xml))
      return -1;
    // Ranges are not checked here: the next load corrects what is out of range.
    return RunWithManager<int32_t>(LoadSteps::kListSettings, -1, [&](LogDeviceManager& m) {
      // The server and port set here are the same two settings Set_LogAuthInfo writes, so the
      // later of the two calls decides their value.
      m.ChangeSettings(
          Keys({SettingKey::kLogOutputStyle, SettingKey::kMailAddressInCsv,
                SettingKey::kSmtpServer, SettingKey::kSmtpPort, SettingKey::kFromAddress,
                SettingKey::kMailMaxRecords, SettingKey::kSendNetworkLogCsv,
                SettingKey::kSendLocalLogCsv, SettingKey::kSendNetworkListCsv,
                SettingKey::kReflectLogStyle, SettingKey::kReflectLogColumn,
                SettingKey::kLogOutputColumn, SettingKey::kSendNetworkLogXml,
                SettingKey::kSendLocalLogXml, SettingKey::kMailAddressInXml}),
          [&](LogSettings& s) {
            s.outputStyle = output_style;
            s.mailAddressInCsv = csv;
            s.smtpServer = server;
            s.smtpPort = smtp_port;
            s.fromAddress = from;
            s.mailMaxRecords = mail_max_records;
            // The flags keep their low byte as it is, unlike the switches in Set_LogAuthInfo,
            // which are reduced to true or false.
            s.sendNetworkLogCsv = LowByte(network_log_csv);
            s.sendLocalLogCsv = LowByte(local_log_csv);
            s.sendNetworkListCsv = LowByte(network_list_csv);
            s.reflectStyle = LowByte(reflect_style);
            s.reflectColumn = LowByte(reflect_column);
            s.outputColumn = output_column;
            s.sendNetworkLogXml = LowByte(network_log_xml);
            s.sendLocalLogXml = LowByte(local_log_xml);
            s.mailAddressInXml = xml;
          });
      // Saves through SaveLogSettings, whereas the other two setters here use SaveListAndSettings;
      // its result becomes the result of the export.
      return m.SaveLogSettings();
    });
  });
}

// This getter and those below it go through a full ReadSettings for a single value. A caller that
// needs several is better served by one of the combined getters above.
LEDGER_EXPORT int32_t Get_LogSMTPServerPort(int32_t* port) {
  return ReadSettings([&](const LogSettings& s) { Put(port, s.smtpPort); });
}

LEDGER_EXPORT int32_t Get_LogSendMaxRecord(int32_t* records) {
  return ReadSettings([&](const LogSettings& s) { Put(records, s.mailMaxRecords); });
}

LEDGER_EXPORT int32_t Get_OutputLogStyle(int32_t* style) {
  return ReadSettings([&](const LogSettings& s) { Put(style, s.outputStyle); });
}

// Reports the flag for the CSV form; the XML flag is a separate setting, returned by
// Get_LogParams_SendTab. The cast is needed because char and uint8_t are different types to Put.
LEDGER_EXPORT int32_t Get_SendLocalDevicesLogReport(char* on) {
  return ReadSettings([&](const LogSettings& s) { Put(on, static_cast<char>(s.sendLocalLogCsv)); });
}

// Reads the list flag, not the log flag that Get_SendNetworkDevicesLogReport returns; the two
// settings are independent.
LEDGER_EXPORT int32_t Get_SendNetworkDevicesListReport(char* on) {
  return ReadSettings(
      [&](const LogSettings& s) { Put(on, static_cast<char>(s.sendNetworkListCsv)); });
}

LEDGER_EXPORT int32_t Get_SendNetworkDevicesLogReport(char* on) {
  return ReadSettings(
      [&](const LogSettings& s) { Put(on, static_cast<char>(s.sendNetworkLogCsv)); });
}

/*
 * Loads the run's settings from "server.ini" and repairs the file on the way: a checked key with
 * an unusable text gets its default written back, and that default is used. PrepareServerSettings
 * decides about the trace first, so that the later address checks can write to it, and then goes
 * through the keys. Many keys are read only for the write-back and their values dropped.
 * ReadAgentPort and ReadAddressSetting fall back to a default too, but leave the file as it is.
 */
#include "server_settings.h"

#include <arpa/inet.h>

#include <climits>
#include <cstdlib>

#include "serverini/tally_mail_auth.h"

namespace tally {

namespace {

constexpr int kDefaultAgentPort = 11562;
constexpr int kNotificationKinds = 15;

// Accepts an optional sign and one to nine digits, nothing else. The cap of nine keeps every
// accepted text inside a 32-bit int, so the atoi calls behind this test cannot overflow:
// "999999999" passes, "1234567890" does not.
bool IsDecimal(const std::string& text) {
  size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (start >= text.size()) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return text.size() - start <= 9;
}

// The stored form of a boolean key (ON/OFF written without quotes).
void WriteDefault(CServerIni* ini, int key, int entry, const std::string& text) {
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  switch (row.type) {
    case ServerIniValueType::kText: ini->WriteString(key, text, entry); break;
    // An empty default text for a number row is stored as 0.
    case ServerIniValueType::kNumber: ini->WriteInt(key, std::atoi(text.c_str()), entry); break;
    default: ini->WriteProfileValue(row.section, MakeServerIniKeyName(key, entry), text); break;
  }
}

// A dotted IPv4 address of the installation, else the default.
std::string ReadAddressSetting(CServerIni* ini, const char* key, const char* default_text,
                               ServerTrace* trace) {
  const std::string text = ini->ReadProfileValue("SERVER", key, default_text);
  in_addr parsed {};
  // inet_pton takes only the full dotted form, so a host name or "10.1" ends in the default. The
  // file keeps the rejected text; only the trace tells of it.
  if (inet_pton(AF_INET, text.c_str(), &parsed) == 1) return text;
  trace->Write("%s is no IPv4 address (%s); %s used", key, text.c_str(), default_text);
  return default_text;
}

}  // namespace

int ReadCheckedNumber(CServerIni* ini, int key, int entry, int default_value, int lowest,
                      int highest) {
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  const std::string text = ini->ReadProfileValue(row.section, MakeServerIniKeyName(key, entry), "");
  const int value = IsDecimal(text) ? std::atoi(text.c_str()) : 0;
  // With the port range 1 to 65535, "70000" is a number but too high and "abc" counts as 0, so
  // both are replaced by the default in the file and in the result.
  const bool usable = IsDecimal(text) && (value != 0 || lowest <= 0) && value >= lowest &&
                      value <= highest;
  if (usable) return value;
  ini->WriteInt(key, default_value, entry);
  return default_value;
}

std::string ReadCheckedText(CServerIni* ini, int key, int entry, const std::string& default_text,
                            bool* was_missing) {
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  bool present = false;
  const std::string text =
      ini->ReadProfileValue(row.section, MakeServerIniKeyName(key, entry), "", &present);
  // Reported before the default is written, because afterwards the file no longer shows that the
  // key was missing or empty.
  if (was_missing != nullptr) *was_missing = !present || text.empty();
  if (present && !text.empty()) return text;
  // A key that is present but empty is left alone when the default is empty too; a missing key is
  // written even with an empty default, so that it appears in the file.
  if (!present || text != default_text) WriteDefault(ini, key, entry, default_text);
  return default_text;
}

int ReadAgentPort(CServerIni* ini) {
  const ServerIniKeyRow& row = ServerIniKeyTable[kIniPortNumber];
  // Nothing is written back here, unlike in ReadCheckedNumber. A text that is no number becomes 0
  // and fails the range test below like any other bad port.
  const std::string text = ini->ReadProfileValue(row.section, row.name, "");
  const int value = IsDecimal(text) ? std::atoi(text.c_str()) : 0;
  return value >= 1 && value <= 65535 ? value : kDefaultAgentPort;
}

ServerSettings PrepareServerSettings(CServerIni* ini, const std::string& default_trace_path,
                                     const TallyPaths& paths, ServerTrace* trace) {
  // Trace switch: "Get Log" missing writes the switch off and the default trace path.
  bool present = false;
  const std::string get_log = ini->ReadProfileValue("SERVER", "Get Log", "", &present);
  // A missing switch leaves tracing off for this run; any text other than "OK" does so too, but
  // without a write.
  if (!present) {
    ini->WriteBool(kIniGetLog, false);
    ini->WriteString(kIniLogFile, default_trace_path);
  } else if (get_log == "OK") {
    std::string log_file = ini->ReadProfileValue("SERVER", "Log File", "");
    // An empty path, or one over 510 characters, leaves the trace off although the switch is on.
    if (!log_file.empty() && log_file.size() <= 510) {
      trace->Enable(log_file, &paths);
      trace->Write("tallyserver Service Start.");
    }
  }

  ServerSettings s;
  // The result is dropped on purpose: the call is there for its write-back, and ReadAgentPort
  // reads the port itself.
  ReadCheckedNumber(ini, kIniPortNumber, 0, kDefaultAgentPort, 1, 65535);
  s.discovery_port = ReadCheckedNumber(ini, kIniDiscoveryPort, 0, 11563, 1, 65535);
  s.name_resolution = ReadCheckedText(ini, kIniNameResolution, 0, "ON") != "OFF";
  s.thread_limit = ReadCheckedNumber(ini, kIniThreadLimit, 0, 15, 1, 50);
  s.broadcast_timeout = ReadCheckedNumber(ini, kIniBroadcastTimeout, 0, 5, 1, 180);
  ReadCheckedNumber(ini, kIniUnicastTimeout, 0, 3, 1, 180);
  // The only timeout here that may be 0; the others start at 1.
  s.connection_timeout = ReadCheckedNumber(ini, kIniConnectionTimeout, 0, 3, 0, 180);
  ReadCheckedText(ini, kIniNotification, 0, "ON");
  ReadCheckedText(ini, kIniNotificationAddress, 0, "");
  ReadCheckedText(ini, kIniSmtpServer, 0, "");
  ReadCheckedNumber(ini, kIniSmtpPort, 0, 25, 1, 65535);
  ReadCheckedText(ini, kIniSendResolved, 0, "ON");
  ReadCheckedText(ini, kIniIgnoreSleep, 0, "ON");
  ReadCheckedText(ini, kIniFlashAnimation, 0, "OFF");
  ReadCheckedText(ini, kIniFlashUrl, 0, "");
  for (int kind = 1; kind <= kNotificationKinds; ++kind) {
    ReadCheckedText(ini, kIniEnable, kind, "ON");
    // The bounds exclude no int, so only a text that IsDecimal rejects is replaced by 0.
    ReadCheckedNumber(ini, kIniDelayInterval, kind, 0, INT_MIN, INT_MAX);
    ReadCheckedText(ini, kIniSendOnce, kind, "ON");
  }
  // Credentials of an older version are kept under the installation's key from this read on.
  StoreOlderTallyCredentialsAgain(ini);
  s.broadcast_address = ReadAddressSetting(ini, kBroadcastAddressKey, kDefaultBroadcastAddress, trace);
  s.bind_address = ReadAddressSetting(ini, kBindAddressKey, kDefaultBindAddress, trace);
  return s;
}

}  // namespace tally

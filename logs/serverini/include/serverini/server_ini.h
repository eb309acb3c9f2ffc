// CServerIni: reader and writer of the tally server's settings file "tally\server.ini" in the
// user folder (sections "SERVER", "Notification" and "REPORT"). Every key of the file is one
// row of ServerIniKeyTable; callers name a key by its row and, for the three keys with 15
// entries, an entry number 1 to 15. The object keeps nothing but the path: every call is one
// profile read or write of one value, so each read sees the file as it is at that moment.
//
// The file carries the enciphered SMTP credentials: a file created here is readable and
// writable by its owner and group only (0660), never by everyone.
#pragma once

#include <cstdint>
#include <string>

enum class ServerIniValueType {
  kText = 0,    // stored in double quotes; read without them, at most 1023 characters
  kOnOff = 1,   // "ON" / "OFF"; true exactly for the stored text "ON"
  kOkNg = 2,    // "OK" / "NG"; true exactly for the stored text "OK"
  kNumber = 3,  // decimal text of a signed 32-bit value
};

// Rows of ServerIniKeyTable.
enum ServerIniKey : int {
  kIniVersion = 0,
  kIniGetLog,
  kIniLogFile,
  kIniPortNumber,
  kIniDiscoveryPort,
  kIniNameResolution,
  kIniThreadLimit,
  kIniBroadcastTimeout,
  kIniUnicastTimeout,
  kIniConnectionTimeout,
  kIniNotification,
  kIniNotificationAddress,
  kIniSmtpServer,
  kIniSmtpPort,
  kIniSmtpAuthType,
  kIniSmtpUserName,
  kIniSmtpPassword,
  kIniSmtpDomainName,
  kIniSmtpUseNtlm,
  kIniSmtpEncryptionType,
  kIniSmtpUseCertificate,
  kIniFromAddress,
  kIniSendResolved,
  kIniIgnoreSleep,
  kIniFlashAnimation,
  kIniFlashUrl,
  kIniEnable,
  kIniDelayInterval,
  kIniSendOnce,
  kIniReport,
  kIniReportFormat,
  kIniReportAddress,
  kServerIniKeyCount
};

struct ServerIniKeyRow {
  const char* section;
  const char* name;
  ServerIniValueType type;
  int entries;              // 1, or 15 for the keys "<name> 1" .. "<name> 15"
  const char* defaultText;  // the reader's default: text, "ON"/"OFF", "OK"/"NG" or a number
};

extern const ServerIniKeyRow ServerIniKeyTable[kServerIniKeyCount];

// The sender address written for a missing "From Email Address": the installation's own.
inline constexpr char kDefaultTallySenderAddress[] = "pelorin-tally@localhost";
// Longest text value read.
inline constexpr size_t kServerIniMaxText = 1023;

// The key name of a row: the table name, or for an entry above 0 the name, a blank and the
// entry number ("Enable 3"). Empty for a row outside the table.
std::string MakeServerIniKeyName(int key, int entry);

class CServerIni {
 public:
  explicit CServerIni(std::string path);
  virtual ~CServerIni() = default;

  const std::string& path() const { return path_; }

  // Each operation first checks the request: key inside the table, its type as the operation
  // needs, entry 0 for a single key or 1..15 for a 15-entry key. A request that fails the
  // check returns false and touches neither the file nor the output.
  bool WriteString(int key, const std::string& value, int entry = 0);
  bool WriteInt(int key, int32_t value, int entry = 0);
  bool WriteBool(int key, bool value, int entry = 0);
  // Text keys with one entry only. True; *out holds the value or the table default.
  bool ReadString(int key, std::string* out);
  bool ReadInt(int key, int32_t* out, int entry = 0);
  bool ReadBool(int key, bool* out, int entry = 0);

  // One value under its section and key name, as stored (quotes included for texts).
  bool WriteProfileValue(const char* section, const std::string& key_name, const std::string& text);
  // The stored value without enclosing quotes, at most kServerIniMaxText characters; def when
  // the file, section or key is missing. *present tells whether the key was there.
  std::string ReadProfileValue(const char* section, const std::string& key_name,
                               const std::string& def, bool* present = nullptr) const;

 private:
  bool Check(int key, int entry) const;

  std::string path_;
};

// "tally\server.ini" of the user folder (UserFolder::GetPath), as the console builds it.
std::string TallyServerIniPath();
// The same file as the settings store reaches it: relative to the current folder, which is
// the program folder of every program (the user folder lies inside it).
inline constexpr char kServerIniRelativePath[] = ".\\user\\tally\\server.ini";

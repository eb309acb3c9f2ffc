// CServerIni: the older subset of the tally server's settings file ".\user\tally\server.ini"
// (21 keys). Keys it does not know stay untouched: every access is one profile read or
// write of one key.
#pragma once
#include <string>

class CServerIni {
 public:
  enum Kind { kText, kFlagOkNg, kNumber, kFlagOnOff };
  enum Row {
    kVersion = 0, kGetLog, kLogFile, kPortNumber, kDiscoveryPort, kNameResolution,
    kThreadLimit, kBroadcastTimeout, kUnicastTimeout, kConnectionTimeout, kNotification,
    kNotificationMail, kSmtpServer, kSmtpPort, kResolvedMail, kIgnoreSleep, kFlashAnimation,
    kFlashUrl, kEnable, kDelayInterval, kSendOnce, kRowCount
  };

  CServerIni();
  virtual ~CServerIni();

  bool SetText(int row, const char* value, int index);
  bool SetNumber(int row, int value, int index);
  bool SetFlag(int row, bool value, int index);
  // *out = 1 exactly when the stored text is "ON" (ON/OFF rows) or "OK" (OK/NG rows).
  bool ReadFlag(int row, char* out, int index);

  const std::string& path() const { return path_; }

 private:
  bool Check(int row, Kind kind, int index) const;
  std::string KeyName(int row, int index) const;
  bool Write(int row, int index, const std::string& value);
  std::string path_;
};

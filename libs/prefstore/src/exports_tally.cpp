// The tally server settings written for callers outside the console.
#include "common/export_guard.h"
#include "prefstore/prefstore_api.h"
#include "serverini/server_ini.h"

// Flags arrive as integers, with any nonzero value meaning true. The last three parameters point
// to 15 entries each, one per kind; a null array means that its setting is not written at all.
PREFSTORE_API int SetServerIni(int32_t port, int32_t notification, const char* mail_address,
                               const char* smtp_server, int32_t smtp_port, int32_t resolved_mail,
                               int32_t ignore_sleep, int32_t animation, const char* animation_address,
                               const int32_t* enable15, const int32_t* delay15,
                               const int32_t* send_once15) {
  return common::GuardExport(-1, [&]() -> int {
    CServerIni ini(kServerIniRelativePath);
    // Maps a null text to an empty one, because constructing a std::string from a null pointer is
    // undefined.
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    ini.WriteInt(kIniPortNumber, port);
    ini.WriteBool(kIniNotification, notification != 0);
    ini.WriteString(kIniNotificationAddress, text(mail_address));
    ini.WriteString(kIniSmtpServer, text(smtp_server));
    ini.WriteInt(kIniSmtpPort, smtp_port);
    ini.WriteBool(kIniSendResolved, resolved_mail != 0);
    ini.WriteBool(kIniIgnoreSleep, ignore_sleep != 0);
    ini.WriteBool(kIniFlashAnimation, animation != 0);
    ini.WriteString(kIniFlashUrl, text(animation_address));
    // Kinds are numbered from 1 but the arrays start at 0, so kind 1 takes entry 0 and kind 15
    // takes entry 14.
    for (int kind = 1; kind <= 15; ++kind) {
      if (enable15 != nullptr) ini.WriteBool(kIniEnable, enable15[kind - 1] != 0, kind);
      if (delay15 != nullptr) ini.WriteInt(kIniDelayInterval, delay15[kind - 1], kind);
      if (send_once15 != nullptr) ini.WriteBool(kIniSendOnce, send_once15[kind - 1] != 0, kind);
    }
    return 0;
  });
}

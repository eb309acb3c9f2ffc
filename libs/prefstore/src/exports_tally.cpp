// The tally server settings written for callers outside the console.
#include "common/export_guard.h"
#include "prefstore/prefstore_api.h"
#include "server_ini.h"

PREFSTORE_API int SetServerIni(int32_t port, int32_t notification, const char* mail_address,
                               const char* smtp_server, int32_t smtp_port, int32_t resolved_mail,
                               int32_t ignore_sleep, int32_t animation, const char* animation_address,
                               const int32_t* enable15, const int32_t* delay15,
                               const int32_t* send_once15) {
  return common::GuardExport(-1, [&]() -> int {
    CServerIni ini;
    ini.SetNumber(CServerIni::kPortNumber, port, 0);
    ini.SetFlag(CServerIni::kNotification, notification != 0, 0);
    ini.SetText(CServerIni::kNotificationMail, mail_address, 0);
    ini.SetText(CServerIni::kSmtpServer, smtp_server, 0);
    ini.SetNumber(CServerIni::kSmtpPort, smtp_port, 0);
    ini.SetFlag(CServerIni::kResolvedMail, resolved_mail != 0, 0);
    ini.SetFlag(CServerIni::kIgnoreSleep, ignore_sleep != 0, 0);
    ini.SetFlag(CServerIni::kFlashAnimation, animation != 0, 0);
    ini.SetText(CServerIni::kFlashUrl, animation_address, 0);
    for (int kind = 1; kind <= 15; ++kind) {
      if (enable15 != nullptr) ini.SetFlag(CServerIni::kEnable, enable15[kind - 1] != 0, kind);
      if (delay15 != nullptr) ini.SetNumber(CServerIni::kDelayInterval, delay15[kind - 1], kind);
      if (send_once15 != nullptr) ini.SetFlag(CServerIni::kSendOnce, send_once15[kind - 1] != 0, kind);
    }
    return 0;
  });
}

// The mail server and report settings sent to the agents, built from "server.ini" (the
// credentials in their stored, enciphered form).
#pragma once

#include <string>

#include "server_context.h"

namespace tally {

// The longest settings text.
inline constexpr size_t kMaxSettingsText = 255;

// "[AUT]a[USER]b[PASS]c[DOM]d[USENTLM]e[ENC]f[CER]g[FRM]h" and "[REPRT]a[FORMAT]b[EMAILADDRESS]c"
// (missing keys get their defaults written first).
std::string BuildSmtpSecurityText(CServerIni* ini);
std::string BuildReportText(CServerIni* ini);

// Build the text and send SetSmtpSecurity / SetReport; a text over 255 characters is refused
// with a trace and sent to nobody.
void SendSmtpSecuritySettings(ServerContext* ctx);
void SendReportSettings(ServerContext* ctx);

}  // namespace tally

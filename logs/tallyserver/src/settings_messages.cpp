/*
 * Builds the two tagged settings texts from "server.ini" and sends each to the agents as the
 * payload of one command. Both builders read through ReadCheckedText, so building a text also
 * fills missing keys in the file. SendText is the common way out and holds the length limit.
 */
#include "settings_messages.h"

#include "agent_dispatch.h"
#include "serverini/tally_mail_auth.h"

namespace tally {

namespace {

void SendText(ServerContext* ctx, AgentCommandKind kind, const std::string& text, const char* what) {
  // The limit covers the whole text, tags included. The trace gets the length and not the text,
  // which can carry the mail credentials.
  if (text.size() > kMaxSettingsText) {
    ctx->trace.Write("%s of %zu characters refused (at most %zu)", what, text.size(), kMaxSettingsText);
    return;
  }
  AgentCommand command;
  command.kind = kind;
  command.payload = text;
  SendAgentCommand(ctx, command);
}

}  // namespace

std::string BuildSmtpSecurityText(CServerIni* ini) {
  const std::string auth = ReadCheckedText(ini, kIniSmtpAuthType, 0, "0");
  // The file keeps them under the installation's key; the agents read the protocol's form.
  ReadCheckedText(ini, kIniSmtpUserName, 0, "");
  ReadCheckedText(ini, kIniSmtpPassword, 0, "");
  // Fetched after the two reads above, so that both keys already have their defaults in the file.
  const std::string user = TallyCredentialForAgents(ini, kIniSmtpUserName);
  const std::string password = TallyCredentialForAgents(ini, kIniSmtpPassword);
  const std::string domain = ReadCheckedText(ini, kIniSmtpDomainName, 0, "");
  bool ntlm_missing = false;
  // The default "0" is returned and written, so only the flag tells that the key was missing. A
  // first run then sends "[USENTLM][ENC]", and the next one, finding the stored "0", sends
  // "[USENTLM]0[ENC]".
  const std::string ntlm = ReadCheckedText(ini, kIniSmtpUseNtlm, 0, "0", &ntlm_missing);
  const std::string encryption = ReadCheckedText(ini, kIniSmtpEncryptionType, 0, "0");
  const std::string certificate = ReadCheckedText(ini, kIniSmtpUseCertificate, 0, "1");
  const std::string from = ReadCheckedText(ini, kIniFromAddress, 0, kDefaultTallySenderAddress);
  // A "SMTP UseNTML" that had to be defaulted goes out as an empty value.
  return "[AUT]" + auth + "[USER]" + user + "[PASS]" + password + "[DOM]" + domain + "[USENTLM]" +
         (ntlm_missing ? std::string() : ntlm) + "[ENC]" + encryption + "[CER]" + certificate +
         "[FRM]" + from;
}

// With all three keys missing the text is "[REPRT]OFF[FORMAT]CSV[EMAILADDRESS]".
std::string BuildReportText(CServerIni* ini) {
  return "[REPRT]" + ReadCheckedText(ini, kIniReport, 0, "OFF") + "[FORMAT]" +
         ReadCheckedText(ini, kIniReportFormat, 0, "CSV") + "[EMAILADDRESS]" +
         ReadCheckedText(ini, kIniReportAddress, 0, "");
}

void SendSmtpSecuritySettings(ServerContext* ctx) {
  ctx->trace.Write("SendSmtpSecurity Start.");
  SendText(ctx, AgentCommandKind::kSetSmtpSecurity, BuildSmtpSecurityText(&ctx->ini), "SMTP security settings");
  ctx->trace.Write("SendSmtpSecurity End.");
}

void SendReportSettings(ServerContext* ctx) {
  ctx->trace.Write("SendE-mailReport Start.");
  SendText(ctx, AgentCommandKind::kSetReport, BuildReportText(&ctx->ini), "Report settings");
  ctx->trace.Write("SendE-mailReport End.");
}

}  // namespace tally

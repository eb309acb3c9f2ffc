// The console's SMTP settings of the tally server: moves the SMTP part of a MailAuthInfo
// record into "tally\server.ini" and back, the user name and password enciphered under the
// installation's key (common/credential_cipher.h). A value still in the older form is read
// once and stored again in the current form.
#pragma once

#include <string>

#include "common/mail_auth_info.h"

class CServerIni;

// A stored user name or password (key kIniSmtpUserName or kIniSmtpPassword) in the form the
// agent protocol carries it: enciphered under its key text alone, which the agents know
// (common/credential_cipher.h). Empty when nothing is stored or it cannot be deciphered. A value
// still in the older form is stored again under the installation's key at this first read.
std::string TallyCredentialForAgents(CServerIni* ini, int key);

// Stores a user name or password still in the older form again under the installation's key
// (the tally server does so at every start, as it reads its settings); one that cannot be
// enciphered stays as it is.
void StoreOlderTallyCredentialsAgain(CServerIni* ini);

// Writes keys 14 to 20 ("SMTP AuthType" .. "SMTP UseCertificate") of the file at the path from
// the record: the user name and password enciphered, the domain in plain text. false, nothing
// written, when the user name or password cannot be enciphered (the stored values stay);
// false too when a key cannot be written.
bool StoreTallyMailAuth(const std::string& ini_path, const MailAuthInfo& info);
// Reads keys 14 to 20 into the record's fields; the other fields are not touched. A user name
// or password that cannot be deciphered leaves its field as it was.
void LoadTallyMailAuth(const std::string& ini_path, MailAuthInfo* info);

// The console's SMTP settings of the tally server: moves the SMTP part of a MailAuthInfo
// record into "tally\server.ini" and back, the user name and password enciphered (AES-128 in
// ECB mode through cipherkit, as lower-case hexadecimal text). The key texts are installation
// settings (common/credential_keys.h), the same for every component that reads these keys.
#pragma once

#include <string>

#include "common/mail_auth_info.h"

// The cipher text of the plain text (zero-padded to whole 16-byte blocks; an empty text gives
// no block) as two lower-case hexadecimal digits per byte. Empty when cipherkit or its export
// is missing or refuses. Only the first 255 bytes of the plain text are used, as the record's
// fields hold them.
std::string EncryptToHex(const std::string& plain, const std::string& key_text);

// The plain text of hexadecimal cipher text: whole digit pairs only (a trailing odd digit is
// ignored), at most 256 bytes, the text ending at its first zero byte. *decrypted is false,
// and nothing is returned, when cipherkit or its export is missing or a pair is no hex.
std::string DecryptFromHex(const std::string& hex, const std::string& key_text, bool* decrypted);

// Writes keys 14 to 20 ("SMTP AuthType" .. "SMTP UseCertificate") of the file at the path from
// the record: the user name and password enciphered, the domain in plain text.
void StoreTallyMailAuth(const std::string& ini_path, const MailAuthInfo& info);
// Reads keys 14 to 20 into the record's fields; the other fields are not touched. A user name
// or password that cannot be deciphered leaves its field as it was.
void LoadTallyMailAuth(const std::string& ini_path, MailAuthInfo* info);

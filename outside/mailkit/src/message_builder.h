// The message that goes out: RFC 5322 headers and a MIME body, every line ended by CR LF.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace mailkit {

// One mail as the exports receive it. Texts are in the ANSI code page, except `content`,
// whose bytes are sent unchanged when they are attached.
struct OutgoingMail {
  std::string sender;           // empty: the null reverse path, no From header
  std::string recipient;
  std::string subject;
  std::string mailer;           // X-Mailer; empty: no such header
  std::string content;          // the attachment's bytes, or the text body
  std::string attachment_name;  // the attachment's file name; empty: `content` is the body
};

// MAILKIT_OK, or MAILKIT_E_ARGUMENT when a field cannot go into a message: no recipient, a
// CR or LF (or another control character) in an address, the subject, the mailer text or
// the attachment name, or an attachment argument that names no file (it ends in a
// separator). `attachment_argument` is the caller's text; the file name is its last part.
int PrepareMail(const char* sender, const char* recipient, const char* subject,
                const char* mailer, const char* attachment_argument, std::string content,
                OutgoingMail& mail);

// The whole message. `unique` makes the Message-ID and the MIME boundary unique (random
// hexadecimal digits); `now` dates it.
std::string BuildMessage(const OutgoingMail& mail, std::time_t now, std::string_view unique);

// 24 random hexadecimal digits.
std::string RandomToken();

}  // namespace mailkit

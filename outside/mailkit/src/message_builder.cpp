/*
 * Turns the raw arguments of one mail into a checked OutgoingMail, then into the complete message
 * text. PrepareMail comes first and refuses fields that would break a header; BuildMessage doesn't
 * test them again and relies on that. The subject, mailer text, attachment name and text body stay
 * in the ANSI code page until the message is written, and become UTF-8 there. The helpers append
 * to one string, so the order of the calls is the order on the wire.
 */
#include "message_builder.h"

#include "mail_text.h"
#include "mailkit/mailkit.h"

#include <cstdio>
#include <random>

namespace mailkit {
namespace {

std::string TextOf(const char* text) { return text == nullptr ? std::string() : text; }

// "Tue, 05 Mar 2024 14:07:09 +0100", with English names whatever the locale.
std::string DateHeader(std::time_t now) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&now, &local);
  const long offset_minutes = local.tm_gmtoff / 60;
  // The sign is split off first because / and % on a negative offset would give negative parts.
  // With tm_gmtoff = -12600 the offset is -210 minutes, the magnitude 210, and the zone prints as
  // "-0330".
  const long magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset_minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

std::string MessageIdDomain(const std::string& sender) {
  // Searches from the end because a quoted local part may itself hold an '@'. An empty sender or
  // one that ends in '@' has no domain and gets the fallback.
  const std::size_t at = sender.rfind('@');
  if (at == std::string::npos || at + 1 >= sender.size()) return "mailkit.invalid";
  const std::string domain = sender.substr(at + 1);
  // Only what a message id's right side can hold.
  for (char c : domain) {
    const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!fits) return "mailkit.invalid";
  }
  return domain;
}

void AddHeader(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += ": ";
  out += value;
  out += "\r\n";
}

void AddEncodedHeader(std::string& out, const char* name, const std::string& ansi_text) {
  const std::string name_text = name;
  // The 2 counts the ": " that AddHeader writes, so "Subject" passes 9 and the first line is
  // folded at the right place.
  AddHeader(out, name, HeaderValue(AnsiToUtf8(ansi_text), name_text.size() + 2));
}

// A text body: UTF-8 with CR LF line ends, plain when it can be, else base64.
void AddTextBody(std::string& out, const std::string& ansi_text) {
  // Line ends are normalised before the test below, since FitsSevenBit expects CR LF text.
  const std::string text = WithCrLf(AnsiToUtf8(ansi_text));
  AddHeader(out, "Content-Type", "text/plain; charset=UTF-8");
  if (FitsSevenBit(text)) {
    AddHeader(out, "Content-Transfer-Encoding", "7bit");
    out += "\r\n";
    out += text;
    // Closes an unfinished last line; an empty body stays empty.
    if (!text.empty() && !std::string_view(text).ends_with("\r\n")) out += "\r\n";
  } else {
    AddHeader(out, "Content-Transfer-Encoding", "base64");
    out += "\r\n";
    out += Base64Lines(text);
  }
}

void AddAttachment(std::string& out, const OutgoingMail& mail, const std::string& boundary) {
  const std::string name = AnsiToUtf8(mail.attachment_name);
  AddHeader(out, "Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
  // The blank line ends the message headers, and "--" plus the boundary opens the single part.
  // Base64 has no '-' in its alphabet, so no content line can be taken for a delimiter.
  out += "\r\nThis is a message in MIME format.\r\n\r\n--" + boundary + "\r\n";
  AddHeader(out, "Content-Type", "application/octet-stream; " + NameParameter(name));
  AddHeader(out, "Content-Transfer-Encoding", "base64");
  AddHeader(out, "Content-Disposition", "attachment; " + FileNameParameter(name));
  out += "\r\n";
  out += Base64Lines(mail.content);
  // The trailing "--" marks the end of the multipart body.
  out += "--" + boundary + "--\r\n";
}

}  // namespace

int PrepareMail(const char* sender, const char* recipient, const char* subject,
                const char* mailer, const char* attachment_argument, std::string content,
                OutgoingMail& mail) {
  mail.sender = TextOf(sender);
  mail.recipient = TextOf(recipient);
  mail.subject = TextOf(subject);
  mail.mailer = TextOf(mailer);
  const std::string attachment = TextOf(attachment_argument);
  // An empty sender passes, an empty recipient does not. Addresses may hold no control character
  // at all, while the other texts are refused only for CR or LF, so a TAB in a subject gets
  // through. On a refusal `mail` is already partly filled.
  if (mail.recipient.empty() || HasControlCharacter(mail.recipient) ||
      HasControlCharacter(mail.sender) || HasLineBreak(mail.subject) ||
      HasLineBreak(mail.mailer) || HasLineBreak(attachment)) {
    return MAILKIT_E_ARGUMENT;
  }
  if (!attachment.empty()) {
    mail.attachment_name = std::string(LastPathPart(attachment));
    // "out/" leaves an empty name. It must fail here, because BuildMessage reads an empty name as
    // "no attachment" and would send the content as a text body.
    if (mail.attachment_name.empty()) return MAILKIT_E_ARGUMENT;
  }
  mail.content = std::move(content);
  return MAILKIT_OK;
}

std::string BuildMessage(const OutgoingMail& mail, std::time_t now, std::string_view unique) {
  std::string out;
  // Only a capacity estimate: base64 growth, line ends and room for headers. 5700 bytes reserve
  // 7600 + 150 + 1024 = 8774; a low guess costs a reallocation, nothing else.
  out.reserve(mail.content.size() * 4 / 3 + mail.content.size() / 38 + 1024);
  AddHeader(out, "Date", DateHeader(now));
  if (!mail.sender.empty()) AddHeader(out, "From", mail.sender);
  AddHeader(out, "To", mail.recipient);
  AddEncodedHeader(out, "Subject", mail.subject);
  AddHeader(out, "Message-ID",
            "<" + std::string(unique) + "." + std::to_string(now) + "@" +
                MessageIdDomain(mail.sender) + ">");
  if (!mail.mailer.empty()) AddEncodedHeader(out, "X-Mailer", mail.mailer);
  AddHeader(out, "MIME-Version", "1.0");
  if (mail.attachment_name.empty()) {
    AddTextBody(out, mail.content);
  } else {
    AddAttachment(out, mail, "=_mailkit_" + std::string(unique));
  }
  return out;
}

std::string RandomToken() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string token;
  // The mask keeps the low four bits, an index from 0 to 15, so 24 digits carry 96 bits.
  for (int i = 0; i < 24; ++i) token += kHex[source() & 15];
  return token;
}

}  // namespace mailkit

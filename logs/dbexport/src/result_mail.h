// SendResultMail: mails one script written by this run, as the attachment of a mail whose
// subject names the kind of devices the log is about.
#pragma once

#include <string>

#include "export_options.h"
#include "mail_library.h"

namespace sqlexport {

enum class MailOutcome { kSent, kServerCheckFailed, kNothingToSend, kNotSent };

// Message catalog ids of the subject: by the entry's device type and edition, followed by
// the text of kSubjectEndId.
const char* SubjectId(int device_type, bool product);
inline constexpr char kSubjectEndId[] = "MES000070062";
std::string MailSubject(int device_type, bool product, int language);

// The script with every line feed as CR LF (a CR LF stays one line end).
std::string MailBodyOf(const std::string& script);

// The server text for a call without a port argument: the server with ":port" after it,
// unless it carries a port already ("[v6]:port" for an IPv6 address).
std::string ServerWithPort(const std::string& server, int port);

// library: bound for the options' mail mode. output_name: the script as the template names it.
MailOutcome SendResultMail(const ExportOptions& options, const MailLibrary& library,
                           const std::string& output_name, int device_type);

}  // namespace sqlexport

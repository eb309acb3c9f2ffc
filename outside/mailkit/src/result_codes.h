// libcurl's result of an SMTP or POP transfer, with how far it got, as mailkit's code.
#pragma once

#include "command_trace.h"

#include <curl/curl.h>

namespace mailkit {

int SmtpResult(CURLcode code, const CommandTrace& trace);
// `apop_asked`: the caller asked for APOP, so a login that never started means the server
// does not offer it.
int PopResult(CURLcode code, const CommandTrace& trace, bool apop_asked);

}  // namespace mailkit

// " -no": the notification and mail settings as the console's local-devices dialog passes
// them, a fixed-width text read field by field. Each setting is written to "server.ini" as its
// field is read; then the agents get SetAll, SetNotification (when the text has its block),
// the mail server and report settings, the new server port and a refresh.
#pragma once

#include <string>

#include "server_context.h"

namespace tally {

// Longest notification address and SMTP server texts.
inline constexpr int kMaxNotificationText = 4096;

// text: the command line after " -no". False on a format error (traced; the settings written
// before it stay written, and the run ends without saving the agent list).
bool RunNotificationCommand(ServerContext* ctx, const std::string& text);

}  // namespace tally

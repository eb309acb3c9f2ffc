// POP before SMTP: one login to the POP server (USER/PASS, or APOP), then QUIT, so that the
// SMTP server takes mail from this client afterwards.
#pragma once

#include "server_settings.h"

namespace mailkit {

// MAILKIT_OK, or a code of the POP range (512..515), MAILKIT_E_TLS or
// MAILKIT_E_CERTIFICATE.
int LogInToPopServer(const ServerSettings& settings);

}  // namespace mailkit

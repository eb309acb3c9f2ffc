/*
 * Maps a libcurl result to a mailkit code in stages: success, then causes that mean the same for
 * both protocols, then causes specific to SMTP or POP. What libcurl's code leaves open is settled
 * by the command trace, which tells how far the dialogue got.
 */
#include "result_codes.h"

#include "mailkit/mailkit.h"

namespace mailkit {
namespace {

// A result that does not depend on the protocol; 0 when the code is not one of them.
int CommonResult(CURLcode code) {
  switch (code) {
    case CURLE_OUT_OF_MEMORY:
      return MAILKIT_E_INTERNAL;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_FUNCTION_ARGUMENT:
      return MAILKIT_E_ARGUMENT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return MAILKIT_E_CERTIFICATE;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
      return MAILKIT_E_TLS;
    default:
      // Zero lets the callers' `if` fall through to their own switch, so no case above may return
      // a code equal to 0.
      return 0;
  }
}

}  // namespace

int SmtpResult(CURLcode code, const CommandTrace& trace) {
  if (code == CURLE_OK) return MAILKIT_OK;
  if (const int common = CommonResult(code)) return common;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return MAILKIT_E_SMTP_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return MAILKIT_E_SMTP_TIMEOUT;
    case CURLE_LOGIN_DENIED:
      // libcurl gives up without a word when no offered mechanism is one it may use.
      return trace.login_sent() ? MAILKIT_E_SMTP_AUTH : MAILKIT_E_SMTP_AUTH_UNSUPPORTED;
    default:
      break;
  }
  // The code alone does not name the failed step, so the last command sent does: a failure after
  // kRecipient becomes MAILKIT_E_RECIPIENT_REFUSED.
  switch (trace.last()) {
    case Command::kNone:  // no greeting, or a greeting that refused service
      return MAILKIT_E_SMTP_CONNECT;
    case Command::kLogin:
      return MAILKIT_E_SMTP_AUTH;
    case Command::kMail:
      return MAILKIT_E_SENDER_REFUSED;
    case Command::kRecipient:
      return MAILKIT_E_RECIPIENT_REFUSED;
    case Command::kData:
      return MAILKIT_E_MESSAGE_REFUSED;
    default:
      return MAILKIT_E_SMTP_PROTOCOL;
  }
}

int PopResult(CURLcode code, const CommandTrace& trace, bool apop_asked) {
  if (code == CURLE_OK) return MAILKIT_OK;
  if (const int common = CommonResult(code)) return common;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return MAILKIT_E_POP_CONNECT;
    case CURLE_LOGIN_DENIED:
      // Both conditions are needed: once a login was sent, the server has refused the credentials,
      // even if APOP was asked for.
      if (!trace.login_sent() && apop_asked) return MAILKIT_E_POP_APOP_UNSUPPORTED;
      return MAILKIT_E_POP_LOGIN;
    default:
      // An answer from the server shows that the connection stood, so the fault lies in the
      // dialogue; without one it counts as a failed connection.
      return trace.answered() ? MAILKIT_E_POP_PROTOCOL : MAILKIT_E_POP_CONNECT;
  }
}

}  // namespace mailkit

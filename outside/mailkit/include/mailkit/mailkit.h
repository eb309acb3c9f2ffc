/* mailkit.so: mail sending over SMTP (with SMTP AUTH, POP before SMTP and TLS) and a mail
 * server check. Callers load it by name ("mailkit.dll") and bind each export by name with the
 * pointer types below. outside/mailkit/README.md says what every argument means.
 *
 * Texts are NUL-terminated 8-bit strings in the ANSI code page; a null text counts as empty.
 * Every export answers 0 on success and one of the codes below on failure. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define MAILKIT_OK 0
#define MAILKIT_E_ARGUMENT 1               /* an argument was refused; nothing was sent */
#define MAILKIT_E_INTERNAL 2               /* out of memory or an internal failure */
#define MAILKIT_E_NOT_OPEN 3               /* SendMailSingle without an open connection */
#define MAILKIT_E_TLS 80                   /* TLS could not be set up (also STARTTLS not offered) */
#define MAILKIT_E_CERTIFICATE 81           /* the server's certificate was refused */
#define MAILKIT_E_SMTP_CONNECT 256         /* SMTP server not reached, or it refused service */
#define MAILKIT_E_SMTP_AUTH 257            /* SMTP AUTH refused the user, password or domain */
#define MAILKIT_E_SMTP_AUTH_UNSUPPORTED 258 /* the server offers no AUTH mechanism we may use */
#define MAILKIT_E_SMTP_TIMEOUT 259         /* the SMTP server did not answer in time */
#define MAILKIT_E_SMTP_PROTOCOL 260        /* an unexpected SMTP answer, or the connection broke */
#define MAILKIT_E_POP_CONNECT 512          /* POP server not reached, or not in time */
#define MAILKIT_E_POP_LOGIN 513            /* POP login refused */
#define MAILKIT_E_POP_APOP_UNSUPPORTED 514 /* APOP asked for, the server does not offer it */
#define MAILKIT_E_POP_PROTOCOL 515         /* an unexpected POP answer */
#define MAILKIT_E_SENDER_REFUSED 768       /* MAIL FROM refused (also: POP login needed first) */
#define MAILKIT_E_RECIPIENT_REFUSED 769    /* RCPT TO refused */
#define MAILKIT_E_MESSAGE_REFUSED 770      /* the message itself (DATA) refused */

/* Authentication methods. */
#define MAILKIT_AUTH_NONE 0
#define MAILKIT_AUTH_SMTP 1
#define MAILKIT_AUTH_POP_BEFORE_SMTP 2

/* Encryption types (SMTP and POP alike). */
#define MAILKIT_ENCRYPTION_NONE 0
#define MAILKIT_ENCRYPTION_TLS 1      /* TLS from the first byte (SMTPS, POP3S) */
#define MAILKIT_ENCRYPTION_STARTTLS 2 /* STARTTLS (POP: STLS), required */

/* The environment variable naming a PEM file of CA certificates that are trusted besides
 * the system store. */
#define MAILKIT_CA_FILE_VARIABLE "PELORIN_MAIL_CA_FILE"

/* The installation's setting (a DWORD of the product key in the machine hive) that lets a
 * login (SMTP AUTH, the POP login) go over a connection without TLS: 1 allows it. Without
 * it a plain connection that carries a login requires STARTTLS (STLS) and fails with 80
 * when the server does not offer it; a plain connection without a login takes STARTTLS
 * when offered. */
#define MAILKIT_PLAIN_LOGIN_SETTING "Mail Login Without TLS"

typedef int (*MailkitWinsockStartFn)(void);
typedef int (*MailkitWinsockCloseFn)(void);

typedef int (*MailkitCheckMailServerFn)(const char* server, int timeout);

typedef int (*MailkitCheckMailServerExFn)(
    const char* server, int port, int timeout, int authMethod, int ntlmFlag,
    const char* ntlmDomain, const char* user, const char* password, const char* popServer,
    int popPort, int apopFlag, int smtpEncryption, int smtpCertificateCheck,
    int popEncryption, int popCertificateCheck);

typedef int (*MailkitSendMailExFn)(
    const char* content, const char* subject, const char* recipient, int language,
    const char* server, int port, int timeout, const char* sender, const char* attachment,
    int contentSize, int authMethod, int ntlmFlag, const char* ntlmDomain, const char* user,
    const char* password, const char* popServer, int popPort, int apopFlag,
    int smtpEncryption, int smtpCertificateCheck, int popEncryption, int popCertificateCheck,
    const char* mailer);

typedef int (*MailkitSendAttachedMailFn)(
    const char* content, const char* subject, const char* recipient, int language,
    const char* server, int timeout, const char* sender, const char* attachment,
    int contentSize);

typedef int (*MailkitOpenSMTPConnectionFn)(
    const char* server, int port, int timeout, const char* sender, int authMethod,
    int ntlmFlag, const char* ntlmDomain, const char* user, const char* password,
    const char* popServer, int popPort, int apopFlag, int smtpEncryption,
    int smtpCertificateCheck, int popEncryption, int popCertificateCheck);

typedef int (*MailkitSendMailSingleFn)(
    const char* content, const char* subject, const char* recipient, int language,
    const char* attachment, int contentSize, const char* mailer);

typedef int (*MailkitCloseSMTPConnectionFn)(void);

#ifdef __cplusplus
}
#endif

// MailAuthInfo: the 1828-byte mail server record that the console exchanges with the print log
// manager, the tally server and the notification manager (their Get_/Set_ exports of the mail
// settings). Little-endian, texts zero-terminated 8-bit texts in fixed fields. A library that
// keeps only the SMTP part writes zeros into the POP fields and ignores them when it stores.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kMailAuthTextSize = 256;

#pragma pack(push, 1)
struct MailAuthInfo {
  int32_t authenticationType;           //    0: 0 none, 1 SMTP-AUTH, 2 POP before SMTP
  char smtpServer[kMailAuthTextSize];   //    4
  int32_t smtpPort;                     //  260
  char smtpUser[kMailAuthTextSize];     //  264: plain text
  char smtpPassword[kMailAuthTextSize]; //  520: plain text
  char ntlmDomain[kMailAuthTextSize];   //  776: plain text
  int32_t useNtlm;                      // 1032: 0 or 1
  char popServer[kMailAuthTextSize];    // 1036
  char popUser[kMailAuthTextSize];      // 1292
  char popPassword[kMailAuthTextSize];  // 1548
  int32_t popPort;                      // 1804
  int32_t useApop;                      // 1808
  int32_t smtpEncryption;               // 1812: 0 none, 1 SSL, 2 TLS
  int32_t smtpCertificateCheck;         // 1816: 0 or 1
  int32_t popEncryption;                // 1820
  int32_t popCertificateCheck;          // 1824
};
#pragma pack(pop)

static_assert(sizeof(MailAuthInfo) == 1828);
static_assert(offsetof(MailAuthInfo, smtpServer) == 4);
static_assert(offsetof(MailAuthInfo, smtpPort) == 260);
static_assert(offsetof(MailAuthInfo, smtpUser) == 264);
static_assert(offsetof(MailAuthInfo, smtpPassword) == 520);
static_assert(offsetof(MailAuthInfo, ntlmDomain) == 776);
static_assert(offsetof(MailAuthInfo, useNtlm) == 1032);
static_assert(offsetof(MailAuthInfo, popServer) == 1036);
static_assert(offsetof(MailAuthInfo, popUser) == 1292);
static_assert(offsetof(MailAuthInfo, popPassword) == 1548);
static_assert(offsetof(MailAuthInfo, popPort) == 1804);
static_assert(offsetof(MailAuthInfo, useApop) == 1808);
static_assert(offsetof(MailAuthInfo, smtpEncryption) == 1812);
static_assert(offsetof(MailAuthInfo, smtpCertificateCheck) == 1816);
static_assert(offsetof(MailAuthInfo, popEncryption) == 1820);
static_assert(offsetof(MailAuthInfo, popCertificateCheck) == 1824);

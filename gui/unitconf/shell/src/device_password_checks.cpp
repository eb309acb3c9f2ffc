/*
 * Looks for one password that a device, or a whole list of devices, accepts. Each round takes a
 * password, first the empty one and then one from the caller's prompt, and tries it on the
 * addresses the record holds. A refusal leads to the next round, a negative result ends the check
 * with a message. AddressTries counts the tries left for each address family, and the test that
 * gets an answer reports its family through use_ipx. The checks return 1 to go on and 0 to stop.
 */
#include "unitconf/shell/device_password_checks.h"

#include <string.h>

#include <algorithm>

#include "platform/text.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/password_check.h"
#include "unitconf/shell/shell_services.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// Attempts run from 0 to 3: one silent try with the empty password, then up to three prompts.
constexpr int kLastAttempt = 3;

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// clear() alone would leave the characters in the buffer, and a plain memset could be optimised
// away. The bytes are overwritten first because clear() sets the size to 0.
void Wipe(std::string* text) {
  if (!text->empty()) explicit_bzero(text->data(), text->size());
  text->clear();
}

// The password of an attempt: empty for attempt 0, else typed. false on Cancel.
bool PasswordOfAttempt(int attempt, bool several, const PasswordPrompt& prompt, std::string* password) {
  Wipe(password);
  if (attempt == 0) return true;
  // The retry flag is false for attempt 1 and true for attempts 2 and 3, which follow a refusal.
  return prompt(attempt >= 2, several, password) == winkit::IDOK;
}

int TestKind1(const std::string& id, const DeviceRecord& record, const std::string& password,
              AddressTries* tries, int32_t* use_ipx) {
  const std::string ipv4 = Text(record.ipAddress, sizeof record.ipAddress);
  const std::string ipx = Text(record.ipxAddress, sizeof record.ipxAddress);
  // Only silence uses up a try. With 2 tries each, a silent device is asked over IPv4, IPX, IPv4,
  // IPX, and then the result is kPasswordNoAnswer.
  while (tries->ipv4 > 0 || tries->ipx > 0) {
    if (tries->ipv4 > 0) {
      const int result = CheckDevicePassword(ipv4, kPasswordCheckIPv4, password, id);
      if (result != kPasswordNoAnswer) {
        // A result of 0 or more, even a refusal, proves that this family works, so the other one
        // is dropped for later passwords tested with the same counters.
        if (result >= 0) {
          tries->ipx = 0;
          *use_ipx = 0;
        }
        return result;
      }
      --tries->ipv4;
    }
    if (tries->ipx > 0) {
      const int result = CheckDevicePassword(ipx, kPasswordCheckIpx, password, id);
      if (result != kPasswordNoAnswer) {
        if (result >= 0) {
          tries->ipv4 = 0;
          *use_ipx = 1;
        }
        return result;
      }
      --tries->ipx;
      *use_ipx = 0;
    }
  }
  return kPasswordNoAnswer;
}

// Makes one pass and lowers no counter. Any result but 0 from TestSnmpAccess ends as refused, so
// the caller goes on to the next password.
int TestKind2(const DeviceRecord& record, const std::string& password, AddressTries* tries,
              int32_t* use_ipx) {
  if (tries->ipv4 <= 0 && tries->ipx <= 0) return kPasswordNoAnswer;
  if (tries->ipv4 > 0 &&
      TestSnmpAccess(Text(record.ipAddress, sizeof record.ipAddress), kPasswordCheckIPv4, password) == 0) {
    tries->ipx = 0;
    *use_ipx = 0;
    return kPasswordAccepted;
  }
  if (tries->ipx > 0 &&
      TestSnmpAccess(Text(record.ipxAddress, sizeof record.ipxAddress), kPasswordCheckIpx, password) == 0) {
    tries->ipv4 = 0;
    *use_ipx = 1;
    return kPasswordAccepted;
  }
  return kPasswordRefused;
}

// The messages of a failed device test; always 0 (the check's result).
int FailedTest(int result) {
  ShowCatalogMessage(result == kPasswordNoAnswer ? "MES000010101" : "PRO000000100", winkit::MB_OK);
  return 0;
}

}  // namespace

int RunConfirmPasswordPrompt(bool retry, bool several, std::string* password) {
  CConfirmPasswordDlg dialog(retry, several);
  const int result = winkit::RunModal(dialog);
  // On Cancel the caller's string stays as it was; a null password pointer is accepted.
  if (result == winkit::IDOK && password != nullptr) *password = plat::FromUtf16(dialog.state.password);
  return result;
}

AddressTries AddressTries::For(const DeviceRecord& record) {
  AddressTries tries;
  // The tests use a family only while its counter is above 0, so -1 for an empty address keeps it
  // out from the start.
  tries.ipv4 = record.ipAddress[0] != '\0' ? 2 : -1;
  tries.ipx = record.ipxAddress[0] != '\0' ? 2 : -1;
  return tries;
}

int TestDevicePassword(const std::string& device_id, const DeviceRecord& record,
                       const std::string& password, AddressTries* tries, int32_t* use_ipx) {
  if (record.deviceKind == kKindMakerPrintServer) return TestKind2(record, password, tries, use_ipx);
  return TestKind1(device_id, record, password, tries, use_ipx);
}

int CheckOneDevicePassword(const std::string& device_id, const DeviceRecord& record,
                           const PasswordPrompt& prompt, std::string* accepted, int32_t* use_ipx) {
  // Other kinds pass without a test or prompt, leaving accepted and use_ipx untouched.
  if (record.deviceKind != kKindMaker && record.deviceKind != kKindMakerPrintServer) return 1;
  // The counters outlive the attempts: if the empty password is refused over IPv4, the typed ones
  // go to IPv4 only.
  AddressTries tries = AddressTries::For(record);
  std::string password;
  for (int attempt = 0; attempt <= kLastAttempt; ++attempt) {
    if (!PasswordOfAttempt(attempt, false, prompt, &password)) return 0;
    const int result = TestDevicePassword(device_id, record, password, &tries, use_ipx);
    if (result < 0) {
      Wipe(&password);
      return FailedTest(result);
    }
    if (result == kPasswordAccepted) {
      *accepted = password;
      Wipe(&password);
      return 1;
    }
  }
  Wipe(&password);
  ShowCatalogMessage("PRO000000105", winkit::MB_OK);
  return 0;
}

int CheckSeveralDevicePasswords(const std::vector<std::string>& device_ids,
                                const std::vector<DeviceRecord>& records,
                                const PasswordPrompt& prompt, std::string* accepted,
                                int32_t* use_ipx) {
  // Surplus entries of the longer list are ignored. With a count of 0 the first round succeeds at
  // once with the empty password.
  const size_t count = std::min(device_ids.size(), records.size());
  std::vector<bool> done(count, false);
  std::string password;
  for (int attempt = 0; attempt <= kLastAttempt; ++attempt) {
    if (!PasswordOfAttempt(attempt, true, prompt, &password)) return 0;
    size_t done_count = 0;
    for (size_t i = 0; i < count; ++i) {
      if (!done[i]) {
        // Each test starts with fresh counters, as every device has its own addresses.
        AddressTries tries = AddressTries::For(records[i]);
        const int result = TestDevicePassword(device_ids[i], records[i], password, &tries, use_ipx);
        if (result < 0) {
          Wipe(&password);
          return FailedTest(result);
        }
        done[i] = result == kPasswordAccepted;
      }
      if (done[i]) ++done_count;
    }
    if (done_count == count) {
      *accepted = password;
      Wipe(&password);
      return 1;
    }
    // One password has to fit all. If 2 of 3 devices accept it, the check stops with a message;
    // only a round that no device accepts leads to another prompt.
    if (done_count != 0) {
      Wipe(&password);
      ShowCatalogMessage("PRO000000111", winkit::MB_OK);
      return 0;
    }
  }
  Wipe(&password);
  ShowCatalogMessage("PRO000000105", winkit::MB_OK);
  return 0;
}

}  // namespace unitconf

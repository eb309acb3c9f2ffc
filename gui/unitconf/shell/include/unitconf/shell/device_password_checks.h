// Finding the administrator password that the open devices accept: the empty one first, then
// up to three typed into the prompt (dialog 147). A device is asked at its IPv4 address and
// then its IPX address, two tries each; the address that answers is kept, and the use-IPX
// flag tells which one it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/device_record.h"

namespace unitconf {

// Asks for a password: the retry form (a password was refused), the several-devices form.
// winkit::IDOK with *password set (8-bit text of the user's code page), or winkit::IDCANCEL.
using PasswordPrompt = std::function<int(bool retry, bool several, std::string* password)>;

// The prompt through winkit's modal run of CConfirmPasswordDlg.
int RunConfirmPasswordPrompt(bool retry, bool several, std::string* password);

// Tries per address of one check; an empty address starts at -1 and is never asked.
struct AddressTries {
  int32_t ipv4 = 2;
  int32_t ipx = 2;
  static AddressTries For(const DeviceRecord& record);
};

// One device's test with one password (kind 1 through CheckDevicePassword, kind 2 through
// TestSnmpAccess) until it answers or runs out of tries: 0 accepted, 1 refused, -1 out of
// tries, below -1 a failure. An answer fixes the address (the other's tries drop to 0) and
// sets *use_ipx; no answer at the IPX address clears it.
int TestDevicePassword(const std::string& device_id, const DeviceRecord& record,
                       const std::string& password, AddressTries* tries, int32_t* use_ipx);

// The start-up and send-time checks: 1 accepted (*accepted set), 0 failed or cancelled after
// their messages ("MES000010101", "PRO000000100", "PRO000000105", "PRO000000111"; none on
// Cancel). A device of a kind other than 1 or 2 is not tested: the one-device check accepts it.
int CheckOneDevicePassword(const std::string& device_id, const DeviceRecord& record,
                           const PasswordPrompt& prompt, std::string* accepted, int32_t* use_ipx);
int CheckSeveralDevicePasswords(const std::vector<std::string>& device_ids,
                                const std::vector<DeviceRecord>& records,
                                const PasswordPrompt& prompt, std::string* accepted,
                                int32_t* use_ipx);

}  // namespace unitconf

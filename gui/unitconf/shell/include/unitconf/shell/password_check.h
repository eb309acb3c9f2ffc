// Testing a device password on the device itself over SNMP.
//
// Devices of the maker's newer scheme (password scheme object 1 or more) take a 60-byte
// challenge-response block (CCryptedPasswd), older ones the password text written to the
// print-server password object; print servers of device kind 2 are asked with the password
// as their community. Every function keeps its state in locals, loads and frees its libraries
// within the call, and runs on any thread (the multi-device send's worker among them).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace unitconf {

inline constexpr char kPasswordSchemeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.1.1.0";
inline constexpr char kPasswordChallengeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.1.0";
inline constexpr char kPasswordBlockOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.2.0";
inline constexpr char kPlainPasswordOid[] = "1.3.6.1.4.1.3791.2.3.4.1.6.0";
inline constexpr char kPrintServerProbeOid[] = "1.3.6.1.4.1.253.8.59.1.2.1.2.1";

// Results of CheckDevicePassword, SetProtectedPassword and SetPlainPassword.
inline constexpr int kPasswordAccepted = 0;
inline constexpr int kPasswordRefused = 1;
inline constexpr int kPasswordNoAnswer = -1;
inline constexpr int kPasswordStopped = -2;
inline constexpr int kPasswordCheckFailed = -99;

// Tests the password (8-bit text of the user's code page) at `address` of `family` (2 IPv4,
// 6 IPX) for the device `device_id`: 0 accepted, 1 refused, -1 no answer, -2 stopped by
// *stop, -99 the SNMP manager not ready, no block could be built or an unexpected answer.
int CheckDevicePassword(const std::string& address, int32_t family, const std::string& password,
                        const std::string& device_id, const std::atomic<bool>* stop = nullptr);

// The newer scheme: the challenge is read and the block set. 0, 1, -1 or -99 as above.
int SetProtectedPassword(const std::string& address, int32_t family, const std::string& password,
                         const std::string& device_id);
// The older scheme: the password text is set on the print-server password object. 0, 1, -1.
int SetPlainPassword(const std::string& address, int32_t family, const std::string& password,
                     const std::string& device_id);

// A kind-2 print server: 0 when it answers a get with the password as community, else 1
// (such a device ignores a community it does not have, so a wrong password looks exactly
// like no answer).
int TestSnmpAccess(const std::string& address, int32_t family, const std::string& password);

}  // namespace unitconf

// The test fleet (sim/README.md) as its state folder lists it: devices 1-12 in the order
// printer, multifunction device, print server, other maker's printer, and one silent address.
#pragma once

#include "snmpbroker/snmpbroker.h"
#include "testsupport/fleet.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace fleet {

// Names the simulated devices, communities and objects that the broker tests use, and builds the
// records they send. Entry makes an empty request record, TextEntry and IntegerEntry add a value
// for a SET, and TextOf turns an answer back into a string. Addresses and serial numbers come from
// the running fleet through testfleet, while the OIDs and communities are fixed here and must
// match what the simulator serves.
inline const char* const kPrinter = testfleet::AddressOf(1);
inline const char* const kMultifunction = testfleet::AddressOf(2);
inline const char* const kPrintServer = testfleet::AddressOf(3);
inline const char* const kOtherPrinter = testfleet::AddressOf(4);
inline const char* const kSilent = testfleet::SilentAddress();
// Three of each of the four kinds, so device n and device n + 4 are of the same kind.
constexpr int kDeviceCount = 12;

constexpr const char* kReadCommunity = "henzor";
constexpr const char* kWriteCommunity = "galvoset";

constexpr const char* kSysDescr = "1.3.6.1.2.1.1.1.0";
constexpr const char* kSysObjectId = "1.3.6.1.2.1.1.2.0";
constexpr const char* kSysLocation = "1.3.6.1.2.1.1.6.0";
constexpr const char* kSysServices = "1.3.6.1.2.1.1.7.0";
// The final 1 selects the first interface; the scalar objects end in 0 instead.
constexpr const char* kIfPhysAddress = "1.3.6.1.2.1.2.2.1.6.1";
constexpr const char* kIfInOctets = "1.3.6.1.2.1.2.2.1.10.1";
constexpr const char* kSerial = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.1.0";
constexpr const char* kPasswordMode = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.1.1.0";
constexpr const char* kChallenge = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.1.0";
constexpr const char* kPasswordBlock = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.2.0";
constexpr const char* kPlainPassword = "1.3.6.1.4.1.3791.2.3.4.1.6.0";
constexpr const char* kMailTrigger = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.1.0";
constexpr const char* kMailResult = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.2.0";
constexpr const char* kGenErrObject = "1.3.6.1.4.1.6947.2.4.3.6947.5.200.1.0";
constexpr const char* kLongText = "1.3.6.1.4.1.6947.2.4.3.6947.5.200.2.0";
// Lies in the system group, which the devices do serve, but at a number that has no object.
constexpr const char* kMissing = "1.3.6.1.2.1.1.99.0";

// Serial number of device n (1-based) of the test fleet.
inline std::string SerialOf(int n) { return testfleet::TestFleet().At(n).serial; }

inline std::string AddressOf(int n) { return testfleet::AddressOf(n); }

inline OidMessEntry Entry(const char* oid) {
    OidMessEntry entry;
    // Zeroing first keeps oid terminated, because the copy below stops one byte before the end.
    std::memset(&entry, 0, sizeof(entry));
    std::strncpy(entry.oid, oid, sizeof(entry.oid) - 1);
    entry.type = SNMP_TYPE_NULL;
    return entry;
}

inline OidMessEntry TextEntry(const char* oid, const std::string& text) {
    OidMessEntry entry = Entry(oid);
    // The text must fit into entry.value, as its length is not checked here. It is copied by
    // length without a terminator, so binary data such as a password block stays intact.
    std::memcpy(entry.value, text.data(), text.size());
    entry.number = static_cast<int32_t>(text.size());
    entry.type = SNMP_TYPE_OCTET_STRING;
    return entry;
}

inline OidMessEntry IntegerEntry(const char* oid, int32_t value) {
    OidMessEntry entry = Entry(oid);
    // For integers number is the value itself; for strings it is the length.
    entry.number = value;
    entry.type = SNMP_TYPE_INTEGER;
    return entry;
}

inline std::string TextOf(const OidMessEntry& entry) {
    // A negative number gives an empty string, and one beyond the buffer is cut: with 256 bytes of
    // value, a number of 300 yields 256 characters.
    size_t length = entry.number < 0 ? 0 : static_cast<size_t>(entry.number);
    if (length > sizeof(entry.value)) length = sizeof(entry.value);
    return std::string(reinterpret_cast<const char*>(entry.value), length);
}

// The SNMPv3 settings block of a profile with pass phrases.
inline SnmpV3Settings PassphraseProfile(const char* user, int auth, const char* authPhrase, int privacy,
                                        const char* privPhrase) {
    SnmpV3Settings s;
    std::memset(&s, 0, sizeof(s));
    s.format = 3;
    std::strncpy(s.userName, user, sizeof(s.userName) - 1);
    s.secretKind = SNMPV3_SECRET_PASSPHRASE;
    s.authAlgorithm = static_cast<uint16_t>(auth);
    // The length excludes the terminator, so "tolvir" is stored as 6. Both phrases must fit their
    // fields, since the copies go by this length alone.
    s.authSecretLength = static_cast<uint16_t>(std::strlen(authPhrase));
    std::memcpy(s.authSecret, authPhrase, s.authSecretLength);
    s.privacy = static_cast<uint16_t>(privacy);
    s.privSecretLength = static_cast<uint16_t>(std::strlen(privPhrase));
    std::memcpy(s.privSecret, privPhrase, s.privSecretLength);
    return s;
}

// The devices' factory profile: user "admin", MD5 and AES-128 with the pass phrase "tolvir".
inline SnmpV3Settings FactoryProfile() {
    return PassphraseProfile("admin", SNMPV3_AUTH_MD5, "tolvir", SNMPV3_PRIV_AES128, "tolvir");
}

}  // namespace fleet

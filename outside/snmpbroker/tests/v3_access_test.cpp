// SNMPv3 requests against the simulated fleet: the factory profile, other algorithms,
// localized keys, refused credentials and the call orders of the callers.
#include "exchange.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

using namespace fleet;

// GoogleTest builds a new fixture for every TEST_F, so each test has its own broker, started
// before the body and cleaned up after it even when an ASSERT ends the body early. A session
// opened with Init2 is not covered by this: the test that opened it calls Quit itself.
class V3Access : public ::testing::Test {
protected:
    BrokerBinding broker;
    void SetUp() override { broker.WinSNMPStartupMG(); }
    void TearDown() override { broker.WinSNMPCleanupMG(); }
};

TEST_F(V3Access, FactoryProfileReadsAndWrites) {
    SnmpV3Settings profile = FactoryProfile();
    Outcome got = Exchange(broker, kMultifunction, SNMP_OP_GET, 3, {Entry(kSerial), Entry(kSysServices)}, &profile);
    ASSERT_EQ(got.result, 0);
    ASSERT_EQ(got.answers.size(), 2u);
    EXPECT_EQ(TextOf(got.answers[0]), SerialOf(2));
    EXPECT_EQ(got.answers[1].number, 72);

    // The new location is read back by a separate GET, because a SET answer that merely repeats
    // the sent value would not prove that the device stored it.
    Outcome set = Exchange(broker, kMultifunction, SNMP_OP_SET, 3, {TextEntry(kSysLocation, "v3 room")}, &profile);
    ASSERT_EQ(set.result, 0);
    Outcome read = Exchange(broker, kMultifunction, SNMP_OP_GET, 3, {Entry(kSysLocation)}, &profile);
    EXPECT_EQ(TextOf(read.answers.at(0)), "v3 room");
}

TEST_F(V3Access, OtherAlgorithmsAndLevels) {
    // One profile authenticates with SHA-1 and encrypts with AES-128; the other authenticates with
    // MD5 and sends its data unencrypted, so its privacy phrase stays empty.
    const SnmpV3Settings profiles[] = {
        PassphraseProfile("pelorin-sha", SNMPV3_AUTH_SHA1, "pelorin-auth", SNMPV3_PRIV_AES128, "pelorin-priv"),
        PassphraseProfile("pelorin-authonly", SNMPV3_AUTH_MD5, "pelorin-auth", SNMPV3_PRIV_NONE, ""),
    };
    for (const SnmpV3Settings& profile : profiles) {
        Outcome got = Exchange(broker, kPrinter, SNMP_OP_GETNEXT, 3, {Entry(kSysDescr)}, &profile);
        EXPECT_EQ(got.result, 0) << profile.userName;
        ASSERT_EQ(got.answers.size(), 1u);
        // GETNEXT answers with the object after the one asked for. Finding sysObjectID instead of
        // sysDescr shows that the operation was not carried out as a plain GET.
        EXPECT_STREQ(got.answers[0].oid, kSysObjectId);
    }
}

// An agent answers refused credentials with a report (-22, -21) or not at all (the simulator
// stays silent, as many devices do); either way the caller sees a failure of the access mode.
bool RefusedAccess(int result) { return result == SNMP_RESULT_NO_ANSWER || (result <= -21 && result >= -27); }

// Covers two separate refusals, a wrong authentication phrase for the name "admin" and a name of
// its own, "nobody". RefusedAccess takes both a report and silence, so the test does not depend on
// which way the agent refuses.
TEST_F(V3Access, RefusedCredentialsFailTheAccess) {
    SnmpV3Settings wrongPhrase = PassphraseProfile("admin", SNMPV3_AUTH_MD5, "not-tolvir", SNMPV3_PRIV_AES128, "tolvir");
    EXPECT_PRED1(RefusedAccess, Exchange(broker, kPrinter, SNMP_OP_GET, 3, {Entry(kSysDescr)}, &wrongPhrase, 1).result);
    SnmpV3Settings stranger = PassphraseProfile("nobody", SNMPV3_AUTH_MD5, "tolvir", SNMPV3_PRIV_AES128, "tolvir");
    EXPECT_PRED1(RefusedAccess, Exchange(broker, kPrinter, SNMP_OP_GET, 3, {Entry(kSysDescr)}, &stranger, 1).result);
    // The right keys work again afterwards: a refused profile leaves nothing behind.
    SnmpV3Settings factory = FactoryProfile();
    EXPECT_EQ(Exchange(broker, kPrinter, SNMP_OP_GET, 3, {Entry(kSysDescr)}, &factory).result, 0);
    // Version 3 without a profile has a result code of its own, which callers can tell apart from
    // the refusals above.
    EXPECT_EQ(Exchange(broker, kPrinter, SNMP_OP_GET, 3, {Entry(kSysDescr)}, nullptr).result,
              SNMP_RESULT_V3_SETTINGS);
}

// From SNMPv2 on, a missing object is marked inside its own binding instead of failing the whole
// request. Both answers therefore come back, and callers must look at each answer's type when the
// result is 2.
TEST_F(V3Access, ExceptionBindingIsResultTwoAndMarkedByType) {
    SnmpV3Settings profile = FactoryProfile();
    Outcome got = Exchange(broker, kPrinter, SNMP_OP_GET, 3, {Entry(kSysDescr), Entry(kMissing)}, &profile);
    EXPECT_EQ(got.result, 2);
    ASSERT_EQ(got.answers.size(), 2u);
    EXPECT_EQ(got.answers[1].type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

// Runs the same request twice, with the version set before the profile and then after it. Each
// pass opens and quits its own session, so nothing set in the first pass can help the second.
TEST_F(V3Access, BothCallOrdersWork) {
    SnmpV3Settings profile = FactoryProfile();
    for (bool versionFirst : {true, false}) {
        int32_t session = 0;
        ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
        if (versionFirst) {
            EXPECT_NE(broker.SetSNMPVersionMG(3, session), 0);
            EXPECT_NE(broker.SetSNMPAuthMG(&profile, session), 0);
            broker.SetAddress(kOtherPrinter, session);
        } else {
            // The profile arrives here before the session has been told to use version 3, so it
            // has to be accepted and kept until SetSNMPVersionMG is called.
            EXPECT_NE(broker.SetSNMPAuthMG(&profile, session), 0);
            broker.SetAddress(kOtherPrinter, session);
            EXPECT_NE(broker.SetSNMPVersionMG(3, session), 0);
        }
        OidMessEntry entry = Entry(kSysDescr);
        ASSERT_NE(broker.SetOidMessMG(&entry, 1, session), 0);
        broker.SetWaitTime(2, 0, session);
        EXPECT_EQ(broker.LoadMG(session), 0);
        OidMessEntry answers[1];
        EXPECT_NE(broker.GetValuesExMG(answers, 1, session), 0);
        EXPECT_EQ(TextOf(answers[0]), "Nordvik LX-710 Laser Printer");
        broker.Quit(session);
    }
}

// One session is used for two operations: a GET is completed first, then SetOperation switches the
// session and a second LoadMG sends the SET. Address, version and profile are not given again, so
// the session has to keep them across the switch.
TEST_F(V3Access, SetOperationTurnsAnOpenSessionIntoASet) {
    SnmpV3Settings profile = FactoryProfile();
    int32_t session = 0;
    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    broker.SetSNMPAuthMG(&profile, session);
    broker.SetAddress(AddressOf(6).c_str(), session);
    broker.SetSNMPVersionMG(3, session);
    OidMessEntry read = Entry(kSysLocation);
    broker.SetOidMessMG(&read, 1, session);
    ASSERT_EQ(broker.LoadMG(session), 0);
    ASSERT_EQ(broker.SetOperation(SNMP_OP_SET, session), 1);
    OidMessEntry write = TextEntry(kSysLocation, "after SetOperation");
    // The entry list is handed over again because the SET needs a value, which the entry used for
    // the read did not carry.
    broker.SetOidMessMG(&write, 1, session);
    EXPECT_EQ(broker.LoadMG(session), 0);
    broker.Quit(session);
    // Reads through a new session, so the text must come from the device and not from anything the
    // first session still holds.
    Outcome check = Exchange(broker, AddressOf(6), SNMP_OP_GET, 3, {Entry(kSysLocation)}, &profile);
    EXPECT_EQ(TextOf(check.answers.at(0)), "after SetOperation");
}

std::vector<uint8_t> Md5(const std::vector<uint8_t>& data) {
    // The buffer has room for the longest digest OpenSSL knows; length then reports the bytes
    // really written, 16 for MD5.
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    return std::vector<uint8_t>(digest, digest + length);
}

// RFC 3414, A.2.1 and 2.6: the MD5 key of a pass phrase localized to one engine.
std::vector<uint8_t> LocalizedMd5Key(const std::string& phrase, const std::vector<uint8_t>& engine) {
    // The phrase is repeated to fill 1,048,576 bytes before hashing. "tolvir" has 6 characters, so
    // index 6 starts again at "t" and the last, partial copy is "tolv" (1,048,576 % 6 = 4). The
    // phrase must not be empty, since its size is the divisor.
    std::vector<uint8_t> expanded(1048576);
    for (size_t i = 0; i < expanded.size(); ++i) expanded[i] = static_cast<uint8_t>(phrase[i % phrase.size()]);
    std::vector<uint8_t> master = Md5(expanded);
    // The hashed run is master key, engine ID, master key again, and its digest is the 16-byte
    // localized key. A different engine ID gives a different key, so the result fits one engine
    // only.
    std::vector<uint8_t> joined = master;
    joined.insert(joined.end(), engine.begin(), engine.end());
    joined.insert(joined.end(), master.begin(), master.end());
    return Md5(joined);
}

// Works in three steps: a pass phrase session learns the engine ID, the test derives the localized
// key from it independently of the library, and that key is then used in place of the phrases,
// first with discovery and then with the engine ID set beforehand.
TEST_F(V3Access, LocalizedKeysAndEngineId) {
    SnmpV3Settings profile = FactoryProfile();
    int32_t session = 0;
    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    broker.SetAddress(kMultifunction, session);
    broker.SetSNMPVersionMG(3, session);
    broker.SetSNMPAuthMG(&profile, session);
    OidMessEntry entry = Entry(kSerial);
    broker.SetOidMessMG(&entry, 1, session);
    ASSERT_EQ(broker.LoadMG(session), 0);
    uint8_t engine[64];
    // Goes in as the size of the buffer and comes back as the length of the engine ID, which the
    // lines below rely on.
    int engineLength = sizeof(engine);
    ASSERT_EQ(broker.GetEngineIDMG(engine, &engineLength, session), 1);
    broker.Quit(session);
    std::vector<uint8_t> engineId(engine, engine + engineLength);
    // An engine ID in the RFC 3411 layout opens with four bytes for the enterprise and one for the
    // format; the readable text starts at the sixth byte.
    const std::string engineText(reinterpret_cast<const char*>(engine) + 5, static_cast<size_t>(engineLength - 5));
    EXPECT_EQ(engineText, "PLSIM-" + std::string(kPrinter) + "-0");

    std::vector<uint8_t> key = LocalizedMd5Key("tolvir", engineId);
    // The copy keeps the user name and algorithms of the factory profile; only the kind of secret,
    // the two secrets and their lengths change.
    SnmpV3Settings localized = profile;
    localized.secretKind = 1;
    std::memcpy(localized.authSecret, key.data(), 16);
    localized.authSecretLength = 16;
    // The same key serves as both secrets, because a privacy key is localized with the
    // authentication hash, just like the authentication key.
    std::memcpy(localized.privSecret, key.data(), 16);
    localized.privSecretLength = 16;
    Outcome got = Exchange(broker, kMultifunction, SNMP_OP_GET, 3, {Entry(kSerial)}, &localized);
    ASSERT_EQ(got.result, 0);
    EXPECT_EQ(TextOf(got.answers.at(0)), SerialOf(2));

    // With the engine ID given up front there is no discovery, and the keys still fit.
    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    EXPECT_EQ(broker.SetEngineIDMG(engineId.data(), engineLength, session), 1);
    broker.SetAddress(kMultifunction, session);
    broker.SetSNMPVersionMG(3, session);
    broker.SetSNMPAuthMG(&localized, session);
    broker.SetOidMessMG(&entry, 1, session);
    EXPECT_EQ(broker.LoadMG(session), 0);
    broker.Quit(session);
}

// Each block starts as the valid factory profile and has one field changed, so a refusal can only
// come from that field. The checks need neither an address nor a request: SetSNMPAuthMG itself
// reports them by returning 0.
TEST(V3Settings, UnusableBlocksAreRefused) {
    BrokerBinding broker;
    int32_t session = 0;
    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    SnmpV3Settings noUser = FactoryProfile();
    noUser.userName[0] = '\0';
    SnmpV3Settings badAlgorithm = FactoryProfile();
    badAlgorithm.authAlgorithm = 7;
    SnmpV3Settings shortLocalKey = FactoryProfile();
    shortLocalKey.secretKind = 1;  // a localized MD5 key needs 16 bytes
    SnmpV3Settings privacyWithoutAuth = FactoryProfile();
    // SNMPv3 has no security level with privacy but without authentication, so this combination
    // cannot be used whatever the secrets are.
    privacyWithoutAuth.authAlgorithm = SNMPV3_AUTH_NONE;
    for (const SnmpV3Settings* bad : {&noUser, &badAlgorithm, &shortLocalKey, &privacyWithoutAuth}) {
        EXPECT_EQ(broker.SetSNMPAuthMG(bad, session), 0);
    }
    EXPECT_EQ(broker.SetSNMPAuthMG(nullptr, session), 0);
    SnmpV3Settings factory = FactoryProfile();
    // The same session takes a good profile after five refusals, so a refused block must not spoil
    // the session.
    EXPECT_EQ(broker.SetSNMPAuthMG(&factory, session), 1);
    broker.Quit(session);
}

}  // namespace

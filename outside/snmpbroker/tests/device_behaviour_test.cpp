// The stateful behaviours of the simulated devices, driven through the broker: the password
// check with challenge and block, and the mail test trigger.
#include "exchange.h"
#include "testsupport/device_lock.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace fleet;

// Logs in to simulated devices and runs their mail test, checking the state they keep between
// requests. The block login takes two exchanges: LoginWithBlock reads a challenge, PasswordBlock
// hashes it together with the password, and the result is written back with a SET whose status is
// the verdict. The mail test is a trigger object plus a result object that is polled and finally
// reset. Since that state lives in the device and not in the session, the order of requests within
// a test matters.
std::string Sha1(const std::string& data) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return std::string(reinterpret_cast<char*>(digest), sizeof(digest));
}

// challenge | SHA1(R) | SHA1(SHA1(R) | challenge | SHA1(password))
std::string PasswordBlock(const std::string& challenge, const std::string& password) {
    // Fresh random bytes make two blocks differ even for the same challenge and password. Only
    // their hash leaves this function.
    unsigned char random[20];
    RAND_bytes(random, sizeof(random));
    std::string hashedRandom = Sha1(std::string(reinterpret_cast<char*>(random), sizeof(random)));
    // With a 20-byte challenge the block is 60 bytes: challenge at 0, hashed random at 20, proof
    // at 40. A device that knows SHA1(password) can recompute the proof from the first 40 bytes,
    // so the password itself is not sent.
    return challenge + hashedRandom + Sha1(hashedRandom + challenge + Sha1(password));
}

// Returns the result of the SET: 0 when the password is accepted, 3 when it is refused. A failure
// to get the challenge is moved up by 1000 to keep it apart from these; no answer, -1, becomes
// 999.
int LoginWithBlock(BrokerBinding& broker, int version, const std::string& password) {
    // Exchange uses the profile only for version 3; for versions 1 and 2 the communities apply.
    SnmpV3Settings profile = FactoryProfile();
    Outcome challenge = Exchange(broker, kMultifunction, SNMP_OP_GET, version, {Entry(kChallenge)}, &profile);
    if (challenge.result != 0) return 1000 + challenge.result;
    // The challenge is binary and may contain zero bytes, so it travels as a counted string
    // throughout.
    std::string block = PasswordBlock(TextOf(challenge.answers.at(0)).substr(0, 20), password);
    return Exchange(broker, kMultifunction, SNMP_OP_SET, version, {TextEntry(kPasswordBlock, block)}, &profile).result;
}

TEST(DevicePassword, SchemeObjectTellsTheForm) {
    BrokerBinding broker;
    Outcome printer = Exchange(broker, kPrinter, SNMP_OP_GET, 1, {Entry(kPasswordMode)});
    Outcome multifunction = Exchange(broker, kMultifunction, SNMP_OP_GET, 1, {Entry(kPasswordMode)});
    // 0 stands for the plain password object and 1 for the challenge and block.
    EXPECT_EQ(printer.answers.at(0).number, 0);
    EXPECT_EQ(multifunction.answers.at(0).number, 1);
    // The other maker's printer does not have this object, which shows as result 2 and not as a
    // third mode.
    EXPECT_EQ(Exchange(broker, kOtherPrinter, SNMP_OP_GET, 1, {Entry(kPasswordMode)}).result, 2);
}

TEST(DevicePassword, ChallengeIsFreshEveryTime) {
    BrokerBinding broker;
    Outcome first = Exchange(broker, kMultifunction, SNMP_OP_GET, 1, {Entry(kChallenge)});
    Outcome second = Exchange(broker, kMultifunction, SNMP_OP_GET, 1, {Entry(kChallenge)});
    ASSERT_EQ(first.answers.at(0).number, 20);
    EXPECT_NE(TextOf(first.answers.at(0)), TextOf(second.answers.at(0)));
}

TEST(DevicePassword, BlockWithTheRightPasswordIsAccepted) {
    BrokerBinding broker;
    for (int version : {1, 2, 3}) {
        // Each call fetches its own challenge, so no attempt depends on the one before it, and the
        // same outcomes are expected over all three versions.
        EXPECT_EQ(LoginWithBlock(broker, version, "mfpadmin"), 0) << "version " << version;
        EXPECT_EQ(LoginWithBlock(broker, version, "wrong"), 3) << "version " << version;
        EXPECT_EQ(LoginWithBlock(broker, version, ""), 3) << "version " << version;
    }
}

TEST(DevicePassword, BlockForAnotherDevicesChallengeIsRefused) {
    BrokerBinding broker;
    // Device 6 is also a multifunction device (2, 6 and 10 are). The block is well formed and uses
    // the right password, so the foreign challenge is the only reason left for the refusal.
    Outcome challenge = Exchange(broker, AddressOf(6), SNMP_OP_GET, 1, {Entry(kChallenge)});
    std::string block = PasswordBlock(TextOf(challenge.answers.at(0)), "mfpadmin");
    EXPECT_EQ(Exchange(broker, kMultifunction, SNMP_OP_SET, 1, {TextEntry(kPasswordBlock, block)}).result, 3);
}

TEST(DevicePassword, PlainPasswordOfThePrintServer) {
    BrokerBinding broker;
    EXPECT_EQ(Exchange(broker, kPrintServer, SNMP_OP_SET, 1, {TextEntry(kPlainPassword, "psadmin")}).result, 0);
    EXPECT_EQ(Exchange(broker, kPrintServer, SNMP_OP_SET, 1, {TextEntry(kPlainPassword, "")}).result, 3);
}

TEST(MailTest, TriggerRunsTheTestToItsOutcome) {
    BrokerBinding broker;
    const std::string device = AddressOf(10);
    // The console's mail-test dialog tests run the same device's mail test.
    testsupport::DeviceLock lock(device);
    // 0 means that no test has run since the last reset. The trigger is only meaningful from this
    // state, which is why the test restores it at the end.
    ASSERT_EQ(Exchange(broker, device, SNMP_OP_GET, 1, {Entry(kMailResult)}).answers.at(0).number, 0);
    ASSERT_EQ(Exchange(broker, device, SNMP_OP_SET, 1, {IntegerEntry(kMailTrigger, 1)}).result, 0);
    // Has to be read straight after the trigger, while the device still reports the test as
    // running (1).
    EXPECT_EQ(Exchange(broker, device, SNMP_OP_GET, 1, {Entry(kMailResult)}).answers.at(0).number, 1);
    // The wait must be longer than the simulated mail test takes; if that time grows, this must
    // grow with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    EXPECT_EQ(Exchange(broker, device, SNMP_OP_GET, 1, {Entry(kMailResult)}).answers.at(0).number, 0x50);  // sent
    // Writing 0 clears the outcome, so that a later run against the same device finds the state
    // this one started from.
    ASSERT_EQ(Exchange(broker, device, SNMP_OP_SET, 1, {IntegerEntry(kMailResult, 0)}).result, 0);
    EXPECT_EQ(Exchange(broker, device, SNMP_OP_GET, 1, {Entry(kMailResult)}).answers.at(0).number, 0);
}

}  // namespace

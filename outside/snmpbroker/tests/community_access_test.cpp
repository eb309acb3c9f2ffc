// SNMPv1 and SNMPv2c requests against the simulated fleet.
#include "exchange.h"

#include <gtest/gtest.h>

namespace {

using namespace fleet;

// Runs each request case once as SNMPv1 and once as SNMPv2c, with the version as the test
// parameter and a freshly bound broker per test. Most cases go through Exchange, which opens and
// closes its own session, and then check the result code and the entries read back. The suites
// after it drive a session by hand, because they need other communities than the ones Exchange
// uses, or the broadcast calls.
class CommunityAccess : public ::testing::TestWithParam<int> {
protected:
    BrokerBinding broker;
    int Version() const { return GetParam(); }
};

TEST_P(CommunityAccess, GetFillsEntriesByType) {
    // Six types in one request. The last OID is a row of the IP address table, whose index is the
    // address itself, so the device's own address is appended to the column.
    Outcome got = Exchange(broker, kMultifunction, SNMP_OP_GET, Version(),
                           {Entry(kSysDescr), Entry(kSerial), Entry(kSysServices), Entry(kIfInOctets),
                            Entry(kIfPhysAddress), Entry(("1.3.6.1.2.1.4.20.1.1." + std::string(kMultifunction)).c_str())});
    ASSERT_EQ(got.result, 0);
    ASSERT_EQ(got.answers.size(), 6u);
    EXPECT_EQ(TextOf(got.answers[0]), "Quenmar QM-4055ci");
    EXPECT_EQ(got.answers[0].type, SNMP_TYPE_OCTET_STRING);
    EXPECT_EQ(TextOf(got.answers[1]), SerialOf(2));
    EXPECT_EQ(got.answers[2].type, SNMP_TYPE_INTEGER);
    EXPECT_EQ(got.answers[2].number, 72);
    EXPECT_EQ(got.answers[3].type, SNMP_TYPE_COUNTER32);
    // The expected counter derives from the device's number in the fleet list; a number of 2 would
    // give 1000000 + 74 = 1000074.
    EXPECT_EQ(got.answers[3].number, 1000000 + 37 * testfleet::TestFleet().At(2).number);
    // For byte strings number is the length: a hardware address has 6 bytes, and 0x02 in the first
    // marks it as locally administered.
    EXPECT_EQ(got.answers[4].number, 6);
    EXPECT_EQ(got.answers[4].value[0], 0x02);
    EXPECT_EQ(got.answers[5].type, SNMP_TYPE_IPADDRESS);
    ASSERT_EQ(got.answers[5].number, 4);
    // An address arrives as four raw bytes, not as text; the last one is the host part.
    EXPECT_EQ(got.answers[5].value[3], 2);
    EXPECT_STREQ(got.answers[0].oid, kSysDescr);
}

TEST_P(CommunityAccess, GetNextAnswersTheFollowingObject) {
    Outcome got = Exchange(broker, kPrinter, SNMP_OP_GETNEXT, Version(), {Entry(kSysDescr)});
    ASSERT_EQ(got.result, 0);
    ASSERT_EQ(got.answers.size(), 1u);
    // The answer carries the OID of the object found, not the one asked for: after sysDescr.0 the
    // next instance in order is sysObjectID.0.
    EXPECT_STREQ(got.answers[0].oid, kSysObjectId);
    EXPECT_EQ(got.answers[0].type, SNMP_TYPE_OBJECT_ID);
    // A value that is itself an OID is handed out as dotted text, so TextOf can read it.
    EXPECT_EQ(TextOf(got.answers[0]), "1.3.6.1.4.1.6947.1.1.2040");
}

TEST_P(CommunityAccess, SetPersistsForTheDeviceOnly) {
    // Each version writes a printer of its own: the version cases may run at the same time.
    const int device = Version() == 1 ? 5 : 9;
    // Devices repeat in groups of four kinds, so 1, 5 and 9 are all printers. Version 1 writes 5
    // and looks at 9; version 2 does the reverse.
    const int other_device = Version() == 1 ? 9 : 5;
    // The text differs by version, "Room 101" and "Room 102". The inequality at the end therefore
    // holds even when the other version's case has already written to the other printer.
    const std::string place = "Room " + std::to_string(100 + Version());
    Outcome set = Exchange(broker, AddressOf(device), SNMP_OP_SET, Version(), {TextEntry(kSysLocation, place)});
    ASSERT_EQ(set.result, 0);
    Outcome read = Exchange(broker, AddressOf(device), SNMP_OP_GET, Version(), {Entry(kSysLocation)});
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(TextOf(read.answers.at(0)), place);
    Outcome other = Exchange(broker, AddressOf(other_device), SNMP_OP_GET, Version(), {Entry(kSysLocation)});
    ASSERT_EQ(other.result, 0);
    EXPECT_NE(TextOf(other.answers.at(0)), place);
}

TEST_P(CommunityAccess, MissingObjectIsResultTwo) {
    Outcome got = Exchange(broker, kPrinter, SNMP_OP_GET, Version(), {Entry(kSysDescr), Entry(kMissing)});
    // Both versions end in the same code by different ways: SNMPv1 reports noSuchName, which is
    // error status 2, while SNMPv2c has no error status here and marks only the missing binding.
    EXPECT_EQ(got.result, 2);
    if (Version() == 2) {
        // SNMPv2c answers with an exception binding, which is still handed out.
        ASSERT_EQ(got.answers.size(), 2u);
        EXPECT_EQ(got.answers[1].type, SNMP_TYPE_NO_SUCH_INSTANCE);
        EXPECT_EQ(TextOf(got.answers[0]), "Quenmar QP-2040dn");
    }
}

TEST_P(CommunityAccess, AgentErrorStatusIsPassedUp) {
    // 5 is genErr, passed through unchanged.
    EXPECT_EQ(Exchange(broker, kPrinter, SNMP_OP_GET, Version(), {Entry(kGenErrObject)}).result, 5);
    // A refused value is badValue, whether the agent said so in SNMPv1 or SNMPv2 terms.
    EXPECT_EQ(Exchange(broker, kPrinter, SNMP_OP_SET, Version(), {TextEntry(kPlainPassword, "wrong")}).result, 3);
    // This printer takes the empty password, while the print server refuses it in the device
    // behaviour tests.
    EXPECT_EQ(Exchange(broker, kPrinter, SNMP_OP_SET, Version(), {TextEntry(kPlainPassword, "")}).result, 0);
}

TEST_P(CommunityAccess, LongAnswerKeepsItsLength) {
    Outcome got = Exchange(broker, kPrinter, SNMP_OP_GET, Version(), {Entry(kLongText)});
    ASSERT_EQ(got.result, 0);
    ASSERT_EQ(got.answers.size(), 1u);
    // The length reported is that of the full value, although only the first 256 bytes are copied,
    // so number must be limited before it is used to read value. TextOf does this.
    EXPECT_GT(got.answers[0].number, 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.answers[0].value), 9), "QP-2040dn");
}

TEST_P(CommunityAccess, EndOfTheMibIsResultTwo) {
    // The OID sorts after everything the device holds, because 9 follows the 2 and 4 branches
    // under 1.3.6.1. SNMPv1 reports noSuchName and SNMPv2c endOfMibView, and both become 2.
    EXPECT_EQ(Exchange(broker, kPrinter, SNMP_OP_GETNEXT, Version(), {Entry("1.3.6.1.9.9")}).result, 2);
}

INSTANTIATE_TEST_SUITE_P(Versions, CommunityAccess, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The returned text becomes the suffix of the test name, so it may
                             // hold only letters, digits and underscores.
                             return info.param == 1 ? std::string("SNMPv1") : std::string("SNMPv2c");
                         });

TEST(CommunityNames, WrongCommunityGetsNoAnswer) {
    BrokerBinding broker;
    int32_t session = 0;
    ASSERT_EQ(broker.Init("not-a-community", SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    broker.SetAddress(kPrinter, session);
    broker.SetWaitTime(1, 0, session);
    OidMessEntry entry = Entry(kSysDescr);
    broker.SetOidMess(&entry, 1, session);
    // An agent drops a request with an unknown community without replying, so a refusal looks the
    // same as a silent device: -1 once the one-second wait is over.
    EXPECT_EQ(broker.Load(session), -1);
    broker.Quit(session);
}

TEST(CommunityNames, PrintServerAnswersItsPasswordCommunity) {
    BrokerBinding broker;
    for (const char* address : {kPrintServer, kPrinter}) {
        int32_t session = 0;
        ASSERT_EQ(broker.Init("psadmin", SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
        broker.SetAddress(address, session);
        broker.SetWaitTime(1, 0, session);
        OidMessEntry entry = Entry("1.3.6.1.4.1.253.8.59.1.2.1.2.1");
        broker.SetOidMess(&entry, 1, session);
        // This compares pointers, not text. It works because the loop copies the very pointers
        // kPrintServer and kPrinter.
        EXPECT_EQ(broker.Load(session), address == kPrintServer ? 0 : -1) << address;
        broker.Quit(session);
    }
}

TEST(Broadcast, AnswersAreKeptWithTheirSender) {
    BrokerBinding broker;
    int32_t session = 0;
    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 0, &session), 1);
    OidMessEntry entries[] = {Entry(kSysDescr), Entry(kSerial)};
    ASSERT_EQ(broker.SetOidMess(entries, 2, session), 2);
    // The target is one device's own address instead of a real broadcast address, so exactly one
    // answer can be expected.
    EXPECT_EQ(broker.BroadCastLoadBind(kMultifunction, "127.0.0.1", 1, session), 1);
    ASSERT_EQ(broker.GetBroadCastSize(session), 1);
    // Room for the longest dotted IPv4 address, 15 characters, and the terminator.
    char from[16] = {};
    OidMessEntry answer;
    // The first index picks the answer and the second the entry within it, so 0, 1 is the serial
    // number from the first device that answered. Index 1, 0 below asks for a second answer and
    // fails.
    ASSERT_EQ(broker.GetBroadCastValue(0, 1, from, &answer, session), 0);
    EXPECT_STREQ(from, kMultifunction);
    EXPECT_EQ(TextOf(answer), SerialOf(2));
    EXPECT_NE(broker.GetBroadCastValue(1, 0, from, &answer, session), 0);
    broker.Quit(session);
}

}  // namespace

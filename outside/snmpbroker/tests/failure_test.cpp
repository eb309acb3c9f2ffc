// Requests that get no answer or cannot be made, and the handling of sessions and lists.
#include "exchange.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace fleet;
using Clock = std::chrono::steady_clock;

// Checks what the broker returns when a request fails, and how it treats sessions, entry lists,
// library start-up and tracing. The timing cases measure with a steady clock, which changes of the
// system time do not affect, and compare against the configured wait. Cases that need wrong call
// orders or reused handles call the broker directly, since Exchange allows only the correct order.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(NoAnswer, SilentDeviceGivesMinusOneAfterTheWait) {
    BrokerBinding broker;
    SnmpV3Settings profile = FactoryProfile();
    for (int version : {1, 2, 3}) {
        auto start = Clock::now();
        Outcome got = Exchange(broker, kSilent, SNMP_OP_GET, version, {Entry(kSysDescr)}, &profile, 1);
        EXPECT_EQ(got.result, -1) << "version " << version;
        EXPECT_TRUE(got.answers.empty());
        // One attempt of one second; the bound sits slightly below it to leave room for timer
        // rounding.
        EXPECT_GE(SecondsSince(start), 0.9) << "version " << version;
    }
}

TEST(NoAnswer, RetriesWaitOncePerAttempt) {
    BrokerBinding broker;
    int32_t session = 0;
    ASSERT_EQ(broker.Init(kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    broker.SetAddress(kSilent, session);
    // Two retries make three attempts: 3 x 300 ms = 900 ms in all, checked below as at least 0.85
    // s. Read as seconds, the wait would break the 3 s upper bound.
    broker.SetWaitTime(300, 2, session);  // a wait above 60 is taken as milliseconds
    OidMessEntry entry = Entry(kSysDescr);
    broker.SetOidMess(&entry, 1, session);
    auto start = Clock::now();
    EXPECT_EQ(broker.Load(session), -1);
    double retried = SecondsSince(start);
    EXPECT_GE(retried, 0.85);
    EXPECT_LT(retried, 3.0);
    start = Clock::now();
    EXPECT_EQ(broker.QuickLoad(session), -1);  // one attempt, no retries
    // The single attempt takes about 300 ms against the 900 ms above. Comparing with the measured
    // time avoids a fixed limit that a slow machine could miss.
    EXPECT_LT(SecondsSince(start), retried);
    broker.Quit(session);
}

TEST(NoAnswer, IpxSessionNeverAnswers) {
    BrokerBinding broker;
    int32_t session = 0;
    // An IPX session opens and accepts an address and entries like any other; only the load fails,
    // with the same -1 as a silent device.
    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPX, 200, &session), 1);
    EXPECT_NE(session, 0);
    broker.SetAddress("00000001:021CE00009C5", session);
    broker.SetWaitTime(1, 0, session);
    OidMessEntry entry = Entry(kSysDescr);
    ASSERT_EQ(broker.SetOidMess(&entry, 1, session), 1);
    EXPECT_EQ(broker.Load(session), -1);
    OidMessEntry answer;
    EXPECT_NE(broker.GetValueEx(0, &answer, session), 0);
    broker.Quit(session);
}

TEST(Sessions, ArgumentsAndHandlesAreChecked) {
    BrokerBinding broker;
    int32_t session = 0;
    // Operation 2 is not accepted, and the handle stays 0, which Exchange relies on to detect a
    // failed open.
    EXPECT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, 2, SNMP_FAMILY_IPV4, 200, &session), 0);
    EXPECT_EQ(session, 0);
    // 23 is not an accepted address family.
    EXPECT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, 23, 200, &session), 0);
    EXPECT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, nullptr), 0);

    ASSERT_EQ(broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    EXPECT_EQ(broker.Load(session), SNMP_RESULT_NOT_PREPARED);  // no address, no entries
    broker.SetAddress(kPrinter, session);
    EXPECT_EQ(broker.Load(session), SNMP_RESULT_NOT_PREPARED);  // no entries
    OidMessEntry named = Entry("iso.org.dod");
    // Setting the list does not check the OID text, so the error only appears at Load.
    EXPECT_EQ(broker.SetOidMess(&named, 1, session), 1);
    EXPECT_EQ(broker.Load(session), SNMP_RESULT_NOT_PREPARED);  // not a numeric OID
    EXPECT_EQ(broker.SetOidMess(&named, 0, session), 0);

    OidMessEntry entries[] = {Entry(kSysDescr), Entry(kSerial)};
    // SetOidMess replaces the list, so the rejected name is gone; adding one entry then returns
    // the new count, 2. The session is still usable after the three failed loads.
    EXPECT_EQ(broker.SetOidMess(entries, 1, session), 1);
    EXPECT_EQ(broker.AddOidMessMG(&entries[1], session), 2);
    EXPECT_EQ(broker.Load(session), 0);
    char text[64];
    // Indexes count from 0, so 1 is the added serial number entry.
    EXPECT_EQ(broker.GetValue(1, text, sizeof(text), session), 0);
    EXPECT_EQ(std::string(text), SerialOf(1));
    EXPECT_EQ(broker.GetError_Sts(session), 0);
    EXPECT_EQ(broker.OidMessClear(session), 1);
    OidMessEntry answer;
    EXPECT_NE(broker.GetValueEx(0, &answer, session), 0);  // the answer went with the list

    EXPECT_EQ(broker.Quit(session), 1);
    // A closed handle is refused by later calls, not treated as a fresh session, and so is a
    // number that was never handed out.
    EXPECT_EQ(broker.Quit(session), 0);
    EXPECT_EQ(broker.Load(session), SNMP_RESULT_NOT_PREPARED);
    EXPECT_EQ(broker.SetAddress(kPrinter, 987654), 0);
}

TEST(Sessions, ErrorStatusAndIndexOfTheAgent) {
    BrokerBinding broker;
    int32_t session = 0;
    ASSERT_EQ(broker.Init(kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    broker.SetAddress(kPrinter, session);
    OidMessEntry entries[] = {Entry(kSysDescr), Entry(kMissing)};
    broker.SetOidMess(entries, 2, session);
    EXPECT_EQ(broker.Load(session), 2);
    EXPECT_EQ(broker.GetError_Sts(session), 2);
    // The agent's error index counts from 1, unlike the broker's entry indexes: the missing object
    // is entries[1] and is reported as 2.
    EXPECT_EQ(broker.GetError_Idx(session), 2);
    broker.Quit(session);
}

TEST(Library, StartAndCleanUpNest) {
    BrokerBinding broker;
    EXPECT_EQ(broker.WinsockStart(), 1);
    EXPECT_EQ(broker.WinsockStart(), 1);
    EXPECT_NE(broker.WinSNMPStartupMG(), 0);
    // Three starts precede this first close, so the library must stay usable, which the exchange
    // that follows confirms.
    EXPECT_EQ(broker.WinsockClose(), 0);
    Outcome still = Exchange(broker, kPrinter, SNMP_OP_GET, 1, {Entry(kSysDescr)});
    EXPECT_EQ(still.result, 0);
    broker.WinSNMPCleanupMG();
    EXPECT_EQ(broker.WinsockClose(), 0);
    EXPECT_EQ(broker.WinsockClose(), 0);  // one close too many does no harm
    char address[32];
    EXPECT_EQ(broker.GetMyIPAddress(address, sizeof(address)), 1);
    // Three bytes cannot hold any dotted address, so the call has to report failure.
    EXPECT_EQ(broker.GetMyIPAddress(address, 3), 0);
}

TEST(Library, TraceNamesRequestsButNoCommunity) {
    BrokerBinding broker;
    std::string path = std::string(PELORIN_BINARY_DIR) + "/snmpbroker-trace-test.log";
    // Removing an old log makes sure that the first line read below comes from this run.
    std::remove(path.c_str());
    ASSERT_EQ(broker.StartLog(path.c_str()), 1);
    Exchange(broker, kPrinter, SNMP_OP_GET, 1, {Entry(kSysDescr)});
    // The trace is ended before the file is read, so the test does not read while the broker is
    // still logging.
    broker.EndLog();
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), file), nullptr);
    std::fclose(file);
    EXPECT_NE(std::string(line).find(kPrinter), std::string::npos);
    EXPECT_EQ(std::string(line).find(kReadCommunity), std::string::npos);
}

}  // namespace

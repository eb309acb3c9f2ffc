// The asynchronous request pool: many requests in flight at once, each answered or timed out
// on its own, answers matched to their requests, and no answer lost that came in time.
#include "broker_binding.h"
#include "fleet_layout.h"
#include "testsupport/fleet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Finished {
    AsyncCompletion head{};
    OidMessEntry first{};
};

// Every completion until `expected` requests are over (or 20 s have passed), by tag.
std::map<uint64_t, Finished> Collect(BrokerBinding& broker, int32_t pool, size_t expected) {
    std::map<uint64_t, Finished> done;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (done.size() < expected && Clock::now() < end) {
        Finished f;
        OidMessEntry entries[2];
        if (broker.AsyncNext(pool, 100, &f.head, entries, 2) == 1 && f.head.final) {
            f.first = entries[0];
            done[f.head.tag] = f;
        }
    }
    return done;
}

TEST(AsyncPool, DevicesAnswerAndSilentAddressesTimeOutTogether) {
    BrokerBinding broker;
    const testfleet::Fleet& fleet = testfleet::TestFleet();
    ASSERT_TRUE(fleet.ok());
    // Every device and 200 addresses of the fleet's network where nobody answers, at once, one
    // second each.
    const int32_t pool = broker.AsyncOpen(4096, 1000, 0);
    ASSERT_NE(pool, 0);
    const OidMessEntry request[] = {fleet::Entry(fleet::kSysDescr), fleet::Entry("1.3.6.1.2.1.2.2.1.6.1")};
    std::vector<std::string> addresses;
    for (const auto& d : fleet.devices) addresses.push_back(d.address);
    for (int host = 30; host < 230; ++host) addresses.push_back(fleet.AddressPrefix() + std::to_string(host));
    const auto start = Clock::now();
    for (size_t i = 0; i < addresses.size(); ++i) {
        ASSERT_EQ(broker.AsyncGet(pool, addresses[i].c_str(), 1, fleet::kReadCommunity, request, 2, i), 1);
    }
    // A broadcast address without the broadcast permission: no request can be sent.
    ASSERT_EQ(broker.AsyncGet(pool, "127.255.255.255", 1, fleet::kReadCommunity, request, 2, 9999), 1);
    EXPECT_EQ(broker.AsyncPending(pool), int(addresses.size()));
    const std::map<uint64_t, Finished> done = Collect(broker, pool, addresses.size() + 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(done.size(), addresses.size() + 1);
    EXPECT_LT(seconds, 3.0) << "the waits of the silent addresses ran one after another";
    for (size_t i = 0; i < fleet.devices.size(); ++i) {
        const Finished& f = done.at(i);
        EXPECT_EQ(f.head.result, 0) << fleet.devices[i].address;
        EXPECT_EQ(f.head.count, 2);
        EXPECT_EQ(std::string(f.head.from), fleet.devices[i].address);
    }
    for (size_t i = fleet.devices.size(); i < addresses.size(); ++i) EXPECT_EQ(done.at(i).head.result, SNMP_RESULT_NO_ANSWER);
    EXPECT_EQ(done.at(9999).head.result, SNMP_RESULT_SEND_FAILED);
    EXPECT_EQ(broker.AsyncPending(pool), 0);
    EXPECT_EQ(broker.AsyncClose(pool), 1);
}

// The caller looks for answers only after every wait has ended: answers that arrived in time
// are still handed out as answers, not as time-outs.
TEST(AsyncPool, AnswersThatCameInTimeSurviveTheEndOfTheWait) {
    BrokerBinding broker;
    const testfleet::Fleet& fleet = testfleet::TestFleet();
    const int32_t pool = broker.AsyncOpen(64, 500, 0);
    ASSERT_NE(pool, 0);
    const OidMessEntry request[] = {fleet::Entry(fleet::kSysDescr)};
    for (size_t i = 0; i < fleet.devices.size(); ++i) {
        ASSERT_EQ(broker.AsyncGet(pool, fleet.devices[i].address.c_str(), 2, fleet::kReadCommunity, request, 1, i), 1);
    }
    ASSERT_EQ(broker.AsyncGet(pool, fleet.silent_address.c_str(), 2, fleet::kReadCommunity, request, 1, 100), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::map<uint64_t, Finished> done = Collect(broker, pool, fleet.devices.size() + 1);
    ASSERT_EQ(done.size(), fleet.devices.size() + 1);
    for (size_t i = 0; i < fleet.devices.size(); ++i) EXPECT_EQ(done.at(i).head.result, 0) << fleet.devices[i].address;
    EXPECT_EQ(done.at(100).head.result, SNMP_RESULT_NO_ANSWER);
    broker.AsyncClose(pool);
}

TEST(AsyncPool, EngineProbesBroadcastsAndTheInFlightBound) {
    BrokerBinding broker;
    const testfleet::Fleet& fleet = testfleet::TestFleet();
    ASSERT_FALSE(fleet.v3_only.empty());
    const int32_t pool = broker.AsyncOpen(3, 1000, 0);
    ASSERT_NE(pool, 0);
    // A v3-only device answers engine discovery although it answers no community.
    ASSERT_EQ(broker.AsyncProbeEngine(pool, fleet.v3_only[0].address.c_str(), 1), 1);
    ASSERT_EQ(broker.AsyncProbeEngine(pool, fleet.silent_address.c_str(), 2), 1);
    // A listed broadcast address on loopback: the one device there answers.
    const OidMessEntry request[] = {fleet::Entry(fleet::kSysDescr)};
    ASSERT_EQ(broker.AsyncBroadcast(pool, fleet.devices[0].address.c_str(), fleet::kReadCommunity, request, 1, 3), 1);
    // The pool is full: a fourth request is refused until one is over.
    EXPECT_EQ(broker.AsyncGet(pool, fleet.devices[1].address.c_str(), 1, fleet::kReadCommunity, request, 1, 4), 0);
    std::map<uint64_t, std::vector<AsyncCompletion>> seen;
    const auto end = Clock::now() + std::chrono::seconds(10);
    int finals = 0;
    while (finals < 3 && Clock::now() < end) {
        AsyncCompletion c{};
        OidMessEntry entry;
        if (broker.AsyncNext(pool, 100, &c, &entry, 1) == 1) {
            seen[c.tag].push_back(c);
            finals += c.final;
        }
    }
    EXPECT_EQ(broker.AsyncPending(pool), 0);
    ASSERT_EQ(seen[1].size(), 1u);
    EXPECT_EQ(seen[1][0].result, 0);
    ASSERT_EQ(seen[2].size(), 1u);
    EXPECT_EQ(seen[2][0].result, SNMP_RESULT_NO_ANSWER);
    ASSERT_EQ(seen[3].size(), 2u);   // the answer, then the end of the broadcast's wait
    EXPECT_EQ(seen[3][0].final, 0);
    EXPECT_EQ(std::string(seen[3][0].from), fleet.devices[0].address);
    EXPECT_EQ(seen[3][1].final, 1);
    EXPECT_EQ(seen[3][1].result, 1);
    broker.AsyncClose(pool);
}

}  // namespace

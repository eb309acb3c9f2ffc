// Fifty sessions at once from worker threads, as the polling programs run them.
#include "exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace fleet;

// All workers share one broker and one profile by reference, so many threads use a single loaded
// library at once. Only t is copied, because the loop goes on changing it while earlier workers
// run.
void RunWorkers(int threads, int rounds, int version) {
    BrokerBinding broker;
    broker.WinsockStart();
    broker.WinSNMPStartupMG();
    SnmpV3Settings profile = FactoryProfile();
    std::atomic<int> good{0};
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                // Device numbers start at 1 and wrap at kDeviceCount; threads in step ask
                // neighbouring devices, and each thread moves on one device per round.
                int device = 1 + (t + round) % kDeviceCount;
                Outcome got = Exchange(broker, AddressOf(device), SNMP_OP_GET, version,
                                       {Entry(kSysDescr), Entry("1.3.6.1.2.1.2.2.1.6.1")}, &profile, 5);
                // The size is tested before answers[1] is read. The last MAC byte comes from the
                // fleet's own record, so an answer mixed up between sessions counts as bad.
                bool ok = got.result == 0 && got.answers.size() == 2 && got.answers[1].number == 6 &&
                          got.answers[1].value[5] == testfleet::TestFleet().At(device).mac[5];
                (ok ? good : bad)++;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(good.load(), threads * rounds);
    broker.WinSNMPCleanupMG();
    broker.WinsockClose();
}

TEST(Parallel, FiftySessionsSnmpV1) { RunWorkers(50, 10, 1); }

TEST(Parallel, FiftySessionsSnmpV2c) { RunWorkers(50, 10, 2); }

TEST(Parallel, FiftySessionsSnmpV3) { RunWorkers(50, 4, 3); }

TEST(Parallel, SilentDeviceDoesNotHoldUpOthers) {
    BrokerBinding broker;
    SnmpV3Settings profile = FactoryProfile();
    std::thread silent([&] { Exchange(broker, kSilent, SNMP_OP_GET, 3, {Entry(kSysDescr)}, &profile, 3); });
    // Gives the silent request time to be under way, so that the timed one really overlaps it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = std::chrono::steady_clock::now();
    Outcome got = Exchange(broker, kPrinter, SNMP_OP_GET, 3, {Entry(kSysDescr)}, &profile, 3);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    silent.join();
    EXPECT_EQ(got.result, 0);
    EXPECT_LT(seconds, 1.5);
}

}  // namespace

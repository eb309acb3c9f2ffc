// A long-running process (the console, the scheduler, the notification workers) loads and
// frees the library again and again; its memory must stay flat.
#include "exchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

using namespace fleet;

long ResidentKiB() {
    long pages_total = 0, pages_resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    if (std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = -1;
    std::fclose(statm);
    return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One operation as a caller makes it: load, start, one request, clean up, free.
void OneLoadedOperation(bool ask_device) {
    BrokerBinding broker;
    broker.WinsockStart();
    broker.WinSNMPStartupMG();
    if (ask_device) {
        Outcome got = Exchange(broker, kPrinter, SNMP_OP_GET, 2, {Entry(kSysDescr)});
        EXPECT_EQ(got.result, 0);
    } else {
        int32_t session = 0;
        broker.Init2(kWriteCommunity, kReadCommunity, SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session);
        broker.SetAddress(kPrinter, session);
        broker.Quit(session);
    }
    broker.WinSNMPCleanupMG();
    broker.WinsockClose();
}

TEST(LoadCycles, TenThousandLoadsKeepTheMemoryFlat) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The sanitizers keep records of their own that grow with each load (ThreadSanitizer's of
    // every mapping, AddressSanitizer's quarantine of freed memory); the leak this measures is
    // the plain build's, and AddressSanitizer's leak check finds it at the end of the run.
    GTEST_SKIP() << "the sanitizer's own records grow with each load";
#endif
    for (int i = 0; i < 200; ++i) OneLoadedOperation(i % 20 == 0);
    const long settled = ResidentKiB();
    for (int i = 0; i < 10000; ++i) OneLoadedOperation(i % 1000 == 0);
    const long after = ResidentKiB();
    ASSERT_GT(settled, 0);
    // A leak of a few KiB per load shows as tens of megabytes here.
    EXPECT_LT(after - settled, 4096) << "KiB grown over 10,000 loads";
}

}  // namespace

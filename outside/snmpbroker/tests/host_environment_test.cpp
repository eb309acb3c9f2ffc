// The library runs inside programs whose other threads read the environment at any time (the
// console builds its first list on a worker while its window thread starts the library).
// getenv is not safe against a concurrent setenv, which may move the array of variables, so
// starting the library must leave the process environment exactly as it was.
#include "broker_binding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> Variables() {
    std::vector<std::string> all;
    for (char** entry = environ; *entry != nullptr; ++entry) all.emplace_back(*entry);
    return all;
}

TEST(HostEnvironment, StartingTheLibraryLeavesTheEnvironmentAlone) {
    unsetenv("MIBS");  // a variable the net-snmp start-up reads
    char** const array = environ;
    const std::vector<std::string> before = Variables();

    BrokerBinding broker;
    ASSERT_GT(broker.WinsockStart(), 0);
    broker.WinSNMPStartupMG();
    EXPECT_EQ(environ, array) << "the array of variables was replaced";
    EXPECT_EQ(Variables(), before);
    broker.WinSNMPCleanupMG();
    broker.WinsockClose();
}

}  // namespace

/*
 * Sends one ICMP echo with a fixed text and turns the outcome into a number, keeping a missing
 * ICMP socket apart from an agent that does not answer.
 */
#include "agent_ping.h"

#include <cstring>

#include "platform/icmp_echo.h"

namespace relaysend {
namespace {

constexpr char kEchoText[] = "QMAgent alive test";
constexpr int kEchoWaitMs = 5000;
constexpr int kNoIcmpHandle = 5;

}  // namespace

int CPing::Ping(const std::string& address) {
  switch (plat::SendIcmpEcho(address, kEchoText, std::strlen(kEchoText), kEchoWaitMs)) {
    case plat::EchoResult::kAnswered:
      return kPingAnswered;
    case plat::EchoResult::kNoSocket:
      return kNoIcmpHandle;
    default:
      return -1;
  }
}

}  // namespace relaysend

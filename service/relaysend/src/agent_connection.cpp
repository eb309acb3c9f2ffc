/*
 * Connects to an agent by its textual address, sends it one message, or asks over an open
 * connection whether it is alive.
 */
#include "agent_connection.h"

namespace relaysend {

bool ConnectToAgent(plat::TcpClient* connection, const std::string& address, uint16_t port) {
  uint32_t number = 0;
  // An address that cannot be converted ends the attempt before the network is used.
  if (!AgentAddressToNumber(address, &number)) return false;
  return connection->Connect(number, port, kConnectWaitMs);
}

bool SendToAgent(const std::string& address, uint16_t port, const Bytes& message) {
  plat::TcpClient connection;
  return ConnectToAgent(&connection, address, port) &&
         connection.SendAll(message.data(), message.size());
}

bool AskAlive(plat::TcpClient* connection) {
  const Bytes message = AliveCheckMessage();
  if (!connection->SendAll(message.data(), message.size())) return false;
  char answer[kAnswerSize];
  const long got = connection->ReceiveSome(answer, sizeof answer, kAliveAnswerWaitMs);
  // The length is tested first, so both bytes are read only once they were received; text after
  // "OK" is ignored.
  return got >= 2 && answer[0] == 'O' && answer[1] == 'K';
}

}  // namespace relaysend

// The name service as the server uses it: this computer's host name, the address of a PC
// name and the host name of an address. Tests put a resolver of their own in place of the
// system's, so that they never depend on (or edit) the machine's name tables.
#pragma once

#include <string>

namespace tally {

class NameService {
 public:
  virtual ~NameService() = default;
  // The first IPv4 address of the name as dotted text; false when it does not resolve.
  virtual bool Resolve(const std::string& name, std::string* address) = 0;
  // The host name of a dotted IPv4 address; false when there is none.
  virtual bool Reverse(const std::string& address, std::string* host) = 0;
};

// The system's resolver.
NameService& SystemNameService();

// This computer's host name; empty when it cannot be read or is longer than a length byte.
std::string LocalHostName();

}  // namespace tally

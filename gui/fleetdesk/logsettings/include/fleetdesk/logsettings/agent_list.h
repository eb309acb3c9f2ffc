// The tally server's agent list "tally/agentlist.dat" as the console reads it: one quoted
// record line per agent ("name","address","location","contact",enabled,status,"mac").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fleetdesk {

struct ClientEntry {
  std::string pc_name;    // at most 255 characters
  std::string address;    // at most 15
  std::string location;   // at most 255
  std::string contact;    // at most 255
  std::string mac;        // at most 31
  uint8_t enabled = 0;    // 0 or 1
  uint8_t status = 0;     // 0 no answer, 1 answered, 2 error
};

// The agents of the file in file order; a missing file gives none. A record line without
// one of its four separators ends the reading (the agents before it are kept).
std::vector<ClientEntry> LoadClients(const std::string& path);
// The agent list of the user folder.
std::string AgentListPath();

}  // namespace fleetdesk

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

// Writes the enabled switch of the n-th record line from checked[n], replacing the file in
// one step; record lines beyond `checked` are copied unchanged. false (the file unchanged)
// when it cannot be read or written or a record line lacks a separator.
bool SaveClientSwitches(const std::string& path, const std::vector<bool>& checked);

// The "tallyserver.exe -c -lk" commands that delete the agents at the positions, at most
// 500 indexes each ("%04d" per index), the highest positions first so that each command's
// positions stay valid after the commands before it; "-lk9999" alone when every agent goes.
std::vector<std::string> DeleteAgentCommands(const std::vector<int>& positions, bool all);

}  // namespace fleetdesk

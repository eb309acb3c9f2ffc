// AgentList: the agents of "agentlist.dat" in list order, loaded at the start of a command
// run and saved at its end, and the list operations the command line asks for. An index in a
// command is the 0-based position right after loading.
#pragma once

#include <string>
#include <vector>

#include "agent_entry.h"
#include "common/locks.h"
#include "server_trace.h"
#include "tally_paths.h"

namespace tally {

using AgentList = std::vector<AgentEntry>;

// The list lock between the workers of a command (and the save): an existence lock taken with
// TryCreateMutex, 1 ms between tries, at most 180000 tries.
class AgentListLock {
 public:
  AgentListLock();
  ~AgentListLock() {
    if (beside_.owns_lock()) beside_.unlock();
    Release_GlobalMutex(&handle_);
  }
  AgentListLock(const AgentListLock&) = delete;
  AgentListLock& operator=(const AgentListLock&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  LockHandle handle_ = nullptr;
  std::unique_lock<std::mutex> beside_;   // for the server's threads (LockBesideNamedLock)
};

// Empties the list and reads "agentlist.dat"; a missing file leaves it empty. A malformed
// line is traced and skipped; the lines after it still load.
void LoadAgentList(const TallyPaths& paths, ServerTrace* trace, AgentList* list);
// Writes "agentlist.dat" under the list lock and empties the list. False (nothing written,
// the list kept) when the lock cannot be had or the file cannot be written.
bool SaveAgentList(const TallyPaths& paths, ServerTrace* trace, AgentList* list);

// The first entry whose PC name equals the text ignoring case or whose address equals it;
// -1 when there is none.
int FindAgent(const AgentList& list, const std::string& text);
void DeleteAgent(AgentList* list, const std::string& text);
void ToggleAgent(AgentList* list, const std::string& text);

// Four-character decimal groups of the first max_characters characters (a trailing part
// group is ignored); groups that are not four digits are left out.
std::vector<int> ParseIndexGroups(const std::string& text, size_t max_characters);
inline constexpr char kAllAgents[] = "9999";
void DeleteAgentsByIndex(AgentList* list, const std::string& index_list);
void ToggleAgentsByIndex(AgentList* list, const std::string& index_list);

// The three sort-and-remove passes (address, MAC address, PC name); the list ends sorted
// by PC name.
void RemoveDuplicateAgents(AgentList* list);

}  // namespace tally

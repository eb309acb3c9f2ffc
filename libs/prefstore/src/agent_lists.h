// The agent lists of the user folder: the agent address list "tnega.txt" (address and a
// one-digit kind per line) and the agent list "wentnega.txt" (address, status and enable
// flag per line, each line ended by a comma).
#pragma once
#include <string>
#include <vector>

#include "line_list.h"
#include "prefstore/agent_data.h"

namespace prefstore {

inline constexpr char kAgentAddressFile[] = "tnega.txt";
inline constexpr char kAgentListFile[] = "wentnega.txt";
inline constexpr char kAgentApiLock[] = "AgentAPIProcessingMutex";
inline constexpr int kAgentStatusChanged = 2;

}  // namespace prefstore

// "tnega.txt" filtered by kind: selection 0 the addresses of kind 1, selection 1 those of
// kind 0, selection 2 whole lines.
class CAgentBroadcast : public CBaseDiscoveryConfig {
 public:
  ~CAgentBroadcast() override;
  // The number kept, or -1 (also for a line without a comma).
  int LoadSelection(int selection);
  const std::vector<std::string>& Selected() const { return selected_; }

 private:
  std::vector<std::string> selected_;
};

// "tnega.txt" line by line.
class CAgentConfig : public CBaseDiscoveryConfig {
 public:
  ~CAgentConfig() override;
  // The index of the first line whose address is exactly the given one. 0 or -1.
  int FindAddress(const char* address, int* index);
};

// "wentnega.txt" as a vector of CAgentData. Every operation below loads the list, changes
// it and saves it; a list that fails to load is never written back.
class CAgentList : public CBaseDiscoveryConfig {
 public:
  ~CAgentList() override;

  int LoadEntries();   // the number of entries or -1
  int SaveEntries();   // 0 or -1; empties the vector
  std::vector<CAgentData>& Entries() { return entries_; }
  CAgentData* Find(const std::string& address);

  int AddAddress(const char* address);
  int AddEntry(const char* address, bool enabled, int status);
  int ChangeEntry(const char* old_address, const char* new_address);
  int ReplaceAddress(const char* old_address, const char* new_address);
  int RemoveEntry(const char* address);

 private:
  std::vector<CAgentData> entries_;
};

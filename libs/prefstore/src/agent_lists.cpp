/*
 * Reads and edits agent files made of comma-separated lines. Each load runs under the file's lock
 * and swaps the raw lines out of lines_ before parsing them. The editing methods of CAgentList
 * follow one path: LoadEntries fills entries_ from the file, the address is looked up there, and
 * SaveEntries writes the whole list back. An edit that finds nothing to change clears entries_
 * instead.
 */
#include "agent_lists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "address_lists.h"
#include "common/locks.h"
#include "settings_text_file.h"

using namespace prefstore;

CAgentBroadcast::~CAgentBroadcast() = default;

// Selection 0 picks the addresses whose kind is 1, selection 1 those whose kind is 0, and
// selection 2 the whole lines; another value picks nothing. The kind is all text after the first
// comma, so a kind of "1," matches neither 0 nor 1.
int CAgentBroadcast::LoadSelection(int selection) {
  selected_.clear();
  GlobalLockGuard lock(kAgentAddressFile);
  if (!lock.held() || LoadLines(kAgentAddressFile) < 0) return -1;
  std::vector<std::string> lines;
  lines.swap(lines_);
  for (const std::string& line : lines) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) {
      selected_.clear();
      return -1;
    }
    const std::string address = line.substr(0, comma);
    const std::string kind = line.substr(comma + 1);
    if (selection == 0 && kind == "1") selected_.push_back(address);
    if (selection == 1 && kind == "0") selected_.push_back(address);
    if (selection == 2) selected_.push_back(line);
  }
  return static_cast<int>(selected_.size());
}

CAgentConfig::~CAgentConfig() = default;

int CAgentConfig::FindAddress(const char* address, int* index) {
  if (address == nullptr) return -1;
  GlobalLockGuard lock(kAgentAddressFile);
  if (!lock.held() || LoadLines(kAgentAddressFile) < 0) return -1;
  std::vector<std::string> lines;
  lines.swap(lines_);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The whole address must match: 10.0.0.1 must not find 10.0.0.12.
    const std::string listed = lines[i].substr(0, lines[i].find(','));
    if (listed == address || lines[i] == address) {
      *index = static_cast<int>(i);
      return 0;
    }
  }
  return -1;
}

CAgentList::~CAgentList() = default;

namespace {

// "address,status,flag," -> entry; false when a comma is missing.
bool ParseAgentLine(const std::string& line, CAgentData* entry) {
  const size_t first = line.find(',');
  if (first == std::string::npos) return false;
  const size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return false;
  const size_t third = line.find(',', second + 1);
  if (third == std::string::npos) return false;
  const int status = std::atoi(line.c_str() + first + 1);
  const int flag = std::atoi(line.c_str() + second + 1);
  *entry = CAgentData(line.substr(0, first), status, flag != 0 ? 1 : 0);
  return true;
}

}  // namespace

int CAgentList::LoadEntries() {
  entries_.clear();
  GlobalLockGuard lock(kAgentListFile);
  if (!lock.held() || LoadLines(kAgentListFile) < 0) return -1;
  std::vector<std::string> lines;
  lines.swap(lines_);
  for (const std::string& line : lines) {
    CAgentData entry;
    if (!ParseAgentLine(line, &entry)) return -1;
    entries_.push_back(entry);
  }
  return static_cast<int>(entries_.size());
}

int CAgentList::SaveEntries() {
  std::vector<std::string> lines;
  for (const CAgentData& e : entries_) {
    lines.push_back(e.Address() + "," + std::to_string(e.Status()) + "," +
                    std::to_string(e.Enabled() ? 1 : 0) + ",");
  }
  // The lines are already built, so entries_ ends up empty even when the write fails; pointers
  // from Find are invalid from here on.
  entries_.clear();
  GlobalLockGuard lock(kAgentListFile);
  if (!lock.held()) return -1;
  return RewriteLines(kAgentListFile, lines);
}

CAgentData* CAgentList::Find(const std::string& address) {
  for (CAgentData& e : entries_) {
    if (e.Address() == address) return &e;
  }
  return nullptr;
}

int CAgentList::AddEntry(const char* address, bool enabled, int status) {
  if (!IsValidIPv4(address)) return -1;
  if (LoadEntries() < 0) return -1;
  // An address already listed counts as success and keeps its stored status and flag.
  if (Find(address) != nullptr) {
    entries_.clear();
    return 0;
  }
  entries_.emplace_back(address, status, enabled ? 1 : 0);
  return SaveEntries();
}

int CAgentList::AddAddress(const char* address) { return AddEntry(address, true, 0); }

int CAgentList::RemoveEntry(const char* address) {
  if (address == nullptr || LoadEntries() < 0) return -1;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->Address() == address) {
      entries_.erase(it);
      return SaveEntries();
    }
  }
  entries_.clear();
  return -1;
}

int CAgentList::ReplaceAddress(const char* old_address, const char* new_address) {
  if (!IsValidIPv4(old_address) || !IsValidIPv4(new_address)) return -1;
  if (LoadEntries() < 0) return -1;
  CAgentData* entry = Find(old_address);
  // An unlisted old address or an already listed new one gives 0 and no write, which also keeps
  // the new address from appearing twice.
  if (Find(new_address) != nullptr || entry == nullptr) {
    entries_.clear();
    return 0;
  }
  entry->SetAddress(new_address);
  entry->SetStatus(kAgentStatusChanged);
  return SaveEntries();
}

// Null arguments choose the edit: both addresses given replaces, only the old one removes, only
// the new one adds an enabled entry, and neither gives -1.
int CAgentList::ChangeEntry(const char* old_address, const char* new_address) {
  if (old_address != nullptr && new_address != nullptr) return ReplaceAddress(old_address, new_address);
  if (old_address != nullptr) {
    RemoveEntry(old_address);
    return 0;
  }
  if (new_address != nullptr) {
    AddEntry(new_address, true, kAgentStatusChanged);
    return 0;
  }
  return -1;
}

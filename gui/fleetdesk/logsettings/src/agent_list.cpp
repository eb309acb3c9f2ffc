#include "fleetdesk/logsettings/agent_list.h"

#include <fstream>

#include "common/shared_names.h"
#include "common/user_folder.h"

namespace fleetdesk {

namespace {

constexpr size_t kLineLimit = 1025;
constexpr char kSeparator[] = "\",\"";

std::string Cut(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// One record line into the entry; false when a separator is missing.
bool ParseClient(const std::string& line, ClientEntry* entry) {
  size_t at = 1;
  std::string fields[3];
  for (std::string& field : fields) {
    const size_t end = line.find(kSeparator, at);
    if (end == std::string::npos) return false;
    field = line.substr(at, end - at);
    at = end + 3;
  }
  const size_t contact_end = line.find("\",", at);
  if (contact_end == std::string::npos) return false;
  entry->pc_name = Cut(fields[0], 255);
  entry->address = Cut(fields[1], 15);
  entry->location = Cut(fields[2], 255);
  entry->contact = Cut(line.substr(at, contact_end - at), 255);
  const size_t enabled_at = contact_end + 2, status_at = enabled_at + 2, mac_at = status_at + 3;
  entry->enabled = enabled_at < line.size() && line[enabled_at] == '1' ? 1 : 0;
  const char status = status_at < line.size() ? line[status_at] : '0';
  entry->status = status == '1' ? 1 : status == '2' ? 2 : 0;
  const size_t mac_end = mac_at <= line.size() ? line.find('"', mac_at) : std::string::npos;
  entry->mac = mac_end == std::string::npos ? "" : Cut(line.substr(mac_at, mac_end - mac_at), 31);
  return true;
}

}  // namespace

std::vector<ClientEntry> LoadClients(const std::string& path) {
  std::vector<ClientEntry> clients;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (in) {
    line.clear();
    char c;
    while (line.size() < kLineLimit && in.get(c) && c != '\n') line += c;
    if (line.empty() && !in) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != '"') continue;
    ClientEntry entry;
    if (!ParseClient(line, &entry)) break;
    clients.push_back(std::move(entry));
  }
  return clients;
}

std::string AgentListPath() {
  return std::string(Get_UserFolder().GetPath()) + names::kTallyFolder + "/" + names::kTallyAgentListFile;
}

}  // namespace fleetdesk

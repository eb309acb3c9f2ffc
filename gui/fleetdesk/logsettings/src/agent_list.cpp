/*
 * Reads and edits the quoted, comma-separated agent list file and builds the command lines that
 * delete agents. Loading and saving go through one line parser, and an agent is known by its
 * position among the record lines, so the switches to save must come in the order in which the
 * list was loaded. Nothing is kept between calls; each one reads the file as it stands then.
 */
#include "fleetdesk/logsettings/agent_list.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/shared_names.h"
#include "common/user_folder.h"
#include "platform/replace_file.h"

namespace fleetdesk {

namespace {

constexpr size_t kLineLimit = 1025;
constexpr char kSeparator[] = "\",\"";

std::string Cut(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// One record line into the entry (and where its enabled switch stands); false when a
// separator is missing.
bool ParseClient(const std::string& line, ClientEntry* entry, size_t* switch_at = nullptr) {
  // A record has the form "name","address","location","contact",1,2,"mac". The scan starts behind
  // the opening quote, which the callers have checked.
  size_t at = 1;
  std::string fields[3];
  for (std::string& field : fields) {
    const size_t end = line.find(kSeparator, at);
    if (end == std::string::npos) return false;
    field = line.substr(at, end - at);
    at = end + 3;
  }
  // The contact ends at a quote and a comma only, because the switch after it is not quoted.
  const size_t contact_end = line.find("\",", at);
  if (contact_end == std::string::npos) return false;
  entry->pc_name = Cut(fields[0], 255);
  entry->address = Cut(fields[1], 15);
  entry->location = Cut(fields[2], 255);
  entry->contact = Cut(line.substr(at, contact_end - at), 255);
  // The switch and the status are one digit each. With contact_end at 40 the switch is at 42, the
  // status at 44 and the MAC text at 47, behind its own quote.
  const size_t enabled_at = contact_end + 2, status_at = enabled_at + 2, mac_at = status_at + 3;
  if (switch_at != nullptr) *switch_at = enabled_at;
  entry->enabled = enabled_at < line.size() && line[enabled_at] == '1' ? 1 : 0;
  const char status = status_at < line.size() ? line[status_at] : '0';
  entry->status = status == '1' ? 1 : status == '2' ? 2 : 0;
  // A line that ends early still counts as a record: the switch and status become 0 and the MAC
  // empty.
  const size_t mac_end = mac_at <= line.size() ? line.find('"', mac_at) : std::string::npos;
  entry->mac = mac_end == std::string::npos ? "" : Cut(line.substr(mac_at, mac_end - mac_at), 31);
  return true;
}

}  // namespace

std::vector<ClientEntry> LoadClients(const std::string& path) {
  std::vector<ClientEntry> clients;
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t start = 0; start < text.size();) {
    // A line ends at a line feed or after 1025 characters.
    const size_t feed = text.find('\n', start);
    const size_t end = std::min(feed == std::string::npos ? text.size() : feed, start + kLineLimit);
    std::string line = text.substr(start, end - start);
    // After a cut at the limit the next round goes on with the rest of the same line, which is
    // skipped unless it begins with a quote.
    start = end < text.size() && text[end] == '\n' ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != '"') continue;
    ClientEntry entry;
    // A malformed record ends the reading, but the entries before it are kept.
    if (!ParseClient(line, &entry)) break;
    clients.push_back(std::move(entry));
  }
  return clients;
}

bool SaveClientSwitches(const std::string& path, const std::vector<bool>& checked) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  size_t record = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    start = end;
    if (line.empty() || line[0] != '"') continue;   // not a record line: not copied
    ClientEntry entry;
    size_t switch_at = 0;
    // Returns before the writer exists, so one malformed record leaves the file as it was.
    if (!ParseClient(line.substr(0, line.find_first_of("\r\n")), &entry, &switch_at)) return false;
    // Only this one character changes, so fields longer than the parser's widths survive. Records
    // beyond the end of checked keep their switch.
    if (record < checked.size() && switch_at < line.size()) line[switch_at] = checked[record] ? '1' : '0';
    ++record;
    out += line;
  }
  plat::ReplacingFileWriter writer(path);
  return writer.Write(out) && writer.Commit();
}

// Positions 3 and 12 give one command ending in -lk00120003; 1200 positions give three commands,
// with 500, 500 and 200 indexes. No positions give no command.
std::vector<std::string> DeleteAgentCommands(const std::vector<int>& positions, bool all) {
  constexpr size_t kIndexesPerCommand = 500;
  const std::string base = "tallyserver.exe -c -lk";
  if (all) return {base + "9999"};
  // Highest positions first: a command removes agents only behind those of the commands
  // after it, so their positions still name the same agents.
  std::vector<int> ordered = positions;
  std::sort(ordered.rbegin(), ordered.rend());
  std::vector<std::string> commands;
  std::string command = base;
  size_t indexes = 0;
  for (int position : ordered) {
    char index[16];
    std::snprintf(index, sizeof index, "%04d", position);
    command += index;
    if (++indexes == kIndexesPerCommand) {
      commands.push_back(command);
      command = base;
      indexes = 0;
    }
  }
  if (indexes > 0) commands.push_back(command);
  return commands;
}

std::string AgentListPath() {
  return std::string(Get_UserFolder().GetPath()) + names::kTallyFolder + "/" + names::kTallyAgentListFile;
}

}  // namespace fleetdesk

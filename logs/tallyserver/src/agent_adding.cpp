#include "agent_adding.h"

#include <unordered_set>
#include <vector>

#include "address_range.h"
#include "agent_dispatch.h"
#include "platform/folders.h"

namespace tally {

namespace {

constexpr size_t kIndexScanLength = 2048;

// The texts of a file of agents: one per line, empty lines left out, lines longer than an
// agent text refused. False when the file cannot be opened.
bool ReadAgentFile(ServerContext* ctx, const std::string& path, std::vector<std::string>* texts) {
  FILE* file = std::fopen(plat::NativePath(path).c_str(), "r");
  if (file == nullptr) return false;
  std::string line;
  bool too_long = false;
  int c;
  auto finish_line = [&] {
    if (too_long) ctx->trace.Write("Agent text of more than %zu characters left out", kMaxAgentText);
    else if (!line.empty()) texts->push_back(line);
    line.clear();
    too_long = false;
  };
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') finish_line();
    else if (c == '\r') continue;  // the line ends of a file written on Windows
    else if (line.size() < kMaxAgentText) line.push_back(char(c));
    else too_long = true;
  }
  finish_line();
  std::fclose(file);
  return true;
}

void AddByAddress(ServerContext* ctx, const std::string& text) {
  auto append = [ctx](const std::string& address) {
    AgentEntry entry;
    entry.address = CleanAgentText(address, kAddressWidth);
    entry.enabled = 1;
    entry.status = kNoAnswer;
    entry.claim = 0;
    ctx->agents.push_back(entry);
  };
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    append(text);
    return;
  }
  std::string address = text.substr(0, dash);
  const int count = CountAddressRange(address, text.substr(dash + 1));
  ctx->trace.Write("IPAddressNumber %d\n", count);
  for (int i = 0; i < count; ++i) {
    append(address);
    NextAddress(&address);
  }
}

// names: the PC names of the list in lower case, kept up to date.
void AddByName(ServerContext* ctx, const std::string& name, std::unordered_set<std::string>* names) {
  if (!names->insert(LowerCase(CleanAgentText(name, kPcNameWidth))).second) return;
  AgentEntry entry;
  entry.pc_name = CleanAgentText(name, kPcNameWidth);
  entry.enabled = 1;
  entry.status = kNoAnswer;
  ctx->agents.push_back(entry);
}

// The PC name of an address that gave no usable answer: the host name up to its first dot,
// unless that part is all digits.
void LookUpNames(ServerContext* ctx) {
  for (AgentEntry& entry : ctx->agents) {
    if (!entry.pc_name.empty() || entry.status != kReplyError) continue;
    std::string host;
    if (!ctx->names->Reverse(entry.address, &host)) continue;
    const std::string part = host.substr(0, host.find('.'));
    const bool digits_only = part.find_first_not_of("0123456789") == std::string::npos;
    if (!digits_only) entry.pc_name = CleanAgentText(part, kPcNameWidth);
  }
}

}  // namespace

void AddAgents(ServerContext* ctx, const std::string& text, bool from_file) {
  std::vector<std::string> texts;
  if (from_file) {
    if (!ReadAgentFile(ctx, text, &texts)) {
      ctx->trace.Write("list file can't open");
      return;
    }
  } else {
    texts.push_back(text);
  }
  if (!texts.empty()) {
    const std::string& first = texts.front();
    const bool address_mode = first.find('.') != std::string::npos && CheckAddressRange(first) == 0;
    std::unordered_set<std::string> names;
    for (const AgentEntry& entry : ctx->agents) names.insert(LowerCase(entry.pc_name));
    for (const std::string& t : texts) {
      if (address_mode) AddByAddress(ctx, t);
      else AddByName(ctx, t, &names);
    }
  }
  AgentCommand refresh;
  refresh.kind = AgentCommandKind::kRefresh;
  SendAgentCommand(ctx, refresh);
  LookUpNames(ctx);
  RemoveDuplicateAgents(&ctx->agents);
}

void SelectAgentsForInfo(ServerContext* ctx, const std::string& index_list) {
  AgentCommand info;
  info.kind = AgentCommandKind::kGetInfo;
  if (index_list.empty() || index_list == kAllAgents) {
    SendAgentCommand(ctx, info);
    return;
  }
  for (AgentEntry& entry : ctx->agents) entry.claim = kClaimNotSelected;
  for (int position : ParseIndexGroups(index_list, kIndexScanLength))
    if (position < int(ctx->agents.size())) ctx->agents[size_t(position)].claim = kClaimToDo;
  DispatchAgentCommand(ctx, info, false);
}

}  // namespace tally

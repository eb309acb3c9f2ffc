// The list operations that talk to agents: adding agents by address, range, PC name or a
// file of these (followed by a refresh, a name lookup and the duplicate removal), and the
// client refresh of chosen agents.
#pragma once

#include <string>

#include "server_context.h"

namespace tally {

// Longest agent text and longest line of a file of agents.
inline constexpr size_t kMaxAgentText = 255;

// from_file: the text is the path of a file with one agent text per line.
void AddAgents(ServerContext* ctx, const std::string& text, bool from_file);

// GetInfo to the listed positions (four-digit groups), or to every agent for an empty list
// or "9999".
void SelectAgentsForInfo(ServerContext* ctx, const std::string& index_list);

}  // namespace tally

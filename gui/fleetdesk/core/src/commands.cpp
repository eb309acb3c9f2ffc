/*
 * Maps a command id to a handler and an optional update callback, which Execute asks through State
 * before it runs the handler.
 */
#include "fleetdesk/commands.h"

namespace fleetdesk {

void CommandTable::Add(int id, Handler handler, Update update) {
  // Adding an id again replaces both callbacks, so an omitted update drops the earlier one.
  commands_[id] = Entry{std::move(handler), std::move(update)};
}

CommandState CommandTable::State(int id) const {
  auto it = commands_.find(id);
  if (it == commands_.end()) return CommandState{};
  return it->second.update ? it->second.update() : CommandState::Of(true, false);
}

bool CommandTable::Execute(int id) const {
  auto it = commands_.find(id);
  if (it == commands_.end() || !State(id).enabled) return false;
  // A copy: the handler may replace commands while it runs.
  Handler handler = it->second.handler;
  handler();
  return true;
}

}  // namespace fleetdesk

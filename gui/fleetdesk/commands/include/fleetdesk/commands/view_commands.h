// The device-list view's commands: one table with every command's enabling rule, and the
// handlers of the device, log, firmware and settings commands. Another area supplies the
// handlers of the address-book, settings-transfer, KDX and automatic firmware commands through
// SetViewCommandHandler; until it does, those ids do nothing (their rules still apply).
//
// The program, the screens driver and the tests call InstallViewCommands() once before the
// console starts.
#pragma once

#include <functional>

namespace fleetdesk {

class CfleetdeskApp;
struct ConsoleParts;

void InstallViewCommands();

// The handler of a command whose enabling rule is in the view's table (32788, 32823,
// 32825, 32828, 32833, 32867, 32869). Set before the console starts; runs only when the rule
// allows it. An empty handler clears the id back to doing nothing.
using ViewCommandHandler = std::function<void(CfleetdeskApp& app, ConsoleParts& parts)>;
void SetViewCommandHandler(int command, ViewCommandHandler handler);

}  // namespace fleetdesk

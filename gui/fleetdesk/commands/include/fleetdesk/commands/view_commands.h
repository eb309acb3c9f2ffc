// The device-list view's commands: one table with every command's enabling rule, and the
// handlers of the device, log, firmware and settings commands. Another area supplies the
// handlers of the address-book, settings-transfer and KDX commands through
// SetViewCommandHandler; until it does, those ids do nothing (their rules still apply).
//
// The program, the screens driver and the tests call InstallViewCommands() once before the
// console starts.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fleetdesk {

class CfleetdeskApp;
struct ConsoleParts;

void InstallViewCommands();

// The handler of a command whose enabling rule is in the view's table (32788, 32823,
// 32825, 32833, 32867, 32869). Set before the console starts; runs only when the rule
// allows it. An empty handler clears the id back to doing nothing.
using ViewCommandHandler = std::function<void(CfleetdeskApp& app, ConsoleParts& parts)>;
void SetViewCommandHandler(int command, ViewCommandHandler handler);

// (node name, IPv4 address) of a device to receive a file.
using FileSendTarget = std::pair<std::string, std::string>;
// What Send File and a file dropped on a device run: the Send File dialog of the transfer
// area, handed in before the console starts. Until one is set, nothing is sent.
using FileSender = std::function<void(const std::vector<FileSendTarget>& targets, const std::string& path)>;
void SetFileSender(FileSender sender);
// Hands the file and the devices to the sender; false when none is set.
bool SendFileToDevices(const std::vector<FileSendTarget>& targets, const std::string& path);

}  // namespace fleetdesk

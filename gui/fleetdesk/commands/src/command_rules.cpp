/*
 * Decides whether a command of the device-list view may run at the moment. A table pairs command
 * ids with small rules, and each rule is a plain test on the RuleInputs it is handed, so the
 * answer depends on nothing but those counts and flags. ViewCommandEnabled looks an id up and runs
 * its rule, while ViewCommandIds gives out the same table's ids, so the two cannot drift apart. A
 * new command needs one new table entry.
 */
#include "fleetdesk/commands/command_rules.h"

#include "fleetdesk/command_ids.h"

namespace fleetdesk {

namespace {

using Rule = bool (*)(const RuleInputs&);

bool Always(const RuleInputs&) { return true; }
bool WhileEnabled(const RuleInputs& in) { return in.commands_enabled; }
bool AnySelected(const RuleInputs& in) { return in.selection.selected > 0; }
bool AnySelectedWhileEnabled(const RuleInputs& in) { return AnySelected(in) && in.commands_enabled; }
// The AnySelected test matters: with nothing selected both counts are 0 and would compare as
// equal. Three selected rows with two usable give 2 against 3, so the command is off.
bool AllUsable(const RuleInputs& in) {
  return AnySelected(in) && in.selection.usable == in.selection.selected;
}
bool OneUsable(const RuleInputs& in) { return in.selection.selected == 1 && in.selection.first_usable; }
bool HomePage(const RuleInputs& in) { return OneUsable(in) && in.selection.first_web_page; }
bool OneAddressBook(const RuleInputs& in) {
  return OneUsable(in) && in.selection.first_address_book_kind >= 1;
}
// Every selected row usable with an address book, all of one file kind (RMS or RMD).
bool UploadAddressBook(const RuleInputs& in) {
  // A mixed selection fails both comparisons: two RMS rows and one RMD row give 2 and 1 against 3
  // selected.
  const SelectionFacts& s = in.selection;
  return AnySelected(in) && (s.usable_rms == s.selected || s.usable_rmd == s.selected);
}
bool SendFile(const RuleInputs& in) {
  return AnySelected(in) && in.selection.usable_send_file == in.selection.selected;
}
bool LoadFirmware(const RuleInputs& in) {
  return AnySelected(in) && in.selection.usable_firmware == in.selection.selected;
}
// Rows that do not answer still pass here, unlike in AllUsable.
bool NoneUnconfigured(const RuleInputs& in) {
  return AnySelected(in) && in.selection.unconfigured == 0;
}
bool AnyUnconfiguredRow(const RuleInputs& in) { return in.unconfigured_rows > 0; }
// One usable row with the web-transfer flag is enough, so the handler can meet selected rows
// without it.
bool ImportSettings(const RuleInputs& in) {
  return AnySelected(in) && in.selection.usable_web_transfer > 0;
}
bool ExportSettings(const RuleInputs& in) { return OneUsable(in) && in.selection.first_web_transfer; }

struct RuleEntry {
  int command;
  Rule rule;
};

// Select All, Invert Selection and the status views are the view's own (always enabled).
constexpr RuleEntry kRules[] = {
    {kCmdAddDevices, WhileEnabled},
    {kCmdDeleteDevice, AnySelectedWhileEnabled},
    {kCmdSetupUnconfigured, AnyUnconfiguredRow},
    {kCmdConfigureDevice, AllUsable},
    {kCmdDeviceHomePage, HomePage},
    {kCmdEditAddressBook, OneAddressBook},
    {kCmdSendFile, SendFile},
    {kCmdLoadFirmware, LoadFirmware},
    {kCmdDiscoverySettings, Always},
    {kCmdNotificationSettings, Always},
    {kCmdLogSettings, Always},
    {kCmdViewLocalDevicesLog, Always},
    {kCmdPreferences, Always},
    {kCmdViewNetworkDevicesLog, Always},
    {kCmdLogRefresh, Always},
    {kCmdResetLog, Always},
    {kCmdAddLoggingDevice, AllUsable},
    {kCmdViewDeviceLog, AllUsable},
    {kCmdDeleteLoggingDevice, NoneUnconfigured},
    {kCmdDownloadAddressBook, OneAddressBook},
    {kCmdUploadAddressBook, UploadAddressBook},
    {kCmdAutoFirmwareLoad, AnySelected},
    {kCmdRefreshSelected, AnySelectedWhileEnabled},
    {kCmdKdxEnable, AnySelectedWhileEnabled},
    {kCmdImportSettings, ImportSettings},
    {kCmdExportSettings, ExportSettings},
};

}  // namespace

// The first entry with the id decides. An id outside the table is reported as disabled.
bool ViewCommandEnabled(int command, const RuleInputs& in) {
  for (const RuleEntry& entry : kRules) {
    if (entry.command == command) return entry.rule(in);
  }
  return false;
}

const std::vector<int>& ViewCommandIds() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<int> ids = [] {
    std::vector<int> all;
    for (const RuleEntry& entry : kRules) all.push_back(entry.command);
    return all;
  }();
  return ids;
}

}  // namespace fleetdesk

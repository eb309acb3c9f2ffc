// The frame's menu bar, command prompts and toolbar, with the differences of OEM editions
// and of installations without the device-solution interface.
#include "fleetdesk/command_ids.h"
#include "frame_menus.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// The suffix is appended after the translated text. A tab in it separates the label from the
// shortcut shown at the right of a Windows menu; it is display text and does not bind the key.
MenuEntry Item(int command, const char* message_id, const char16_t* suffix = u"") {
  MenuEntry entry;
  entry.command = command;
  entry.text = winkit::GetCatalogString(message_id) + suffix;
  return entry;
}

// A default-made entry, with no text and no submenu, stands for a dividing line.
MenuEntry Separator() { return MenuEntry{}; }

// Takes the entries by value and moves them in, so a caller can hand over a finished list with
// std::move and must not use it afterwards. Only the text and the submenu are set; the command
// keeps its default.
MenuEntry Submenu(const char* message_id, std::vector<MenuEntry> entries) {
  MenuEntry entry;
  entry.text = winkit::GetCatalogString(message_id);
  entry.submenu = std::move(entries);
  return entry;
}

struct Prompt {
  int command;
  const char* message_id;
};
// Holds catalog ids rather than texts, so the table can be constant while BuildPrompts looks up
// the wording when it runs. A command without an entry here gets no prompt.
constexpr Prompt kPrompts[] = {
    {kCmdExportDeviceList, "PRO000020101"},   {kCmdExit, "PRO000020102"},
    {kCmdSelectAll, "PRO000020201"},          {kCmdInvertSelection, "PRO000020202"},
    {kCmdAddDevices, "PRO000020203"},         {kCmdDeleteDevice, "PRO000020204"},
    {kCmdToggleMainToolbar, "PRO000020310"},  {kCmdToggleFilterColumnBar, "PRO000020311"},
    {kCmdToggleStatusBar, "PRO000020302"},    {kCmdViewAll, "PRO000020303"},
    {kCmdViewCritical, "PRO000020304"},       {kCmdViewNonCritical, "PRO000020305"},
    {kCmdViewCommunication, "PRO000020306"},  {kCmdViewUnconfigured, "PRO000020307"},
    {kCmdViewReady, "PRO000020308"},          {kCmdSearchDevices, "PRO000020401"},
    {kCmdRefreshSelected, "PRO000020421"},    {kCmdSetupUnconfigured, "PRO000020403"},
    {kCmdConfigureDevice, "PRO000020404"},    {kCmdDeviceHomePage, "PRO000020406"},
    {kCmdEditAddressBook, "PRO000020407"},    {kCmdDownloadAddressBook, "PRO000020418"},
    {kCmdUploadAddressBook, "PRO000020419"},  {kCmdExportSettings, "PRO000020421"},
    {kCmdImportSettings, "PRO000020422"},     {kCmdSendFile, "PRO000020408"},
    {kCmdLoadFirmware, "PRO000020409"},       {kCmdAutoFirmwareLoad, "PRO000020420"},
    {kCmdAddLoggingDevice, "PRO000020411"},   {kCmdDeleteLoggingDevice, "PRO000020412"},
    {kCmdViewDeviceLog, "PRO000020413"},      {kCmdResetLog, "PRO000020414"},
    {kCmdLogRefresh, "PRO000020415"},         {kCmdViewNetworkDevicesLog, "PRO000020416"},
    {kCmdViewLocalDevicesLog, "PRO000020417"}, {kCmdColumnSettings, "PRO000020501"},
    {kCmdFilterSettings, "PRO000020502"},     {kCmdDiscoverySettings, "PRO000020503"},
    {kCmdNotificationSettings, "PRO000020504"}, {kCmdLogSettings, "PRO000020505"},
    {kCmdPreferences, "PRO000020507"},        {kCmdHelpTopics, "PRO000020601"},
    {kCmdSupportSite, "PRO000020602"},        {kCmdCheckForUpdates, "MES000210000"},
    {kCmdAbout, "PRO000020603"},
};

}  // namespace

// Builds the nested lists from the inside out: the log submenu goes into the control menu, and the
// finished menus then go into the bar. The edition only adds or leaves out entries, so the order
// of the remaining ones is the same in each edition.
std::vector<MenuEntry> BuildMenuBar(const MenuEdition& edition) {
  std::vector<MenuEntry> log = {
      Item(kCmdAddLoggingDevice, "CTL000020411"), Item(kCmdDeleteLoggingDevice, "CTL000020412"),
      Item(kCmdViewDeviceLog, "CTL000020413"),    Separator(),
      Item(kCmdResetLog, "CTL000020414"),         Item(kCmdLogRefresh, "CTL000020415"),
      Separator(),                                Item(kCmdViewNetworkDevicesLog, "CTL000020416"),
  };
  // OEM editions have no local devices log. BuildToolbar makes the same test, so that a button
  // does not appear for a command the menu lacks.
  if (!edition.oem) log.push_back(Item(kCmdViewLocalDevicesLog, "CTL000020417"));

  std::vector<MenuEntry> control = {
      Item(kCmdSearchDevices, "CTL000020401", u"\tF4"),
      Item(kCmdRefreshAll, "CTL000020402", u"\tF5"),  // replaced by the last refresh time
      Item(kCmdRefreshSelected, "CTL000020421", u" \tF6"),
      Item(kCmdSetupUnconfigured, "CTL000020403"),
      Separator(),
      Item(kCmdConfigureDevice, "CTL000020404"),
      Item(kCmdDeviceHomePage, "CTL000020406"),
      Separator(),
      Item(kCmdEditAddressBook, "CTL000020407"),
      Item(kCmdDownloadAddressBook, "CTL000020418"),
      Item(kCmdUploadAddressBook, "CTL000020419"),
      Separator(),
      Item(kCmdExportSettings, "CTL000020424"),
      Item(kCmdImportSettings, "CTL000020425"),
      Separator(),
      Item(kCmdSendFile, "CTL000020408"),
      Separator(),
      Item(kCmdAutoFirmwareLoad, "CTL000020420"),
      Item(kCmdLoadFirmware, "CTL000020409"),
      Separator(),
      Submenu("CTL000020410", std::move(log)),
  };
  // The divider is added together with the submenu, so without kdx the control menu ends at the
  // log submenu and not with a stray line.
  if (edition.kdx) {
    control.push_back(Separator());
    control.push_back(Submenu("CTL000020423", {Item(kCmdKdxEnable, "CTL000020422")}));
  }

  std::vector<MenuEntry> tools = {
      Item(kCmdColumnSettings, "CTL000020501"), Item(kCmdFilterSettings, "CTL000020502"),
      Item(kCmdDiscoverySettings, "CTL000020503"), Item(kCmdNotificationSettings, "CTL000020504"),
      Separator(), Item(kCmdLogSettings, "CTL000020505"),
  };
  // Only the divider depends on the edition. In OEM editions the preferences follow directly after
  // the log settings, in the same group.
  if (!edition.oem) tools.push_back(Separator());
  tools.push_back(Item(kCmdPreferences, "CTL000020507"));

  std::vector<MenuEntry> help = {Item(kCmdHelpTopics, "CTL000020601"),
                                 Item(kCmdSupportSite, "CTL000020602"), Separator()};
  // The update check brings its own trailing divider. Leaving out both in OEM editions keeps a
  // single line between the support site and the about entry.
  if (!edition.oem) {
    help.push_back(Item(kCmdCheckForUpdates, "CTL000100404"));
    help.push_back(Separator());
  }
  help.push_back(Item(kCmdAbout, "CTL000020603"));

  // The position in this list is the position in the bar. The control and tools lists are complete
  // by now and are moved in, so later additions to them belong above this point.
  return {
      Submenu("CTL000020001", {Item(kCmdExportDeviceList, "CTL000020101"), Separator(),
                               Item(kCmdExit, "CTL000020102")}),
      Submenu("CTL000020002", {Item(kCmdSelectAll, "CTL000020201", u"\tCtrl+A"),
                               Item(kCmdInvertSelection, "CTL000020202"), Separator(),
                               Item(kCmdAddDevices, "CTL000020203", u"\tIns"),
                               Item(kCmdDeleteDevice, "CTL000020204", u"\tDel")}),
      Submenu("CTL000020003",
              {Submenu("CTL000020301", {Item(kCmdToggleMainToolbar, "CTL000020310"),
                                        Item(kCmdToggleFilterColumnBar, "CTL000020311")}),
               Item(kCmdToggleStatusBar, "CTL000020302"), Separator(),
               Item(kCmdViewAll, "CTL000020303"), Item(kCmdViewCritical, "CTL000020304"),
               Item(kCmdViewNonCritical, "CTL000020305"),
               Item(kCmdViewCommunication, "CTL000020306"),
               Item(kCmdViewUnconfigured, "CTL000020307"), Item(kCmdViewReady, "CTL000020308")}),
      Submenu("CTL000020004", std::move(control)),
      Submenu("CTL000020005", std::move(tools)),
      Submenu("CTL000020006", std::move(help)),
  };
}

std::map<int, std::u16string> BuildPrompts() {
  std::map<int, std::u16string> prompts;
  // Assigning through the map's index means that the last entry would win if a command were listed
  // twice.
  for (const Prompt& p : kPrompts) prompts[p.command] = winkit::GetCatalogString(p.message_id);
  return prompts;
}

// Lists command numbers from left to right, with 0 marking the gap between two groups. The local
// devices log comes last so that it can be left out without disturbing the groups.
std::vector<int> BuildToolbar(const MenuEdition& edition) {
  std::vector<int> buttons = {kCmdSearchDevices, kCmdRefreshAll, 0, kCmdConfigureDevice,
                              kCmdDeviceHomePage, kCmdSendFile, 0, kCmdHelpTopics, 0,
                              kCmdLogRefresh, kCmdViewNetworkDevicesLog};
  if (!edition.oem) buttons.push_back(kCmdViewLocalDevicesLog);
  return buttons;
}

// Searches depth first, testing an entry before its submenu, and returns the first match or null.
// It recurses, so a command inside the log submenu of the control menu is found as well. The
// result points into the given menu, which lets the caller change the entry in place, but it goes
// stale once the list holding it is resized or destroyed.
MenuEntry* FindMenuEntry(std::vector<MenuEntry>& menu, int command) {
  for (MenuEntry& entry : menu) {
    if (entry.command == command) return &entry;
    if (MenuEntry* found = FindMenuEntry(entry.submenu, command)) return found;
  }
  return nullptr;
}

}  // namespace fleetdesk

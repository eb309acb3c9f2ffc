// Tables of the main frame: the menu bar, the command prompts and the main toolbar.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fleetdesk/commands.h"

namespace fleetdesk {

struct MenuEdition {
  bool oem = false;   // an OEM edition: no local devices log, no update check
  bool kdx = false;   // the device-solution interface is supported
};

std::vector<MenuEntry> BuildMenuBar(const MenuEdition& edition);
std::map<int, std::u16string> BuildPrompts();
std::vector<int> BuildToolbar(const MenuEdition& edition);
// The entry of a command anywhere in the menu; null when none.
MenuEntry* FindMenuEntry(std::vector<MenuEntry>& menu, int command);

}  // namespace fleetdesk

// What the console and its screens driver set up alike before the console starts: every
// area's dialog views and every area's commands in the main window.
#pragma once

namespace fleetdesk {

// Registers the views of every area's dialogs and installs the areas' commands. The update
// check at start-up is not among them: the program installs it (InstallWebUpdate), the
// screens driver leaves it out so that it never asks the web.
void InstallConsoleAreas();

}  // namespace fleetdesk

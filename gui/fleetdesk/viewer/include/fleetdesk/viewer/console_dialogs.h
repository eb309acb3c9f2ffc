// Every console dialog in one table: the message-id viewer opens the entries it lists, in
// its order, the way their commands run them, and scripts/screens draws every entry that
// has a picture name. A dialog is added here once and appears in both.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

class CfleetdeskApp;

struct ConsoleDialog {
  // The picture's name in scripts/screens; null: not drawn.
  const char* screen;
  // The class name the message-id viewer lists; null: not listed.
  const char* viewer_class;
  // The dialog ready to show, with default arguments and no device data; null when it
  // cannot load what it needs (or the entry has no dialog of its own).
  std::function<std::unique_ptr<winkit::DialogController>(CfleetdeskApp&)> make;
  // The viewer's run when it differs from a modal run of make(): a dialog its command runs
  // through its own function, one created without showing, one without a window.
  std::function<void(CfleetdeskApp&)> run;
};

const std::vector<ConsoleDialog>& ConsoleDialogs();

// The viewer's 29 entries, in its order.
std::vector<const ConsoleDialog*> ViewerDialogs();

// The viewer's run of an entry: its own run, or a modal run of what make() gives.
void RunConsoleDialog(const ConsoleDialog& dialog, CfleetdeskApp& app);

}  // namespace fleetdesk

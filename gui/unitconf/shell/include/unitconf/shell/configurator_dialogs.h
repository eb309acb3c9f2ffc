// Every configurator dialog in one table: the show-resources dialog opens the entries it
// lists, in its order, and scripts/screens draws every entry that has a picture name. A
// dialog is added here once and appears in both.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

struct ConfiguratorDialog {
  // The picture's name in scripts/screens; null: not drawn.
  const char* screen;
  // The class name the show-resources dialog lists; null: not listed.
  const char* viewerClass;
  // The dialog ready to show with sample arguments; null when it has none of its own.
  std::function<std::unique_ptr<winkit::DialogController>()> make;
  // The show-resources run when it differs from a modal run of make().
  std::function<void()> run;
};

const std::vector<ConfiguratorDialog>& ConfiguratorDialogs();
// The entries the show-resources dialog lists, in its order.
std::vector<const ConfiguratorDialog*> ViewerDialogs();
// Its own run, or a modal run of what make() gives.
void RunConfiguratorDialog(const ConfiguratorDialog& dialog);

// The user-capacity warning's sample line: the format "%s : %s%d-%d. ( %s %d. )\r\n" with a
// sample device name, "PRO000100059", 0, 0, "PRO000100060" and 0.
std::u16string UserNumWarningSample();

}  // namespace unitconf

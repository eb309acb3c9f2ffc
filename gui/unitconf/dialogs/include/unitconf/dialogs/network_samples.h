// The network dialogs with sample pages of the catalog's items, for scripts/screens and the
// show-resources dialog (the configurator's table of dialogs).
#pragma once

#include <memory>
#include <string_view>

#include "winkit/dialog_controller.h"

namespace unitconf {

// The dialog of that kind with sample values; null for a kind this folder does not have.
std::unique_ptr<winkit::DialogController> NetworkDialogSample(std::string_view kind);

}  // namespace unitconf

#include "fleetdesk/commands/stand_in_dialogs.h"

#include <string>

#include "fleetdesk/stand_ins.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

StandInDialog::StandInDialog(std::string kind, std::string class_name)
    : caption(winkit::Widen(class_name)), kind_(std::move(kind)) {}

int StandInDialog::Run() {
  RecordStandInCall(winkit::Narrow(caption) + (details.empty() ? "" : " " + details));
  return winkit::RunModal(*this);
}

}  // namespace fleetdesk

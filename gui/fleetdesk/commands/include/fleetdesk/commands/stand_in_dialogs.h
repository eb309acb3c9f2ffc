// Dialogs of console areas that are not built yet, as far as the view's commands run them:
// none at present. A stand-in keeps the interface the commands rely on, shows its name and
// what it was given with OK and Cancel, and records each run as one line "<Kind> <what it
// was given>" in the stand-in log (PELORIN_STUB_LOG). The areas that build the real
// dialogs replace them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

class StandInDialog : public winkit::DialogController {
 public:
  StandInDialog(std::string kind, std::string class_name);
  std::string Kind() const override { return kind_; }
  // Records the run, then shows the dialog modally: its result.
  int Run();

  std::u16string caption;      // the class name
  std::u16string text;         // what it was given
  std::string details;         // the same for the log

 private:
  std::string kind_;
};

}  // namespace fleetdesk

// The Interaction of a program that runs with nobody in front of the screen (the screens
// drivers of scripts/screens and scripts/demo): the Qt event loop, waits and posted work
// as in the window program, but every message box, file or folder dialog and modal run that
// would wait for a person is answered at once, as a script without answers does (the last
// button, Cancel), and reported on standard error, so that the run never waits forever.
//
//   winkit::qt::UnattendedInteraction interaction("fleetdesk_screens");
//   winkit::ScopedInteraction use(interaction);
#pragma once

#include <string>
#include <vector>

#include "winkit/qt/qt_interaction.h"
#include "winkit/scripted_interaction.h"

namespace winkit::qt {

class UnattendedInteraction : public QtInteraction {
 public:
  // `program` starts each report line.
  explicit UnattendedInteraction(std::string program) : program_(std::move(program)) {}

  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool ChooseFile(const FileDialogRequest& request, std::string* path) override;
  bool ChooseFolder(const FolderDialogRequest& request, std::string* path) override;
  int RunModal(DialogController& dialog) override;

  // Every ask answered so far, in order.
  std::vector<Ask> Asked() const { return answers_.Asked(); }

 private:
  void Report(const std::string& what) const;
  std::string program_;
  ScriptedInteraction answers_;  // never given an answer: each ask is cancelled
};

}  // namespace winkit::qt

/*
 * Answers for a person in a run that nobody attends: message boxes, choosers and dialogs are noted
 * on standard error and passed on to answers_, whose reply is returned. The note goes out before
 * the answer is sought.
 */
#include "winkit/qt/unattended_interaction.h"

#include <cstdio>

#include "winkit/catalog_text.h"

namespace winkit::qt {

void UnattendedInteraction::Report(const std::string& what) const {
  std::fprintf(stderr, "%s: nobody to answer %s: cancelled\n", program_.c_str(), what.c_str());
}

int UnattendedInteraction::ShowMessageBox(const MessageBoxRequest& request) {
  // A box is named by its message id, or by its quoted text if it has none.
  Report("the message box " + (request.message_id.empty() ? "\"" + Narrow(request.text) + "\"" : request.message_id));
  return answers_.ShowMessageBox(request);
}

bool UnattendedInteraction::ChooseFile(const FileDialogRequest& request, std::string* path) {
  Report("a file dialog");
  return answers_.ChooseFile(request, path);
}

bool UnattendedInteraction::ChooseFolder(const FolderDialogRequest& request, std::string* path) {
  Report("a folder dialog");
  return answers_.ChooseFolder(request, path);
}

int UnattendedInteraction::RunModal(DialogController& dialog) {
  Report("the dialog " + dialog.Kind());
  return answers_.RunModal(dialog);
}

}  // namespace winkit::qt

// The window program's Interaction: Qt message boxes and file dialogs, modal runs of the
// registered dialog views (dialog_view.h), waits that process events without user input,
// the override cursor, and work posted through the application's event queue.
//
//   QApplication app(argc, argv);
//   winkit::qt::QtInteraction interaction;
//   winkit::ScopedInteraction use(interaction);
#pragma once

#include <QWidget>
#include <string>

#include "winkit/interaction.h"

namespace winkit::qt {

class QtInteraction : public Interaction {
 public:
  // Message boxes get this caption when their request has none.
  void SetDefaultCaption(std::u16string caption) { caption_ = std::move(caption); }
  // The parent of boxes and dialogs (the main window); null: the active window.
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool ChooseFile(const FileDialogRequest& request, std::string* path) override;
  bool ChooseFolder(const FolderDialogRequest& request, std::string* path) override;
  int RunModal(DialogController& dialog) override;
  void PumpWithoutInput(int ms) override;
  void SetBusyCursor(bool on) override;
  void PostToWindowThread(std::function<void()> work) override;

 private:
  QWidget* Parent() const;
  // Where a file or folder dialog opens: the caller's folder, else the folder chosen last in
  // this run, else the documents folder.
  std::string StartFolder(const std::string& requested) const;
  std::u16string caption_;
  std::string last_folder_;
  QWidget* parent_ = nullptr;
};

// The Qt name filters ("CSV Files (*.csv)") of a design filter string.
QStringList QtNameFilters(const std::u16string& filter);

}  // namespace winkit::qt

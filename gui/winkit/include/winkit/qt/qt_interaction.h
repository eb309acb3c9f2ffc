// The window program's Interaction: Qt message boxes and file dialogs, modal runs of the
// registered dialog views (dialog_view.h), waits that process events without user input,
// the override cursor, and work posted through the application's event queue.
//
// Boxes, file dialogs and modal runs are made on the application's thread only. winkit's
// shorthands (interaction.h) hand a worker's ask to that thread; a worker that calls this
// object directly is a fault: a debug build stops on an assertion, a release build warns and
// carries the ask to the window thread, the worker waiting for the answer.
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
  // The application's thread: the one thread that makes windows and boxes.
  bool OnWindowThread() const override;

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

// The one seam between the programs' logic and the person in front of the screen.
//
// Every message box, file or folder dialog and nested modal dialog that a controller shows
// passes through the program's Interaction, and so does every wait that must keep the
// windows painting. The window program installs the Qt one (winkit/qt/qt_interaction.h);
// tests install a ScriptedInteraction (scripted_interaction.h) that answers from a list in
// order, so that no test waits for a person.
//
// Controllers call the free functions at the end of this header; they never see a toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "winkit/message_box.h"

namespace winkit {

class DialogController;

struct MessageBoxRequest {
  std::u16string text;
  std::u16string caption;        // empty: the program's title
  uint32_t flags = MB_OK;
  std::string message_id;        // the catalog id the text came from, when it did
};

struct FileDialogRequest {
  bool save = false;             // a save dialog (else an open dialog)
  std::u16string title;          // empty: the toolkit's own title
  std::string file_name;         // proposed name (save) or initial selection
  std::string default_extension; // appended to a typed name without one ("csv")
  std::u16string filter;         // "text|*.x;*.y|text|*.z||" (file_filter.h)
  std::string folder;            // initial folder; empty: the documents folder
  bool prompt_overwrite = true;  // save: ask before replacing an existing file
};

struct FolderDialogRequest {
  std::u16string title;
  std::string folder;            // initial folder
};

class Interaction {
 public:
  virtual ~Interaction() = default;

  // The button pressed (IDOK, IDYES, ...).
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // true and the chosen native path, or false when the person cancelled.
  virtual bool ChooseFile(const FileDialogRequest& request, std::string* path) = 0;
  virtual bool ChooseFolder(const FolderDialogRequest& request, std::string* path) = 0;
  // Shows the dialog modally: IDOK or IDCANCEL (a dialog may end with another value).
  virtual int RunModal(DialogController& dialog) = 0;

  // Lets the windows paint and posted work run for up to `ms` while input stays blocked.
  virtual void PumpWithoutInput(int ms) = 0;
  // The wait cursor; calls nest (every true needs its false).
  virtual void SetBusyCursor(bool on) = 0;
  // Runs `work` later on the window thread (from any thread).
  virtual void PostToWindowThread(std::function<void()> work) = 0;
  // Whether the calling thread may ask this interaction directly. Only the window thread
  // makes a window or a box: the Qt interaction answers for its application's thread; a
  // script, which makes no window, answers from any thread.
  virtual bool OnWindowThread() const { return true; }
};

// The program's interaction (a quiet default that cancels everything until one is installed).
Interaction& CurrentInteraction();

// Installs an interaction for the life of this object, restoring the previous one after.
class ScopedInteraction {
 public:
  explicit ScopedInteraction(Interaction& interaction);
  ~ScopedInteraction();
  ScopedInteraction(const ScopedInteraction&) = delete;
  ScopedInteraction& operator=(const ScopedInteraction&) = delete;

 private:
  Interaction* previous_;
};

// Shorthands over CurrentInteraction(), callable from any thread: on the window thread the
// ask is made at once; a worker hands it to the window thread (PostToWindowThread) and waits
// for the answer there, so its box or dialog is made where the windows live.
int ShowMessageBox(const MessageBoxRequest& request);
int MessageBox(const std::u16string& text, uint32_t flags = MB_OK,
               const std::u16string& caption = {});
bool ChooseFile(const FileDialogRequest& request, std::string* path);
bool ChooseFolder(const FolderDialogRequest& request, std::string* path);
int RunModal(DialogController& dialog);
void PostToWindowThread(std::function<void()> work);

// Runs `ask` on the window thread and gives its answer (see above). While the windows close
// (a WorkerAsksRefused exists) a worker's ask is not made: it gives `refused` at once, and so
// does an ask of a worker that is still waiting for its turn.
int AskOnWindowThread(const std::function<int()>& ask, int refused);

// Made by the window thread before it waits for its workers at the end (a window that closes
// while a worker may still ask something): no worker waits for a box that will never be
// answered, and the window thread's wait ends.
class WorkerAsksRefused {
 public:
  WorkerAsksRefused();
  ~WorkerAsksRefused();
  WorkerAsksRefused(const WorkerAsksRefused&) = delete;
  WorkerAsksRefused& operator=(const WorkerAsksRefused&) = delete;
};

}  // namespace winkit

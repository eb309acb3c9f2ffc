#include "winkit/interaction.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "winkit/dialog_controller.h"

namespace winkit {

int ButtonResults(uint32_t flags, int out[3]) {
  switch (flags & kButtonMask) {
    case MB_OKCANCEL: out[0] = IDOK; out[1] = IDCANCEL; return 2;
    case MB_ABORTRETRYIGNORE: out[0] = IDABORT; out[1] = IDRETRY; out[2] = IDIGNORE; return 3;
    case MB_YESNOCANCEL: out[0] = IDYES; out[1] = IDNO; out[2] = IDCANCEL; return 3;
    case MB_YESNO: out[0] = IDYES; out[1] = IDNO; return 2;
    case MB_RETRYCANCEL: out[0] = IDRETRY; out[1] = IDCANCEL; return 2;
    default: out[0] = IDOK; return 1;
  }
}

namespace {

// Before a program installs its interaction nothing can be asked: every question is
// answered as cancelled (the last button), work posted runs at once.
class QuietInteraction : public Interaction {
 public:
  int ShowMessageBox(const MessageBoxRequest& request) override {
    int results[3];
    return results[ButtonResults(request.flags, results) - 1];
  }
  bool ChooseFile(const FileDialogRequest&, std::string*) override { return false; }
  bool ChooseFolder(const FolderDialogRequest&, std::string*) override { return false; }
  int RunModal(DialogController& dialog) override {
    dialog.OnCancel();
    return IDCANCEL;
  }
  void PumpWithoutInput(int ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  void SetBusyCursor(bool) override {}
  void PostToWindowThread(std::function<void()> work) override { work(); }
};

QuietInteraction quiet;
std::atomic<Interaction*> current{&quiet};

}  // namespace

Interaction& CurrentInteraction() { return *current.load(); }

ScopedInteraction::ScopedInteraction(Interaction& interaction)
    : previous_(current.exchange(&interaction)) {}

ScopedInteraction::~ScopedInteraction() { current.store(previous_); }

int MessageBox(const std::u16string& text, uint32_t flags, const std::u16string& caption) {
  MessageBoxRequest request;
  request.text = text;
  request.flags = flags;
  request.caption = caption;
  return CurrentInteraction().ShowMessageBox(request);
}

bool ChooseFile(const FileDialogRequest& request, std::string* path) {
  return CurrentInteraction().ChooseFile(request, path);
}

bool ChooseFolder(const FolderDialogRequest& request, std::string* path) {
  return CurrentInteraction().ChooseFolder(request, path);
}

int RunModal(DialogController& dialog) {
  dialog.ResetEnd();
  return CurrentInteraction().RunModal(dialog);
}

void PostToWindowThread(std::function<void()> work) {
  CurrentInteraction().PostToWindowThread(std::move(work));
}

}  // namespace winkit

#include "winkit/interaction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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

namespace {

// The asks of workers waiting for the window thread, and whether the windows are closing.
struct WorkerAsks {
  std::mutex mutex;
  std::condition_variable changed;
  int refusals = 0;
};

WorkerAsks& Asks() {
  static WorkerAsks asks;
  return asks;
}

// One worker's ask: answered on the window thread, or given up when the windows close
// before the window thread took it up.
struct PendingAsk {
  bool started = false;
  bool answered = false;
  bool abandoned = false;
  int answer = 0;
};

int LastButton(uint32_t flags) {
  int results[3];
  return results[ButtonResults(flags, results) - 1];
}

}  // namespace

int AskOnWindowThread(const std::function<int()>& ask, int refused) {
  Interaction& interaction = CurrentInteraction();
  if (interaction.OnWindowThread()) return ask();
  WorkerAsks& asks = Asks();
  auto pending = std::make_shared<PendingAsk>();
  {
    std::lock_guard<std::mutex> hold(asks.mutex);
    if (asks.refusals > 0) return refused;
  }
  // The worker waits below until the window thread has run the ask (once begun, to its
  // end), so what the ask refers to lives until then; a given-up ask is never begun.
  interaction.PostToWindowThread([pending, &ask, &asks] {
    {
      std::lock_guard<std::mutex> hold(asks.mutex);
      if (pending->abandoned) return;
      pending->started = true;
    }
    const int answer = ask();
    std::lock_guard<std::mutex> hold(asks.mutex);
    pending->answer = answer;
    pending->answered = true;
    asks.changed.notify_all();
  });
  std::unique_lock<std::mutex> hold(asks.mutex);
  asks.changed.wait(hold, [&] { return pending->answered || (asks.refusals > 0 && !pending->started); });
  if (pending->answered) return pending->answer;
  pending->abandoned = true;
  return refused;
}

WorkerAsksRefused::WorkerAsksRefused() {
  WorkerAsks& asks = Asks();
  std::lock_guard<std::mutex> hold(asks.mutex);
  ++asks.refusals;
  asks.changed.notify_all();
}

WorkerAsksRefused::~WorkerAsksRefused() {
  WorkerAsks& asks = Asks();
  std::lock_guard<std::mutex> hold(asks.mutex);
  --asks.refusals;
}

int ShowMessageBox(const MessageBoxRequest& request) {
  return AskOnWindowThread([&] { return CurrentInteraction().ShowMessageBox(request); },
                           LastButton(request.flags));
}

int MessageBox(const std::u16string& text, uint32_t flags, const std::u16string& caption) {
  MessageBoxRequest request;
  request.text = text;
  request.flags = flags;
  request.caption = caption;
  return ShowMessageBox(request);
}

bool ChooseFile(const FileDialogRequest& request, std::string* path) {
  return AskOnWindowThread([&] { return CurrentInteraction().ChooseFile(request, path) ? 1 : 0; }, 0) != 0;
}

bool ChooseFolder(const FolderDialogRequest& request, std::string* path) {
  return AskOnWindowThread([&] { return CurrentInteraction().ChooseFolder(request, path) ? 1 : 0; }, 0) != 0;
}

int RunModal(DialogController& dialog) {
  dialog.ResetEnd();
  return AskOnWindowThread([&] { return CurrentInteraction().RunModal(dialog); }, IDCANCEL);
}

void PostToWindowThread(std::function<void()> work) {
  CurrentInteraction().PostToWindowThread(std::move(work));
}

}  // namespace winkit

// What the console's offscreen Qt tests share: Qt for everything but message boxes, which
// are answered with OK and recorded, and a wait that keeps the event loop running.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "winkit/catalog_text.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_interaction.h"

namespace fleetdesk_test {

class TestInteraction : public winkit::qt::QtInteraction {
 public:
  // The catalog id of each box, or its text when it has none.
  int ShowMessageBox(const winkit::MessageBoxRequest& request) override {
    messages.push_back(request.message_id.empty() ? winkit::Narrow(request.text) : request.message_id);
    return winkit::IDOK;
  }
  std::vector<std::string> messages;
};

// Runs the event loop until done() holds; false when ms passed first.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QTest::qWait(20);
  }
  return true;
}

// The modal dialog of a kind once it shows; null when none came.
inline winkit::qt::DialogView* WaitForModal(const char* kind, int ms = 20000) {
  winkit::qt::DialogView* found = nullptr;
  WaitFor([&] {
    auto* view = dynamic_cast<winkit::qt::DialogView*>(QApplication::activeModalWidget());
    if (view != nullptr && view->Controller()->Kind() == kind && view->isVisible()) found = view;
    return found != nullptr;
  }, ms);
  return found;
}

// The dialog's button with that text; null when none has it.
inline QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace fleetdesk_test

// What the offscreen Qt tests of the console's dialogs share: message boxes answered OK and
// recorded, a person who acts on each modal dialog as it comes up, and widgets found by the
// id of the control they stand for.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "winkit/qt/qt_interaction.h"

namespace discovery_test {

// Qt for everything but message boxes, which are answered OK and recorded.
class TestInteraction : public winkit::qt::QtInteraction {
 public:
  int ShowMessageBox(const winkit::MessageBoxRequest& request) override {
    messages.push_back(request.message_id);
    return winkit::IDOK;
  }
  std::vector<std::string> messages;
};

// Plays the person: each step acts on the next modal dialog that comes up, once.
class Person : public QObject {
 public:
  using Step = std::function<void(QWidget* dialog)>;
  void Then(Step step) { steps_.push_back(std::move(step)); }
  void Start() {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  bool Done() const { return steps_.empty(); }

 private:
  void Look() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || seen_.count(dialog) || steps_.empty() || busy_) return;
    seen_.insert(dialog);
    connect(dialog, &QObject::destroyed, [this, dialog] { seen_.erase(dialog); });
    busy_ = true;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(dialog);
    busy_ = false;
  }
  std::deque<Step> steps_;
  std::set<QWidget*> seen_;   // each dialog gets one step, when it first comes up
  QTimer timer_;
  bool busy_ = false;
};

template <class W>
W* Control(QWidget* in, int id) {
  W* widget = in->findChild<W*>(fleetdesk::views::ControlName(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

}  // namespace discovery_test

// A console of the test's installation started as the program starts it, with its Qt
// windows offscreen and message boxes answered by TestInteraction. Suites register their
// views in their own SetUpTestSuite.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "fleetdesk/app.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/main_window.h"
#include "qt_test_support.h"

namespace fleetdesk_test {

class QtConsoleFixture : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    use_ui_.reset();
    use_qt_ = std::make_unique<winkit::ScopedInteraction>(interaction_);
  }
  void TearDown() override {
    interaction_.SetParentWindow(nullptr);
    windows_.reset();
    if (app_) app_->ExitInstance();
    app_.reset();
    use_qt_.reset();
    ConsoleTest::TearDown();
  }
  // Starts the console and waits until its list is built.
  void Start(std::vector<std::string> args = {"-Embedding"}) {
    app_ = std::make_unique<fleetdesk::CfleetdeskApp>();
    windows_ = std::make_unique<fleetdesk::views::QtConsoleWindows>();
    ASSERT_TRUE(app_->InitInstance(*windows_, args))
        << (interaction_.messages.empty() ? std::string("no message") : interaction_.messages[0]);
    ASSERT_NE(windows_->Window(), nullptr);
    interaction_.SetParentWindow(windows_->Window());
    ASSERT_TRUE(WaitFor([this] { return !Window().Document().IsBuilding(); }, 60000));
  }
  fleetdesk::views::MainWindow& Window() { return *windows_->Window(); }

  TestInteraction interaction_;
  std::unique_ptr<winkit::ScopedInteraction> use_qt_;
  std::unique_ptr<fleetdesk::CfleetdeskApp> app_;
  std::unique_ptr<fleetdesk::views::QtConsoleWindows> windows_;
};

}  // namespace fleetdesk_test

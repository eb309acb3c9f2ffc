// The configurator's Qt main window over the fleet's list, offscreen: the program's windows
// with every seam the program installs, started as the console starts the program, and the
// first read that the frame's own timers start and poll. What the window's fleet tests and
// its stall benchmark share.
#pragma once

#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell_fleet.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/shell/program_windows.h"
#include "unitconf/shell/shell_views.h"
#include "winkit/qt/screenshot.h"

namespace unitconf::testing_fleet {

// Runs the window thread's events until done() holds; false when ms passed first.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QTest::qWait(5);
  }
  return true;
}

// The form's tree item of a page of the current tab (device settings unless told), made
// current; its page, or null.
inline InterTreeNode* ChoosePage(views::SettingsFormWidget& form, CunitconfSettingFormView&, int32_t page_id,
                                 int32_t category = kDeviceCategory) {
  return form.ChoosePage(category, page_id);
}

// The row of the item made current; its pane's view, or null.
inline winkit::qt::DialogView* ChooseRow(views::SettingsFormWidget& form, CunitconfSettingFormView&, uint32_t item) {
  return form.ChooseRow(item);
}

inline LeafTreeNode* PageItem(InterTreeNode* page, uint32_t item) {
  for (auto& child : page->children) {
    if (child->AsLeaf()->ItemId() == item) return child->AsLeaf();
  }
  return nullptr;
}

class WindowFleetListTest : public ShellFleetListTest {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterShellViews();
  }
  // Starts the application with these devices; the password prompt answered with "mfpadmin"
  // (devices without a password ask none).
  bool Start(const std::vector<DeviceRecord>& records, bool asks_password = true) {
    std::string line = "-d|";
    for (const DeviceRecord& r : records) line += DeviceIdOf(r) + "|";
    if (asks_password) {
      ui_.AnswerModal("unitconf-password", [](winkit::DialogController& d) {
        static_cast<CConfirmPasswordDlg&>(d).state.password = u"mfpadmin";
        return winkit::ClickOk(d);
      });
    }
    const bool started = app_.InitInstance(line, windows_);
    // What the start asked, when it did not start: a message box names the reason.
    if (!started) {
      for (const std::string& id : ui_.MessageIds()) ADD_FAILURE() << "the start showed " << id;
      for (const std::string& ask : ui_.Unexpected()) ADD_FAILURE() << "unanswered: " << ask;
    }
    return started;
  }
  // The first read started and polled by the frame's timers.
  bool FirstReadEnds() {
    CMainFrame& frame = windows_.Window()->Frame();
    return WaitFor([&] {
      return !frame.Busy() && !windows_.Window()->isHidden() && !windows_.Document()->Root()->children.empty() &&
             !windows_.Document()->WorkerExists();
    }, 120000);
  }

  CatalogSettingModel model_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<SettingModel> use_model_{model_};
  views::PostedFrameRequests requests_;
  ScopedSeam<MainFrameRequests> use_requests_{requests_};
  CunitconfApp app_;
  ScopedSeam<ShellServices> use_app_{app_};
  views::ProgramWindows windows_{app_, requests_};
};

}  // namespace unitconf::testing_fleet

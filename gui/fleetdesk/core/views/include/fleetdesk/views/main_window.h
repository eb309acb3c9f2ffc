// The console's main window: the menu bar, the banner, the main toolbar, the filter and
// column bar, the device list and the status bar with its progress bar, all shown from the
// frame's state (CMainFrame); clicks, keys and timers go back to the frame's controllers.
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>

#include "fleetdesk/console_parts.h"
#include "winkit/qt/message_window_notifier.h"
#include "winkit/qt/qt_timers.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace fleetdesk::views {

class DeviceListWidget;
class SplashWindow;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(CfleetdeskApp& app);
  ~MainWindow() override;

  // The frame's creation and the first table; false when the frame failed.
  bool Create();
  // Shows the window at the frame's placement.
  void ShowAtPlacement();

  CMainFrame& Frame() { return parts_.frame; }
  CfleetdeskDoc& Document() { return parts_.doc; }
  CfleetdeskView& ListView() { return parts_.view; }
  DeviceListWidget* List() { return list_; }
  SplashWindow* Splash() { return splash_; }
  QProgressBar* Progress() { return progress_; }
  QLabel* CountLabel() { return count_label_; }
  QComboBox* StatusCombo() { return status_combo_; }
  QComboBox* FilterCombo() { return filter_combo_; }
  QComboBox* ColumnSetCombo() { return column_combo_; }
  QAction* Action(int command);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenuBar();
  void BuildToolbars();
  void BuildStatusBar();
  QAction* MakeAction(int command, const QString& text);
  void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries);
  void ShowFrameState();
  void RefreshCommandStates();
  void ShowSplash();
  void RestoreFromOtherConsole();
  void SaveAndDestroy();

  winkit::Guarded<CfleetdeskApp> app_;
  winkit::qt::QtTimers timers_;
  ConsoleParts parts_;
  std::unique_ptr<winkit::qt::MessageWindowNotifier> notifier_;
  DeviceListWidget* list_ = nullptr;
  SplashWindow* splash_ = nullptr;
  std::map<int, QAction*> actions_;
  QToolBar* banner_ = nullptr;
  QLabel* support_button_ = nullptr;
  QToolBar* main_toolbar_ = nullptr;
  QToolBar* filter_bar_ = nullptr;
  QComboBox* status_combo_ = nullptr;
  QComboBox* filter_combo_ = nullptr;
  QComboBox* column_combo_ = nullptr;
  QLabel* idle_label_ = nullptr;
  QLabel* count_label_ = nullptr;
  QProgressBar* progress_ = nullptr;
  bool showing_state_ = false;
  bool destroyed_ = false;
};

}  // namespace fleetdesk::views

// The configurator's Qt main window over CMainFrame (main_frame_controller.h): menu 128 with
// its catalog texts and accelerators, the toolbar of four, the status bar with the progress
// bar on pane 1 (and pane 2 for several devices), the device views above and the settings
// area below in a splitter whose bars cannot be dragged, the frame's timers, the wait cursor
// and the placement. Requests of the document and its workers reach the frame on the window
// thread (posted; a request for a window that is gone is dropped).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

#include "unitconf/form/settings_form_view.h"
#include "unitconf/form/settings_form_widget.h"
#include "unitconf/shell/device_views.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/main_frame_controller.h"
#include "winkit/qt/qt_timers.h"

class QAction;
class QLabel;
class QProgressBar;

namespace unitconf::views {

class ConfiguratorMainWindow : public QMainWindow {
 public:
  ConfiguratorMainWindow(CunitconfApp& app, CunitconfDoc& doc);
  ~ConfiguratorMainWindow() override;

  CMainFrame& Frame() { return *frame_; }
  // The settings form view below the device views.
  SettingsFormWidget* SettingsArea() { return settings_; }
  CunitconfSettingFormView& Form() { return *form_; }
  // The device table (several devices), or null.
  MultiDeviceView* MultiView() { return multiView_; }
  QAction* Action(int command) const;
  // The frame's state into the widgets: title, panes, progress, cursor, enabling.
  void ShowFrameState();
  // Stops the frame's timers (a picture of a window that must not start reading).
  void StopTimers() { timers_.KillAll(); }
  // Writes the placement once; the window then closes.
  bool Closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void BuildViews(const CunitconfApp& app, CunitconfDoc& doc);
  void OnHint(int32_t hint);
  void Command(int command);

  winkit::qt::QtTimers timers_;
  std::unique_ptr<CMainFrame> frame_;
  std::map<int, QAction*> actions_;
  QLabel* pane0_ = nullptr;
  QLabel* pane1_ = nullptr;
  QLabel* pane2_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::unique_ptr<CunitconfSettingFormView> form_;
  SettingsFormWidget* settings_ = nullptr;
  std::unique_ptr<CunitconfMultiView> multi_;
  std::unique_ptr<CunitconfView> info_;
  std::unique_ptr<CunitconfPrtPicFormView> picture_;
  MultiDeviceView* multiView_ = nullptr;
  DeviceInfoView* infoView_ = nullptr;
  PictureFormView* pictureView_ = nullptr;
  bool closed_ = false;
  // The size the person chose (stored, or the first start's) and the size it was fitted to
  // on this screen: a window the person did not resize keeps the chosen size at the end.
  QSize chosenSize_;
  QSize fittedSize_;
};

// The MainFrameRequests seam of the program: every request goes to the window's frame on the
// window thread.
class PostedFrameRequests : public MainFrameRequests {
 public:
  void SetWindow(ConfiguratorMainWindow* window) { window_ = window; }
  void ProgressStart(int32_t low, int32_t high) override;
  void ProgressPosition(int32_t position) override;
  void WorkerEnded() override;
  void ReadTree() override;
  void ReadTab() override;
  void ReadPage() override;
  void ProgressSteps() override;
  void RearmReauthentication() override;
  void RefreshTabValues() override;
  void PostClose() override;

 private:
  void Post(std::function<void(CMainFrame&)> request);
  QPointer<ConfiguratorMainWindow> window_;
};

}  // namespace unitconf::views

// The Qt side of the console core: the main window around the frame, document and view
// controllers, and the views of the core's dialogs. The program and the screens driver
// call RegisterCoreViews() once and start the console through QtConsoleWindows.
#pragma once

#include <memory>

#include "fleetdesk/app.h"

namespace fleetdesk::views {

class MainWindow;

// Registers the dialog views of the core (About, the old-log notice).
void RegisterCoreViews();

// Start-up's windows in Qt: CreateFrame makes the main window (document, frame, view),
// ShowMainWindow shows it at its placement.
class QtConsoleWindows : public ConsoleWindows {
 public:
  QtConsoleWindows();
  ~QtConsoleWindows() override;
  bool CreateFrame(CfleetdeskApp& app) override;
  void ShowMainWindow() override;
  void RepaintMainWindow() override;
  void CloseMainWindow() override;

  MainWindow* Window() { return window_.get(); }
  // Destroys the main window (its controllers save what they keep in the profile).
  void Destroy();

 private:
  std::unique_ptr<MainWindow> window_;
};

}  // namespace fleetdesk::views

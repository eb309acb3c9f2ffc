// The screens driver: starts the console offscreen on an installation, waits until a status
// check it started has ended, and saves every window and dialog built so far as
// <folder>/<name>.png. Each area adds its windows to the table in screen_table.cpp.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/app.h"
#include "fleetdesk/views/main_window.h"

namespace fleetdesk::screens {

struct ScreenContext {
  CfleetdeskApp& app;
  views::MainWindow& main_window;
};

// Opens one window or dialog (shown, not modal) and gives it to the driver, which saves it
// and then drops it. A window the console itself owns (the main window) is given back
// without ownership through `borrowed`.
struct Screen {
  const char* name;
  std::function<std::unique_ptr<QWidget>(ScreenContext&, QWidget** borrowed)> open;
};

const std::vector<Screen>& ScreenTable();

}  // namespace fleetdesk::screens

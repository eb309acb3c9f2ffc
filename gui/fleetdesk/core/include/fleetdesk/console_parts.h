// The document, the view and the frame of one console, made and started in the framework's
// order: the frame is created, the document builds its first table, the view fills, the
// frame fills its selectors. The Qt window holds one; tests and benchmarks hold one
// without a screen.
#pragma once

#include <functional>
#include <string>

#include "fleetdesk/document.h"
#include "fleetdesk/list_view.h"
#include "fleetdesk/main_frame.h"

namespace fleetdesk {

struct ConsoleParts;

// What a console area adds to every console made after it: its commands on the frame's
// table and its hooks. The program, the screens driver and the tests install each area
// before the console starts (again under the same name replaces it); the parts run the
// installers in the order of their names when they are made.
using ConsoleAreaInstaller = std::function<void(CfleetdeskApp&, ConsoleParts&)>;
void InstallConsoleArea(const std::string& name, ConsoleAreaInstaller installer);
void InstallConsoleAreas(CfleetdeskApp& app, ConsoleParts& parts);

struct ConsoleParts {
  ConsoleParts(CfleetdeskApp& app, winkit::TimerHost& timers)
      : doc(app), view(doc, app), frame(app, doc, view, timers) {
    InstallConsoleAreas(app, *this);
  }

  // false when the frame could not be created.
  bool Create(const ScreenGeometry& screen = ScreenGeometry{}) {
    frame.PreCreateWindow(screen);
    if (!frame.OnCreate()) return false;
    doc.OnNewDocument();
    view.OnInitialUpdate();
    frame.ActivateFrame();
    return true;
  }

  CfleetdeskDoc doc;
  CfleetdeskView view;
  CMainFrame frame;
};

}  // namespace fleetdesk

// The document, the view and the frame of one console, made and started in the framework's
// order: the frame is created, the document builds its first table, the view fills, the
// frame fills its selectors. The Qt window holds one; tests and benchmarks hold one
// without a screen.
#pragma once

#include "fleetdesk/document.h"
#include "fleetdesk/list_view.h"
#include "fleetdesk/main_frame.h"

namespace fleetdesk {

struct ConsoleParts {
  ConsoleParts(CfleetdeskApp& app, winkit::TimerHost& timers)
      : doc(app), view(doc, app), frame(app, doc, view, timers) {}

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

#include "fleetdesk/filters/filter_area.h"

#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/column_set_editor.h"
#include "fleetdesk/filters/filter_entrance.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

void RunColumnSettings(CfleetdeskApp& app, ConsoleParts& parts) {
  CColumnEntrance dialog(app.Settings().language_id, app.Settings().remaining_life);
  int result = winkit::IDCANCEL;
  if (dialog.RunDialog(&result) != 0 || result != winkit::IDOK) return;
  parts.doc.LoadColumnSetNames();
  parts.doc.SetColumnSet(0);
  parts.frame.ActivateFrame();
}

void RunFilterSettings(CfleetdeskApp& app, ConsoleParts& parts) {
  CFilterEntrance dialog(app.Settings().language_id);
  int result = winkit::IDCANCEL;
  if (dialog.RunDialog(&result) != 0 || result != winkit::IDOK) return;
  parts.doc.LoadFilterNames();
  parts.doc.SetFilter(0);
  parts.frame.ActivateFrame();
}

}  // namespace

void InstallFilterArea() {
  InstallConsoleArea("filters", [](CfleetdeskApp& app, ConsoleParts& parts) {
    // A test may have put its own set editor in place.
    if (!ColumnSetEditor()) InstallColumnSetEditor(app.Settings().language_id, app.Settings().remaining_life);
    parts.frame.Commands().Add(kCmdColumnSettings, [&app, &parts] { RunColumnSettings(app, parts); });
    parts.frame.Commands().Add(kCmdFilterSettings, [&app, &parts] { RunFilterSettings(app, parts); });
  });
}

}  // namespace fleetdesk

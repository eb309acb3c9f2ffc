/*
 * Registers the "filters" console area, whose command opens the column settings dialog and
 * refreshes the document's column sets after OK.
 */
#include "fleetdesk/filters/filter_area.h"

#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/filters/column_entrance.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

void RunColumnSettings(CfleetdeskApp& app, ConsoleParts& parts) {
  CColumnEntrance dialog(app.Settings().language_id, app.Settings().remaining_life);
  int result = winkit::IDCANCEL;
  if (dialog.RunDialog(&result) != 0 || result != winkit::IDOK) return;
  // The names are reloaded before set 0 is chosen, so the choice meets the new list.
  parts.doc.LoadColumnSetNames();
  parts.doc.SetColumnSet(0);
  parts.frame.ActivateFrame();
}

}  // namespace

void InstallFilterArea() {
  InstallConsoleArea("filters", [](CfleetdeskApp& app, ConsoleParts& parts) {
    // The command keeps references, so app and parts must outlive it.
    parts.frame.Commands().Add(kCmdColumnSettings, [&app, &parts] { RunColumnSettings(app, parts); });
  });
}

}  // namespace fleetdesk

/*
 * Connects the view's commands to a console: each id in ViewCommandIds() gets a handler and a rule
 * that decides whether it is enabled. InstallViewCommands registers InstallInto, which builds the
 * handlers, the rules, the export handler and the list's double-click and drop actions. Some
 * commands, and the sending of files, are supplied from outside through SetViewCommandHandler and
 * SetFileSender. Those sit in one registry behind a mutex, apart from the state that belongs to a
 * single console.
 */
#include "fleetdesk/commands/view_commands.h"

#include <map>
#include <memory>
#include <mutex>

#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/command_rules.h"
#include "fleetdesk/commands/device_commands.h"
#include "fleetdesk/commands/device_list_export.h"
#include "fleetdesk/commands/firmware_commands.h"
#include "fleetdesk/commands/log_commands.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/discovery_settings_sheet.h"
#include "fleetdesk/discovery/preferences_dialog.h"
#include "fleetdesk/discovery/unconfig.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// One registry serves the whole process; the mutex guards both the map and the sender.
struct HandlerRegistry {
  std::mutex mutex;
  std::map<int, ViewCommandHandler> handlers;
  FileSender file_sender;
};

HandlerRegistry& Handlers() {
  // Built on first use, so a handler or sender can be set before a console is installed.
  static HandlerRegistry registry;
  return registry;
}

ViewCommandHandler HandlerOf(int command) {
  std::lock_guard<std::mutex> hold(Handlers().mutex);
  auto it = Handlers().handlers.find(command);
  // Returned as a copy, so the caller runs it with the mutex released and the handler may itself
  // change the registry.
  return it != Handlers().handlers.end() ? it->second : nullptr;
}

// The ids whose handlers another area supplies.
constexpr int kSuppliedCommands[] = {kCmdEditAddressBook, kCmdDownloadAddressBook, kCmdUploadAddressBook,
                                     kCmdKdxEnable,       kCmdImportSettings,      kCmdExportSettings,
                                     kCmdAutoFirmwareLoad};

// What the handlers of one console share: the facts of its selection and its drag.
struct ViewCommandState {
  SelectionFactsCache facts;
  FileDropTarget drop;
};

// The handlers keep references to app and parts rather than copies, so both must outlive the
// command table that holds them.
void AddHandlers(CfleetdeskApp& app, ConsoleParts& parts, std::map<int, CommandTable::Handler>* h) {
  CMainFrame& frame = parts.frame;
  (*h)[kCmdAddDevices] = [&frame] { RunAddDevices(frame); };
  (*h)[kCmdDeleteDevice] = [&parts] { DeleteSelectedDevices(parts); };
  (*h)[kCmdSetupUnconfigured] = [&app, &frame] { RunSetupUnconfiguredDevices(app.snmp_v1v2c, frame); };
  (*h)[kCmdConfigureDevice] = [&parts] { ConfigureDevices(parts); };
  (*h)[kCmdDeviceHomePage] = [&parts] { OpenDeviceHomePage(parts); };
  (*h)[kCmdSendFile] = [&parts] { SendPrintFile(parts); };
  (*h)[kCmdRefreshSelected] = [&parts] { RefreshSelectedDevices(parts); };
  (*h)[kCmdLoadFirmware] = [&parts] { LoadFirmware(parts); };
  (*h)[kCmdViewDeviceLog] = [&parts] { ViewDeviceLog(parts); };
  for (int command : {kCmdLogRefresh, kCmdAddLoggingDevice, kCmdDeleteLoggingDevice, kCmdResetLog,
                      kCmdViewNetworkDevicesLog, kCmdViewLocalDevicesLog}) {
    (*h)[command] = [command, &parts] { RunLogCommand(command, parts); };
  }
  (*h)[kCmdDiscoverySettings] = [&app] {
    // The setting is read when the command runs, so a change made since installation is seen. The
    // sheet gets it as a bool, while the preferences dialog below gets its address.
    CDiscoverSettingSheet sheet(winkit::GetCatalogString("MES000000505"), app.snmp_v1v2c != 0);
    sheet.RunSheet();
  };
  (*h)[kCmdPreferences] = [&app] {
    CPreferencesDlg preferences(&app.snmp_v1v2c);
    preferences.LoadSettingsLibrary();
  };
  (*h)[kCmdNotificationSettings] = [] { CNtfSettingsDlg().LoadNotifyLibrary(); };
  (*h)[kCmdLogSettings] = [] { CLogSettingsDlg().PreparePages(); };
  for (int command : kSuppliedCommands) {
    (*h)[command] = [command, &app, &parts] {
      // Looked up at each run, so a handler may be set, replaced or removed after the console is
      // installed. Without one the command does nothing.
      if (ViewCommandHandler handler = HandlerOf(command)) handler(app, parts);
    };
  }
}

void SetItemActions(CfleetdeskApp& app, ConsoleParts& parts, std::shared_ptr<ViewCommandState> state) {
  CfleetdeskView& view = parts.view;
  // Goes from list item to row index to row, with a bounds check at both steps; null means the
  // item has no row.
  auto row_of = [&view](size_t item) -> const DeviceListRow* {
    if (item >= view.Items().size()) return nullptr;
    const uint32_t row = view.Items()[item];
    return row < view.Document().Rows().size() ? &view.Document().Rows()[row] : nullptr;
  };
  CfleetdeskView::ItemActions actions;
  actions.double_click = [&app, &parts](size_t item) { OnDeviceDoubleClick(app, parts, item); };
  actions.drag_enter = [state](const std::vector<std::string>& files) { return state->drop.DragEnter(files); };
  actions.can_drop_on = [state, row_of](size_t item) {
    const DeviceListRow* row = row_of(item);
    return row != nullptr && state->drop.CanDropOn(*row);
  };
  actions.drag_leave = [state] { state->drop.DragLeave(); };
  actions.drop = [state, row_of](size_t item) {
    const DeviceListRow* row = row_of(item);
    // Checked again at the drop itself, since the row under the pointer may refuse the file even
    // though the drag was accepted.
    if (row != nullptr && state->drop.CanDropOn(*row)) SendDroppedFile(*row, state->drop.Path());
  };
  view.SetItemActions(std::move(actions));
}

void InstallInto(CfleetdeskApp& app, ConsoleParts& parts) {
  // Shared by the rules and the drag actions, and kept alive by the lambdas that capture it.
  auto state = std::make_shared<ViewCommandState>();
  std::map<int, CommandTable::Handler> handlers;
  AddHandlers(app, parts, &handlers);
  CMainFrame& frame = parts.frame;
  CfleetdeskView& view = parts.view;
  CfleetdeskDoc& doc = parts.doc;
  for (int command : ViewCommandIds()) {
    auto rule = [command, state, &frame, &view, &doc] {
      RuleInputs in;
      // The rules share one cache, so the selection is gathered once per generation rather than
      // once per command.
      in.selection = state->facts.Get(view);
      in.commands_enabled = frame.State().commands_enabled;
      in.unconfigured_rows = doc.UnconfiguredCount();
      CommandState result = CommandState::Of(ViewCommandEnabled(command, in), false);
      if (command == kCmdConfigureDevice) {
        // Two or more rows take the plural texts; one row or none takes the singular.
        const bool plural = in.selection.selected >= 2;
        result.text = winkit::GetCatalogString(plural ? "CTL000020405" : "CTL000020404");
        result.prompt = winkit::GetCatalogString(plural ? "PRO000020405" : "PRO000020404");
      }
      return result;
    };
    // An id that AddHandlers did not fill would get an empty handler here, so a new id in
    // ViewCommandIds() needs an entry there as well.
    frame.Commands().Add(command, handlers[command], rule);
  }
  // Read once at installation: the export keeps this value even if the setting changes later.
  const bool remaining_life = app.Settings().remaining_life;
  frame.SetExportHandler([&view, remaining_life] { ExportDeviceList(view, remaining_life); });
  SetItemActions(app, parts, state);
}

}  // namespace

void InstallViewCommands() { InstallConsoleArea("view-commands", InstallInto); }

void SetFileSender(FileSender sender) {
  std::lock_guard<std::mutex> hold(Handlers().mutex);
  Handlers().file_sender = std::move(sender);
}

// True means that a sender was set and called, not that the file arrived. The sender is copied
// under the lock and called outside it, so it may take long or call SetFileSender.
bool SendFileToDevices(const std::vector<FileSendTarget>& targets, const std::string& path) {
  FileSender sender;
  {
    std::lock_guard<std::mutex> hold(Handlers().mutex);
    sender = Handlers().file_sender;
  }
  if (!sender) return false;
  sender(targets, path);
  return true;
}

void SetViewCommandHandler(int command, ViewCommandHandler handler) {
  std::lock_guard<std::mutex> hold(Handlers().mutex);
  if (handler) {
    Handlers().handlers[command] = std::move(handler);
  } else {
    // An empty handler removes the entry, which leaves the command without effect.
    Handlers().handlers.erase(command);
  }
}

}  // namespace fleetdesk

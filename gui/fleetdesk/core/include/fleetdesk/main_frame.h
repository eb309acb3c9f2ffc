// CMainFrame: the console's main frame. It holds the menus, prompts, bars and status bar
// as state for its Qt window (views/main_window.h), starts status checks (pollstat without
// a window) and follows them through pollstat's progress block and lock, also those that
// other programs started, and has the document reload the list when a check ends, when the
// status-refresh schedule's interval passes, and when the configurator posts
// WM_DEVICELIST_RELOAD to the console's window class.
//
// Timers: 103 every second watches for checks (its first tick opens the search on an empty
// list or starts the start-up refresh), 102 every 100 ms follows a check, 104 reloads at the
// schedule's interval.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/commands.h"
#include "platform/process.h"
#include "platform/window_message.h"
#include "winkit/timers.h"

namespace fleetdesk {

class CfleetdeskApp;
class CfleetdeskDoc;
class CfleetdeskView;

// Help Topics and F1 of the main window.
inline constexpr char kWelcomeHelpTopic[] = "fleetdesk.chm::html\\Welcome.htm";

struct WindowPlacement {
  int x = 0, y = 0, width = 600, height = 450;
  bool operator==(const WindowPlacement&) const = default;
};

struct ScreenGeometry {
  int virtual_width = 1920, virtual_height = 1080;
  int primary_width = 1920, primary_height = 1080;
};

// The saved placement, or 0, 0, 600, 450 when the window would lie outside the virtual
// screen.
WindowPlacement PlaceWindow(const WindowPlacement& saved, const ScreenGeometry& screen);

struct FrameState {
  std::u16string title;
  std::vector<MenuEntry> menu;                 // the menu bar
  std::map<int, std::u16string> prompts;       // command prompts and tooltips
  std::vector<int> toolbar;                    // main toolbar commands; 0 a separator
  std::u16string labels[3];                    // status, filter and column-set labels
  std::vector<std::u16string> status_entries, filter_entries, column_set_entries;
  int status_selection = 0, filter_selection = 0, column_set_selection = 0;
  bool banner_visible = true;
  bool main_toolbar_visible = true;
  bool filter_bar_visible = true;
  bool status_bar_visible = true;
  bool japanese_banner = false;                // localization "jpn"
  std::u16string idle_text;                    // the document's status summary
  std::u16string count_text;                   // status-bar pane 2
  bool progress_visible = false;
  int progress_max = 0;
  int progress_pos = 0;
  bool commands_enabled = true;
  WindowPlacement placement;
  // false at a first start or when the stored placement lay outside the screens: the
  // window then opens centred on its screen with the placement's size.
  bool placement_known = false;
};

class CMainFrame {
 public:
  // What the frame's window does for it.
  struct Display {
    std::function<void()> changed;         // state changed: show it
    std::function<void()> show_splash;     // the splash window, when the command line wants one
    std::function<void()> restore;         // a second console asked: restore and bring to front
    std::function<void()> close;           // Exit
  };

  CMainFrame(CfleetdeskApp& app, CfleetdeskDoc& doc, CfleetdeskView& view, winkit::TimerHost& timers);
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  void SetDisplay(Display display) { display_ = std::move(display); }

  // The placement from the profile (checked against the screens).
  void PreCreateWindow(const ScreenGeometry& screen);
  // Product texts, menus, prompts, timers 103 (and 104), the window endpoint of the class
  // "Pelorin Professional 3", the splash, the title. false fails the creation.
  bool OnCreate();
  // Fills the selectors and the status-bar counts.
  void ActivateFrame();

  void OnTimer(int id);
  void OnRefreshAll();
  // WM_STATUSCHECK_REQUEST: 32830 refresh the devices of the file, 32831 check added ones,
  // 32832 the whole list. During a check this console started, the file is deleted.
  void OnStatusCheckRequest(int request, const std::string& path);
  // Search Devices: the search the discovery area installed (its dialog and the wait for
  // its program), then the whole-list check. Without one nothing is searched.
  void OnSearchDevices();
  void SetDeviceSearch(std::function<void()> search) { device_search_ = std::move(search); }
  void OnExportDeviceList();
  void OnDeviceListChanged();
  // A message from another program (WM_DEVICELIST_RELOAD, a second console's restore).
  void OnWindowMessage(const plat::WindowMessage& message);
  // Handles every message waiting at the window endpoint (the window program is notified by
  // its event loop; tests call this).
  void PumpWindowMessages();
  plat::MessageWindow& Window() { return window_; }

  void UpdateLastRefreshTime(bool store_now);
  void UpdateStatusBarCounts();
  std::u16string GetMessageString(int command) const;

  void OnFilterSelected(int index);
  void OnColumnSetSelected(int index);
  void OnStatusSelected(int index);

  // The bar layout ("Bar State") as the window gives it, and back.
  void OnClose(const std::vector<uint8_t>& bar_state);
  std::vector<uint8_t> SavedBarState() const;
  // Stores the normal window rectangle and stops the timers.
  void OnDestroy(const WindowPlacement& normal);

  CommandTable& Commands() { return commands_; }
  const FrameState& State() const { return state_; }
  // Runs a command from a menu, a button or a key when it is enabled.
  bool OnCommand(int command);

  // A check this console started is being followed (its process handle is held).
  bool OwnRunActive() const { return own_run_; }
  bool WholeListRun() const { return whole_list_; }
  bool TimersSuspended() const { return timers_suspended_; }
  // For callers that wait for a running check to end (the unconfigured-device dialog).
  static std::recursive_mutex& LockObject();
  // The export of the device list, run by Export Device List while the timers rest.
  void SetExportHandler(std::function<void()> handler) { export_handler_ = std::move(handler); }

 private:
  // The selectors' entries from the document's names, the current set and filter selected.
  void FillColumnSetBox();
  void FillFilterBox();
  void BuildMenus();
  void RegisterCommands();
  void StartScheduleTimer();
  void FirstTick();
  void WatchTick();
  void FollowTick();
  void EndRun();
  bool StartPollstat(const std::string& arguments);
  void ShowProgress(int total, int done);
  void Changed();

  CfleetdeskApp& app_;
  CfleetdeskDoc& doc_;
  CfleetdeskView& view_;
  winkit::TimerHost& timers_;
  Display display_;
  FrameState state_;
  CommandTable commands_;
  plat::MessageWindow window_;
  std::function<void()> export_handler_;
  std::function<void()> device_search_;

  bool kdx_supported_ = false;
  bool timers_suspended_ = false;
  bool first_tick_ = true;
  bool created_ = false;  // OnCreate went through: only then is there a placement to keep
  bool own_run_ = false;
  plat::ProcessHandle pollstat_;
  int progress_total_ = 0;
  int progress_done_ = 0;
  bool whole_list_ = false;
  std::thread first_tick_worker_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fleetdesk

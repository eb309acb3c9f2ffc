/*
 * Runs the console's main window as a state model: handlers change state_, and Changed tells the
 * display. Commands of the frame and the view share one table, which OnCommand executes. A status
 * check is a separate pollstat process: StartPollstat launches it, a fast timer follows its shared
 * progress block, and EndRun reloads the document once it is gone. While a check runs,
 * commands_enabled is off and own_run_ bars a second start. FirstTick counts the devices on a
 * worker thread and posts the result back to the window thread.
 */
#include "fleetdesk/main_frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include "common/shared_names.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/document.h"
#include "fleetdesk/filters/column_sets.h"
#include "fleetdesk/filters/filter_model.h"
#include "fleetdesk/list_view.h"
#include "fleetdesk/product_settings.h"
#include "frame_menus.h"
#include "common/scoped_library.h"
#include "platform/files.h"
#include "winkit/help_topics.h"
#include "platform/named_mutex.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"
#include "settings_binding/filter_list_binding.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr int kWatchPeriodMs = 1000;
constexpr int kFollowPeriodMs = 100;
constexpr int kMinutesMs = 60000;
constexpr char kProductTitle[] = "Pelorin Professional 3";
constexpr char kDebugTitleSuffix[] = " --DEBUG-MODE--";
constexpr char kBarStateEntry[] = "Bar State";
// Byte offsets of two int32 counters in the progress block; the total ends at byte 12, so
// FollowTick reads nothing from a smaller block.
constexpr size_t kProgressDoneOffset = 4;
constexpr size_t kProgressTotalOffset = 8;

// The interval count of the first status-refresh schedule, taken as minutes; 0 when there
// is none or it cannot be read.
int ScheduleMinutes() {
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_TimerManager_GetScheduleData>("TimerManager_GetScheduleData");
  if (get == nullptr) return 0;
  prefstore::ScheduleRecord record{};
  // 0 means success here, whereas GetRefreshOnStartUp below reports it with 1.
  if (get(0, prefstore::kTaskStatusRefresh, 0, &record) != 0) return 0;
  return record.intervalCount;
}

// The refresh-on-start-up setting; on when it cannot be read.
bool RefreshOnStartUp() {
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_GetRefreshOnStartUp>("GetRefreshOnStartUp");
  unsigned char on = 1;
  if (get == nullptr || get(&on) != 1) return true;
  return on != 0;
}

// Copies the bytes because the offset need not be aligned for an int32_t. The caller checks the
// size of the block first.
int32_t ReadInt32(const void* block, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(block) + offset, sizeof value);
  return value;
}

}  // namespace

// Returns the default placement when the saved window lies off the screens, else the saved one. On
// the left, -(x + width) is how far its right edge is past 0. With x -700 and width 600 that is
// 100: a single 1920 screen gives 100 + 1920 >= 1920, so it is outside; a 3840 desktop with a 1920
// primary gives 2020 < 3840, so it is kept.
WindowPlacement PlaceWindow(const WindowPlacement& saved, const ScreenGeometry& screen) {
  const bool outside =
      saved.x >= screen.virtual_width ||
      (saved.x + saved.width <= 0 &&
       -(saved.x + saved.width) + screen.primary_width >= screen.virtual_width) ||
      saved.y >= screen.virtual_height ||
      (saved.y + saved.height <= 0 &&
       -(saved.y + saved.height) + screen.primary_height >= screen.virtual_height);
  return outside ? WindowPlacement{} : saved;
}

std::recursive_mutex& CMainFrame::LockObject() {
  static std::recursive_mutex program_wide;
  return program_wide;
}

CMainFrame::CMainFrame(CfleetdeskApp& app, CfleetdeskDoc& doc, CfleetdeskView& view,
                       winkit::TimerHost& timers)
    : app_(app), doc_(doc), view_(view), timers_(timers) {
  view_.SetFilledHandler([this] { UpdateStatusBarCounts(); });
  view_.RegisterCommands(commands_);
  RegisterCommands();
}

CMainFrame::~CMainFrame() {
  *alive_ = false;
  // alive_ is already false, so a result still queued for the window thread returns without
  // touching this object. The join waits for a count still running.
  if (first_tick_worker_.joinable()) first_tick_worker_.join();
  if (own_run_) plat::WaitProcess(&pollstat_, 0, nullptr);  // reaps it when it ended
}

void CMainFrame::Changed() {
  if (display_.changed) display_.changed();
}

void CMainFrame::RegisterCommands() {
  auto while_enabled = [this] { return CommandState::Of(state_.commands_enabled, false); };
  commands_.Add(kCmdSearchDevices, [this] { OnSearchDevices(); }, while_enabled);
  commands_.Add(kCmdRefreshAll, [this] { OnRefreshAll(); }, while_enabled);
  commands_.Add(kCmdRefreshAllHidden, [this] { OnRefreshAll(); }, while_enabled);
  commands_.Add(kCmdExportDeviceList, [this] { OnExportDeviceList(); }, [this] {
    return CommandState::Of(state_.commands_enabled && export_handler_ != nullptr, false);
  });
  commands_.Add(kCmdToggleMainToolbar,
                [this] { state_.main_toolbar_visible = !state_.main_toolbar_visible; Changed(); },
                [this] { return CommandState::Of(true, state_.main_toolbar_visible); });
  commands_.Add(kCmdToggleFilterColumnBar,
                [this] { state_.filter_bar_visible = !state_.filter_bar_visible; Changed(); },
                [this] { return CommandState::Of(true, state_.filter_bar_visible); });
  commands_.Add(kCmdToggleStatusBar,
                [this] { state_.status_bar_visible = !state_.status_bar_visible; Changed(); },
                [this] { return CommandState::Of(true, state_.status_bar_visible); });
  commands_.Add(kCmdExit, [this] { if (display_.close) display_.close(); });
  commands_.Add(kCmdAbout, [this] { app_.OnAppAbout(); });
  commands_.Add(kCmdCheckForUpdates, [this] { app_.OnCheckForUpdates(); });
  commands_.Add(kCmdSupportSite, [this] { app_.OnSupportSite(); });
  auto help = [] { winkit::ShowHelpTopic(kWelcomeHelpTopic); };
  commands_.Add(kCmdHelpTopics, help);
  commands_.Add(kCmdHelp, help);
}

bool CMainFrame::OnCommand(int command) {
  const bool ran = commands_.Execute(command);
  Changed();
  return ran;
}

void CMainFrame::PreCreateWindow(const ScreenGeometry& screen) {
  const auto& profile = ConsoleProfile();
  WindowPlacement saved;
  // A value no window position would have, so a missing Window_X can be told from a stored 0.
  constexpr int kMissing = std::numeric_limits<int>::min();
  const bool stored = profile.GetInt(kSettingsSection, "Window_X", kMissing) != kMissing;
  saved.x = profile.GetInt(kSettingsSection, "Window_X", 0);
  saved.y = profile.GetInt(kSettingsSection, "Window_Y", 0);
  saved.width = profile.GetInt(kSettingsSection, "Window_WIDTH", 600);
  saved.height = profile.GetInt(kSettingsSection, "Window_HEIGHT", 450);
  state_.placement = PlaceWindow(saved, screen);
  // False for a first start and for a saved place that PlaceWindow replaced; the placement then
  // holds defaults and not the user's choice.
  state_.placement_known = stored && state_.placement == saved;
}

void CMainFrame::BuildMenus() {
  const MenuEdition edition{app_.IsOem(), kdx_supported_};
  state_.menu = BuildMenuBar(edition);
  state_.prompts = BuildPrompts();
  state_.toolbar = BuildToolbar(edition);
  state_.labels[0] = winkit::GetCatalogString("PRO000120000");
  state_.labels[1] = winkit::GetCatalogString("PRO000120001");
  state_.labels[2] = winkit::GetCatalogString("PRO000120002");
}

// The steps depend on each other: the kdx flag is read before BuildMenus uses it, and
// UpdateLastRefreshTime needs the finished menu to write into. If the window endpoint cannot be
// opened, no timer is started and created_ stays false, so OnDestroy leaves the stored placement
// alone.
bool CMainFrame::OnCreate() {
  app_.texts = ReadProductTexts(app_.texts.oem);
  kdx_supported_ = ReadKdxSupported();
  // The window endpoint of the console's class: the configurator's reloads and a second
  // console's restore request arrive here.
  if (!window_.Open(names::kConsoleWindowClass)) return false;
  BuildMenus();
  timers_.SetTimer(kTimerWatch, kWatchPeriodMs);
  StartScheduleTimer();
  if (app_.splash_request && display_.show_splash) display_.show_splash();
  state_.title = winkit::Widen(kProductTitle);
  if (app_.Settings().debug) state_.title += winkit::Widen(kDebugTitleSuffix);
  state_.banner_visible = !app_.IsOem();
  state_.japanese_banner = app_.Settings().localization == "jpn";
  UpdateLastRefreshTime(false);
  Changed();
  created_ = true;
  return true;
}

// A count of 0 starts nothing, and leaves a running timer at its old period. A count of up
// to 65,535 minutes is more milliseconds than a timer's int holds: such a period runs at the
// longest one a timer takes (about 24.8 days) instead of wrapping to a negative or short one.
void CMainFrame::StartScheduleTimer() {
  const int minutes = ScheduleMinutes();
  if (minutes == 0) return;
  // Widened before multiplying: 35,791 minutes are 2,147,460,000 ms and fit an int, while 35,792
  // give 2,147,520,000 and are cut to 2,147,483,647.
  const int64_t period = int64_t(minutes) * kMinutesMs;
  timers_.SetTimer(kTimerSchedule, int(std::min<int64_t>(period, std::numeric_limits<int>::max())));
}

void CMainFrame::ActivateFrame() {
  FillColumnSetBox();
  FillFilterBox();
  // The status texts must stand in the order of the view's filter numbers 0 to 5, since
  // status_selection is a filter number and OnStatusSelected turns the index back into a command.
  state_.status_entries.clear();
  for (const char* id : {"MES000002000", "MES000002003", "MES000002002", "MES000002004",
                         "MES000002005", "MES000002001"}) {
    state_.status_entries.push_back(winkit::GetCatalogString(id));
  }
  state_.status_selection = doc_.StatusFilter();
  UpdateStatusBarCounts();
}

void CMainFrame::UpdateStatusBarCounts() {
  // The rows the list shows: a status view shows fewer than the document holds.
  state_.count_text = winkit::FormatText(winkit::GetCatalogString("PRO000120003"),
                                         {static_cast<long long>(view_.Items().size())});
  state_.idle_text = doc_.GetStatusSummary();
  state_.status_selection = doc_.StatusFilter();
  Changed();
}

// The command's own prompt comes first, then the prompt table, and last the document's status
// summary kept in idle_text.
std::u16string CMainFrame::GetMessageString(int command) const {
  if (commands_.Has(command)) {
    const CommandState state = commands_.State(command);
    if (!state.prompt.empty()) return state.prompt;
  }
  auto it = state_.prompts.find(command);
  return it != state_.prompts.end() ? it->second : state_.idle_text;
}

// The watch and progress timers do nothing while an export has them suspended; the schedule timer
// still reloads the list.
void CMainFrame::OnTimer(int id) {
  switch (id) {
    case kTimerWatch:
      if (timers_suspended_) return;
      if (first_tick_) {
        FirstTick();
      } else {
        WatchTick();
      }
      break;
    case kTimerStatusProgress:
      if (timers_suspended_) return;
      FollowTick();
      break;
    case kTimerSchedule:
      // Reads the schedule again, so a changed interval takes effect from this tick on.
      StartScheduleTimer();
      doc_.ReloadDeviceList();
      UpdateLastRefreshTime(false);
      break;
    default:
      break;
  }
  Changed();
}

// The first second: an empty list opens the search, else the start-up refresh runs when
// the settings ask for it. The list is counted beside the window thread.
void CMainFrame::FirstTick() {
  // Cleared before the count starts, so later ticks go to WatchTick while the worker is still
  // busy.
  first_tick_ = false;
  winkit::CurrentInteraction().SetBusyCursor(true);
  const int language = app_.Settings().language_id;
  std::weak_ptr<bool> alive = alive_;
  first_tick_worker_ = std::thread([this, language, alive] {
    // -1 remains when the library could not be loaded and leads to the message below; 0 leads to
    // the search.
    int32_t count = -1;
    {
      FilterListBinding list;
      if (list.GetLibraryHandle() != nullptr) {
        list.GetDeviceList(0, language);
        count = 0;
        list.GetNumOfDevices(&count);
      }
    }
    winkit::PostToWindowThread([this, count, alive] {
      auto still = alive.lock();
      if (!still || !*still) return;
      // The worker has nothing left to do after posting, so this join is short and leaves the
      // thread object ready for destruction.
      if (first_tick_worker_.joinable()) first_tick_worker_.join();
      winkit::CurrentInteraction().SetBusyCursor(false);
      if (count < 0) {
        winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
      } else if (count == 0) {
        OnSearchDevices();
      } else if (RefreshOnStartUp()) {
        OnRefreshAll();
      }
      Changed();
    });
  });
}

// Later seconds: pollstat's lock says whether the commands may run; its progress block
// says that a check runs, also one that another program started.
void CMainFrame::WatchTick() {
  // Recomputed at each tick, so the commands come back by themselves once another program's check
  // lets go of the lock.
  state_.commands_enabled = !plat::NamedMutexExists(names::kStatusCheckRunLock);
  if (plat::SharedBlock* block = plat::OpenSharedBlock(names::kStatusCheckProgressBlock)) {
    state_.commands_enabled = false;
    ShowProgress(progress_total_, progress_done_);
    timers_.SetTimer(kTimerStatusProgress, kFollowPeriodMs);
    plat::CloseSharedBlock(block);
  }
}

// Takes the low 16 bits of the total as the bar's range and holds done inside it: total 40 with
// done 45 shows 40, and a negative done shows 0.
void CMainFrame::ShowProgress(int total, int done) {
  state_.progress_max = total & 0xFFFF;
  state_.progress_pos = done < 0 ? 0 : done > state_.progress_max ? state_.progress_max : done;
  state_.progress_visible = true;
}

// The block is the sign of a running check. While it exists its counters are shown; a block too
// small for them leaves the previous values. Without it, the check is over unless our own process
// still runs.
void CMainFrame::FollowTick() {
  state_.commands_enabled = false;
  if (plat::SharedBlock* block = plat::OpenSharedBlock(names::kStatusCheckProgressBlock)) {
    if (plat::BlockSize(block) >= kProgressTotalOffset + sizeof(int32_t)) {
      progress_total_ = ReadInt32(plat::BlockData(block), kProgressTotalOffset);
      progress_done_ = ReadInt32(plat::BlockData(block), kProgressDoneOffset);
    }
    plat::CloseSharedBlock(block);
    ShowProgress(progress_total_, progress_done_);
    return;
  }
  // No block: a check of our own that has not made its block yet, or is just leaving,
  // still runs while its process does.
  if (own_run_ && plat::ProcessRunning(&pollstat_)) return;
  EndRun();
}

// Also called when another program's check ends; then there is no process to reap and no refresh
// time is stored, but the list is reloaded all the same.
void CMainFrame::EndRun() {
  if (own_run_) {
    plat::WaitProcess(&pollstat_, 0, nullptr);
    own_run_ = false;
  }
  state_.progress_visible = false;
  timers_.KillTimer(kTimerStatusProgress);
  if (whole_list_) {
    whole_list_ = false;
    UpdateLastRefreshTime(true);
  }
  doc_.ReloadDeviceList();
  progress_done_ = 0;
  state_.commands_enabled = true;
}

// The arguments are appended directly to the program name and so must begin with a space. errno is
// cleared first so that an old value is not reported; when the start sets none, ENOENT is shown.
bool CMainFrame::StartPollstat(const std::string& arguments) {
  errno = 0;
  if (plat::StartCommandLine("pollstat.exe" + arguments, &pollstat_, true) != 0) {
    const int code = errno != 0 ? errno : ENOENT;
    winkit::ShowTextMessage(winkit::GetCatalogString("MES000161116") +
                                winkit::FormatText(u" : %d", {code}),
                            winkit::MB_OK, "MES000161116");
    return false;
  }
  own_run_ = true;
  ShowProgress(0, 0);
  timers_.SetTimer(kTimerStatusProgress, kFollowPeriodMs);
  return true;
}

void CMainFrame::OnRefreshAll() {
  if (own_run_) return;
  state_.commands_enabled = false;
  if (!StartPollstat(" -pro -map -light")) {
    state_.commands_enabled = true;
  } else {
    // Tells EndRun to store the current time as the last full refresh.
    whole_list_ = true;
  }
  Changed();
}

// Builds the command line for one of three requests; two of them pass the path of a list file in
// quotes, the third checks the whole list. For kRequestRefreshListed the light option follows the
// setting. An unknown request returns before any state changes.
void CMainFrame::OnStatusCheckRequest(int request, const std::string& path) {
  if (own_run_) {
    // Dropped: the file would otherwise stay behind, since only pollstat deletes it.
    if (!path.empty()) std::remove(path.c_str());
    return;
  }
  std::string arguments;
  switch (request) {
    case kRequestRefreshListed:
      arguments = std::string(" -pro -map ") + (app_.Settings().light_refresh_selected ? "-light" : "") +
                  " -reflesh \"" + path + "\"";
      break;
    case kRequestCheckAdded:
      arguments = " -pro -map -add \"" + path + "\"";
      break;
    case kRequestCheckWholeList:
      arguments = " -pro -map";
      whole_list_ = true;
      break;
    default:
      return;
  }
  state_.commands_enabled = false;
  if (!StartPollstat(arguments)) {
    // Taken back, since no run will reach EndRun to clear it.
    whole_list_ = false;
    state_.commands_enabled = true;
  }
  Changed();
}

// Shows the commands as disabled before the search handler takes over, then asks for a check of
// the whole list whether or not a handler was set.
void CMainFrame::OnSearchDevices() {
  state_.commands_enabled = false;
  Changed();
  if (device_search_) device_search_();
  OnStatusCheckRequest(kRequestCheckWholeList, "");
}

void CMainFrame::OnExportDeviceList() {
  if (!state_.commands_enabled || !export_handler_) return;
  // Keeps the watch and progress ticks from changing the state or reloading the list while the
  // handler runs.
  timers_suspended_ = true;
  export_handler_();
  timers_suspended_ = false;
}

void CMainFrame::OnDeviceListChanged() { doc_.ReloadDeviceList(); }

void CMainFrame::OnWindowMessage(const plat::WindowMessage& message) {
  if (message.msg == WM_DEVICELIST_RELOAD) {
    OnDeviceListChanged();
  } else if (message.msg == kWmConsoleRestore) {
    if (display_.restore) display_.restore();
  }
}

void CMainFrame::PumpWindowMessages() {
  plat::WindowMessage message;
  while (window_.Receive(&message, 0)) OnWindowMessage(message);
}

// Writes the time of the last full refresh into the menu entry and the prompt of kCmdRefreshAll.
// With store_now the current time is saved first, otherwise the saved one is read. Both texts are
// built anew from the catalog, so an earlier time is replaced and not appended to. Without the
// entry nothing is read or stored.
void CMainFrame::UpdateLastRefreshTime(bool store_now) {
  MenuEntry* entry = FindMenuEntry(state_.menu, kCmdRefreshAll);
  if (entry == nullptr) return;
  ScopedLibrary store("prefstore.dll");
  if (!store.Loaded()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return;
  }
  auto get = store.Get<PFN_GetTimeLastUpdateDeviceAll>("GetTimeLastUpdateDeviceAll");
  auto set = store.Get<PFN_SetTimeLastUpdateDeviceAll>("SetTimeLastUpdateDeviceAll");
  if (get == nullptr || set == nullptr) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return;
  }
  int32_t time = 0;
  if (store_now) {
    time = static_cast<int32_t>(std::time(nullptr));
    set(time);
  } else {
    get(&time);
  }
  const std::u16string when = FormatRefreshTime(time);
  const std::u16string at = winkit::GetCatalogString("MES000080078");
  entry->text = winkit::FormatText(u"%s %s %s \tF5",
                                   {winkit::GetCatalogString("CTL000020402"), at, when});
  state_.prompts[kCmdRefreshAll] =
      winkit::FormatText(u"%s %s %s", {winkit::GetCatalogString("PRO000020402"), at, when});
}

// The entry whose set, looked up by name, is the document's current one; else entry 0.
void CMainFrame::FillColumnSetBox() {
  // Cleared before loading, so a failure leaves an empty box and no outdated names.
  state_.column_set_entries.clear();
  state_.column_set_selection = 0;
  CColumnListData sets(app_.Settings().language_id, app_.Settings().remaining_life);
  if (!sets.LoadColumnSets()) return;
  state_.column_set_entries = doc_.ColumnSetNames();
  for (size_t i = 0; i < state_.column_set_entries.size(); ++i) {
    if (sets.FindSetIndex(state_.column_set_entries[i]) == doc_.ColumnSetId()) {
      state_.column_set_selection = static_cast<int>(i);
      break;
    }
  }
}

void CMainFrame::FillFilterBox() {
  state_.filter_entries = doc_.FilterNames();
  state_.filter_selection = 0;
  CFilter filters(app_.Settings().language_id);
  for (size_t i = 0; i < state_.filter_entries.size(); ++i) {
    // GetFilterIndex returns a signed number, negative when the name is unknown, so the document's
    // unsigned id is cast to the same type.
    if (filters.GetFilterIndex(state_.filter_entries[i]) == static_cast<int16_t>(doc_.FilterId())) {
      state_.filter_selection = static_cast<int>(i);
      break;
    }
  }
}

// A name no filter has any more (deleted by another program) leaves the current filter.
void CMainFrame::OnFilterSelected(int index) {
  if (index < 0 || static_cast<size_t>(index) >= state_.filter_entries.size()) return;
  state_.filter_selection = index;
  CFilter filters(app_.Settings().language_id);
  // Looked up by name at the moment of choice, because the filters may have changed since the box
  // was filled.
  const int16_t number = filters.GetFilterIndex(state_.filter_entries[static_cast<size_t>(index)]);
  if (number < 0) return;
  doc_.SetFilter(static_cast<uint16_t>(number));
}

void CMainFrame::OnColumnSetSelected(int index) {
  if (index < 0 || static_cast<size_t>(index) >= state_.column_set_entries.size()) return;
  state_.column_set_selection = index;
  CColumnListData sets(app_.Settings().language_id, app_.Settings().remaining_life);
  if (!sets.LoadColumnSets()) return;
  const uint16_t id = sets.FindSetIndex(state_.column_set_entries[static_cast<size_t>(index)]);
  if (id == kNoColumnSet) return;
  doc_.SetColumnSet(id);
}

void CMainFrame::OnStatusSelected(int index) {
  const int command = CfleetdeskView::StatusViewCommand(index);
  if (command == 0) return;
  // Posted so that the command, which refills the list and updates the box, runs after the box's
  // own handler has returned.
  winkit::PostToWindowThread([this, command] { OnCommand(command); });
}

void CMainFrame::OnClose(const std::vector<uint8_t>& bar_state) {
  // The bytes are stored as they come, and SavedBarState returns them without interpreting them.
  ConsoleProfile().WriteBinary(kSettingsSection, kBarStateEntry, bar_state);
}

std::vector<uint8_t> CMainFrame::SavedBarState() const {
  std::vector<uint8_t> bytes;
  ConsoleProfile().GetBinary(kSettingsSection, kBarStateEntry, &bytes);
  return bytes;
}

void CMainFrame::OnDestroy(const WindowPlacement& normal) {
  // A start that failed before the window existed has no placement of its own: the stored one
  // stays for the next start.
  if (created_) {
    const auto& profile = ConsoleProfile();
    profile.WriteInt(kSettingsSection, "Window_X", normal.x);
    profile.WriteInt(kSettingsSection, "Window_Y", normal.y);
    profile.WriteInt(kSettingsSection, "Window_WIDTH", normal.width);
    profile.WriteInt(kSettingsSection, "Window_HEIGHT", normal.height);
  }
  timers_.KillTimer(kTimerWatch);
  timers_.KillTimer(kTimerSchedule);
}

}  // namespace fleetdesk

/*
 * Runs the main window's logic: menu and status texts, stored placement, commands, and the timers
 * that follow background reads. User commands enter through OnCommand, which asks CommandEnabled
 * before RunCommand, while the document's own requests start reads and move the progress bar
 * directly. A read sets readFlag, starts work in the document and calls StartBusy, whose timer
 * then polls for the result. When the work ends, OnTimer leaves the busy state and finishes, lets
 * a waiting send go, repeats the command that needed the read, or reports the failure and closes.
 * OnCreate sets up the panes and timers the rest builds on.
 */
#include "unitconf/shell/main_frame_controller.h"

#include <cstdlib>
#include <limits>

#include "platform/folders.h"
#include "platform/text.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "unitconf/shell/device_views.h"
#include "unitconf/shell/preference_dlg.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/app_profile.h"
#include "winkit/catalog_text.h"
#include "winkit/help_topics.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

winkit::AppProfile Profile() { return winkit::AppProfile(kProfileKey); }

// Resource string 32794: the width of status-bar pane 1, where the progress bar sits.
constexpr size_t kProgressPaneBlanks = 43;

// Rows whose position has no dot carry command 0. The numbers after the dot have gaps, as between
// 0.2 and 0.4, so a position cannot be worked out from the order of the rows.
const MenuText kMenuTexts[] = {
    {"0", 0, "CTL000100001", nullptr},
    {"0.0", kCmdSaveChecked, "CTL000100101", nullptr},
    {"0.1", kCmdSaveAll, "CTL000100102", nullptr},
    {"0.2", kCmdLoadSettings, "CTL000100103", nullptr},
    {"0.4", kCmdExit, "CTL000100104", nullptr},
    {"1", 0, "CTL000100002", nullptr},
    {"1.0", kCmdSelectAll, "CTL000100201", nullptr},
    {"1.1", kCmdSelectAllInTab, "CTL000100202", nullptr},
    {"1.2", kCmdInvertAll, "CTL000100203", nullptr},
    {"1.3", kCmdInvertAllInTab, "CTL000100204", nullptr},
    {"1.5", kCmdDeleteDevice, "CTL000100205", "Del"},
    {"1.6", kCmdSetDefault, "CTL000100206", nullptr},
    {"2", 0, "CTL000100003", nullptr},
    {"2.0", kCmdSendSettings, "CTL000100301", nullptr},
    {"2.1", kCmdRefreshStatus, "CTL000100302", "F5"},
    {"2.2", kCmdRefreshTab, "CTL000100305", nullptr},
    {"2.4", kCmdHomePage, "CTL000100303", nullptr},
    {"2.6", kCmdPreferences, "CTL000100304", nullptr},
    {"3", 0, "CTL000100004", nullptr},
    {"3.0", kCmdHelpTopics, "CTL000100401", nullptr},
    {"3.1", kCmdServiceDesk, "CTL000100402", nullptr},
    {"3.3", kCmdAbout, "CTL000100403", nullptr},
};

struct Prompt {
  int command;
  const char* messageId;
};
constexpr Prompt kPrompts[] = {
    {kCmdSaveChecked, "PRO000100101"}, {kCmdSaveAll, "PRO000100102"},      {kCmdLoadSettings, "PRO000100103"},
    {kCmdExit, "PRO000100104"},        {kCmdSelectAll, "PRO000100201"},    {kCmdSelectAllInTab, "PRO000100202"},
    {kCmdInvertAll, "PRO000100203"},   {kCmdInvertAllInTab, "PRO000100204"}, {kCmdDeleteDevice, "PRO000100205"},
    {kCmdSetDefault, "PRO000100206"},  {kCmdSendSettings, "PRO000100301"}, {kCmdRefreshStatus, "PRO000100302"},
    {kCmdHomePage, "PRO000100303"},    {kCmdPreferences, "PRO000100304"},  {kCmdRefreshTab, "PRO000100305"},
    {kCmdHelpTopics, "PRO000100401"},  {kCmdServiceDesk, "PRO000100402"},  {kCmdAbout, "PRO000100403"},
};

// The command a retry timer runs again.
int RetriedCommand(int timer) {
  switch (timer) {
    case kTimerRetrySelectAll: return kCmdSelectAll;
    case kTimerRetrySelectTab: return kCmdSelectAllInTab;
    case kTimerRetryInvertAll: return kCmdInvertAll;
    case kTimerRetryInvertTab: return kCmdInvertAllInTab;
    case kTimerRetrySaveAll: return kCmdSaveAll;
    case kTimerRetryLoad: return kCmdLoadSettings;
    // 0 means the timer repeats no command; OnTimer uses this to ignore unknown ids.
    default: return 0;
  }
}

// Out of reach on one axis: at or beyond the virtual screen's far edge, or so far before its
// near edge that the window's far edge and a primary screen's width still do not reach it.
bool OutOfReach(int at, int size, int virtual_size, int primary_size) {
  if (at >= virtual_size) return true;
  const int far_edge = at + size;
  // With a virtual width of 3840, a primary width of 1920 and a window 800 wide, x = -2720 puts
  // the far edge at -1920, and 1920 + 1920 reaches 3840, so the window is out of reach. At x =
  // -2719 the sum is 3839 and the window is kept. When both widths are equal, a far edge at or
  // below 0 is enough.
  return far_edge <= 0 && std::abs(far_edge) + primary_size >= virtual_size;
}

}  // namespace

WindowPlacement CheckPlacement(const WindowPlacement& stored, const ScreenGeometry& screens) {
  // One bad axis discards the whole stored placement, size included, and the defaults of
  // WindowPlacement take over.
  if (OutOfReach(stored.x, stored.width, screens.virtualWidth, screens.primaryWidth) ||
      OutOfReach(stored.y, stored.height, screens.virtualHeight, screens.primaryHeight)) {
    return WindowPlacement{};
  }
  return stored;
}

WindowPlacement ReadPlacement(const ScreenGeometry& screens, bool* known) {
  const winkit::AppProfile profile = Profile();
  // Used as the default for Window_X, this value tells a missing entry from a stored 0, which is a
  // valid position. Window_X alone stands for the presence of the whole placement.
  constexpr int kMissing = std::numeric_limits<int>::min();
  const bool present = profile.GetInt(kProfileSection, "Window_X", kMissing) != kMissing;
  WindowPlacement stored;
  stored.x = profile.GetInt(kProfileSection, "Window_X", 0);
  stored.y = profile.GetInt(kProfileSection, "Window_Y", 0);
  const WindowPlacement first_start;
  stored.width = profile.GetInt(kProfileSection, "Window_WIDTH", first_start.width);
  stored.height = profile.GetInt(kProfileSection, "Window_HEIGHT", first_start.height);
  const WindowPlacement checked = CheckPlacement(stored, screens);
  // A placement that was stored but then replaced by the check counts as not known.
  if (known != nullptr) *known = present && checked == stored;
  return checked;
}

void WritePlacement(const WindowPlacement& placement) {
  const winkit::AppProfile profile = Profile();
  profile.WriteInt(kProfileSection, "Window_X", placement.x);
  profile.WriteInt(kProfileSection, "Window_Y", placement.y);
  profile.WriteInt(kProfileSection, "Window_WIDTH", placement.width);
  profile.WriteInt(kProfileSection, "Window_HEIGHT", placement.height);
}

int UpperRowHeight() { return Profile().GetInt(kProfileSection, "Window_Row1HEIGHT", 185); }
int DeviceInfoWidth() { return Profile().GetInt(kProfileSection, "Window_Col1WIDTH", 300); }

const std::vector<MenuText>& MenuTexts() {
  static const std::vector<MenuText> texts(std::begin(kMenuTexts), std::end(kMenuTexts));
  return texts;
}

const char* CommandPromptId(int command) {
  for (const Prompt& prompt : kPrompts) {
    if (prompt.command == command) return prompt.messageId;
  }
  // Commands without a row, such as kCmdHelpKey, have no prompt, so callers must expect null.
  return nullptr;
}

const std::vector<int>& ToolbarCommands() {
  static const std::vector<int> commands = {kCmdRefreshStatus, kCmdHomePage, kCmdHelpTopics, kCmdServiceDesk};
  return commands;
}

CMainFrame::CMainFrame(CunitconfApp& app, CunitconfDoc& doc, winkit::TimerHost& timers)
    : app_(app), doc_(doc), timers_(timers) {
  const RefreshPreferences stored = ReadRefreshPreferences();
  autoRefresh = stored.autoRefresh;
  refreshInterval = stored.intervalSeconds;
}

bool CMainFrame::SeveralDevices() const { return doc_.Fields().records.size() > 1; }

void CMainFrame::SetDevicePane() {
  // The third pane exists only when OnCreate found several devices. Without it there is no count
  // to show, so callers need not check first.
  if (state.statusPanes.size() < 3) return;
  state.statusPanes[2] = winkit::FormatText(GetCatalogString("PRO000120003"),
                                            {static_cast<int>(doc_.Fields().records.size())});
}

void CMainFrame::OnCreate() {
  // These two panes come first because SetDevicePane writes to index 2, which the branch below
  // adds before calling it.
  state.statusPanes = {u"", std::u16string(kProgressPaneBlanks, u' ')};
  if (SeveralDevices()) {
    state.statusPanes.emplace_back();
    SetDevicePane();
    // With several devices the title is a fixed text; with one it shows that device's name and
    // address. With no records the title is not set here.
    state.title = GetCatalogString("PRO000100016");
  } else if (!doc_.Fields().records.empty()) {
    const DeviceRecord& r = doc_.Fields().records.front();
    state.title = winkit::FormatText(u"%s | %s | %s", {UNITCONF_RECORD_TEXT(r, nodeName),
                                                      UNITCONF_RECORD_TEXT(r, ipAddress),
                                                      GetCatalogString("PRO000100015")});
  }
  // Automatic refresh runs for a single device only, and the timer takes milliseconds: 30 seconds
  // become 30000.
  if (autoRefresh && !SeveralDevices()) timers_.SetTimer(kTimerAutoRefresh, refreshInterval * 1000);
  if (app_.reauthenticationEnabled != 0) {
    timers_.SetTimer(kTimerReauthentication, app_.reauthenticationMinutes * 60000);
    app_.reauthenticationDue = 0;
  }
  // The first read is started from a timer tick rather than here, so it can be tried again on
  // later ticks until the document accepts it.
  timers_.SetTimer(kTimerStartFirstRead, kPollPeriodMs);
}

void CMainFrame::OnDestroy(const WindowPlacement& placement) { WritePlacement(placement); }

// Begins polling with the given timer and keeps its id in busyMark. Pair it with EndBusy on the
// same timer, or the polling goes on.
void CMainFrame::StartBusy(int timer) {
  timers_.SetTimer(timer, kPollPeriodMs);
  busyMark = timer;
}

void CMainFrame::EndBusy(int timer) {
  timers_.KillTimer(timer);
  busyMark = 0;
}

void CMainFrame::Fail() {
  ShowCatalogMessage("PRO000100037", winkit::MB_OK);
  PostClose();
}

void CMainFrame::OnTimer(int id) {
  switch (id) {
    case kTimerAutoRefresh:
      RefreshStatus();
      return;
    case kTimerStartFirstRead:
      // The timer is killed only after a successful start, so leaving early keeps it ticking.
      if (!doc_.StartFirstRead()) return;   // the next tick tries again
      state.waitCursor = true;
      timers_.KillTimer(kTimerStartFirstRead);
      StartBusy(kTimerPollFirstRead);
      return;
    case kTimerPollFirstRead:
      if (!doc_.PollFirstRead()) return;    // a failed first read has asked to close
      state.waitCursor = false;
      EndBusy(kTimerPollFirstRead);
      readFlag = 0;
      return;
    case kTimerPollWorker: {
      // 0 means the worker is still running and the timer goes on. Any other value ends the busy
      // state; of these, 1 lets a waiting send go ahead and -1 shows the failure message and
      // closes the window.
      const int result = doc_.PollWorker();
      if (result == 0) return;
      state.waitCursor = false;
      EndBusy(kTimerPollWorker);
      doc_.Fields().progressMode = 1;
      readFlag = 0;
      if (result == 1) doc_.RunPendingSend();
      if (result == -1) Fail();
      return;
    }
    case kTimerProgressSteps:
      // Moves the bar one step per tick while the worker runs. With progressHigh at 5, five ticks
      // take it from 0 to 5 and the sixth stops the timer.
      if (progressStep < state.progressHigh) {
        ++progressStep;
        ProgressPosition(progressStep);
      } else {
        timers_.KillTimer(kTimerProgressSteps);
      }
      return;
    case kTimerReauthentication:
      // Fires once: the flag stays up until RearmReauthentication clears it and starts the next
      // wait.
      app_.reauthenticationDue = 1;
      timers_.KillTimer(kTimerReauthentication);
      return;
    default:
      if (RetriedCommand(id) != 0) RetryCommand(id);
  }
}

// Polls the read that ReadFirst started for a command. On success the command runs again from its
// beginning, and this time ReadFirst lets it pass if no page is left unread. The call goes to
// RunCommand, so CommandEnabled is not asked a second time.
void CMainFrame::RetryCommand(int id) {
  const int result = doc_.PollWorker();
  if (result == 0) return;
  // The timer must stop before the command runs, because ReadFirst may start the same timer again;
  // stopping it afterwards would cut off that new read.
  EndBusy(id);
  if (result == 1) RunCommand(RetriedCommand(id));
  if (result == -1) Fail();
  readFlag = 0;
}

bool CMainFrame::CommandEnabled(int command) const {
  switch (command) {
    case kCmdLoadSettings: case kCmdDeleteDevice: case kCmdSetDefault: case kCmdSendSettings:
    case kCmdRefreshStatus: case kCmdRefreshTab: case kCmdExit: {
      // The view may refuse the command through viewQuery_; with no query set, the command counts
      // as enabled. A busy window refuses it either way.
      bool enabled = true;
      if (viewQuery_) viewQuery_(command, &enabled);
      return enabled && !Busy();
    }
    case kCmdSelectAll: case kCmdSelectAllInTab: case kCmdInvertAll: case kCmdInvertAllInTab:
      return !Busy();
    case kCmdSaveAll: case kCmdSaveChecked:
      // Saving to a file is offered only while no more than one device is loaded.
      return !SeveralDevices() && !Busy();
    case kCmdHomePage: {
      if (Busy()) return false;
      int32_t unavailable = 0;
      doc_.IsHomePageUnavailable(&unavailable);
      return unavailable == 0;
    }
    default:
      // Commands not listed above, such as the preferences, help and about commands, stay
      // available during a read.
      return true;
  }
}

void CMainFrame::OnCommand(int command) {
  if (!CommandEnabled(command)) return;
  RunCommand(command);
}

// Carries out a command without checking whether it is enabled; OnCommand does that for user
// input. Commands that need page values call ReadFirst and stop when it returns true, since the
// retry timer will bring them back here.
void CMainFrame::RunCommand(int command) {
  switch (command) {
    case kCmdSaveChecked: SaveSettings(true); return;
    case kCmdSaveAll:
      // Returning here also holds back the message below, so it appears after the read and not
      // once for each attempt.
      if (ReadFirst(kTimerRetrySaveAll, true)) return;
      ShowCatalogMessage("PRO000100068", winkit::MB_OK);
      SaveSettings(false);
      return;
    case kCmdLoadSettings:
      if (!ReadFirst(kTimerRetryLoad, true)) LoadSettings();
      return;
    case kCmdExit: PostClose(); return;
    case kCmdSelectAll:
      if (!ReadFirst(kTimerRetrySelectAll, true)) doc_.SelectAllItems(doc_.Root());
      return;
    case kCmdSelectAllInTab:
      if (!ReadFirst(kTimerRetrySelectTab, false)) doc_.SelectAllItems(doc_.Fields().currentTab);
      return;
    case kCmdInvertAll:
      if (!ReadFirst(kTimerRetryInvertAll, true)) doc_.InvertSelection(doc_.Root());
      return;
    case kCmdInvertAllInTab:
      if (!ReadFirst(kTimerRetryInvertTab, false)) doc_.InvertSelection(doc_.Fields().currentTab);
      return;
    case kCmdDeleteDevice:
      doc_.DeleteSelectedDevices();
      // Deleting devices changes the record count that the third pane shows.
      SetDevicePane();
      return;
    case kCmdSetDefault: doc_.SetDefaultDevice(); return;
    case kCmdSendSettings:
      if (focusSettings_) focusSettings_();
      doc_.Fields().sendAll = 1;
      doc_.SendSettings(doc_.Root());
      return;
    case kCmdRefreshStatus: RefreshStatus(); return;
    case kCmdRefreshTab: RefreshTabValues(); return;
    case kCmdHomePage: {
      const std::string address = doc_.GetDeviceHomePageUrl();
      if (!address.empty()) OpenDocumentOrUrl(address);
      return;
    }
    case kCmdPreferences: Preferences(); return;
    case kCmdHelpTopics: case kCmdHelpKey: winkit::ShowHelpTopic(kWelcomeHelpTopic); return;
    case kCmdServiceDesk: app_.OnSupportSite(); return;
    case kCmdAbout: app_.OnAppAbout(); return;
    default: return;
  }
}

// Starts a read if the whole tree, or just the current tab, still has an unread page. Returns true
// when a read was started, and the caller must then do nothing more: the given timer polls the
// read and repeats the command. False means the values are there and the command can go on at
// once.
bool CMainFrame::ReadFirst(int timer, bool whole_tree) {
  InterTreeNode* node = whole_tree ? doc_.Root() : doc_.Fields().currentTab;
  int32_t unread = 0;
  HasUnreadPage(node, &unread);
  if (unread == 0) return false;
  readFlag = 1;
  if (whole_tree) {
    doc_.StartFileRead();
  } else {
    doc_.StartCommandRead();
  }
  StartBusy(timer);
  return true;
}

// Asks for a settings file to save or load. The path is written only when a file was chosen; on
// cancel the result is false and the path keeps its old value.
bool CMainFrame::ChooseSettingsFile(bool save, std::u16string* path) {
  winkit::FileDialogRequest request;
  request.save = save;
  request.file_name = kSettingsFilePattern;
  request.default_extension = kSettingsFileExtension;
  request.filter = CunitconfDoc::SettingsFileFilter();
  request.prompt_overwrite = true;
  std::string chosen;
  // The flag is up just while the dialog is open. RefreshStatus and the tree, tab and page reads
  // check it and return, so an automatic refresh tick cannot start a read behind the dialog.
  fileDialogFlag = 1;
  const bool ok = winkit::ChooseFile(request, &chosen);
  fileDialogFlag = 0;
  if (ok) *path = plat::ToUtf16(chosen);
  return ok;
}

void CMainFrame::SaveSettings(bool checked_only) {
  std::u16string path;
  if (ChooseSettingsFile(true, &path)) doc_.SaveSettingsFile(doc_.Root(), path, checked_only ? 1 : 0);
}

void CMainFrame::LoadSettings() {
  std::u16string path;
  if (ChooseSettingsFile(false, &path)) doc_.LoadSettingsFile(doc_.Root(), path);
}

void CMainFrame::RefreshStatus() {
  // A refresh that comes at a bad moment is dropped, not queued. For the automatic refresh, the
  // next tick of its repeating timer is the next attempt.
  if (Busy() || fileDialogFlag != 0) return;
  readFlag = 1;
  doc_.StartStatusRefresh();
  StartBusy(kTimerPollWorker);
}

void CMainFrame::Preferences() {
  CPreferenceDlg dialog(SeveralDevices());
  // With several devices no refresh timer may run, so even OK leaves the timer alone.
  if (winkit::RunModal(dialog) != winkit::IDOK || SeveralDevices()) return;
  RestartAutoRefresh();
}

// Reads the preferences back from the profile, where the dialog's OK stored them, and applies them
// to the timer. The old timer is stopped first, so switching the refresh off ends it and a new
// interval counts from now.
void CMainFrame::RestartAutoRefresh() {
  const RefreshPreferences stored = ReadRefreshPreferences();
  autoRefresh = stored.autoRefresh;
  refreshInterval = stored.intervalSeconds;
  if (timers_.IsTimerRunning(kTimerAutoRefresh)) timers_.KillTimer(kTimerAutoRefresh);
  if (autoRefresh) timers_.SetTimer(kTimerAutoRefresh, refreshInterval * 1000);
}

// ---- the document's requests ----

void CMainFrame::ProgressStart(int32_t low, int32_t high) {
  state.progressLow = low;
  state.progressHigh = high;
  // The position starts at 0 even if low is higher; the first ProgressPosition call brings it into
  // the range.
  state.progressPos = 0;
  state.progressVisible = true;
}

// Keeps the bar within its range. With a range of 0 to 10, position 7 followed by 4 stays at 7 and
// 12 shows as 10, but a position below the range does set the bar back to its low end.
void CMainFrame::ProgressPosition(int32_t position) {
  if (position < state.progressLow) {
    state.progressPos = state.progressLow;
  } else if (position > state.progressHigh) {
    state.progressPos = state.progressHigh;
  } else if (state.progressPos < position) {
    state.progressPos = position;   // never backwards inside the range
  }
}

// Hides the bar and stops the step timer that ProgressSteps started. stepsStopped makes a repeated
// call skip the timer part until ProgressSteps runs again.
void CMainFrame::WorkerEnded() {
  if (stepsStopped == 0) {
    timers_.KillTimer(kTimerProgressSteps);
    stepsStopped = 1;
    progressStep = 0;
  }
  state.progressVisible = false;
}

void CMainFrame::ReadTree() {
  if (Busy() || fileDialogFlag != 0) return;
  readFlag = 1;
  doc_.StartFileRead();
  StartBusy(kTimerPollWorker);
}

void CMainFrame::ReadTab() {
  if (Busy() || fileDialogFlag != 0) {
    // The read cannot start now, so progressMode gets the value it would have had after a finished
    // worker poll.
    doc_.Fields().progressMode = 1;
    return;
  }
  state.waitCursor = true;
  readFlag = 1;
  doc_.StartCommandRead();
  StartBusy(kTimerPollWorker);
}

void CMainFrame::ReadPage() {
  if (Busy() || fileDialogFlag != 0) return;
  readFlag = 1;
  doc_.StartPageRead();
  StartBusy(kTimerPollWorker);
}

// Starts the one-second steps from 0 and clears stepsStopped, without which WorkerEnded would
// leave this timer running.
void CMainFrame::ProgressSteps() {
  progressStep = 0;
  stepsStopped = 0;
  timers_.SetTimer(kTimerProgressSteps, 1000);
}

// Begins a new waiting time and withdraws a request that is already due; does nothing when
// reauthentication is switched off.
void CMainFrame::RearmReauthentication() {
  if (app_.reauthenticationEnabled == 0) return;
  timers_.SetTimer(kTimerReauthentication, app_.reauthenticationMinutes * 60000);
  app_.reauthenticationDue = 0;
}

void CMainFrame::RefreshTabValues() {
  if (Busy() || fileDialogFlag != 0) return;
  state.waitCursor = true;
  readFlag = 1;
  // The flags are cleared before the read starts; ReadTab starts the same kind of read and leaves
  // them as they are.
  ClearPageReadFlags(doc_.Fields().currentTab);
  doc_.StartCommandRead();
  StartBusy(kTimerPollWorker);
}

void CMainFrame::PostClose() {
  if (close_) close_();
}

}  // namespace unitconf

// CMainFrame: the toolkit-free half of the configurator's main window. It is the clock of the
// configurator: its timers start the first read and poll the document's worker, repeat the
// commands that had to read unread pages first, refresh one device's status automatically
// and mark the password due for re-authentication. It carries the document's requests
// (MainFrameRequests: progress, reads, re-authentication), the menu commands' frame side and
// their enabling, the title, the status-bar panes and the window placement. The Qt main
// window shows `state` and hands timer ticks, commands and the close to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "unitconf/shell/main_frame.h"
#include "winkit/timers.h"

namespace unitconf {

class CunitconfApp;
class CunitconfDoc;

// Timers.
inline constexpr int kTimerAutoRefresh = 210;
inline constexpr int kTimerStartFirstRead = 310;
inline constexpr int kTimerPollFirstRead = 410;
inline constexpr int kTimerPollWorker = 412;
inline constexpr int kTimerProgressSteps = 413;
inline constexpr int kTimerRetrySelectAll = 414;
inline constexpr int kTimerRetrySelectTab = 415;
inline constexpr int kTimerRetryInvertAll = 416;
inline constexpr int kTimerRetryInvertTab = 417;
inline constexpr int kTimerRetrySaveAll = 418;
inline constexpr int kTimerRetryLoad = 419;
inline constexpr int kTimerReauthentication = 610;
inline constexpr int kPollPeriodMs = 500;

// Commands of menu 128 (Delete Device, Set to Default and Device Home Page: device_views.h).
inline constexpr int kCmdSaveChecked = 32775;
inline constexpr int kCmdSaveAll = 32772;
inline constexpr int kCmdLoadSettings = 32773;
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdSelectAll = 32776;
inline constexpr int kCmdSelectAllInTab = 32777;
inline constexpr int kCmdInvertAll = 32779;
inline constexpr int kCmdInvertAllInTab = 32780;
inline constexpr int kCmdSendSettings = 32783;
inline constexpr int kCmdRefreshStatus = 32784;
inline constexpr int kCmdPreferences = 32786;
inline constexpr int kCmdRefreshTab = 32796;
inline constexpr int kCmdHelpTopics = 57667;
inline constexpr int kCmdHelpKey = 57670;
inline constexpr int kCmdServiceDesk = 32793;
inline constexpr int kCmdAbout = 57664;

inline constexpr char kWelcomeHelpTopic[] = "unitconf.chm::html\\Welcome.htm";

// Window placement ("Window_X", "Window_Y", "Window_WIDTH", "Window_HEIGHT").
// The first start's size gives the page tree room for its longest labels (the guard pages
// below page 22) and the item list room for a page's items beside the pane.
struct WindowPlacement {
  int x = 0, y = 0, width = 1100, height = 740;
  bool operator==(const WindowPlacement&) const = default;
};
struct ScreenGeometry {
  int virtualWidth = 0, virtualHeight = 0, primaryWidth = 0, primaryHeight = 0;
};
// The stored placement, or the first start's (0, 0, 1100, 740) when it would be out of reach.
WindowPlacement CheckPlacement(const WindowPlacement& stored, const ScreenGeometry& screens);
// *known (when given) is false at a first start or when the stored placement was out of
// reach: the window then opens centred on its screen.
WindowPlacement ReadPlacement(const ScreenGeometry& screens, bool* known = nullptr);
void WritePlacement(const WindowPlacement& placement);
// "Window_Row1HEIGHT" (default 185) and "Window_Col1WIDTH" (default 300), read only.
int UpperRowHeight();
int DeviceInfoWidth();

// A menu title or item and its catalog text; `position` is "1" for a title, "1.5" for an item.
struct MenuText {
  const char* position;
  int command;           // 0 for a title
  const char* messageId;
  const char* accelerator;   // appended after a tab, or null
};
const std::vector<MenuText>& MenuTexts();
// The status-bar prompt and tool tip of a command, or null for commands without one.
const char* CommandPromptId(int command);
// The four toolbar buttons, in order.
const std::vector<int>& ToolbarCommands();

struct FrameState {
  std::u16string title;
  std::vector<std::u16string> statusPanes;   // one device: 2, several: 3
  bool progressVisible = false;
  int32_t progressLow = 0, progressHigh = 0, progressPos = 0;
  bool waitCursor = false;
};

class CMainFrame : public MainFrameRequests {
 public:
  CMainFrame(CunitconfApp& app, CunitconfDoc& doc, winkit::TimerHost& timers);

  // Creation: status panes, title, timers 210 (one device with auto refresh), 610
  // (re-authentication) and 310.
  void OnCreate();
  // Destruction: the placement is written.
  void OnDestroy(const WindowPlacement& placement);
  void OnTimer(int id);
  void RetryCommand(int id);
  // A menu, toolbar, accelerator or context-menu command.
  void OnCommand(int command);
  bool CommandEnabled(int command) const;

  // The device views' decisions for hint 110 (Delete Device, Set to Default).
  void SetViewCommandQuery(std::function<bool(int command, bool* enabled)> query) { viewQuery_ = std::move(query); }
  // The close request's end: the window closes (the frame, then the document).
  void SetCloseHandler(std::function<void()> close) { close_ = std::move(close); }
  // The setting view takes the focus before a send (an edit stores its value).
  void SetFocusSettingView(std::function<void()> focus) { focusSettings_ = std::move(focus); }
  // The title as a device view set it.
  void SetTitle(const std::u16string& title) { state.title = title; }

  // MainFrameRequests.
  void ProgressStart(int32_t low, int32_t high) override;
  void ProgressPosition(int32_t position) override;
  void WorkerEnded() override;
  void ReadTree() override;
  void ReadTab() override;
  void ReadPage() override;
  void ProgressSteps() override;
  void RearmReauthentication() override;
  void RefreshTabValues() override;
  void PostClose() override;

  bool Busy() const { return busyMark != 0; }

  FrameState state;
  int busyMark = 0;
  int readFlag = 0;
  int fileDialogFlag = 0;
  bool autoRefresh = true;
  int refreshInterval = 300;
  int progressStep = 0;
  int stepsStopped = 1;

 private:
  bool SeveralDevices() const;
  void SetDevicePane();
  void StartBusy(int timer);
  void EndBusy(int timer);
  void Fail();
  void RefreshStatus();
  // Read first, then act: true when a read was started (the retry timer runs the command).
  bool ReadFirst(int timer, bool whole_tree);
  void RunCommand(int command);
  void SaveSettings(bool checked_only);
  void LoadSettings();
  bool ChooseSettingsFile(bool save, std::u16string* path);
  void Preferences();
  void RestartAutoRefresh();

  CunitconfApp& app_;
  CunitconfDoc& doc_;
  winkit::TimerHost& timers_;
  std::function<bool(int, bool*)> viewQuery_;
  std::function<void()> close_;
  std::function<void()> focusSettings_;
};

}  // namespace unitconf

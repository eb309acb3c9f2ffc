/*
 * Builds the main window around a frame controller and mirrors that controller's state in Qt
 * widgets. User input flows one way: menus, shortcuts, toolbar buttons and combo boxes call into
 * parts_.frame. The frame answers through the Display callbacks, and ShowFrameState copies its
 * FrameState into the widgets. Menus and toolbars share one QAction per command, kept in actions_.
 * Create builds the bars, ShowAtPlacement then puts the window on screen, and closing or
 * destroying it ends in SaveAndDestroy, which does its work once.
 */
#include "fleetdesk/views/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/views/device_list_widget.h"
#include "fleetdesk/views/pictures.h"
#include "fleetdesk/views/splash_window.h"
#include "platform/text.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/window_placement.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

// Accelerator table 128.
struct Accelerator {
  int command;
  QKeySequence keys;
};
// BuildMenuBar makes one QShortcut per entry, so a key works whether or not its command has a menu
// entry. If two entries had the same key, Qt would report it as ambiguous and run neither.
const Accelerator kAccelerators[] = {
    {kCmdRefreshAll, QKeySequence(Qt::Key_F5)},   {kCmdSearchDevices, QKeySequence(Qt::Key_F4)},
    {kCmdRefreshSelected, QKeySequence(Qt::Key_F6)}, {kCmdAddDevices, QKeySequence(Qt::Key_Insert)},
    {kCmdDeleteDevice, QKeySequence(Qt::Key_Delete)}, {kCmdSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
    {kCmdHelp, QKeySequence(Qt::Key_F1)},
};

// The text before the accelerator part ("Refresh\tF5" shows "Refresh").
QString MenuText(const std::u16string& text) {
  QString shown = ToQString(text);
  return shown;
}

// Labels are 5 + 7 * f * characters wide; f is 1.5 for language 2 on a Japanese or
// Chinese system (OEM code page 932 or 936), whose characters are wider.
int LabelWidth(const std::u16string& text, int language_id) {
  // Six characters give 5 + 7 * 6 = 47 pixels, or 5 + 7 * 1.5 * 6 = 68 with the wider factor. The
  // length counts UTF-16 units, so a surrogate pair counts twice.
  const int oem = plat::OemCodePage();
  const double f = language_id == 2 && (oem == 932 || oem == 936) ? 1.5 : 1.0;
  return static_cast<int>(5 + 7 * f * static_cast<double>(text.size()));
}

}  // namespace

// The timer callback reads parts_ when it is called, not here, so it can be handed over before
// parts_ is built. The Display callbacks capture this as well, so the frame must not use them
// after the window is gone.
MainWindow::MainWindow(CfleetdeskApp& app)
    : app_(app),
      timers_([this](int id) { parts_.frame.OnTimer(id); }),
      parts_(app, timers_) {
  setWindowIcon(ApplicationIcon());
  CMainFrame::Display display;
  display.changed = [this] { ShowFrameState(); };
  display.show_splash = [this] { ShowSplash(); };
  display.restore = [this] { RestoreFromOtherConsole(); };
  display.close = [this] { close(); };
  parts_.frame.SetDisplay(std::move(display));
  list_ = new DeviceListWidget(
      parts_.view, [this](int command) { parts_.frame.OnCommand(command); },
      [this](int command) { return parts_.frame.Commands().State(command).enabled; }, this);
  list_->SetSelectionWatcher([this] { RefreshCommandStates(); });
  setCentralWidget(list_);
}

// Whatever points back into this object has to go while its members are still alive, because the
// base class deletes child widgets only after they are destroyed. SaveAndDestroy returns at once
// when closeEvent has already run it.
MainWindow::~MainWindow() {
  SaveAndDestroy();
  timers_.KillAll();
  notifier_.reset();
  // The list shows the controllers, which go before the base class closes the window.
  delete takeCentralWidget();
  list_ = nullptr;
  // Deleting the splash here lets its destroyed handler, which writes splash_, run while this
  // object is still whole. Deleting null does nothing.
  delete splash_;
}

// Returns false when the frame's OnCreate fails; no bars are built then. Without a primary screen
// the geometry keeps its default values.
bool MainWindow::Create() {
  ScreenGeometry screen;
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    screen.virtual_width = primary->virtualGeometry().width();
    screen.virtual_height = primary->virtualGeometry().height();
    screen.primary_width = primary->geometry().width();
    screen.primary_height = primary->geometry().height();
  }
  // From here until the flag is cleared, ShowFrameState returns at once, so changes the frame
  // reports during start-up do not reach half-built bars. The single call at the end catches up
  // with all of them.
  parts_.frame.PreCreateWindow(screen);
  // The menus and bars come from the frame's state once it exists.
  showing_state_ = true;
  if (!parts_.frame.OnCreate()) return false;
  BuildMenuBar();
  BuildToolbars();
  BuildStatusBar();
  const std::vector<uint8_t> bars = parts_.frame.SavedBarState();
  // restoreState finds toolbars by object name, so they must exist by now. ShowFrameState later
  // sets their visibility from the frame's state, which overrides what was restored.
  if (!bars.empty()) restoreState(QByteArray(reinterpret_cast<const char*>(bars.data()), static_cast<int>(bars.size())));
  notifier_ = std::make_unique<winkit::qt::MessageWindowNotifier>(
      parts_.frame.Window(), [this](const plat::WindowMessage& m) { parts_.frame.OnWindowMessage(m); });
  parts_.doc.OnNewDocument();
  parts_.view.OnInitialUpdate();
  parts_.frame.ActivateFrame();
  showing_state_ = false;
  ShowFrameState();
  return true;
}

void MainWindow::ShowAtPlacement() {
  const FrameState& state = parts_.frame.State();
  const WindowPlacement& p = state.placement;
  winkit::qt::PlaceMainWindow(this, QRect(p.x, p.y, p.width, p.height), state.placement_known);
  show();
  // Paints the window at once instead of waiting for the event loop. The splash comes after show()
  // because Start centres on its owner only when that is visible.
  repaint();
  if (splash_ != nullptr) splash_->Start();
}

QAction* MainWindow::Action(int command) {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QAction* MainWindow::MakeAction(int command, const QString& text) {
  // The reference is to the map's slot, which operator[] creates as null for a new command, so the
  // new action lands in the map directly. For a known command the text argument is ignored.
  QAction*& action = actions_[command];
  if (action == nullptr) {
    action = new QAction(text, this);
    connect(action, &QAction::triggered, [this, command] { parts_.frame.OnCommand(command); });
  }
  return action;
}

void MainWindow::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.IsSeparator()) {
      menu->addSeparator();
    } else if (!entry.submenu.empty()) {
      QMenu* sub = menu->addMenu(MenuText(entry.text));
      FillMenu(sub, entry.submenu);
    } else {
      QAction* action = MakeAction(entry.command, MenuText(entry.text));
      // An action that already existed kept its old text in MakeAction, so the entry's text is set
      // again. When a command stands in several entries, the last one filled decides the text for
      // all of them.
      action->setText(MenuText(entry.text));
      menu->addAction(action);
    }
  }
  // Each menu, submenus included, refreshes the states just before it opens, so enabled and
  // checked marks are current even if no change was reported.
  connect(menu, &QMenu::aboutToShow, [this] { RefreshCommandStates(); });
}

void MainWindow::BuildMenuBar() {
  menuBar()->clear();
  for (const MenuEntry& top : parts_.frame.State().menu) {
    QMenu* menu = menuBar()->addMenu(MenuText(top.text));
    FillMenu(menu, top.submenu);
  }
  for (const Accelerator& a : kAccelerators) {
    // The shortcuts are children of the window and are not removed by menuBar()->clear(). A second
    // call would add a second set and make the keys ambiguous.
    auto* shortcut = new QShortcut(a.keys, this);
    const int command = a.command;
    connect(shortcut, &QShortcut::activated, [this, command] { parts_.frame.OnCommand(command); });
  }
  for (int command : {kCmdViewAll, kCmdViewCritical, kCmdViewNonCritical, kCmdViewCommunication,
                      kCmdViewUnconfigured, kCmdViewReady, kCmdToggleMainToolbar,
                      kCmdToggleFilterColumnBar, kCmdToggleStatusBar}) {
    // RefreshCommandStates sets check marks only on checkable actions. Commands without an action
    // at this point are skipped, which is why the menus are filled first.
    if (QAction* action = Action(command)) action->setCheckable(true);
  }
}

void MainWindow::BuildToolbars() {
  const FrameState& state = parts_.frame.State();
  banner_ = addToolBar(QStringLiteral("Banner"));
  banner_->setObjectName("banner");
  banner_->setMovable(false);
  // Piece 1 is the filler: its picture is stretched and its label takes up the spare width, with
  // the 35 pixels of its picture as the minimum. The other pieces keep their size.
  auto picture = [this](int piece) {
    auto* label = new QLabel(banner_);
    label->setPixmap(BannerPiece(piece, parts_.frame.State().japanese_banner));
    label->setScaledContents(piece == 1);
    label->setMinimumWidth(piece == 1 ? 35 : 0);
    label->setSizePolicy(piece == 1 ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
  };
  banner_->addWidget(picture(0));
  banner_->addWidget(picture(1));
  // Button 2 is the support site's command, shown as its picture.
  QLabel* support = picture(2);
  support->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter turns the mouse release into the command.
  support->installEventFilter(this);
  support_button_ = support;
  banner_->addWidget(support);
  banner_->addWidget(picture(3));
  addToolBarBreak();

  main_toolbar_ = addToolBar(QStringLiteral("Main"));
  // saveState and restoreState identify a toolbar by this name; changing it loses the position
  // users have saved.
  main_toolbar_->setObjectName("main-toolbar");
  main_toolbar_->setIconSize(QSize(16, 16));
  for (int command : state.toolbar) {
    if (command == 0) {
      main_toolbar_->addSeparator();
      continue;
    }
    // Create builds the menus first, so a command that is in a menu gets its existing action back,
    // with text and check mark. The icon set here therefore shows in the menu too.
    QAction* action = MakeAction(command, QString());
    action->setIcon(CommandIcon(command));
    main_toolbar_->addAction(action);
  }

  filter_bar_ = addToolBar(QStringLiteral("Filter / Column"));
  filter_bar_->setObjectName("filter-column-bar");
  const CfleetdeskApp* app = app_.Get();
  const int language_id = app != nullptr ? app->Settings().language_id : ProductSettings{}.language_id;
  auto label = [this, language_id](const std::u16string& text) {
    auto* l = new QLabel(ToQString(text), filter_bar_);
    l->setFixedWidth(LabelWidth(text, language_id));
    filter_bar_->addWidget(l);
  };
  auto combo = [this](int id) {
    auto* c = new QComboBox(filter_bar_);
    c->setObjectName(QString::number(id));
    c->setFixedWidth(157);
    filter_bar_->addWidget(c);
    return c;
  };
  label(state.labels[0]);
  status_combo_ = combo(kComboStatus);
  filter_bar_->addSeparator();
  label(state.labels[1]);
  filter_combo_ = combo(kComboFilter);
  filter_bar_->addAction(MakeAction(kCmdFilterSettings, QString()));
  Action(kCmdFilterSettings)->setIcon(CommandIcon(kCmdFilterSettings));
  filter_bar_->addSeparator();
  label(state.labels[2]);
  column_combo_ = combo(kComboColumnSet);
  filter_bar_->addAction(MakeAction(kCmdColumnSettings, QString()));
  Action(kCmdColumnSettings)->setIcon(CommandIcon(kCmdColumnSettings));
  filter_bar_->addSeparator();
  // activated fires only when the user picks an entry, not on setCurrentIndex, so filling the
  // boxes from the frame's state does not call back into the frame.
  connect(status_combo_, qOverload<int>(&QComboBox::activated),
          [this](int i) { parts_.frame.OnStatusSelected(i); });
  connect(filter_combo_, qOverload<int>(&QComboBox::activated),
          [this](int i) { parts_.frame.OnFilterSelected(i); });
  connect(column_combo_, qOverload<int>(&QComboBox::activated),
          [this](int i) { parts_.frame.OnColumnSetSelected(i); });
}

void MainWindow::BuildStatusBar() {
  idle_label_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setFixedWidth(200);
  progress_->setTextVisible(false);
  progress_->hide();
  count_label_ = new QLabel(this);
  // Status tips are temporary messages and cover widgets added this way, while the permanent ones
  // stay visible beside them.
  statusBar()->addWidget(idle_label_, 1);
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(count_label_);
}

// Copies the whole FrameState into the widgets each time. A change reported while it runs is
// dropped, not queued, and after SaveAndDestroy nothing is shown any more. Bars that do not exist
// yet are skipped.
void MainWindow::ShowFrameState() {
  if (showing_state_ || destroyed_) return;
  showing_state_ = true;
  const FrameState& state = parts_.frame.State();
  setWindowTitle(ToQString(state.title));
  for (const auto& [command, prompt] : state.prompts) {
    if (QAction* action = Action(command)) {
      action->setStatusTip(ToQString(prompt));
      action->setToolTip(ToQString(prompt));
    }
  }
  if (QAction* action = Action(kCmdRefreshAll)) {
    // The entry's text carries the time of the last whole-list refresh.
    for (const MenuEntry& top : state.menu) {
      for (const MenuEntry& entry : top.submenu) {
        if (entry.command == kCmdRefreshAll) action->setText(MenuText(entry.text));
      }
    }
  }
  if (banner_ != nullptr) banner_->setVisible(state.banner_visible);
  if (main_toolbar_ != nullptr) main_toolbar_->setVisible(state.main_toolbar_visible);
  if (filter_bar_ != nullptr) filter_bar_->setVisible(state.filter_bar_visible);
  statusBar()->setVisible(state.status_bar_visible);
  if (idle_label_ != nullptr) idle_label_->setText(ToQString(state.idle_text));
  if (count_label_ != nullptr) count_label_->setText(ToQString(state.count_text));
  if (progress_ != nullptr) {
    // The range goes first because QProgressBar ignores a value outside its current range.
    progress_->setRange(0, state.progress_max);
    progress_->setValue(state.progress_pos);
    progress_->setVisible(state.progress_visible);
  }
  auto fill = [](QComboBox* combo, const std::vector<std::u16string>& entries, int selection) {
    if (combo == nullptr) return;
    QSignalBlocker quiet(combo);
    // The entries are rebuilt only when the count or a text differs. With three entries of which
    // the second has changed, the loop stops after index 1 and the box is filled anew. The
    // selection is set in either case.
    bool same = combo->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < combo->count(); ++i) same = combo->itemText(i) == ToQString(entries[size_t(i)]);
    if (!same) {
      combo->clear();
      for (const std::u16string& e : entries) combo->addItem(ToQString(e));
    }
    combo->setCurrentIndex(selection);
  };
  fill(status_combo_, state.status_entries, state.status_selection);
  fill(filter_combo_, state.filter_entries, state.filter_selection);
  fill(column_combo_, state.column_set_entries, state.column_set_selection);
  RefreshCommandStates();
  showing_state_ = false;
}

// Brings every known action in line with the frame's command state. An empty text or prompt means
// no change. setChecked emits toggled but not triggered, so no command is run from here, and it
// undoes the toggle Qt makes itself when a checkable action is clicked.
void MainWindow::RefreshCommandStates() {
  for (const auto& [command, action] : actions_) {
    const CommandState s = parts_.frame.Commands().State(command);
    action->setEnabled(s.enabled);
    if (action->isCheckable()) action->setChecked(s.checked);
    if (!s.text.empty()) action->setText(MenuText(s.text));
    if (!s.prompt.empty()) action->setStatusTip(winkit::qt::ToQString(s.prompt));
  }
}

void MainWindow::ShowSplash() {
  const CfleetdeskApp* app = app_.Get();
  if (app == nullptr) return;
  // The splash is only created here; ShowAtPlacement starts it. It deletes itself on closing, so
  // the destroyed handler clears the pointer.
  splash_ = new SplashWindow(*app, this);
  connect(splash_, &QObject::destroyed, [this] { splash_ = nullptr; });
}

void MainWindow::RestoreFromOtherConsole() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == support_button_ && event->type() == QEvent::MouseButtonRelease) {
    parts_.frame.OnCommand(kCmdSupportSite);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The bar layout goes to OnClose before SaveAndDestroy tears down the frame.
void MainWindow::closeEvent(QCloseEvent* event) {
  const QByteArray bars = saveState();
  parts_.frame.OnClose(std::vector<uint8_t>(bars.begin(), bars.end()));
  SaveAndDestroy();
  QMainWindow::closeEvent(event);
}

void MainWindow::SaveAndDestroy() {
  if (destroyed_) return;
  // Set before the calls below, so that changes the frame reports while it is ending no longer
  // touch the widgets.
  destroyed_ = true;
  // For a maximized window this is the rectangle it returns to, not the full-screen size.
  const QRect normal = normalGeometry();
  parts_.frame.OnDestroy({normal.x(), normal.y(), normal.width(), normal.height()});
  parts_.view.OnDestroy();
  timers_.KillAll();
}

}  // namespace fleetdesk::views

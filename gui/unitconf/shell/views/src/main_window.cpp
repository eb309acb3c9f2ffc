/*
 * Assembles the configurator's main window around a frame controller and keeps the Qt widgets in
 * step with it. Menu, toolbar and F1 actions take one path, Command, into the frame; document
 * hints take the other, OnHint, which updates the view controllers first and then their widgets.
 * After a command, a timer tick or a hint that may change the display, ShowFrameState copies the
 * frame's state into title, progress bar, cursor and actions. Hints and frame requests raised on a
 * worker thread are queued to the window's thread. The views must be built before the status bar,
 * whose third pane depends on which view was chosen.
 */
#include "unitconf/shell/main_window.h"

#include <QApplication>
#include <cstdlib>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include "unitconf/form/wireless_question.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/window_placement.h"

namespace unitconf::views {

namespace {

using winkit::qt::ToQString;

// CMySplitterWnd: bars of 2 pixels drawn flat in the button face, which cannot be dragged.
class FixedSplitter : public QSplitter {
 public:
  FixedSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(2);
    setChildrenCollapsible(false);
  }

 protected:
  QSplitterHandle* createHandle() override {
    auto* handle = new QSplitterHandle(orientation(), this);
    handle->setDisabled(true);   // every hit is the border: nothing to drag
    return handle;
  }
};

// Our own toolbar images, 21 x 16: refresh, home page, help, service desk.
QIcon ToolbarIcon(int index) {
  QPixmap pixmap(21, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 70, 150), 2));
  switch (index) {
    // Qt counts arc angles in sixteenths of a degree: the arc starts at 40 degrees and spans 290,
    // which leaves a gap of 70 in the ring.
    case 0: p.drawArc(QRect(5, 2, 11, 11), 40 * 16, 290 * 16); break;
    case 1: p.drawPolygon(QPolygon({QPoint(10, 2), QPoint(3, 8), QPoint(17, 8)})); p.drawRect(5, 8, 10, 6); break;
    case 2: p.drawText(QRect(0, 0, 21, 16), Qt::AlignCenter, "?"); break;
    default: p.drawEllipse(QRect(4, 2, 12, 12)); p.drawLine(10, 5, 10, 11); break;
  }
  return QIcon(pixmap);
}

// The position's menu: "1.5" -> item 5 of menu 1.
int MenuIndex(const char* position) { return position[0] - '0'; }

}  // namespace

ConfiguratorMainWindow::ConfiguratorMainWindow(CunitconfApp& app, CunitconfDoc& doc)
    : timers_([this](int id) {
        // The frame takes timers_ in its constructor while this callback needs frame_, so no tick
        // may be delivered until the body has set the pointer.
        frame_->OnTimer(id);
        ShowFrameState();
      }) {
  frame_ = std::make_unique<CMainFrame>(app, doc, timers_);
  // Queued, so that the frame's own call has returned before closeEvent enters the frame again
  // through OnDestroy.
  frame_->SetCloseHandler([this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); });
  const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  bool known = false;
  const WindowPlacement placement =
      ReadPlacement({screens.width(), screens.height(), primary.width(), primary.height()}, &known);
  winkit::qt::PlaceMainWindow(this, QRect(placement.x, placement.y, placement.width, placement.height), known);
  // Both sizes are kept for closeEvent: the one asked for, and the one the window really got,
  // which can be smaller on a small screen.
  chosenSize_ = QSize(placement.width, placement.height);
  fittedSize_ = size();
  BuildViews(app, doc);
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  // BuildViews sets either multi_ or info_, so at most one view answers; false leaves the enabled
  // flag untouched.
  frame_->SetViewCommandQuery([this](int command, bool* enabled) {
    if (multi_) return multi_->CommandEnabled(command, enabled);
    if (info_) return info_->CommandEnabled(command, enabled);
    return false;
  });
  // Hints of a worker come to the window thread; a window that is gone drops them (the
  // document may outlive it and still send hints while it waits for its worker).
  doc.AddView([self = QPointer<ConfiguratorMainWindow>(this), window_thread = thread()](int32_t hint) {
    if (QThread::currentThread() == window_thread) {
      if (self) self->OnHint(hint);
    } else {
      // The receiver is qApp and not the window, because the window may be gone when the worker
      // posts. The pointer is tested only when the call runs on the application's thread.
      QMetaObject::invokeMethod(qApp, [self, hint] { if (self) self->OnHint(hint); }, Qt::QueuedConnection);
    }
  });
  frame_->SetFocusSettingView([this] { settings_->setFocus(); });
  // Called once the views, the command query and the focus handler are in place, so whatever the
  // frame starts here can already use them.
  frame_->OnCreate();
  if (info_) frame_->SetTitle(frame_->state.title);
  ShowFrameState();
}

ConfiguratorMainWindow::~ConfiguratorMainWindow() {
  timers_.KillAll();
  // The form's pane view goes before the controller that owns the pane.
  delete settings_;
  // OnHint tests this pointer, so a late hint skips the form. The deletion also took the widget
  // out of its parent, so Qt does not delete it again.
  settings_ = nullptr;
}

QAction* ConfiguratorMainWindow::Action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void ConfiguratorMainWindow::Command(int command) {
  frame_->OnCommand(command);
  ShowFrameState();
}

// An entry with command 0 opens a new top-level menu, and the entries after it name their menu by
// number. A heading must therefore come before its items, or menus.at throws.
void ConfiguratorMainWindow::BuildMenus() {
  std::vector<QMenu*> menus;
  for (const MenuText& text : MenuTexts()) {
    if (text.command == 0) {
      menus.push_back(menuBar()->addMenu(ToQString(GetCatalogString(text.messageId))));
      QMenu* menu = menus.back();
      // Refreshes the enabling just before the menu becomes visible, since the state may have
      // changed without a command or a hint.
      QObject::connect(menu, &QMenu::aboutToShow, [this] { ShowFrameState(); });
      continue;
    }
    QMenu* menu = menus.at(static_cast<size_t>(MenuIndex(text.position)));
    // A separator stands where the positions skip one.
    while (menu->actions().size() < std::atoi(text.position + 2)) menu->addSeparator();
    QString label = ToQString(GetCatalogString(text.messageId));
    QAction* action = menu->addAction(label);
    if (text.accelerator != nullptr) {
      // The std::string makes this a comparison of text; two plain literals would compare
      // addresses.
      action->setShortcut(QKeySequence(text.accelerator == std::string("Del") ? "Delete" : text.accelerator));
    }
    if (const char* prompt = CommandPromptId(text.command)) action->setStatusTip(ToQString(GetCatalogString(prompt)));
    const int command = text.command;
    QObject::connect(action, &QAction::triggered, [this, command] { Command(command); });
    actions_[command] = action;
  }
  // F1: the help key.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  QObject::connect(help, &QAction::triggered, [this] { Command(kCmdHelpKey); });
  addAction(help);
}

void ConfiguratorMainWindow::BuildToolbar() {
  QToolBar* bar = addToolBar(QString());
  bar->setMovable(false);
  bar->setIconSize(QSize(21, 16));
  int index = 0;
  for (int command : ToolbarCommands()) {
    // Images are picked by position, so the order of ToolbarCommands has to match the cases in
    // ToolbarIcon; a fifth command would get the default image.
    QAction* action = bar->addAction(ToolbarIcon(index++), QString());
    action->setToolTip(ToQString(GetCatalogString(CommandPromptId(command))));
    QObject::connect(action, &QAction::triggered, [this, command] { Command(command); });
    // Runs after BuildMenus: a command that already has a menu action keeps it in the map, and
    // only commands found on the toolbar alone are added.
    if (actions_.count(command) == 0) actions_[command] = action;
  }
}

void ConfiguratorMainWindow::BuildStatusBar() {
  pane0_ = new QLabel(this);
  statusBar()->addWidget(pane0_, 1);
  pane1_ = new QLabel(this);
  // Reserves the width of 43 spaces in the label's font, which gives the progress bar room
  // although the label has no text.
  pane1_->setMinimumWidth(pane1_->fontMetrics().horizontalAdvance(QString(43, ' ')));
  // A child of the pane without a layout, so ShowFrameState has to fit it to the pane by hand.
  progress_ = new QProgressBar(pane1_);
  progress_->setTextVisible(false);
  progress_->hide();
  statusBar()->addPermanentWidget(pane1_);
  // Depends on BuildViews having run; with a single device pane2_ is not created, and
  // ShowFrameState checks for that.
  if (multi_) {
    pane2_ = new QLabel(this);
    statusBar()->addPermanentWidget(pane2_);
  }
}

void ConfiguratorMainWindow::BuildViews(const CunitconfApp& app, CunitconfDoc& doc) {
  auto* outer = new FixedSplitter(Qt::Vertical, this);
  const bool newer = app.newerWindows != 0;
  // Two or more records get the device table; one record, or none, gets the information view
  // beside the picture.
  if (doc.Fields().records.size() > 1) {
    multi_ = std::make_unique<CunitconfMultiView>(doc, newer);
    multi_->OnInitialUpdate();
    multiView_ = new MultiDeviceView(*multi_, [this](int command) { Command(command); }, outer);
    multiView_->ShowState();
    outer->addWidget(multiView_);
  } else {
    auto* inner = new FixedSplitter(Qt::Horizontal, outer);
    infoView_ = new DeviceInfoView(inner);
    // The widget is created before its controller because the controller takes the widget's
    // Measure() on construction.
    info_ = std::make_unique<CunitconfView>(doc, newer, infoView_->Measure());
    info_->UpdateDeviceInfo();
    infoView_->ShowState(info_->state);
    pictureView_ = new PictureFormView(inner);
    picture_ = std::make_unique<CunitconfPrtPicFormView>(doc);
    picture_->OnInitialUpdate();
    pictureView_->ShowState(picture_->state);
    inner->addWidget(infoView_);
    inner->addWidget(pictureView_);
    // Asks for at least 200 pixels for the right side, even when the window is narrower than the
    // information column plus 200.
    inner->setSizes({DeviceInfoWidth(), std::max(200, width() - DeviceInfoWidth())});
    outer->addWidget(inner);
  }
  form_ = std::make_unique<CunitconfSettingFormView>(doc, *frame_);
  // Holds the document through a guard and answers no once it is gone, so the question is not put
  // without its fields.
  form_->SetWirelessQuestion([document = winkit::Guarded<CunitconfDoc>(doc)] {
    CunitconfDoc* d = document.Get();
    return d != nullptr && AskWirelessTabSwitch(d->Fields());
  });
  settings_ = new SettingsFormWidget(*form_, outer);
  outer->addWidget(settings_);
  // The document was set up before this window existed: its hint 100 is shown now.
  settings_->OnHint(kHintSetUp);
  outer->setSizes({UpperRowHeight(), std::max(200, height() - UpperRowHeight())});
  setCentralWidget(outer);
}

void ConfiguratorMainWindow::OnHint(int32_t hint) {
  if (settings_ != nullptr) settings_->OnHint(hint);
  // Hint 111 only stores the table's selection: the enabling asks for it, so it repaints
  // nothing (and asks nothing) itself.
  if (hint == kHintStoreSelection || hint == kHintCommandEnable) {
    if (multi_) multi_->OnUpdate(hint);
    return;
  }
  if (multi_) {
    multi_->OnUpdate(hint);
    // The table is redrawn for these four hints only; other hints reach the controller without
    // repainting it. The current-device hint refills the list first, so that ShowState draws the
    // new rows.
    if (hint == kHintRecordsRefreshed || hint == kHintFirstReadEnded || hint == kHintRemoveSelected ||
        hint == kHintCurrentDevice) {
      if (hint == kHintCurrentDevice) multi_->FillDeviceList();
      multiView_->ShowState();
    }
  }
  if (info_) {
    info_->OnUpdate(hint);
    infoView_->ShowState(info_->state);
    // An empty title means the view has nothing to say about it, and the frame keeps the one it
    // has.
    if (!info_->state.frameTitle.empty()) frame_->SetTitle(info_->state.frameTitle);
    picture_->OnUpdate(hint);
    pictureView_->ShowState(picture_->state);
  }
  ShowFrameState();
}

// Copies the frame's whole display state to the widgets, so callers need not know what changed. It
// uses progress_ and pane1_ unchecked and so must not run before BuildStatusBar.
void ConfiguratorMainWindow::ShowFrameState() {
  const FrameState& s = frame_->state;
  setWindowTitle(ToQString(s.title));
  if (pane2_ != nullptr && s.statusPanes.size() > 2) pane2_->setText(ToQString(s.statusPanes[2]));
  progress_->setGeometry(0, 0, pane1_->width(), pane1_->height());
  // The range goes before the value, because QProgressBar ignores a value outside its current
  // range.
  progress_->setRange(s.progressLow, s.progressHigh);
  progress_->setValue(s.progressPos);
  progress_->setVisible(s.progressVisible);
  if (s.waitCursor || frame_->readFlag != 0) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
  for (const auto& [command, action] : actions_) action->setEnabled(frame_->CommandEnabled(command));
}

void ConfiguratorMainWindow::closeEvent(QCloseEvent* event) {
  // A window can be closed more than once; the frame's OnDestroy and the saving of the placement
  // must happen only the first time.
  if (!closed_) {
    closed_ = true;
    const QRect normal = normalGeometry();
    // A size only fitted to a small screen (a high display scale) is not the person's choice:
    // unless they resized the window, the next start on a larger screen gets the chosen one.
    const QSize kept = normal.size() == fittedSize_ ? chosenSize_ : normal.size();
    frame_->OnDestroy({normal.x(), normal.y(), kept.width(), kept.height()});
    timers_.KillAll();
  }
  event->accept();
}

// ---- the document's requests on the window thread ----

void PostedFrameRequests::Post(std::function<void(CMainFrame&)> request) {
  QPointer<ConfiguratorMainWindow> window = window_;
  QMetaObject::invokeMethod(qApp, [window, request] {
    if (!window || window->Closed()) return;
    request(window->Frame());
    window->ShowFrameState();
  }, Qt::QueuedConnection);
}

void PostedFrameRequests::ProgressStart(int32_t low, int32_t high) {
  Post([low, high](CMainFrame& f) { f.ProgressStart(low, high); });
}
void PostedFrameRequests::ProgressPosition(int32_t position) {
  Post([position](CMainFrame& f) { f.ProgressPosition(position); });
}
void PostedFrameRequests::WorkerEnded() { Post([](CMainFrame& f) { f.WorkerEnded(); }); }
void PostedFrameRequests::ReadTree() { Post([](CMainFrame& f) { f.ReadTree(); }); }
void PostedFrameRequests::ReadTab() { Post([](CMainFrame& f) { f.ReadTab(); }); }
void PostedFrameRequests::ReadPage() { Post([](CMainFrame& f) { f.ReadPage(); }); }
void PostedFrameRequests::ProgressSteps() { Post([](CMainFrame& f) { f.ProgressSteps(); }); }
void PostedFrameRequests::RearmReauthentication() { Post([](CMainFrame& f) { f.RearmReauthentication(); }); }
void PostedFrameRequests::RefreshTabValues() { Post([](CMainFrame& f) { f.RefreshTabValues(); }); }
void PostedFrameRequests::PostClose() { Post([](CMainFrame& f) { f.PostClose(); }); }

}  // namespace unitconf::views

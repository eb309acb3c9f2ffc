// The Qt side of the window layer, offscreen: modal runs of registered views, message
// boxes, list controls, property sheets, posted messages from other programs, screenshots,
// the stall meter and the unattended runs of the screens drivers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/files.h"
#include "testsupport/ended_first.h"
#include "testsupport/every_control.h"
#include "platform/test_installation.h"
#include "winkit/qt/cut_text_tips.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/message_window_notifier.h"
#include "winkit/qt/property_sheet_view.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/stall_meter.h"
#include "winkit/qt/unattended_interaction.h"
#include "winkit/qt/window_placement.h"

namespace {

using namespace winkit;

// OK is refused until the box is ticked.
class TickFirstDialog : public DialogController {
 public:
  std::string Kind() const override { return "tick-first"; }
  bool OnOk() override { return ticked; }
  bool ticked = false;
  int ok_presses = 0;
};

// The box writes to the controller through the signal, and ShowStateOf writes the controller's
// state back to the box. The handler gets the controller as an argument and does not capture it,
// so the base can leave the call out once the controller has ended.
class TickFirstView : public qt::ControllerView<TickFirstDialog> {
 public:
  TickFirstView(TickFirstDialog& dialog, QWidget* parent) : ControllerView(dialog, parent) {
    auto* layout = new QVBoxLayout(this);
    box_ = new QCheckBox("tick", this);
    layout->addWidget(box_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    OnSignal(box_, &QCheckBox::toggled, [](TickFirstDialog& d, bool on) { d.ticked = on; });
  }
  void ShowStateOf(TickFirstDialog& d) override { box_->setChecked(d.ticked); }
  QCheckBox* box_;
  QDialogButtonBox* buttons_;
};

class QtViewsTest : public ::testing::Test {
 protected:
  // Done once for the suite, because Qt needs its application object before the first widget is
  // made.
  static void SetUpTestSuite() {
    qt::EnsureApplication();
    qt::RegisterDialogView("tick-first", [](DialogController& c, QWidget* p) {
      // The cast relies on the kind: "tick-first" must be returned by no controller but a
      // TickFirstDialog.
      return new TickFirstView(static_cast<TickFirstDialog&>(c), p);
    });
  }
  qt::QtInteraction interaction_;
  // Declared after interaction_ and so destroyed before it: the scope ends while the interaction
  // still exists.
  ScopedInteraction use_{interaction_};
};

// Runs `step` on the modal widget shown next.
void OnNextModal(std::function<void(QWidget*)> step) {
  // Must be armed before the call that opens the modal widget, as that call blocks; the timer then
  // fires inside its event loop. If no modal widget is up after 50 ms, the step is dropped.
  QTimer::singleShot(50, [step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr) step(modal);
  });
}

TEST_F(QtViewsTest, ModalRunKeepsTheDialogOpenUntilItsControllerAcceptsOk) {
  TickFirstDialog dialog;
  OnNextModal([](QWidget* w) {
    auto* view = static_cast<TickFirstView*>(w);
    view->buttons_->button(QDialogButtonBox::Ok)->click();  // refused: not ticked
    // The second press comes from a later turn of the event loop, when the refused one has been
    // fully handled. The view pointer is still valid then because the refusal kept the dialog
    // open.
    QTimer::singleShot(30, [view] {
      EXPECT_TRUE(view->isVisible());
      view->box_->setChecked(true);
      view->buttons_->button(QDialogButtonBox::Ok)->click();
    });
  });
  EXPECT_EQ(RunModal(dialog), IDOK);
  // Proves that the tick went through the signal into the controller, which is what made the
  // second OK succeed.
  EXPECT_TRUE(dialog.ticked);

  TickFirstDialog cancelled;
  OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(RunModal(cancelled), IDCANCEL);
}

// A caller that ends the controller before its view: the box, OK and Cancel, a repaint and
// the view's own end touch nothing of it; the view keeps what it showed and OK closes it.
TEST_F(QtViewsTest, ViewOutlivingItsControllerNeitherCallsNorReleasesIt) {
  // End() ends the controller while its view lives on, and Untouched() tells at the end whether
  // anything reached it afterwards.
  testsupport::EndedFirst<TickFirstDialog> dialog;
  dialog->ticked = true;
  // Made without a parent, so the test owns the view and decides when it is destroyed.
  std::unique_ptr<qt::DialogView> view(qt::MakeDialogView(*dialog, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  ASSERT_TRUE(view->HasController());
  dialog.End();
  EXPECT_FALSE(view->HasController());
  EXPECT_EQ(view->Controller(), nullptr);
  testsupport::UseEveryControl(view.get());
  // Taken after the controls were used: from here on the texts must stay the same, as there is no
  // controller to show the state of.
  const std::vector<QString> shown = testsupport::ShownTexts(view.get());
  EXPECT_FALSE(static_cast<TickFirstView*>(view.get())->box_->isChecked());   // unticked by the click
  view->ShowState();
  view->Initialize();
  view->repaint();
  EXPECT_EQ(testsupport::ShownTexts(view.get()), shown);
  // The box is unticked now, which the controller would refuse; without a controller OK simply
  // closes the view.
  QTest::mouseClick(static_cast<TickFirstView*>(view.get())->buttons_->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(view->result(), IDOK);
  EXPECT_FALSE(view->isVisible());
  // The view is destroyed before the check below, so that its destructor is covered too.
  view.reset();
  EXPECT_TRUE(dialog.Untouched());

  // A copy of a controller has no view: ending it leaves the view's own controller in place.
  TickFirstDialog original;
  std::unique_ptr<qt::DialogView> kept(qt::MakeDialogView(original, nullptr));
  { TickFirstDialog copy = original; }
  EXPECT_TRUE(kept->HasController());
}

// A page with a name, a flag and a list, each written by its view.
class ListPage : public PageController {
 public:
  std::string Kind() const override { return "list-page"; }
  std::u16string Title() const override { return u"List"; }
  std::u16string name = u"first";
  bool flag = false;
  ListState list;
  int list_changes = 0;
};

// Carries three ways from a view to its page: signals, a list that edits the page's state
// directly, and a plain callback. Each is tied to the page's lifetime, so a view that outlives its
// page can still be used.
class ListPageView : public qt::PageViewOf<ListPage> {
 public:
  ListPageView(ListPage& page, QWidget* parent) : PageViewOf(page, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name_ = new QLineEdit(this));
    layout->addWidget(flag_ = new QCheckBox("flag", this));
    // The list control keeps a reference to a member of the page, so it gets it guarded and can
    // tell when the page is gone.
    layout->addWidget(list_ = new qt::ListControl(Guard(page.list), this));
    OnSignal(name_, &QLineEdit::textEdited, [](ListPage& p, const QString& text) { p.name = text.toStdU16String(); });
    OnSignal(flag_, &QCheckBox::toggled, [](ListPage& p, bool on) { p.flag = on; });
    // This callback is not connected through OnSignal, so it has to be wrapped to be skipped after
    // the page's end.
    list_->SetChangeHandler(WhileLive([](ListPage& p) { ++p.list_changes; }));
  }
  void ShowStateOf(ListPage& page) override {
    // setText does not emit textEdited, so showing the state does not write the name back.
    // setChecked does emit toggled on a change, which merely stores the same flag again.
    name_->setText(QString::fromStdU16String(page.name));
    flag_->setChecked(page.flag);
    list_->ShowState();
  }
  QLineEdit* name_;
  QCheckBox* flag_;
  qt::ListControl* list_;
};

// A sheet ended before its view: switching tabs, the pages' edits, boxes and lists, and the
// sheet's OK reach neither the sheet nor its pages (nor a page ended before its own view).
TEST_F(QtViewsTest, SheetAndPageViewsOutlivingTheirControllersTouchNothingOfThem) {
  qt::RegisterPageViewOf<ListPageView, ListPage>("list-page");
  qt::RegisterPropertySheet("list-sheet");
  const auto add_pages = [](SheetController& sheet) {
    for (int i = 0; i < 2; ++i) {
      auto page = std::make_unique<ListPage>();
      // A row gives the list something to select when every control is used.
      page->list.AddItem({u"row"}, 0);
      sheet.AddPage(std::move(page));
    }
  };
  testsupport::EndedFirst<SheetController> sheet("list-sheet", u"Sheet");
  add_pages(*sheet);
  std::unique_ptr<qt::DialogView> view(qt::MakeDialogView(*sheet, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  // The tab's widget is the view registered for "list-page", which is what makes the cast valid.
  auto* first = static_cast<ListPageView*>(view->findChild<QTabWidget*>()->widget(0));
  ASSERT_TRUE(first->HasPage());
  EXPECT_EQ(first->name_->text(), "first");
  sheet.End();
  EXPECT_FALSE(first->HasPage());
  testsupport::UseEveryControl(view.get());
  EXPECT_EQ(first->name_->text(), "first1");   // the key typed stays in the edit
  // As with the dialog, the texts are noted after the use and must survive another ShowState.
  const std::vector<QString> shown = testsupport::ShownTexts(view.get());
  view->ShowState();
  EXPECT_EQ(testsupport::ShownTexts(view.get()), shown);
  // With the sheet gone no page can refuse, so accepting ends the view with IDOK.
  view->accept();
  EXPECT_EQ(view->result(), IDOK);
  view.reset();
  EXPECT_TRUE(sheet.Untouched());

  // The same for a page view that stands alone, without a sheet or tabs around it.
  testsupport::EndedFirst<ListPage> page;
  page->list.AddItem({u"row"}, 0);
  ListPageView alone(*page, nullptr);
  static_cast<qt::PageView&>(alone).ShowState();
  page.End();
  testsupport::UseEveryControl(&alone);
  static_cast<qt::PageView&>(alone).ShowState();
  EXPECT_EQ(alone.name_->text(), "first1");
  EXPECT_TRUE(page.Untouched());
}

TEST_F(QtViewsTest, MessageBoxButtonsAndResultsFollowTheFlags) {
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // ASSERT leaves just this lambda, so the pointer is not used when the modal widget is
    // something other than a message box.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    // The second button of MB_YESNO is No.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));  // MB_DEFBUTTON2
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageBox(u"Delete?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  OnNextModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
  // Without flags the box has a plain OK button.
  EXPECT_EQ(MessageBox(u"Done"), IDOK);
  // A description that already shows its patterns is kept as it is, while "Logs" gets them
  // appended in Qt's form, separated by blanks.
  EXPECT_EQ(qt::QtNameFilters(u"CSV Files (*.csv)|*.csv|Logs|*.log;*.txt||"),
            QStringList({"CSV Files (*.csv)", "Logs (*.log *.txt)"}));
}

TEST_F(QtViewsTest, UnattendedRunsAnswerEveryAskAtOnceAndKeepTheEventLoop) {
  qt::UnattendedInteraction unattended("qt_views_test");
  // Takes over from the fixture's Qt interaction until the test ends, so the free functions below
  // reach the unattended one.
  ScopedInteraction use(unattended);
  // Whatever comes up modally would wait for a person: count it and close it, so that a
  // fault fails here instead of hanging.
  int shown = 0;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++shown;
      modal->close();
    }
  });
  guard.start(100);

  TickFirstDialog dialog;  // a registered view: the Qt run would show it
  EXPECT_EQ(RunModal(dialog), IDCANCEL);
  // The unattended answers are the declining ones: Cancel for a dialog, No for a question, and OK
  // where a message has no other button.
  EXPECT_EQ(MessageBox(u"Delete?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(u"Done"), IDOK);
  // Not empty, so that a refused choice which still wrote to the path would be noticed.
  std::string path = "kept";
  FileDialogRequest save;
  save.save = true;
  EXPECT_FALSE(ChooseFile(save, &path));
  EXPECT_FALSE(ChooseFolder({}, &path));
  EXPECT_EQ(path, "kept");

  bool ran = false;
  PostToWindowThread([&] { ran = true; });
  // Posted work runs once the event loop turns, so the loop is pumped in steps of 20 ms, for about
  // 5 seconds at most.
  for (int waited = 0; !ran && waited < 5000; waited += 20) CurrentInteraction().PumpWithoutInput(20);
  EXPECT_TRUE(ran);
  EXPECT_EQ(shown, 0);
  const std::vector<Ask> asked = unattended.Asked();
  // One dialog, two boxes, one file and one folder choice; posting work is no ask and leaves no
  // record.
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].dialog_kind, "tick-first");
  EXPECT_EQ(asked[4].kind, Ask::kFolder);
}

// The controller a list's state belongs to.
struct ListOwner : Lifetime {
  ListState state;
};

TEST_F(QtViewsTest, ListControlWritesSelectionAndChecksBack) {
  ListOwner owner;
  ListState& state = owner.state;
  // A column of width 0 is hidden in the control but still has its text in the state.
  state.columns = {{u"Name", 80}, {u"Hidden", 0}};
  state.check_boxes = true;
  state.AddItem({u"a", u"x"}, 1);
  state.AddItem({u"b", u"y"}, 2);
  state.items[1].selected = true;
  // The owner is declared before the control and so outlives it; the guard ties the state to that
  // owner.
  qt::ListControl list(Guarded<ListState>(state, owner));
  EXPECT_TRUE(list.isColumnHidden(1));
  EXPECT_TRUE(list.topLevelItem(1)->isSelected());
  int changes = 0;
  // Set after the control has shown the initial state, so the count covers the edits below.
  list.SetChangeHandler([&] { ++changes; });
  list.topLevelItem(0)->setCheckState(0, Qt::Checked);
  // Row 1 was selected from the start, so adding row 0 gives {0, 1}: the control keeps several
  // rows selected.
  list.topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(state.items[0].checked);
  EXPECT_EQ(state.Selected(), (std::vector<int>{0, 1}));
  // One change at least for the check and one for the selection; the exact number of signals is
  // left open.
  EXPECT_GE(changes, 2);
}

class FieldPage : public PageController {
 public:
  std::string Kind() const override { return "field-page"; }
  std::u16string Title() const override { return u"Field"; }
  // Keeps the sheet on this page until the test sets `leave`.
  bool OnKillActive() override { return leave; }
  bool leave = false;
};

TEST_F(QtViewsTest, PropertySheetTabsFollowTheActivePage) {
  SheetController sheet("test-sheet", u"Sheet");
  auto* first = new FieldPage;
  sheet.AddPage(std::unique_ptr<PageController>(first));
  sheet.AddPage(std::make_unique<FieldPage>());
  // Built directly instead of through the registered views, so "test-sheet" needs no registration.
  qt::PropertySheetView view(sheet, nullptr);
  view.Initialize();
  auto* tabs = view.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // The tab bar changes first and the sheet is asked afterwards, so a refusal has to bring the tab
  // back to 0.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 0);  // the page did not let go
  first->leave = true;
  tabs->setCurrentIndex(1);
  EXPECT_EQ(sheet.ActivePage(), 1);
}

TEST_F(QtViewsTest, MessagesOfOtherProgramsArriveOnTheWindowThread) {
  plat::TestInstallation installation;
  ASSERT_TRUE(installation.ok());
  plat::MessageWindow window;
  ASSERT_TRUE(window.Open("winkit test window"));
  std::vector<uint32_t> received;
  qt::MessageWindowNotifier notifier(window, [&](const plat::WindowMessage& m) {
    // No lock is used because the handler is expected on this thread, run by the event loop in
    // qWait below.
    received.push_back(m.msg);
  });
  std::thread sender([] { plat::PostMessageToClass("winkit test window", 0x800A, 0, 0); });
  // After the join the message has been posted, so the loop below waits for its delivery alone.
  sender.join();
  for (int waited = 0; received.empty() && waited < 5000; waited += 20) QTest::qWait(20);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], 0x800Au);
}

TEST_F(QtViewsTest, ScreenshotsAndStalls) {
  plat::TestInstallation installation;
  // Never shown: the screenshot has to render the widget without a visible window.
  QWidget widget;
  widget.resize(120, 80);
  const std::string path = installation.folder() + "shot.png";
  EXPECT_TRUE(qt::SaveScreenshot(&widget, path));
  EXPECT_GT(std::filesystem::file_size(path), 0u);

  qt::StallMeter meter;
  meter.Start();
  // Sleeping inside a timer handler blocks the event loop for 80 ms, which the meter must see as a
  // gap between its ticks.
  QTimer::singleShot(30, [] { std::this_thread::sleep_for(std::chrono::milliseconds(80)); });
  // The stall ends about 110 ms after the start, so some 90 ms remain for ticks that close the
  // gap.
  QTest::qWait(200);
  meter.Stop();
  // Somewhat below the 80 ms slept, to allow for timer inaccuracy.
  EXPECT_GE(meter.LongestGapMs(), 70.0);
  EXPECT_GE(meter.Ticks(), 2);
}

TEST_F(QtViewsTest, FileDialogsStartInTheDocumentsFolderThenInTheFolderUsedLast) {
  plat::TestInstallation install;
  ASSERT_TRUE(install.ok());
  namespace fs = std::filesystem;
  const std::string documents = install.folder() + "documents";
  const std::string reports = install.folder() + "reports";
  fs::create_directories(documents);
  fs::create_directories(reports);
  // Points the documents folder into the installation, so the first dialog's folder does not
  // depend on the machine.
  setenv("PELORIN_DOCUMENTS_DIR", documents.c_str(), 1);
  std::vector<QString> opened_in;
  // Starts as true, so the last check passes only if a dialog was actually seen and found not
  // native.
  bool native = true;
  // Acts on the file dialog once it is up, however long a busy machine takes to show it, and
  // acts again while that dialog stays up: on a busy machine an accept can come before the
  // dialog has taken the chosen name in, and the dialog then stays open.
  auto choose = [&](const std::string& pick) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    // A QPointer turns null when its dialog is deleted, so the poll does not compare with a
    // dangling address.
    auto acted_on = std::make_shared<QPointer<QFileDialog>>();
    auto acted = std::make_shared<bool>(false);
    auto ticks_since = std::make_shared<int>(0);
    // The timer and the shared states are captured by value because they outlive this call of
    // choose; the references go to the test's own variables.
    QObject::connect(poll, &QTimer::timeout, [&, pick, poll, acted_on, acted, ticks_since] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      const bool up = dialog != nullptr && dialog->isVisible();
      // Stops once the dialog acted on is gone or another has taken its place; otherwise this poll
      // would go on to act on the dialog of the next choose.
      if (*acted && (!up || acted_on->isNull() || dialog != acted_on->data())) {
        poll->stop();
        poll->deleteLater();
        return;
      }
      if (!up) return;
      if (!*acted) {
        *acted = true;
        *acted_on = dialog;
        // Noted on the first action alone, so opened_in gets one entry for each dialog, however
        // often the accept is repeated.
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        opened_in.push_back(dialog->directory().absolutePath());
      } else if (++*ticks_since < 25) {
        return;
      }
      *ticks_since = 0;
      // An empty pick stands for a person who cancels.
      if (pick.empty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(QString::fromStdString(pick));
      static_cast<QDialog*>(dialog)->accept();  // through the dialog's own OK
    });
    poll->start();
  };
  FileDialogRequest save;
  save.save = true;
  save.folder = plat::DocumentsFolder();   // the callers' usual proposal
  std::string path;
  // Armed before ChooseFile, which does not return until the dialog is closed.
  choose(reports + "/list.csv");
  ASSERT_TRUE(ChooseFile(save, &path));
  EXPECT_EQ(path, reports + "/list.csv");
  choose("");
  // The request still proposes the documents folder, yet the dialog is expected in the folder the
  // last file was chosen from.
  EXPECT_FALSE(ChooseFile(save, &path));
  choose("");
  // The folder dialog shares that memory, and the cancelled choice before it did not change it.
  EXPECT_FALSE(ChooseFolder({}, &path));
  ASSERT_EQ(opened_in.size(), 3u);
  EXPECT_EQ(opened_in[0], QString::fromStdString(documents));
  EXPECT_EQ(opened_in[1], QString::fromStdString(reports)) << "the folder used last";
  EXPECT_EQ(opened_in[2], QString::fromStdString(reports));
  EXPECT_FALSE(native) << "offscreen runs use Qt's own dialog";
  unsetenv("PELORIN_DOCUMENTS_DIR");
}

TEST_F(QtViewsTest, MainWindowsOpenCentredOrFittedIntoTheFreeScreen) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow window;
  // Without a known place the position is ignored and the size alone is used.
  qt::PlaceMainWindow(&window, QRect(0, 0, 300, 200), /*known=*/false);
  EXPECT_EQ(window.size(), QSize(300, 200));
  // The tolerance leaves room for a frame that is thicker at the top than at the bottom and so
  // shifts the client's centre.
  EXPECT_LE(std::abs(window.geometry().center().x() - available.center().x()), 30);
  EXPECT_LE(std::abs(window.geometry().center().y() - available.center().y()), 30);
  // Larger than the screen and partly off it: shrunk and moved inside.
  qt::PlaceMainWindow(&window, QRect(available.right() - 50, -40, available.width() * 2, available.height() + 300),
                      /*known=*/true);
  // geometry() leaves out the window frame, so the client's top must lie below the free area's top
  // to make room for the title bar.
  EXPECT_TRUE(available.contains(window.geometry()));
  EXPECT_GT(window.geometry().top(), available.top()) << "room for the title bar";
  // One that fits stays where it was.
  qt::PlaceMainWindow(&window, QRect(80, 90, 320, 240), /*known=*/true);
  EXPECT_EQ(window.geometry(), QRect(80, 90, 320, 240));
}

TEST_F(QtViewsTest, ACutCellShowsItsWholeTextAsTooltip) {
  QStandardItemModel model(1, 2);
  model.setItem(0, 0, new QStandardItem("00:11:22:33:44:55"));
  model.setItem(0, 1, new QStandardItem("ok"));
  QTableView table;
  table.setModel(&model);
  qt::InstallCutTextTips(&table);
  table.resize(400, 200);
  table.show();
  // 30 pixels are too narrow for the 17 characters of the address, 120 are ample for "ok".
  table.horizontalHeader()->resizeSection(0, 30);
  table.horizontalHeader()->resizeSection(1, 120);
  // In the viewport's coordinates, which the event needs together with the same point on the
  // screen.
  const QPoint at = table.visualRect(model.index(0, 0)).center();
  QHelpEvent event(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
  // Sent straight to the viewport and handled before the call returns, so no real mouse or tooltip
  // delay is involved.
  QApplication::sendEvent(table.viewport(), &event);
  EXPECT_TRUE(qt::CellTextIsCut(table, model.index(0, 0)));
  EXPECT_EQ(QToolTip::text(), "00:11:22:33:44:55");
  EXPECT_FALSE(qt::CellTextIsCut(table, model.index(0, 1))) << "a whole text needs no tooltip";
  // The tooltip belongs to the application, not to the table, so it is hidden for the tests that
  // follow.
  QToolTip::hideText();
}

}  // namespace

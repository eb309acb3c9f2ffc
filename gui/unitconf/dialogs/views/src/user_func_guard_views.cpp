// The views of the first and second user function guard generations: the user lists
// (dialogs 182 and 185) and one user's dialog (183 and 186).
#include "guard_widgets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"

namespace unitconf::views {

namespace {

using namespace guard_widgets;

// Shows user function guard settings in list dialogs and single-user dialogs, with the data kept
// in the controllers' state. Input widgets receive guarded references to state fields or write
// through small signal handlers, and ShowStateOf pushes texts, values and enabled flags back out.
// The single-user dialogs share one template that builds the common fields and leaves an empty
// slot, which the second generation fills with a page limit and counters. The lists pass selection
// and editing to their controllers.
class GuardV2View : public winkit::qt::ControllerView<CSettingDlg_UserFuncGuard_v2> {
 public:
  GuardV2View(CSettingDlg_UserFuncGuard_v2& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    // The header gets access to three state fields at construction: the lock switch, the password
    // and its confirmation. ShowStateOf later hands it the same values together with their texts
    // and flags.
    header_ = new LockAndPassword(this, Guard(c.state.lockOn), Guard(c.state.password), Guard(c.state.passwordConfirm));
    // The boxes are tied to state.functions here, which is why Show() in ShowStateOf needs no
    // values. kGuardV2Groups decides which functions sit together, and the titles in
    // state.functionGroups belong to those groups.
    functions_ = new FunctionBoxes<kGuardV2Functions>(this, Guard(c.state.functions), kGuardV2Groups);
    limits_ = new QGroupBox(this);
    auto* limit = new QHBoxLayout(limits_);
    limitOn_ = new QCheckBox(limits_);
    // toggled also fires when ShowStateOf calls setChecked, but the value written is the one just
    // read, so the state does not change.
    OnSignal(limitOn_, &QCheckBox::toggled, [](CSettingDlg_UserFuncGuard_v2& c, bool on) { c.state.publicLimitOn = on; });
    limit_ = TextEdit(limits_, 6, Guard(c.state.publicLimit));
    limit->addWidget(limitOn_);
    limit->addWidget(limit_);
    counters_ = new CounterBox(this);
    userGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(userGroup_);
    list_ = new RowList(userGroup_);
    // Selection goes through OnSelect rather than into a state field, so the controller can
    // respond to the new row. The second callback leads to the same OnEdit as the edit button.
    list_->OnPick(WhileLive([](CSettingDlg_UserFuncGuard_v2& c, int row) { c.OnSelect(row); }), WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnEdit(); }));
    users->addWidget(list_);
    auto* row = new QHBoxLayout;
    edit_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnEdit(); }));
    reset_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnAllCounterReset(); }));
    csv_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnExportCsv(); }));
    report_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnCounterReport(); }));
    autoReset_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnAutoCounterReset(); }));
    pc_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_v2& c) { c.OnPcUserPermission(); }));
    users->addLayout(row);
    buttons_ = MakeOkCancel();
    layout->addWidget(header_);
    layout->addWidget(functions_);
    layout->addWidget(limits_);
    layout->addWidget(counters_);
    // The stretch factor of 1 gives spare height to the user group; the other parts have factor 0.
    layout->addWidget(userGroup_, 1);
    layout->addWidget(buttons_);
    // The user list keeps several rows in view: the functions above it are tall.
    list_->KeepRowsVisible(kUserRowsInView);
    // Takes the larger width and height separately: a size hint of 700 by 810 gives 900 by 810. It
    // comes last so that the hint counts the finished layout and the rows kept in view.
    resize(QSize(900, 640).expandedTo(sizeHint()));
  }
  void ShowStateOf(CSettingDlg_UserFuncGuard_v2& c) override {
    const GuardV2State& s = c.state;
    setWindowTitle(ToQString(s.caption));
    header_->Show(s.lockShown, s.lockLabel, s.lockOff, s.lockOnText, s.lockOn, s.passwordLabel, s.password,
                  s.passwordConfirm, s.passwordEnabled);
    functions_->setTitle(ToQString(s.publicGroup));
    functions_->SetGroupTitles(s.functionGroups);
    functions_->Show();
    limits_->setTitle(ToQString(s.limitsGroup));
    limitOn_->setText(ToQString(s.publicLimitLabel));
    limitOn_->setChecked(s.publicLimitOn);
    limitOn_->setEnabled(s.publicLimitOnEnabled);
    SetEditText(limit_, s.publicLimit);
    limit_->setEnabled(s.publicLimitEnabled);
    counters_->Show(s.counters);
    userGroup_->setTitle(ToQString(s.userGroup));
    list_->Show(s.columns, s.rows, s.selected);
    SetButton(edit_, s.editText, s.editEnabled);
    SetButton(reset_, s.resetText, s.resetEnabled);
    SetButton(csv_, s.csvText, s.csvEnabled);
    SetButton(report_, s.reportText, s.reportEnabled);
    SetButton(autoReset_, s.autoResetText, s.autoResetEnabled);
    SetButton(pc_, s.pcPermissionText, s.pcPermissionEnabled);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  LockAndPassword* header_;
  QLineEdit* limit_;
  FunctionBoxes<kGuardV2Functions>* functions_;
  QGroupBox* limits_;
  QCheckBox* limitOn_;
  CounterBox* counters_;
  QGroupBox* userGroup_;
  RowList* list_;
  QPushButton *edit_, *reset_, *csv_, *report_, *autoReset_, *pc_;
  QDialogButtonBox* buttons_;
};

// Dialogs 183 and 186: one user's name, PIN twice and functions (186 adds page limit and counters).
template <class Dialog, class State, size_t N>
class GuardUserView : public winkit::qt::ControllerView<Dialog> {
 public:
  // An empty groups list is the default, which lets the first generation inherit this constructor
  // unchanged. The base class depends on Dialog, so its members must be reached through this->; a
  // plain call to Guard would not be looked up there.
  GuardUserView(Dialog& c, QWidget* parent, const std::vector<std::vector<size_t>>& groups = {})
      : winkit::qt::ControllerView<Dialog>(c, parent) {
    auto* layout = new QGridLayout(this);
    // A non-const reference, because the edits and function boxes below are given access to these
    // very fields.
    State& s = c.state;
    nameLabel_ = new QLabel(this);
    name_ = TextEdit(this, 15, this->Guard(s.name));
    pinLabel_ = new QLabel(this);
    pin_ = PasswordEdit(this, 4, this->Guard(s.pin));
    confirm_ = PasswordEdit(this, 4, this->Guard(s.pinConfirm));
    functions_ = new FunctionBoxes<N>(this, this->Guard(s.functions), groups);
    buttons_ = this->MakeOkCancel();
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(pinLabel_, 1, 0);
    layout->addWidget(pin_, 1, 1);
    layout->addWidget(confirm_, 1, 2);
    layout->addWidget(functions_, 2, 0, 1, 3);
    // Row 3, between the functions and the buttons, is reserved for derived views. The layout is
    // already part of the grid when a derived constructor runs, so adding widgets to it is enough;
    // left empty, it shows nothing.
    extras_ = new QVBoxLayout;
    layout->addLayout(extras_, 3, 0, 1, 3);
    layout->addWidget(buttons_, 4, 0, 1, 3);
  }
  // Covers the fields both generations share. An override has to call it, or the name, PIN and
  // button texts are not refreshed.
  void ShowStateOf(Dialog& c) override {
    const State& s = c.state;
    this->setWindowTitle(ToQString(s.caption));
    nameLabel_->setText(ToQString(s.nameLabel));
    pinLabel_->setText(ToQString(s.pinLabel));
    SetEditText(name_, s.name);
    SetEditText(pin_, s.pin);
    SetEditText(confirm_, s.pinConfirm);
    functions_->Show();
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 protected:
  QVBoxLayout* extras_;
  FunctionBoxes<N>* functions_;

 private:
  QLabel *nameLabel_, *pinLabel_;
  QLineEdit *name_, *pin_, *confirm_;
  QDialogButtonBox* buttons_;
};

class GuardV2UserView : public GuardUserView<CSettingDlg_UserFuncGuard2_v2, GuardV2UserState, kGuardV2Functions> {
 public:
  // The base constructor has finished by the time this body runs, so extras_ exists and can take
  // the two boxes, the limit above the counters.
  GuardV2UserView(CSettingDlg_UserFuncGuard2_v2& c, QWidget* parent) : GuardUserView(c, parent, kGuardV2Groups) {
    limits_ = new QGroupBox(this);
    auto* limit = new QHBoxLayout(limits_);
    limitOn_ = new QCheckBox(limits_);
    OnSignal(limitOn_, &QCheckBox::toggled, [](CSettingDlg_UserFuncGuard2_v2& c, bool on) { c.state.limitOn = on; });
    limit_ = TextEdit(limits_, 6, Guard(c.state.limit));
    limit->addWidget(limitOn_);
    limit->addWidget(limit_);
    counters_ = new CounterBox(this);
    extras_->addWidget(limits_);
    extras_->addWidget(counters_);
  }
  void ShowStateOf(CSettingDlg_UserFuncGuard2_v2& c) override {
    GuardUserView::ShowStateOf(c);
    const GuardV2UserState& s = c.state;
    // This state's caption serves twice, as the window title set by the base and as the title of
    // the function box.
    functions_->setTitle(ToQString(s.caption));
    functions_->SetGroupTitles(s.functionGroups);
    limits_->setTitle(ToQString(s.limitsGroup));
    limitOn_->setText(ToQString(s.limitLabel));
    // Checking the box may raise toggled, which stores the same value in limitOn again. Whether
    // box and field can be used comes from two separate flags in the state.
    limitOn_->setChecked(s.limitOn);
    limitOn_->setEnabled(s.limitOnEnabled);
    SetEditText(limit_, s.limit);
    limit_->setEnabled(s.limitEnabled);
    counters_->Show(s.counters);
  }

 private:
  QGroupBox* limits_;
  QCheckBox* limitOn_;
  QLineEdit* limit_;
  CounterBox* counters_;
};

// Adds no widgets to the shared dialog, only the title of the function box, and takes over the
// base constructor with its empty default for the groups.
class GuardV1UserView : public GuardUserView<CSettingDlg_UserFuncGuard2, GuardV1UserState, kGuardV1Functions> {
 public:
  using GuardUserView::GuardUserView;
  void ShowStateOf(CSettingDlg_UserFuncGuard2& c) override {
    GuardUserView::ShowStateOf(c);
    functions_->setTitle(ToQString(c.state.groupLabel));
  }
};

class GuardV1View : public winkit::qt::ControllerView<CSettingDlg_UserFuncGuard> {
 public:
  GuardV1View(CSettingDlg_UserFuncGuard& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    header_ = new LockAndPassword(this, Guard(c.state.lockOn), Guard(c.state.password), Guard(c.state.passwordConfirm));
    // No groups are passed here, unlike in the second generation, so there are no group titles to
    // set in ShowStateOf either.
    functions_ = new FunctionBoxes<kGuardV1Functions>(this, Guard(c.state.functions));
    userGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(userGroup_);
    list_ = new RowList(userGroup_);
    list_->OnPick(WhileLive([](CSettingDlg_UserFuncGuard& c, int row) { c.OnSelect(row); }), WhileLive([](CSettingDlg_UserFuncGuard& c) { c.OnEdit(); }));
    edit_ = new QPushButton(userGroup_);
    OnSignal(edit_, &QPushButton::clicked, [](CSettingDlg_UserFuncGuard& c) { c.OnEdit(); });
    users->addWidget(list_);
    users->addWidget(edit_);
    buttons_ = MakeOkCancel();
    layout->addWidget(header_);
    layout->addWidget(functions_);
    layout->addWidget(userGroup_);
    layout->addWidget(buttons_);
    resize(760, 520);
  }
  void ShowStateOf(CSettingDlg_UserFuncGuard& c) override {
    const GuardV1State& s = c.state;
    setWindowTitle(ToQString(s.caption));
    // The first and last arguments are fixed to true: in this generation the lock is always shown
    // and the password fields are always enabled, where the second generation reads both from its
    // state.
    header_->Show(true, s.lockLabel, s.lockOff, s.lockOnText, s.lockOn, s.passwordLabel, s.password, s.passwordConfirm,
                  true);
    functions_->setTitle(ToQString(s.publicGroup));
    functions_->Show();
    userGroup_->setTitle(ToQString(s.userGroup));
    list_->Show(s.columns, s.rows, s.selected);
    edit_->setText(ToQString(s.editText));
    // The flag governs the button only; the list's own edit callback still calls OnEdit.
    edit_->setEnabled(s.editEnabled);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  LockAndPassword* header_;
  FunctionBoxes<kGuardV1Functions>* functions_;
  QGroupBox* userGroup_;
  RowList* list_;
  QPushButton* edit_;
  QDialogButtonBox* buttons_;
};

}  // namespace

// The views cannot be named outside their unnamed namespace, so callers reach them through this
// registration. GuardUserView is registered only through its two concrete classes.
void RegisterUserFuncGuardViews() {
  winkit::qt::RegisterViewOf<GuardV2View, CSettingDlg_UserFuncGuard_v2>("unitconf-user-func-guard-v2");
  winkit::qt::RegisterViewOf<GuardV2UserView, CSettingDlg_UserFuncGuard2_v2>("unitconf-user-func-guard-v2-user");
  winkit::qt::RegisterViewOf<GuardV1View, CSettingDlg_UserFuncGuard>("unitconf-user-func-guard");
  winkit::qt::RegisterViewOf<GuardV1UserView, CSettingDlg_UserFuncGuard2>("unitconf-user-func-guard-user");
}

}  // namespace unitconf::views

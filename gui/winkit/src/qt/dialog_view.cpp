#include "winkit/qt/dialog_view.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <map>
#include <mutex>

#include "winkit/message_box.h"

namespace winkit::qt {

namespace {

std::map<std::string, DialogViewFactory>& Factories() {
  static std::map<std::string, DialogViewFactory> factories;
  return factories;
}

}  // namespace

DialogView::DialogView(DialogController& controller, QWidget* parent)
    : QDialog(parent), controller_(&controller) {
  controller_->SetStateObserver([this] { OnStateChanged(); }, [this] { OnControllerEnded(); });
}

DialogView::~DialogView() {
  if (controller_ != nullptr) controller_->SetStateObserver(nullptr);
}

void DialogView::Initialize() {
  if (controller_ == nullptr) return;
  controller_->OnInitDialog();
  ShowState();
}

void DialogView::OnStateChanged() {
  ShowState();
  if (controller_->Ended()) done(controller_->Result());
}

// Called from the controller's destructor: the widgets keep what they last showed, and OK or
// Cancel only close the view.
void DialogView::OnControllerEnded() { controller_ = nullptr; }

void DialogView::accept() {
  if (controller_ == nullptr || controller_->OnOk()) done(IDOK);
}

void DialogView::reject() {
  if (controller_ != nullptr) controller_->OnCancel();
  done(IDCANCEL);
}

QDialogButtonBox* DialogView::MakeOkCancel(bool with_cancel) {
  auto* buttons = new QDialogButtonBox(
      with_cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &DialogView::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DialogView::reject);
  return buttons;
}

void RegisterDialogView(const std::string& kind, DialogViewFactory factory) {
  Factories()[kind] = std::move(factory);
}

DialogView* MakeDialogView(DialogController& controller, QWidget* parent) {
  auto it = Factories().find(controller.Kind());
  return it == Factories().end() ? nullptr : it->second(controller, parent);
}

}  // namespace winkit::qt

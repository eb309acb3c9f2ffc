/*
 * Ties a Qt dialog to a DialogController: the controller holds the state and decides, and the view
 * redraws on each change and closes with the controller's result once it has ended. Button presses
 * go the other way, through accept and reject. A registry of factories, keyed by the controller's
 * kind, chooses the view to build. The controller may go before the view, so each use fetches the
 * pointer again and tests it for null.
 */
#include "winkit/qt/dialog_view.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <map>
#include <mutex>

#include "winkit/catalog_text.h"
#include "winkit/help_topics.h"
#include "winkit/message_box.h"
#include "winkit/qt/qt_text.h"

namespace winkit::qt {

namespace {

std::map<std::string, DialogViewFactory>& Factories() {
  static std::map<std::string, DialogViewFactory> factories;
  return factories;
}

}  // namespace

DialogView::DialogView(DialogController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  // The observer captures this view, so the destructor has to take it off a controller that
  // outlives the view.
  controller.SetStateObserver([this] { OnStateChanged(); });
}

DialogView::~DialogView() {
  if (DialogController* c = controller_.Get()) c->SetStateObserver(nullptr);
}

void DialogView::Initialize() {
  DialogController* c = controller_.Get();
  if (c == nullptr) return;
  c->OnInitDialog();
  ShowState();
}

// Called by the controller, which lives.
void DialogView::OnStateChanged() {
  ShowState();
  if (DialogController* c = controller_.Get(); c != nullptr && c->Ended()) done(c->Result());
}

// Once the controller ended, the widgets keep what they last showed, and OK or Cancel only
// close the view.
void DialogView::accept() {
  DialogController* c = controller_.Get();
  // A false answer from OnOk keeps the dialog open, for example when a page of a sheet refuses to
  // be left.
  if (c == nullptr || c->OnOk()) done(IDOK);
}

void DialogView::reject() {
  if (DialogController* c = controller_.Get()) c->OnCancel();
  done(IDCANCEL);
}

QDialogButtonBox* DialogView::MakeOkCancel(bool with_cancel) {
  auto* buttons = new QDialogButtonBox(
      with_cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &DialogView::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DialogView::reject);
  // A dialog with a help topic gets its Help button beside OK and Cancel, and F1.
  const DialogController* c = controller_.Get();
  const std::string topic = c != nullptr ? c->HelpTopic() : std::string();
  if (!topic.empty()) {
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    const std::u16string text = GetCatalogString("MES000130000");
    // Without a catalog text the button keeps Qt's own label.
    if (!text.empty()) help->setText(ToQString(text));
    // The topic is captured by value, so help still works after the controller has gone.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [topic] { ShowHelpTopic(topic); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [topic] { ShowHelpTopic(topic); });
  }
  return buttons;
}

void RegisterDialogView(const std::string& kind, DialogViewFactory factory) {
  // Registering a kind again replaces its earlier factory.
  Factories()[kind] = std::move(factory);
}

// Gives null for a kind nobody registered; the caller must test for it.
DialogView* MakeDialogView(DialogController& controller, QWidget* parent) {
  auto it = Factories().find(controller.Kind());
  return it == Factories().end() ? nullptr : it->second(controller, parent);
}

}  // namespace winkit::qt

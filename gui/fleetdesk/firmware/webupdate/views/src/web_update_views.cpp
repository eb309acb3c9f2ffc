// Thin view: copies CWebUpdate's state into widgets and hands clicks back.
#include "fleetdesk/firmware/webupdate/web_update_views.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "fleetdesk/firmware/webupdate/web_update.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

// Builds the update dialog's widgets once and ties them to one CWebUpdate. A click goes to the
// controller's OnUseProxy or OnEditProxy, and ShowStateOf copies the controller's texts and
// switches into the widgets. The view keeps no state of its own, so what is shown has its source
// in the controller.
class WebUpdateView : public winkit::qt::ControllerView<CWebUpdate> {
 public:
  WebUpdateView(CWebUpdate& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    group_ = new QGroupBox(this);
    auto* inner = new QVBoxLayout(group_);
    proxy_note_ = new QLabel(group_);
    proxy_note_->setWordWrap(true);
    inner->addWidget(proxy_note_);
    auto* row = new QHBoxLayout;
    use_proxy_ = new QCheckBox(group_);
    // Listens to clicked, not toggled: Qt does not emit clicked for setChecked, so ShowStateOf can
    // set the box without calling OnUseProxy again.
    OnSignal(use_proxy_, &QCheckBox::clicked, [](CWebUpdate& c, bool on) { c.OnUseProxy(on); });
    row->addWidget(use_proxy_, 1);
    edit_proxy_ = new QPushButton(group_);
    OnSignal(edit_proxy_, &QPushButton::clicked, [](CWebUpdate& c) { c.OnEditProxy(); });
    row->addWidget(edit_proxy_);
    inner->addLayout(row);
    layout->addWidget(group_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(440, 230);
  }
  void ShowStateOf(CWebUpdate& c) override {
    setWindowTitle(ToQString(c.title));
    note_->setText(ToQString(c.note_text));
    group_->setTitle(ToQString(c.group_text));
    proxy_note_->setText(ToQString(c.proxy_note_text));
    use_proxy_->setText(ToQString(c.use_proxy_text));
    use_proxy_->setChecked(c.use_proxy != 0);
    edit_proxy_->setText(ToQString(c.proxy_button_text));
    edit_proxy_->setEnabled(c.proxy_button_enabled);
    // An empty text leaves the button's present caption in place instead of blanking it.
    if (!c.ok_text.empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c.ok_text));
    if (!c.cancel_text.empty()) buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c.cancel_text));
  }

 private:
  // Plain pointers without a delete: each widget ends up as a child of this dialog or its group
  // box, and Qt deletes children with their parent.
  QLabel *note_, *proxy_note_;
  QGroupBox* group_;
  QCheckBox* use_proxy_;
  QPushButton* edit_proxy_;
  QDialogButtonBox* buttons_;
};

}  // namespace

void RegisterWebUpdateViews() {
  winkit::qt::RegisterViewOf<WebUpdateView, CWebUpdate>("web-update");
}

}  // namespace fleetdesk::views

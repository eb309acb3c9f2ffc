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

class WebUpdateView : public winkit::qt::DialogView {
 public:
  WebUpdateView(CWebUpdate& c, QWidget* parent) : DialogView(c, parent), c_(c) {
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
    connect(use_proxy_, &QCheckBox::clicked, [this](bool on) { c_.OnUseProxy(on); });
    row->addWidget(use_proxy_, 1);
    edit_proxy_ = new QPushButton(group_);
    connect(edit_proxy_, &QPushButton::clicked, [this] { c_.OnEditProxy(); });
    row->addWidget(edit_proxy_);
    inner->addLayout(row);
    layout->addWidget(group_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(440, 230);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    note_->setText(ToQString(c_.note_text));
    group_->setTitle(ToQString(c_.group_text));
    proxy_note_->setText(ToQString(c_.proxy_note_text));
    use_proxy_->setText(ToQString(c_.use_proxy_text));
    use_proxy_->setChecked(c_.use_proxy != 0);
    edit_proxy_->setText(ToQString(c_.proxy_button_text));
    edit_proxy_->setEnabled(c_.proxy_button_enabled);
    if (!c_.ok_text.empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c_.ok_text));
    if (!c_.cancel_text.empty()) buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c_.cancel_text));
  }

 private:
  CWebUpdate& c_;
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

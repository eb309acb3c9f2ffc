/*
 * Shows a notice with a warning icon, one check box and an OK button. The constructor lays out the
 * widgets without texts, ShowStateOf fills them from the controller, and toggling the box writes
 * the choice back to it.
 */
#include "fleetdesk/views/notice_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

NoticeView::NoticeView(CNoticeDeleteOldLogDlg& notice, QWidget* parent) : ControllerView(notice, parent) {
  // Takes the close button out of the title bar, which leaves the OK button as the visible way
  // out.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  top->addWidget(icon);
  top->addWidget(text_, 1);
  layout->addLayout(top);
  backup_ = new QCheckBox(this);
  layout->addWidget(backup_);
  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  OnSignal(backup_, &QCheckBox::toggled, [](CNoticeDeleteOldLogDlg& notice, bool on) { notice.backup = on ? 1 : 0; });
  connect(ok_, &QPushButton::clicked, this, &NoticeView::accept);
  resize(420, 170);
}

void NoticeView::ShowStateOf(CNoticeDeleteOldLogDlg& notice) {
  setWindowTitle(winkit::qt::ToQString(notice.title));
  text_->setText(winkit::qt::ToQString(notice.text));
  backup_->setText(winkit::qt::ToQString(notice.check_text));
  // Any non-zero value shows as checked, while a toggle stores exactly 1 or 0.
  backup_->setChecked(notice.backup != 0);
  ok_->setText(winkit::qt::ToQString(notice.ok_text));
}

}  // namespace fleetdesk::views

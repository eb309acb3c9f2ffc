// The About dialog (dialog 100): the product picture with the product lines, and OK.
#include <QPainter>
#include <QPushButton>

#include "fleetdesk/app.h"
#include "fleetdesk/views/about_dialog.h"
#include "fleetdesk/views/pictures.h"
#include "fleetdesk/views/splash_window.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

AboutView::AboutView(CAboutDlg& about, QWidget* parent) : ControllerView(about, parent) {
  setWindowTitle(QStringLiteral("About"));
  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &AboutView::accept);
}

// The picture has to be chosen first, because both the dialog's fixed size and the button's place
// are worked out from it.
void AboutView::ShowStateOf(CAboutDlg& about) {
  picture_ = ProductPicture(about.oem_picture);
  lines_ = about.Lines();
  setFixedSize(picture_.size());
  ok_->setText(winkit::qt::ToQString(about.ok_text));
  // Measured from the picture's bottom right corner: the 75 x 25 button ends 18 pixels from the
  // right edge and 16 above the bottom.
  ok_->setGeometry(picture_.width() - 93, picture_.height() - 41, 75, 25);
  update();
}

void AboutView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintProductPicture(painter, picture_, lines_);
}

}  // namespace fleetdesk::views

#include "fleetdesk/commands/views/command_views.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fleetdesk/commands/stand_in_dialogs.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

class StandInView : public winkit::qt::DialogView {
 public:
  StandInView(StandInDialog& dialog, QWidget* parent) : DialogView(dialog, parent), dialog_(dialog) {
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text_, 1);
    layout->addWidget(MakeOkCancel());
    resize(420, 150);
  }
  void ShowState() override {
    setWindowTitle(winkit::qt::ToQString(dialog_.caption));
    text_->setText(winkit::qt::ToQString(dialog_.text));
  }

 private:
  StandInDialog& dialog_;
  QLabel* text_;
};

// The method names are the protocol names, the same in every language.
constexpr const char* kMethodNames[3] = {"TFTP PUT", "TFTP GET", "NETWARE GET"};

class MethodChooserView : public winkit::qt::DialogView {
 public:
  MethodChooserView(CLoadFirmwareSelDlg& chooser, QWidget* parent)
      : DialogView(chooser, parent), chooser_(chooser) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
      buttons_[i] = new QRadioButton(QString::fromLatin1(kMethodNames[i]), this);
      const uint32_t method = CLoadFirmwareSelDlg::kMethods[i];
      connect(buttons_[i], &QRadioButton::clicked, [this, method] { chooser_.Choose(method); });
      layout->addWidget(buttons_[i]);
    }
    layout->addWidget(MakeOkCancel());
    setWindowTitle(QStringLiteral("CLoadFirmwareSelDlg"));
    resize(300, 160);
  }
  void ShowState() override {
    for (int i = 0; i < 3; ++i) {
      buttons_[i]->setEnabled(chooser_.enabled[i]);
      buttons_[i]->setChecked(chooser_.chosen == CLoadFirmwareSelDlg::kMethods[i]);
    }
  }

 private:
  CLoadFirmwareSelDlg& chooser_;
  QRadioButton* buttons_[3] = {};
};

}  // namespace

void RegisterCommandViews() {
  for (const char* kind : {"file-sender", "firmware-put-settings",
                           "firmware-put-load", "firmware-get-tftp", "firmware-get-netware",
                           "firmware-get-load", "autofirm-query", "autofirm-result", "autofirm-main"}) {
    winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) {
      return new StandInView(static_cast<StandInDialog&>(c), parent);
    });
  }
  winkit::qt::RegisterDialogView("firmware-method", [](winkit::DialogController& c, QWidget* parent) {
    return new MethodChooserView(static_cast<CLoadFirmwareSelDlg&>(c), parent);
  });
}

}  // namespace fleetdesk::views

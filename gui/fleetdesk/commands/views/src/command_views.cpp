/*
 * Registers one shared Qt view, a selectable text above OK and Cancel, for several dialog kinds,
 * then has the manual firmware load register its own views.
 */
#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/firmware/manual/manual_firmware_views.h"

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
    // Stretch 1 gives the label the spare height, so the buttons keep theirs at the bottom.
    layout->addWidget(text_, 1);
    layout->addWidget(MakeOkCancel());
    resize(420, 150);
  }
  void ShowState() override {
    setWindowTitle(winkit::qt::ToQString(dialog_.caption));
    text_->setText(winkit::qt::ToQString(dialog_.text));
  }

 private:
  // Read again on each ShowState, so the controller must outlive the view.
  StandInDialog& dialog_;
  QLabel* text_;
};

}  // namespace

void RegisterCommandViews() {
  for (const char* kind : {"log-settings", "notification-settings", "autofirm-query", "autofirm-result",
                           "autofirm-main"}) {
    winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) {
      // The cast is unchecked: a kind belongs in this list only if its controller is a
      // StandInDialog.
      return new StandInView(static_cast<StandInDialog&>(c), parent);
    });
  }
  RegisterManualFirmwareViews();
}

}  // namespace fleetdesk::views

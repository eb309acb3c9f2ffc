// The view of the one-button panes: the feature-dialog panes and the button pane.
#include "guard_widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "unitconf/panes/one_button_pane.h"

namespace unitconf::views {

namespace {

using namespace guard_widgets;

// Template 175: the title, the note and one centred button.
class OneButtonPaneView : public winkit::qt::ControllerView<COneButtonPane> {
 public:
  OneButtonPaneView(COneButtonPane& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    note_ = new QLabel(this);
    button_ = new QPushButton(this);
    button_->setFixedSize(100, 25);
    OnSignal(button_, &QPushButton::clicked, [](COneButtonPane& c) { c.OnButton(); });
    layout->addWidget(title_);
    layout->addWidget(note_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addStretch();
  }
  void ShowStateOf(COneButtonPane& c) override {
    title_->setText(ToQString(c.title));
    note_->setText(ToQString(c.state.note));
    button_->setText(ToQString(c.state.buttonText));
    if (c.state.hidden) hide();
  }
  // Once hidden after its re-read item was sent, the pane stays hidden while it lives, even
  // when the form places it again.
  void setVisible(bool visible) override {
    const COneButtonPane* c = LiveController();
    DialogView::setVisible(visible && !(c != nullptr && c->state.hidden));
  }

 private:
  QLabel *title_, *note_;
  QPushButton* button_;
};

}  // namespace

void RegisterOneButtonPaneView() {
  winkit::qt::RegisterViewOf<OneButtonPaneView, COneButtonPane>("unitconf-pane-one-button");
}

}  // namespace unitconf::views

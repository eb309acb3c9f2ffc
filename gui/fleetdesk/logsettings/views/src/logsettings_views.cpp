#include "fleetdesk/logsettings/views/logsettings_views.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

// Resource 1050: status 2180, bar 1094, Cancel 2. The bar takes the whole total.
template <class Controller>
class ProgressView : public winkit::qt::DialogView {
 public:
  ProgressView(Controller& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setMinimumWidth(320);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progress");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("cancel");
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  }
  ~ProgressView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override {
    const ProgressWindow shown = c_.Window();
    setWindowTitle(ToQString(shown.title));
    status_->setText(ToQString(shown.status));
    bar_->setRange(0, shown.range_max);
    bar_->setValue(shown.position);
    cancel_->setText(shown.cancel_text.empty() ? QStringLiteral("Cancel") : ToQString(shown.cancel_text));
    cancel_->setEnabled(shown.cancel_enabled);
    if (shown.busy) setCursor(Qt::WaitCursor);
  }
  // Cancel, Escape and the close box ask the run to stop and wait for it; once collecting
  // is over (Cancel disabled) they do nothing.
  void reject() override {
    if (cancel_->isEnabled()) c_.OnCancel();
  }

 private:
  Controller& c_;
  winkit::qt::QtTimers timers_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

template <class View, class Controller>
void Register(const char* kind) {
  winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) -> winkit::qt::DialogView* {
    return new View(static_cast<Controller&>(c), parent);
  });
}

}  // namespace

void RegisterLogSettingsViews() {
  Register<ProgressView<CLogProgressDlg>, CLogProgressDlg>("log-progress");
  Register<ProgressView<CLocalProgressDlg>, CLocalProgressDlg>("local-progress");
}

}  // namespace fleetdesk::views

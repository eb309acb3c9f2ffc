// Views of dialogs: a QDialog around a DialogController. Each area registers a factory per
// dialog kind once at start (the program and the screens driver call the area's
// Register...Views()); QtInteraction::RunModal then finds the view of any controller.
// A view may outlive its controller: a view reaches it only through the guarded reference
// of its base (ControllerView, guarded_view.h), and never keeps one of its own.
//
//   class NoticeView : public winkit::qt::ControllerView<CNoticeDeleteOldLogDlg> {
//    public:
//     NoticeView(CNoticeDeleteOldLogDlg& c, QWidget* parent) : ControllerView(c, parent) {
//       OnSignal(box_, &QCheckBox::toggled, [](CNoticeDeleteOldLogDlg& c, bool on) { c.backup = on; });
//     }
//     void ShowStateOf(CNoticeDeleteOldLogDlg& c) override { box_->setChecked(c.backup); }
//   };
//   winkit::qt::RegisterViewOf<NoticeView, CNoticeDeleteOldLogDlg>("old-log-notice");
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "winkit/dialog_controller.h"
#include "winkit/qt/guarded_view.h"

class QDialogButtonBox;

namespace winkit::qt {

class DialogView : public QDialog {
 public:
  DialogView(DialogController& controller, QWidget* parent);
  ~DialogView() override;

  // The controller while it lives, else null (a view whose controller ended shows nothing
  // more and closes on OK or Cancel).
  DialogController* Controller() const { return controller_.Get(); }
  bool HasController() const { return controller_.Lives(); }

  // Copies the controller's state into the widgets; called after OnInitDialog and after
  // every StateChanged().
  virtual void ShowState() {}
  // Runs OnInitDialog and shows the state (RunModal and the screens driver call it).
  void Initialize();

  // OK and Cancel go to the controller.
  void accept() override;
  void reject() override;

 protected:
  // A standard OK / Cancel row wired to accept and reject.
  QDialogButtonBox* MakeOkCancel(bool with_cancel = true);

 private:
  void OnStateChanged();
  Guarded<DialogController> controller_;
};

// The base of every dialog view: the view of a controller of type C.
template <class C>
class ControllerView : public GuardedView<C, DialogView> {
 public:
  using GuardedView<C, DialogView>::GuardedView;
};

using DialogViewFactory = std::function<DialogView*(DialogController&, QWidget* parent)>;

void RegisterDialogView(const std::string& kind, DialogViewFactory factory);
// Registers View, made as View(Controller&, parent), for the controllers of that kind.
template <class View, class Controller>
void RegisterViewOf(const std::string& kind) {
  RegisterDialogView(kind, [](DialogController& c, QWidget* parent) -> DialogView* {
    return new View(static_cast<Controller&>(c), parent);
  });
}
// The view of the controller's kind, or null when none is registered.
DialogView* MakeDialogView(DialogController& controller, QWidget* parent);

}  // namespace winkit::qt

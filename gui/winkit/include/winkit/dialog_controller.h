// The toolkit-free half of a dialog: the state a Qt view shows and the handlers its buttons
// call. A view copies the state into its widgets when StateChanged() is announced and hands
// clicks back to the handlers; a test drives the same handlers directly.
//
//   class CMyDlg : public winkit::DialogController {
//    public:
//     std::string Kind() const override { return "my-dialog"; }   // the view's key
//     bool OnOk() override;                                        // false keeps it open
//     MyState state;
//   };
//   if (winkit::RunModal(dlg) == winkit::IDOK) ...
#pragma once

#include <functional>
#include <string>

#include "winkit/lifetime.h"

namespace winkit {

// A view may outlive its controller (a caller that ends the controller first): views reach
// it only through a Guarded reference (lifetime.h), which finds nothing once it ended.
class DialogController : public Lifetime {
 public:
  virtual ~DialogController() = default;
  DialogController() = default;
  // A copy has no view: the observer stays with the controller the view was made for.
  DialogController(const DialogController& other) : Lifetime(), ended_(other.ended_), result_(other.result_) {}
  DialogController& operator=(const DialogController& other) {
    ended_ = other.ended_;
    result_ = other.result_;
    return *this;
  }

  // The key under which the dialog's view is registered (winkit/qt/dialog_view.h) and
  // under which scripts/screens saves its picture.
  virtual std::string Kind() const = 0;

  // Before the dialog shows (texts, initial state).
  virtual void OnInitDialog() {}
  // The OK button: true ends the run with IDOK, false keeps the dialog open.
  virtual bool OnOk() { return true; }
  // The Cancel button or the window's close box; the run ends with IDCANCEL.
  virtual void OnCancel() {}
  // The help topic of the dialog's Help button and F1 (help_topics.h); empty: the dialog
  // has no help.
  virtual std::string HelpTopic() const { return {}; }

  // The view registers here to learn of state changes made by the handlers.
  void SetStateObserver(std::function<void()> observer) { observer_ = std::move(observer); }
  void StateChanged() {
    if (observer_) observer_();
  }

  // A handler may end the run itself with any result (a progress dialog that finished).
  void EndDialog(int result) {
    ended_ = true;
    result_ = result;
    StateChanged();
  }
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void ResetEnd() { ended_ = false; }

 private:
  std::function<void()> observer_;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace winkit

// A view over a controller of type C that may end first: the view reaches it only through
// its guarded reference. ShowState shows the controller's state while it lives, and
// signals, queued work and change handlers reach the controller only while it lives, so a
// click, a key or a timer after the controller ended does nothing.
//
//   class MyView : public winkit::qt::ControllerView<CMyDlg> {
//    public:
//     MyView(CMyDlg& c, QWidget* parent) : ControllerView(c, parent) {
//       OnSignal(add_, &QPushButton::clicked, [](CMyDlg& c) { c.OnAdd(); });
//       OnSignal(name_, &QLineEdit::textEdited, [](CMyDlg& c, const QString& t) { c.state.name = ...; });
//     }
//     void ShowStateOf(CMyDlg& c) override { name_->setText(...c.state.name...); }
//   };
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

#include "winkit/lifetime.h"

class QWidget;

namespace winkit::qt {

// Connects the sender's signal to handler(object, signal arguments...) (or handler(object))
// for as long as `context` lives; once the object ended the signal does nothing.
template <class T, class Sender, class Owner, class... Args, class Handler>
QMetaObject::Connection ConnectWhileLives(Sender* sender, void (Owner::*signal)(Args...), const QObject* context,
                                          Guarded<T> target, Handler handler) {
  return QObject::connect(sender, signal, context, [target = std::move(target), handler = std::move(handler)](Args... args) {
    T* object = target.Get();
    if (object == nullptr) return;
    if constexpr (std::is_invocable_v<const Handler&, T&, Args...>) {
      handler(*object, args...);
    } else {
      handler(*object);
    }
  });
}

// Base is DialogView or PageView (made as Base(controller, parent)).
template <class C, class Base>
class GuardedView : public Base {
 public:
  using Controller = C;

  GuardedView(C& controller, QWidget* parent) : Base(controller, parent), controller_(controller) {}

  // Through the base: the controller's state into the widgets while it lives; a view whose
  // controller ended keeps what it showed last.
  void ShowState() final {
    if (C* c = controller_.Get()) ShowStateOf(*c);
  }

 protected:
  // The controller's state into the widgets (it lives).
  virtual void ShowStateOf(C&) {}

  // The controller while it lives, else null.
  C* LiveController() const { return controller_.Get(); }
  const Guarded<C>& Guard() const { return controller_; }
  // A part of the controller (a list's state, a text an edit writes), guarded by its life.
  template <class T>
  Guarded<T> Guard(T& part) const {
    return controller_.Part(part);
  }

  // The sender's signal calls handler(controller, arguments...) while both live.
  template <class Sender, class Owner, class... Args, class Handler>
  QMetaObject::Connection OnSignal(Sender* sender, void (Owner::*signal)(Args...), Handler handler) {
    return ConnectWhileLives(sender, signal, this, controller_, std::move(handler));
  }
  // A callable (a change handler, a timer's callback) that calls handler(controller, ...)
  // while the controller lives.
  template <class Handler>
  auto WhileLive(Handler handler) const {
    return WhileLives(controller_, std::move(handler));
  }
  // handler(controller) after the toolkit's signal has returned, if both still live.
  template <class Handler>
  void Later(Handler handler) {
    QMetaObject::invokeMethod(this, std::function<void()>(WhileLive(std::move(handler))), Qt::QueuedConnection);
  }

 private:
  Guarded<C> controller_;
};

}  // namespace winkit::qt

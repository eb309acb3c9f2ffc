// What a view may outlive, and the only way a view reaches it. A controller, a page or a
// document is a Lifetime; a view holds a Guarded reference to it (or to a part of it) and
// gets the object only while it lives. A caller may end a controller before its window:
// the window's later clicks, timers and repaints then find nothing and do nothing.
//
//   winkit::Guarded<CMyDlg> dialog(controller);
//   winkit::Guarded<std::u16string> name = dialog.Part(controller.state.name);
//   if (CMyDlg* c = dialog.Get()) c->OnAdd();          // nothing once it ended
//   button_handler = winkit::WhileLives(dialog, [](CMyDlg& c) { c.OnAdd(); });
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace winkit {

class Lifetime {
 public:
  Lifetime() : alive_(std::make_shared<char>(0)) {}
  // A copy lives a life of its own: ending it ends nothing a view of the original watches.
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  // Expires when this object ends.
  std::weak_ptr<const void> Watch() const { return alive_; }

 protected:
  ~Lifetime() = default;

 private:
  std::shared_ptr<const void> alive_;
};

// A reference to an object that may end first. An empty one yields nothing.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  // An object that is a Lifetime itself.
  explicit Guarded(T& object)
    requires std::derived_from<std::remove_cv_t<T>, Lifetime>
      : Guarded(object, object.Watch()) {}
  // An object that lives as long as `owner` (a member of a controller).
  Guarded(T& object, const Lifetime& owner) : Guarded(object, owner.Watch()) {}

  // The object while it lives; null once it ended.
  T* Get() const { return watch_.expired() ? nullptr : object_; }
  bool Lives() const { return !watch_.expired(); }
  // A part of the object, guarded by the object's life.
  template <class U>
  Guarded<U> Part(U& part) const {
    return Guarded<U>(part, watch_);
  }

 private:
  template <class>
  friend class Guarded;
  Guarded(T& object, std::weak_ptr<const void> watch) : object_(&object), watch_(std::move(watch)) {}

  T* object_ = nullptr;
  std::weak_ptr<const void> watch_;
};

// A callable that hands its arguments to handler(object, arguments...) while the object
// lives, and does nothing afterwards.
template <class T, class Handler>
auto WhileLives(Guarded<T> target, Handler handler) {
  return [target = std::move(target), handler = std::move(handler)](auto&&... args) {
    if (T* object = target.Get()) handler(*object, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace winkit

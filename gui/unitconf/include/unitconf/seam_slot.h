// The one place where a seam's implementation is installed for the whole process.
//
// The configurator's subsystems call each other both ways (the shell calls the engine, the
// item model, the panes and the feature dialogs, and they call the shell back). Each such
// call goes through a small interface, a "seam"; the program installs the real
// implementation at start-up and a test installs a fake (gui/unitconf/fakes):
//
//   unitconf::fakes::FakeSettingsEngine engine;
//   unitconf::ScopedSeam<unitconf::SettingsEngine> use(engine);
//   ... code under test calls unitconf::Seam<unitconf::SettingsEngine>() ...
//
// Install before the first worker thread starts and remove after the last one has ended:
// the slot itself is read without a lock on other threads.
#pragma once

#include <atomic>

namespace unitconf {

template <class Interface>
class SeamSlot {
 public:
  // The installed implementation, or null while none is installed.
  static Interface* Get() { return current_.load(std::memory_order_acquire); }
  // Installs `implementation` (null removes it) and returns what was installed before.
  static Interface* Set(Interface* implementation) {
    return current_.exchange(implementation, std::memory_order_acq_rel);
  }

 private:
  inline static std::atomic<Interface*> current_{nullptr};
};

// The installed implementation of a seam, or null.
template <class Interface>
Interface* Seam() {
  return SeamSlot<Interface>::Get();
}

// Installs an implementation for the life of this object and puts the previous one back.
template <class Interface>
class ScopedSeam {
 public:
  explicit ScopedSeam(Interface& implementation)
      : previous_(SeamSlot<Interface>::Set(&implementation)) {}
  ~ScopedSeam() { SeamSlot<Interface>::Set(previous_); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  Interface* previous_;
};

// An opaque parent window handed through the seams to the dialogs (a view's own widget in
// the program, null in tests); toolkit-free code never looks inside.
struct ParentWindow;

}  // namespace unitconf

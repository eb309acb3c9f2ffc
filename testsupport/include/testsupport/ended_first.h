// An object that a test ends before something that refers to it (a controller before its
// window), the way a caller may. End() runs its destructor and keeps its bytes, poisoned:
// code that still reads the object finds garbage (and an AddressSanitizer build reports the
// read), code that writes it changes the poison, which Untouched() sees.
//
//   testsupport::EndedFirst<CMyDlg> dialog(arguments...);      // or EndedFirst<C>::Adopting(made)
//   std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(*dialog, nullptr));
//   dialog.End();
//   ... use the window ...
//   EXPECT_TRUE(dialog.Untouched());
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PELORIN_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define PELORIN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define PELORIN_POISON(address, size) ((void)(address), (void)(size))
#define PELORIN_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace testsupport {

template <class T>
class EndedFirst {
 public:
  // T(args...), in bytes of its own.
  template <class... Args>
  explicit EndedFirst(Args&&... args)
      : bytes_(static_cast<unsigned char*>(::operator new(sizeof(T), std::align_val_t(alignof(T))))),
        size_(sizeof(T)),
        aligned_(true) {
    object_ = new (bytes_) T(std::forward<Args>(args)...);
  }
  // An object a maker made with new (any class derived from a polymorphic T); its whole
  // allocation is poisoned at the end.
  static EndedFirst Adopting(std::unique_ptr<T> made)
    requires std::is_polymorphic_v<T>
  {
    return EndedFirst(Adopted{}, made.release());
  }
  ~EndedFirst() {
    if (ended_) {
      PELORIN_UNPOISON(bytes_, size_);
    } else {
      object_->~T();
    }
    if (aligned_) {
      ::operator delete(bytes_, std::align_val_t(alignof(T)));
    } else {
      ::operator delete(bytes_);
    }
  }
  EndedFirst(const EndedFirst&) = delete;
  EndedFirst& operator=(const EndedFirst&) = delete;

  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

  void End() {
    object_->~T();
    ended_ = true;
    std::memset(bytes_, kPoison, size_);
    PELORIN_POISON(bytes_, size_);
  }
  // Nothing wrote into the object after its end.
  bool Untouched() const {
    PELORIN_UNPOISON(bytes_, size_);
    bool untouched = true;
    for (size_t i = 0; i < size_; ++i) untouched = untouched && bytes_[i] == kPoison;
    PELORIN_POISON(bytes_, size_);
    return untouched;
  }

 private:
  struct Adopted {};
  EndedFirst(Adopted, T* made)
      : bytes_(static_cast<unsigned char*>(dynamic_cast<void*>(made))),
        size_(malloc_usable_size(bytes_)),
        aligned_(false),
        object_(made) {}

  static constexpr unsigned char kPoison = 0xA5;
  unsigned char* bytes_;
  size_t size_;
  bool aligned_;
  T* object_ = nullptr;
  bool ended_ = false;
};

}  // namespace testsupport

#undef PELORIN_POISON
#undef PELORIN_UNPOISON

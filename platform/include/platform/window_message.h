// Messages posted to the top-level window of a class, across processes.
//
// A program that owns a window of a class opens a MessageWindow for it; others post to the
// class by name. A window lives as long as its MessageWindow (or its process). Posting to a
// class with no window is a silent no-op, as posting to a null window is on Windows.
// Endpoints live in the runtime folder, so two installations never see each other.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace plat {

constexpr uint32_t kWmApp = 0x8000;

struct WindowMessage {
  uint32_t msg = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

class MessageWindow {
 public:
  MessageWindow() = default;
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // false when a window of that class already exists (single instance) or on error.
  bool Open(const std::string& class_name);
  void Close();
  // A descriptor that becomes readable when a message waits (for event loops).
  int fd() const { return fd_; }
  // Takes the next message; waits up to timeout_ms (<0: no limit). false when none.
  bool Receive(WindowMessage* out, int timeout_ms);

 private:
  int fd_ = -1;
  std::string path_;
  int lock_fd_ = -1;
};

// True when a window of that class exists.
bool FindWindowByClass(const std::string& class_name);
// The same; *owner is the account whose program opened the window ((uid_t)-1 when it cannot be
// told), so that a program of another account's desktop is told apart from one's own.
bool FindWindowByClass(const std::string& class_name, uid_t* owner);
// Posts to the window of the class; true when delivered, false (silently) when none.
bool PostMessageToClass(const std::string& class_name, uint32_t msg, uintptr_t wparam,
                        intptr_t lparam);

}  // namespace plat

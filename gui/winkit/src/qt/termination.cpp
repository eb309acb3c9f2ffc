/*
 * Turns SIGTERM into an ordinary call on the event loop. The signal handler writes a byte to a
 * pipe, and a notifier on the read end then runs the close function outside the handler. Pipe and
 * handler are set up once, and later calls only replace the function.
 */
#include "winkit/qt/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace winkit::qt {

namespace {

// The pipe from the signal handler to the event loop; the handler may only write to it.
int g_wake_write = -1;

void NoteTermination(int) {
  // The handler may interrupt code about to read errno, so the write must not change it.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_wake_write, &byte, 1);
  errno = saved;
}

class TerminationWatch : public QObject {
 public:
  TerminationWatch(int read_fd, QObject* parent) : QObject(parent), read_fd_(read_fd) {
    auto* notifier = new QSocketNotifier(read_fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, [this] { OnSignal(); });
  }
  std::function<void()> close;

 private:
  void OnSignal() {
    char bytes[16];
    // The read end does not block, so this loop ends once the pipe is empty; signals that came
    // close together give one call.
    while (::read(read_fd_, bytes, sizeof bytes) > 0) {}
    if (close) close();
  }
  int read_fd_;
};

TerminationWatch* g_watch = nullptr;

}  // namespace

bool CloseOnTermination(std::function<void()> close) {
  if (g_watch == nullptr) {
    QCoreApplication* app = QCoreApplication::instance();
    int fds[2];
    if (app == nullptr || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    // Must be set before the handler is installed, as a signal may arrive at once.
    g_wake_write = fds[1];
    struct sigaction action {};
    action.sa_handler = NoteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      g_wake_write = -1;
      return false;
    }
    g_watch = new TerminationWatch(fds[0], app);
  }
  g_watch->close = std::move(close);
  return true;
}

}  // namespace winkit::qt

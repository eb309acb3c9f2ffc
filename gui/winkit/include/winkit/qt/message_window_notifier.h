// A window's endpoint for messages from other programs (plat::MessageWindow), watched by
// the event loop: the callback runs on the window thread for each message that arrives.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/window_message.h"

namespace winkit::qt {

class MessageWindowNotifier {
 public:
  // window must stay open while the notifier lives.
  MessageWindowNotifier(plat::MessageWindow& window,
                        std::function<void(const plat::WindowMessage&)> on_message);
  ~MessageWindowNotifier();

 private:
  plat::MessageWindow& window_;
  std::function<void(const plat::WindowMessage&)> on_message_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace winkit::qt

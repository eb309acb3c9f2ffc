/*
 * Delivers the messages of a plat::MessageWindow from the Qt event loop, by watching its
 * descriptor. A window without a descriptor gets no notifier.
 */
#include "winkit/qt/message_window_notifier.h"

namespace winkit::qt {

MessageWindowNotifier::MessageWindowNotifier(
    plat::MessageWindow& window, std::function<void(const plat::WindowMessage&)> on_message)
    : window_(window), on_message_(std::move(on_message)) {
  if (window_.fd() < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(window_.fd(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    // One activation may stand for several messages, so Receive is repeated without waiting until
    // it gives none.
    plat::WindowMessage message;
    while (window_.Receive(&message, 0)) on_message_(message);
  });
}

MessageWindowNotifier::~MessageWindowNotifier() = default;

}  // namespace winkit::qt

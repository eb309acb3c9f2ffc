// A window program asked to end by SIGTERM (a logout, `kill`) closes as the person's Exit
// would: its windows store their placement and layout. The signal is only noted by its
// handler; `close` runs on the window thread.
//
//   winkit::qt::CloseOnTermination([&] { main_window->close(); });
#pragma once

#include <functional>

namespace winkit::qt {

// Once per program, after the application object exists. A second call replaces `close`.
// false when the signal could not be taken over (the default ending stays).
bool CloseOnTermination(std::function<void()> close);

}  // namespace winkit::qt

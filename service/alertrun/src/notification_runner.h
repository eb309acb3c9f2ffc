// The notification runner's command line and run: "-ver", "-pro" (product mode, the
// default), "-ovp" (web edition's mode) and "-set" with the path of a parameter file.
#pragma once

#include <string>
#include <vector>

namespace alertrun {

inline constexpr char kVersionText[] = "1.52";

enum ExitCode : int {
  kExitDone = 0,      // done, "-ver", or a web-mode run already active
  kExitFailed = 1,    // "-set" without a path, a parameter file unreadable or short, a
                      // library or export missing, the product key missing
  kExitBusy = 100,    // a product-mode run of the same job is already active
};

int RunNotificationRunner(const std::vector<std::string>& args);

}  // namespace alertrun

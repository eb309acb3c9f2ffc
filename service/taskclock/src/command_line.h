// The scheduler's command line: "-install", "-remove", "-debug" and "-ver" (also with "/",
// in any case); any other start prints the usage and hands the process to the service
// manager.
#pragma once

namespace taskclock {

int RunScheduler(int argc, char** argv);

}  // namespace taskclock

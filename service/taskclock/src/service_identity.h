// Who the scheduler is to the service manager and on its own command line.
#pragma once

namespace taskclock {

inline constexpr char kServiceName[] = "PLN_Scheduler";
inline constexpr char kServiceDisplayName[] = "Quenmar PelorinPro Scheduler";
inline constexpr char kServiceDescription[] =
    "Maintains an up-to-date list of information for the devices managed by the Quenmar "
    "Pelorin Professional software.";
// The program's name in its messages on standard error.
inline constexpr char kProgramName[] = "taskclock";
// The name the usage text gives the program.
inline constexpr char kProgramTitle[] = "TASKCLOCK";
inline constexpr char kVersionText[] = "1.54";

}  // namespace taskclock

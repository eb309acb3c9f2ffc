// The mail test: send the mail settings through paramtool, start the device's test mail,
// wait for its outcome and reset the result item. The outcome, or the code of an early
// failure, is the one line of the output file.
#pragma once

#include "probe_context.h"
#include "probe_options.h"

namespace probewait {

int RunMailTest(ProbeContext& context, const ProbeOptions& options);

// The paramtool arguments that send the command file to the device.
std::vector<std::string> ParamtoolArguments(const ProbeContext& context,
                                            const ProbeOptions& options);

// What the lines of paramtool's rewritten command file say: kExitDone, kExitNoAnswer when a
// line came back -1, kExitFailure when one came back with another non-zero code,
// kExitFileOpen when the file cannot be opened.
int SendResultOfCommandFile(const std::string& name);

}  // namespace probewait

// The pattern both tests share: write the trigger item to start the test, then read the
// result item every wait interval until the device reports an outcome or time runs out.
#pragma once

#include <cstdint>

#include "probe_context.h"
#include "probe_options.h"

namespace probewait {

// kExitDone with the outcome, or kExitLibraryMissing (an item the catalog does not know),
// kExitNoAnswer, kExitTimedOut, kExitFailure. A timed-out mail test is cancelled on the
// device by writing 2 into the trigger.
int WaitForOutcome(ProbeContext& context, const ProbeOptions& options, int32_t* outcome);

}  // namespace probewait

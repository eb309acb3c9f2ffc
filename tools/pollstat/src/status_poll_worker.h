// StatusPollWorker: one worker thread of a run. It claims jobs one by one, polls the device
// of each and hands the answers to rosterlib.
#pragma once

#include "run_context.h"

namespace pollstat {

// 0 when it ran out of jobs, -1 when a stop request (or a failed report) ended it.
int StatusPollWorker(WorkerContext* worker);

// Worker threads for n jobs: n below 20, 20 up to 99, n / 5 (at most 50) from 100 on.
int ThreadCountFor(int jobs);

}  // namespace pollstat

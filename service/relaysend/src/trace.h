// Diagnostic traces of relaysend: channel "RLSND" of the debug-trace wrapper, written with
// DbgOutA_TraceWrite at kTraceLevelDetail or kTraceLevelError. Without a trace library
// nothing is written.
#pragma once

#include "debugtrace/qm_dbg_out.h"

namespace relaysend {

inline constexpr char kTraceChannel[] = "RLSND";

}  // namespace relaysend

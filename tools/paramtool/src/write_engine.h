// The write engine: sends the command lines of the parameter file in the catalog's send
// order (send-first items together, then the others one by one, then send-last items
// together) and rewrites the file with each line's result.
#pragma once

#include "engine_context.h"
#include "set_items.h"

namespace paramtool {

// Pauses between requests (tests of the engine shorten them).
struct WriteTiming {
  int waitAfterAcceptMs = 8000;
};

// The write engine's result when the file held command lines and none of them could be sent
// (their codes in the file say why).
inline constexpr int kWriteNothingSent = -16;

// 0 sent (single values may have failed: their codes are in the file), -1 the last mode
// tried got no answer or no mode is left, -99 a bad command line (nothing sent, file
// unchanged) or an unexpected SNMP result, kWriteNothingSent when no line could be sent.
int RunWriteEngine(EngineContext& context, const SendOrder& order,
                   const WriteTiming& timing = WriteTiming());

// Rewrites the file with one line per command line: the request result for a line that was
// sent, else its own mode; without "-pro" every code but 0 as 1.
bool RewriteWithResults(EngineContext& context, const std::vector<SetItem>& items);

}  // namespace paramtool

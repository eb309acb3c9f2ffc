/*
 * Turns the command lines of the parameter file into SNMP requests and writes each line's outcome
 * back into the same file. RunWriteEngine builds the items and tries the access modes of the
 * context in turn; for each, SendInOrder passes the groups to SendItems, which stores the result
 * in the items and adds it to a ModeState. That state decides whether the mode is kept or erased
 * from context.modes, so the caller's list changes. RewriteWithResults reads what SendItems left
 * in the items and therefore runs after the sending.
 */
#include "write_engine.h"

#include <chrono>
#include <thread>

#include "snmp_results.h"

namespace paramtool {
namespace {

// The flags add up over all requests of one access mode and are not reset between them; error or
// unanswered ends the sending in that mode.
struct ModeState {
  bool success = false;
  bool error = false;
  bool unanswered = false;
  bool answered = false;   // the device answered a request, if only to refuse its values
  bool stopped() const { return error || unanswered; }
};

// Sends the items as one request; returns the result written into them.
int SendItems(EngineContext& context, int32_t session, int32_t mode,
              const std::vector<SetItem*>& group, int group_kind, const WriteTiming& timing,
              ModeState* state) {
  std::vector<OidMessEntry> entries;
  bool guarded = false, wait = false, no_answer_ok = false;
  for (const SetItem* item : group) {
    entries.push_back(item->entry);
    guarded = guarded || item->kind == 6;
    wait = wait || item->wait;
    no_answer_ok = no_answer_ok || item->noAnswerAccepted;
  }
  if (guarded) entries.push_back(MakeGuardEntry());
  int result = SendSnmpRequest(*context.snmp, session, entries.data(),
                               static_cast<int>(entries.size()), context.timeoutSeconds, mode);
  // One item that accepts silence covers its whole request: -1 becomes 0 before it is stored, so
  // every line of the group reads as sent and the mode counts as a success.
  if (result == -1 && no_answer_ok) result = 0;
  for (SetItem* item : group) {
    item->sent = true;
    item->result = result;
  }
  if (result == 0 || result == 3) state->success = true;
  if (IsAnswered(result)) state->answered = true;
  const bool pause = result == 0 || (result == 3 && group_kind != kGroupAlone);
  if (pause && wait) std::this_thread::sleep_for(std::chrono::milliseconds(timing.waitAfterAcceptMs));
  if (IsNoAnswer(result)) {
    state->unanswered = true;
  } else if (result < 0) {
    state->error = true;
  }
  return result;
}

ModeState SendInOrder(EngineContext& context, int32_t session, int32_t mode,
                      std::vector<SetItem>& items, const WriteTiming& timing) {
  ModeState state;
  std::vector<SetItem*> first, alone, last;
  for (SetItem& item : items) {
    if (item.group == kGroupFirst) first.push_back(&item);
    if (item.group == kGroupAlone) alone.push_back(&item);
    if (item.group == kGroupLast) last.push_back(&item);
  }
  if (!first.empty()) SendItems(context, session, mode, first, kGroupFirst, timing, &state);
  for (SetItem* item : alone) {
    if (state.stopped()) break;
    const int result = SendItems(context, session, mode, {item}, kGroupAlone, timing, &state);
    // Leaves only this loop: whether the last group is sent depends on stopped() alone. Results 2
    // and 3 do not by themselves keep the next item back.
    if (result > 0 && result != 2 && result != 3) break;
  }
  if (!state.stopped() && !last.empty()) {
    SendItems(context, session, mode, last, kGroupLast, timing, &state);
  }
  return state;
}

}  // namespace

bool RewriteWithResults(EngineContext& context, const std::vector<SetItem>& items) {
  std::string content;
  for (const SetItem& item : items) {
    const int32_t code = item.sent ? item.result : item.line.code;
    content += FormatParameterLine(item.line.itemId, CodeAsWritten(code, context.professional),
                                   item.line.index, item.line.value);
  }
  return context.file->Replace(content);
}

int RunWriteEngine(EngineContext& context, const SendOrder& order, const WriteTiming& timing) {
  std::vector<SetItem> items;
  if (!BuildSetItems(context, context.file->ReadLines(), order, &items)) return -99;
  bool anything_to_send = false;
  for (const SetItem& item : items) anything_to_send |= item.group != kGroupNotSent;
  // Nothing to send is no reason to call the device unreachable, but lines that were given
  // and none of them sent are no success either.
  if (!anything_to_send) {
    if (!RewriteWithResults(context, items)) return -99;
    return items.empty() ? 0 : kWriteNothingSent;
  }
  context.snmp->StartUp();
  FetchCommunityNames(&context.communities);
  bool error = false, last_unanswered = false;
  AccessModes& modes = context.modes;
  size_t at = 0;
  // The index stays 0: each pass either erases the mode in front or leaves the loop, so the loop
  // ends.
  while (at < modes.size()) {
    const int32_t mode = modes[at];
    SnmpSession session(*context.snmp);
    if (!ModeUsable(mode, context.ipv4Reached) ||
        !session.Open(mode, kOperationWrite, context.address, context.communities,
                      context.profile)) {
      modes.erase(modes.begin() + static_cast<long>(at));
      continue;
    }
    // The same items go out again in the next mode, where new results overwrite the earlier ones.
    const ModeState state = SendInOrder(context, session.handle(), mode, items, timing);
    session.Close();
    last_unanswered = state.unanswered;
    // A device that refused every value still answered in this mode: its codes stand in
    // the file, and no other mode is asked (nor is the device taken for silent).
    if (state.success || state.error || (state.answered && !state.unanswered)) {
      error = state.error;
      modes = {mode};
      break;
    }
    modes.erase(modes.begin() + static_cast<long>(at));
  }
  context.snmp->CleanUp();
  const bool rewritten = RewriteWithResults(context, items);
  if (error || !rewritten) return -99;
  // A mode can be kept and the run still end in -1, when one request was accepted and a later one
  // got no answer.
  return last_unanswered || modes.empty() ? -1 : 0;
}

}  // namespace paramtool

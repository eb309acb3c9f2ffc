/*
 * Probes many addresses at once on the calling thread, keeping one small state per slot and moving
 * it on whenever the request pool delivers a completion. The slot number is the request tag, which
 * leads an answer back to its state. A job tries the accesses in order: a community access asks
 * the discovery types one after another and then a missing serial number, while SNMPv3 first
 * probes for an engine and then leaves the blocking probe to a worker thread. Worker results come
 * back through a locked list that Run empties, so the slot states need no lock.
 */
#include "unicast_engine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace discover {
namespace {

using Clock = std::chrono::steady_clock;

// How long one turn waits for an answer when nothing else is due: the cancel request and the
// SNMPv3 workers' results are looked at least this often.
constexpr int kTurnMs = 20;
// Completions handled in one turn before new addresses get their chance.
constexpr int kCompletionsPerTurn = 4096;

}  // namespace

// states_ must not be resized while Run is working: a slot number is worked out from the position
// of its State in the vector.
struct UnicastEngine::State {
  enum class Stage { kType, kEngine, kV3, kSerial };
  bool busy = false;
  size_t job = 0;
  std::string address;
  size_t access = 0;              // position in accesses_
  size_t type = 0;                // position in types_
  std::vector<int> asked;         // positions of the type's objects still asked
  // Kept in the type's own object order, even when fewer objects are asked; asked maps an answer
  // back to its place.
  OidMessEntry answers[kOidsPerType];
  bool answered = false;          // the device answered under the current access
  bool sent = false;              // a request of the current access went out
  // Unlike answered and sent, this is kept from one access to the next and decides the final
  // outcome in AccessEnded.
  bool not_sent = false;          // an access could send nothing
  Stage stage = Stage::kType;
  int serial = 0;                 // which serial-number object is asked
  ProbeResult result;
};

// The synchronous SNMPv3 probes, on up to `threads` threads started as work comes.
class UnicastEngine::V3Workers {
 public:
  V3Workers(const DeviceProber& prober, uint32_t threads, const Cancelled& cancelled)
      : prober_(prober), max_threads_(std::max<uint32_t>(threads, 1)), cancelled_(cancelled) {}
  // Work still queued is dropped, but a probe under way is waited for. stop_ is set under the lock
  // so that a worker about to wait cannot miss it.
  ~V3Workers() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Add(size_t slot, const std::string& address) {
    std::lock_guard<std::mutex> guard(mutex_);
    queue_.emplace_back(slot, address);
    // A thread is started only when none is idle, so a search without SNMPv3 work starts none. The
    // new thread waits for the lock until Add returns and then finds the entry.
    if (idle_ == 0 && threads_.size() < max_threads_) {
      threads_.emplace_back([this] { Work(); });
    } else {
      wake_.notify_one();
    }
  }

  std::vector<std::pair<size_t, ProbeResult>> Take() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::pair<size_t, ProbeResult>> out;
    out.swap(results_);
    return out;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      --idle_;
      if (stop_) return;
      const auto [slot, address] = queue_.front();
      queue_.pop_front();
      // The probe blocks, so it runs unlocked; otherwise Add and Take would stall the whole
      // engine.
      lock.unlock();
      ProbeResult result;
      result.outcome = prober_.ProbeWith(kSnmpAccessV3, address, &result.identity, cancelled_);
      lock.lock();
      results_.emplace_back(slot, std::move(result));
    }
  }

  const DeviceProber& prober_;
  const uint32_t max_threads_;
  const Cancelled& cancelled_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<size_t, std::string>> queue_;
  std::vector<std::pair<size_t, ProbeResult>> results_;
  std::vector<std::thread> threads_;
  uint32_t idle_ = 0;
  bool stop_ = false;
};

UnicastEngine::UnicastEngine(AsyncRequests& pool, const DeviceProber& prober,
                             const std::vector<DiscoveryType>& types, const DiscoverySettings& settings,
                             const std::vector<uint16_t>& accesses, const char* community,
                             EngineLimits limits)
    : pool_(pool), prober_(prober), types_(types), settings_(settings), accesses_(accesses),
      community_(community), limits_(limits) {}

UnicastEngine::~UnicastEngine() = default;

void UnicastEngine::Run(const std::vector<ProbeJob>& jobs, const Cancelled& cancelled, const Done& done) {
  const uint32_t in_flight = std::max<uint32_t>(limits_.in_flight, 1);
  const size_t slots = std::min<size_t>(jobs.size(), in_flight);
  states_.assign(slots, State{});
  free_slots_.clear();
  for (size_t i = slots; i > 0; --i) free_slots_.push_back(i - 1);
  in_flight_ = 0;
  done_ = &done;
  V3Workers workers(prober_, limits_.threads, cancelled);
  workers_ = &workers;

  // A first burst, then one pool's worth of new addresses per wait.
  const double burst = std::max(in_flight / 8.0, 1.0);
  // With 800 in flight and a wait of 2000 ms, burst is 100 and per_ms 0.4, so 300 jobs may have
  // started after 500 ms.
  const double per_ms = double(in_flight) / std::max<uint32_t>(limits_.wait_ms, 1);
  const Clock::time_point start = Clock::now();
  size_t next = 0;
  // Unless cancelled, ends when every job has started and every slot is back, so jobs held by
  // SNMPv3 workers, which do not count as in flight, are waited for too.
  while (next < jobs.size() || free_slots_.size() < slots) {
    if (cancelled()) break;
    const double elapsed_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double allowed = burst + per_ms * elapsed_ms;
    while (next < jobs.size() && !free_slots_.empty() && in_flight_ < in_flight && double(next) < allowed) {
      const size_t slot = free_slots_.back();
      free_slots_.pop_back();
      StartJob(slot, next, jobs[next]);
      ++next;
    }
    for (auto& [slot, result] : workers.Take()) {
      State& s = states_[slot];
      s.result.identity = result.identity;
      AccessEnded(s, result.outcome);
    }
    AsyncCompletion c{};
    OidMessEntry entries[kOidsPerType];
    int wait = kTurnMs;
    if (next < jobs.size() && !free_slots_.empty() && in_flight_ < in_flight) {
      // Sleeps until about the next start is allowed. With next 300, allowed 299.6 and per_ms 0.4
      // this gives int(3.5) + 1 = 4 ms.
      wait = std::clamp(int((double(next) + 1 - allowed) / per_ms) + 1, 1, kTurnMs);
    }
    for (int n = 0; n < kCompletionsPerTurn && pool_.Next(n == 0 ? wait : 0, &c, entries, kOidsPerType); ++n) {
      if (c.tag >= states_.size() || !states_[c.tag].busy) continue;
      // Counted down first, because OnAnswer may send the next request and count up again.
      if (c.final) --in_flight_;
      OnAnswer(states_[c.tag], c, entries);
    }
  }
  workers_ = nullptr;
  done_ = nullptr;
}

void UnicastEngine::StartJob(size_t slot, size_t index, const ProbeJob& job) {
  State& s = states_[slot];
  s = State{};
  s.busy = true;
  s.job = index;
  s.address = job.address;
  // An already identified job skips the accesses and goes straight to the serial number, or ends
  // at once if it has one.
  if (job.identified) {
    s.result.identity = job.identity;
    if (!job.identity.serial.empty()) {
      Finish(s, ProbeOutcome::kIdentified);
      return;
    }
    s.stage = State::Stage::kSerial;
    SendSerial(s);
    return;
  }
  if (accesses_.empty()) {
    Finish(s, ProbeOutcome::kNotSent);
    return;
  }
  StartAccess(s);
}

void UnicastEngine::StartAccess(State& s) {
  s.answered = false;
  s.sent = false;
  if (accesses_[s.access] == kSnmpAccessV3) {
    s.stage = State::Stage::kEngine;
    const size_t slot = size_t(&s - states_.data());
    // A worker gets the address only after the engine probe succeeds, so silent addresses do not
    // tie up a thread.
    if (pool_.ProbeEngine(s.address, slot)) {
      ++in_flight_;
    } else {
      AccessEnded(s, ProbeOutcome::kNotSent);
    }
    return;
  }
  s.stage = State::Stage::kType;
  s.type = 0;
  SendType(s);
}

void UnicastEngine::SendType(State& s) {
  const DiscoveryType& type = types_[s.type];
  for (int i = 0; i < kOidsPerType; ++i) PrepareGet(&s.answers[i], DiscoveryOid(type.ids[i]));
  s.asked = {0, 1, 2, 3};
  OidMessEntry request[kOidsPerType];
  for (size_t k = 0; k < s.asked.size(); ++k) request[k] = s.answers[s.asked[k]];
  Send(s, request, int(s.asked.size()));
}

void UnicastEngine::SendSerial(State& s) {
  OidMessEntry request;
  PrepareGet(&request, DiscoveryOid(s.serial == 0 ? kOidIdMakerSerial : kOidIdPrinterSerial));
  Send(s, &request, 1);
}

void UnicastEngine::Send(State& s, const OidMessEntry* entries, int count) {
  const size_t slot = size_t(&s - states_.data());
  if (pool_.Get(s.address, community_, entries, count, slot)) {
    ++in_flight_;
    return;
  }
  // Refused by the pool (an address it cannot take): as a request that could not be sent.
  AsyncCompletion failed{};
  // This goes past the countdown in Run, and in_flight_ was not raised either, so the count stays
  // right.
  failed.tag = slot;
  failed.result = SNMP_RESULT_SEND_FAILED;
  failed.final = 1;
  OnAnswer(s, failed, nullptr);
}

void UnicastEngine::OnAnswer(State& s, const AsyncCompletion& c, const OidMessEntry* entries) {
  if (!c.final) return;   // unicast requests complete once
  switch (s.stage) {
    case State::Stage::kType:
      OnTypeAnswer(s, NormalizeLoadResult(c.result, false), c, entries);
      return;
    case State::Stage::kSerial:
      OnSerialAnswer(s, NormalizeLoadResult(c.result, false), entries);
      return;
    case State::Stage::kEngine:
      if (c.result == 0) {
        s.stage = State::Stage::kV3;
        workers_->Add(size_t(&s - states_.data()), s.address);
      } else {
        AccessEnded(s, c.result == SNMP_RESULT_NO_ANSWER ? ProbeOutcome::kSilent : ProbeOutcome::kNotSent);
      }
      return;
    case State::Stage::kV3:
      return;   // the worker answers
  }
}

// The same steps as DeviceProber::ProbeWith and Request, one answer at a time.
void UnicastEngine::OnTypeAnswer(State& s, int loaded, const AsyncCompletion& c, const OidMessEntry* entries) {
  const int asked = int(s.asked.size());
  OidMessEntry request[kOidsPerType];
  // Starts as the request itself, so entries a no-such-name answer leaves out keep what was asked.
  // A success must be complete: 3 entries for 4 asked becomes a bad answer.
  for (int k = 0; k < asked; ++k) request[k] = s.answers[s.asked[size_t(k)]];
  if (loaded == 0 || loaded == SNMP_RESULT_NO_SUCH_NAME) {
    for (int i = 0; i < asked; ++i) {
      if (i < c.count && entries != nullptr) {
        request[i] = entries[i];
      } else if (loaded == 0) {
        loaded = SNMP_RESULT_BAD_ANSWER;
        break;
      }
    }
  }
  if (loaded == 0) {
    // With asked {0, 2, 3}, the second entry goes back to place 2.
    for (int k = 0; k < asked; ++k) s.answers[s.asked[size_t(k)]] = request[k];
    s.answered = true;
    const DiscoveryType& type = types_[s.type];
    if (std::optional<DeviceIdentity> found = IdentifyAnswer(settings_, type, s.answers)) {
      s.result.identity = *found;
      s.result.identity.address = s.address;
      s.result.identity.access = kSnmpAccessCommunity;
      if (!s.result.identity.serial.empty()) {
        Finish(s, ProbeOutcome::kIdentified);
        return;
      }
      s.stage = State::Stage::kSerial;
      s.serial = 0;
      SendSerial(s);
      return;
    }
    NextType(s);
    return;
  }
  if (loaded == SNMP_RESULT_NO_SUCH_NAME) {
    const std::vector<int> lacking = LackingPositions(request, asked, false, c.errorIndex);
    // The same type is asked again with the positions left in s.asked; if NarrowRequest refuses,
    // the next type follows.
    if (NarrowRequest(types_[s.type], lacking, &s.asked)) {
      for (size_t k = 0; k < s.asked.size(); ++k) request[k] = s.answers[s.asked[k]];
      Send(s, request, int(s.asked.size()));
      return;
    }
  }
  // An address that has answered nothing under this access is not asked for the remaining types,
  // which would each cost another wait.
  if (loaded == SNMP_RESULT_NO_ANSWER && !s.answered) {
    AccessEnded(s, ProbeOutcome::kSilent);
    return;
  }
  s.answered = s.answered || IsDeviceAnswer(loaded);
  s.sent = s.sent || IsDeviceAnswer(loaded) || loaded == SNMP_RESULT_NO_ANSWER;
  NextType(s);
}

void UnicastEngine::NextType(State& s) {
  if (++s.type < types_.size()) {
    SendType(s);
    return;
  }
  // A device that answered but fits no type ends the job here; the remaining accesses are not
  // tried.
  if (s.answered) {
    Finish(s, ProbeOutcome::kNotRecognised);
  } else {
    AccessEnded(s, s.sent ? ProbeOutcome::kSilent : ProbeOutcome::kNotSent);
  }
}

void UnicastEngine::OnSerialAnswer(State& s, int loaded, const OidMessEntry* entries) {
  if (loaded == 0 && entries != nullptr) s.result.identity.serial = SerialText(entries[0]);
  // At most two objects are asked: serial goes 0, 1, 2. A device without either is still reported
  // as identified, with an empty serial.
  if (s.result.identity.serial.empty() && ++s.serial < 2) {
    SendSerial(s);
    return;
  }
  Finish(s, ProbeOutcome::kIdentified);
}

void UnicastEngine::AccessEnded(State& s, ProbeOutcome outcome) {
  if (outcome != ProbeOutcome::kSilent && outcome != ProbeOutcome::kNotSent) {
    Finish(s, outcome);
    return;
  }
  s.not_sent = s.not_sent || outcome == ProbeOutcome::kNotSent;
  if (++s.access < accesses_.size()) {
    StartAccess(s);
    return;
  }
  // One access that could not send outweighs silence under the others.
  Finish(s, s.not_sent ? ProbeOutcome::kNotSent : ProbeOutcome::kSilent);
}

// Frees the slot before the call, yet s stays intact during it, as slots are refilled only from
// Run's loop on this thread. After Finish the caller must leave the state alone.
void UnicastEngine::Finish(State& s, ProbeOutcome outcome) {
  s.result.outcome = outcome;
  s.busy = false;
  free_slots_.push_back(size_t(&s - states_.data()));
  (*done_)(s.job, s.result);
}

}  // namespace discover

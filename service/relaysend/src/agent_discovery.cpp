/*
 * Runs the device discovery over the agents' TCP control ports and puts the reported devices into
 * the device list. The first phase asks the enabled agents one after another and gathers those
 * that accept in a vector. After a pause, worker threads draw agents from that vector through a
 * shared queue; a worker fetches all reports of its agent first and then adds them under a named
 * lock. The list must be open before the workers start and may be closed only after they are
 * joined.
 */
#include "agent_discovery.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "agent_connection.h"
#include "check_dat_file.h"
#include "common/locks.h"
#include "device_report.h"
#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "trace.h"

namespace relaysend {
namespace {

// Both the default and the upper limit: the environment variable can make the pause shorter, not
// longer.
constexpr int kDefaultPauseMs = 15000;
constexpr char kDefinitionFile[] = "Agentoid.dat";
constexpr char kVersionKey[] = "<Version>";
constexpr long kDefaultVersion = 1;
// The request definition is a small text of the installation.
constexpr size_t kMaxDefinitionBytes = 1 << 20;
// The definition goes out in pieces of this size; the last piece may be shorter.
constexpr size_t kDefinitionPiece = 1024;
// An agent reports the printers of one PC: more reports than this are not taken.
constexpr uint32_t kMaxReportsPerAgent = 1000;
constexpr auto kLockPause = std::chrono::milliseconds(100);

// The first byte of an agent's answer to the discovery request. Any other value counts as a
// refusal.
enum DiscoveryAnswer : uint8_t { kReady = 0, kSendDefinition = 1 };

struct RequestDefinition {
  uint8_t version = 1;
  std::string bytes;
  bool readable = false;
};

// Reads the version and the whole file once, so that one copy serves all agents. A file that
// cannot be opened or is larger than 1 MiB leaves readable false; its version is still sent, and
// only an agent that asks for the definition is then dropped.
RequestDefinition ReadRequestDefinition() {
  RequestDefinition d;
  const std::string path = plat::ProgramFolder() + kDefinitionFile;
  const long version = ReadLineAfterKey(path, kVersionKey, kDefaultVersion);
  // The version travels as one byte, so a value outside 0 to 255 falls back to 1: 7 stays 7, while
  // 300 becomes 1 and is not cut to 44.
  d.version = uint8_t(version >= 0 && version <= 255 ? version : kDefaultVersion);
  // Binary mode keeps line ends as they are, so the announced size matches the bytes sent.
  std::ifstream in(path, std::ios::binary);
  if (in) {
    d.bytes.assign(std::istreambuf_iterator<char>(in), {});
    d.readable = d.bytes.size() <= kMaxDefinitionBytes;
  }
  return d;
}

// Sends the size as four big-endian bytes, then the file. With 2500 bytes the loop sends 1024,
// 1024 and 452; an empty file sends the size 0 and no piece.
bool SendDefinition(plat::TcpClient* connection, const RequestDefinition& d) {
  if (!d.readable) return false;
  const Bytes size = DefinitionSizeMessage(uint32_t(d.bytes.size()));
  if (!connection->SendAll(size.data(), size.size())) return false;
  for (size_t at = 0; at < d.bytes.size(); at += kDefinitionPiece) {
    const size_t piece = std::min(kDefinitionPiece, d.bytes.size() - at);
    if (!connection->SendAll(d.bytes.data() + at, piece)) return false;
  }
  return true;
}

// Asks one agent to search and tells whether it accepted. An agent that wants the definition gets
// it over the same connection and counts as accepted once everything is sent; no second answer is
// awaited.
bool AskToSearch(const std::string& agent, uint16_t port, const RequestDefinition& d) {
  plat::TcpClient connection;
  if (!ConnectToAgent(&connection, agent, port)) return false;
  const Bytes request = DiscoveryRequestMessage(d.version);
  if (!connection.SendAll(request.data(), request.size())) return false;
  uint8_t answer[kAnswerSize];
  // One byte is enough, as only the first byte of the answer decides. A result below 1 leaves no
  // byte to look at.
  if (connection.ReceiveSome(answer, sizeof answer, kAgentAnswerWaitMs) < 1) return false;
  if (answer[0] == kReady) return true;
  return answer[0] == kSendDefinition && SendDefinition(&connection, d);
}

// An existence lock created owned, tried again every 100 ms while it exists.
class OwnedLock {
 public:
  explicit OwnedLock(const char* name) {
    while (true) {
      bool existed = false;
      handle_ = plat::CreateNamedMutex(name, true, &existed);
      // The process-local mutex is taken only by the attempt that really created the name, so a
      // waiting thread does not hold it while it sleeps.
      if (handle_ != nullptr && !existed) beside_ = LockBesideNamedLock(name);
      if (handle_ == nullptr || !existed) return;
      // The handle must be closed before the next attempt: a named mutex exists as long as a
      // handle to it is open, so keeping this one would make the name look taken forever.
      plat::CloseMutex(handle_);
      handle_ = nullptr;
      std::this_thread::sleep_for(kLockPause);
    }
  }
  ~OwnedLock() {
    // Released in reverse order of taking: first the local mutex, then the name itself.
    if (beside_.owns_lock()) beside_.unlock();
    if (handle_ != nullptr) plat::CloseMutex(handle_);
  }
  OwnedLock(const OwnedLock&) = delete;
  OwnedLock& operator=(const OwnedLock&) = delete;
  // False when no mutex could be created at all; the constructor then returns without trying
  // again.
  bool held() const { return handle_ != nullptr; }

 private:
  plat::MutexHandle* handle_ = nullptr;
  std::unique_lock<std::mutex> beside_;
};

// The accepting agents and which of them a worker has taken; the worker lock guards the
// marks (an existence lock tried every 100 ms, with a 100 ms pause after each attempt).
class AgentQueue {
 public:
  // Keeps a reference to the agents, not a copy, so the vector must outlive the queue and stay
  // unchanged while workers run.
  AgentQueue(const std::vector<std::string>& agents, const char* lock_name)
      : agents_(agents), taken_(agents.size(), false), lock_name_(lock_name) {}

  // The next agent not taken yet; false when none is left.
  bool TakeNext(std::string* agent) {
    while (true) {
      bool existed = false;
      plat::MutexHandle* lock = plat::CreateNamedMutex(lock_name_, false, &existed);
      if (lock != nullptr && !existed) {
        bool found = false;
        {
          // Finding and marking must happen as one step, or two workers could take the same agent.
          // The marks of a vector<bool> also share bytes, so even writes to different entries need
          // this lock.
          const std::unique_lock<std::mutex> beside = LockBesideNamedLock(lock_name_);
          const auto next = std::find(taken_.begin(), taken_.end(), false);
          found = next != taken_.end();
          if (found) {
            *next = true;
            *agent = agents_[size_t(next - taken_.begin())];
          }
        }
        // Closed before the pause, so that another worker can take its agent in the meantime.
        plat::CloseMutex(lock);
        std::this_thread::sleep_for(kLockPause);
        return found;
      }
      if (lock != nullptr) plat::CloseMutex(lock);
      // Without a mutex the marks cannot be guarded, so this reads as an empty queue and the
      // worker ends.
      if (lock == nullptr) return false;
      std::this_thread::sleep_for(kLockPause);
    }
  }

 private:
  const std::vector<std::string>& agents_;
  std::vector<bool> taken_;
  const char* lock_name_;
};

// The state the workers share: references to the stores and the mode, and the port. The workers
// change none of these members; what they take from the queue and add to the list goes through
// named locks.
class Collection {
 public:
  Collection(const SettingsStore& store, const DeviceListStore& list, const DiscoveryMode& mode,
             uint16_t port)
      : store_(store), list_(list), mode_(mode), port_(port) {}

  void Worker(AgentQueue* queue) {
    std::string agent;
    while (queue->TakeNext(&agent)) CollectFrom(agent);
  }

 private:
  // Fetches the results of one agent. A failure ends the work on this agent alone; the worker goes
  // on with the next one.
  void CollectFrom(const std::string& agent) {
    plat::TcpClient connection;
    if (!ConnectToAgent(&connection, agent, port_)) {
      DbgOutA_TraceWrite(kTraceLevelError, "agent %s cannot be reached for its results",
                         agent.c_str());
      return;
    }
    const Bytes request = ResultRequestMessage();
    if (!connection.SendAll(request.data(), request.size())) return;
    // The answer starts with one byte that is 0 when there is nothing to fetch, otherwise followed
    // by a big-endian count: 01 00 00 00 03 announces three reports.
    uint8_t head[5];
    // Takes what has arrived instead of insisting on five bytes, because an agent without results
    // may send just the single 0.
    const long got = connection.ReceiveSome(head, sizeof head, kAgentAnswerWaitMs);
    if (got < 1) {
      DbgOutA_TraceWrite(kTraceLevelError, "agent %s did not answer the result request",
                         agent.c_str());
      return;
    }
    if (head[0] == 0) return;
    // TCP may deliver the head in parts. With 2 bytes received, the remaining 3 are read to
    // position 2.
    if (got < long(sizeof head) &&
        !connection.ReceiveExact(head + got, sizeof head - size_t(got), kReportPauseMs)) {
      DbgOutA_TraceWrite(kTraceLevelError, "agent %s: its result answer is cut short",
                         agent.c_str());
      return;
    }
    uint32_t count = ReadBigEndian32(head + 1);
    if (count > kMaxReportsPerAgent) {
      DbgOutA_TraceWrite(kTraceLevelError, "agent %s announces %u reports; %u are taken",
                         agent.c_str(), count, kMaxReportsPerAgent);
      count = kMaxReportsPerAgent;
    }
    // All reports are received before AddDevices takes its lock, so a slow agent does not hold up
    // the adding of the others.
    AddDevices(agent, ReceiveDeviceReports(&connection, count, agent));
  }

  // Reads the reports one by one and acknowledges each with a zero byte before the next is read. A
  // failed report ends the loop but keeps the earlier ones: if the second of three fails, the
  // first is still returned.
  std::vector<AgentDeviceAnswer> ReceiveDeviceReports(plat::TcpClient* connection, uint32_t count,
                                                      const std::string& agent) {
    std::vector<AgentDeviceAnswer> answers;
    const uint8_t acknowledgement = 0x00;
    for (uint32_t i = 0; i < count; ++i) {
      AgentDeviceAnswer answer;
      std::string reason;
      const ReportRead read = ReadDeviceReport(connection, &answer, &reason);
      if (read == ReportRead::kFailed) {
        DbgOutA_TraceWrite(kTraceLevelError, "agent %s: report %u of %u failed: %s", agent.c_str(),
                           i + 1, count, reason.c_str());
        break;
      }
      // A skipped report is not kept, yet it is acknowledged below like a good one, and the loop
      // goes on with the next.
      if (read == ReportRead::kSkipped) {
        DbgOutA_TraceWrite(kTraceLevelError, "agent %s: report %u of %u skipped: %s", agent.c_str(),
                           i + 1, count, reason.c_str());
      } else {
        // A report that was read may still carry a reason; it is logged and the device is kept.
        if (!reason.empty()) {
          DbgOutA_TraceWrite(kTraceLevelError, "agent %s: report %u of %u: %s", agent.c_str(),
                             i + 1, count, reason.c_str());
        }
        answers.push_back(answer);
      }
      if (!connection->SendAll(&acknowledgement, 1)) break;
    }
    return answers;
  }

  // Adds one agent's devices to the open list. The agent's own address goes along as a number, or
  // as 0 when the text is no IPv4 address.
  void AddDevices(const std::string& agent, const std::vector<AgentDeviceAnswer>& answers) {
    uint32_t reference = 0;
    AgentAddressToNumber(agent, &reference);
    int added = 0;
    {
      OwnedLock lock(mode_.agent_add_lock);
      for (const AgentDeviceAnswer& answer : answers) {
        unsigned char kind = 0;
        // A negative result leaves the device out; otherwise the kind written here is stored with
        // the record.
        if (store_.exports().Get_MakerFlag(answer.answer_kind, 3, answer.bindings, &kind) < 0)
          continue;
        const int32_t result = list_.exports().Add_DeviceRecord(kind, answer.mac(), answer.address,
                                                                nullptr, int32_t(reference), 0);
        DbgOutA_TraceWrite(kTraceLevelDetail, "agent %s: device %s kind %u %s", agent.c_str(),
                           answer.address, kind,
                           result == 0  ? "added"
                           : result > 0 ? "refreshed"
                                        : "not added");
        // Only new records count: the results 0, 1 and -1 for three devices give an added count of
        // 1.
        if (result == 0) ++added;
      }
    }
    // Called after the block above has released the add lock.
    AddFoundDevices(mode_, added);
  }

  const SettingsStore& store_;
  const DeviceListStore& list_;
  const DiscoveryMode& mode_;
  uint16_t port_;
};

int32_t OwnerNumber() { return int32_t(plat::CurrentProcessId()); }

}  // namespace

int DiscoveryPauseMs() {
  const char* text = std::getenv("PELORIN_AGENT_PAUSE_MS");
  // An unset and an empty variable both mean the default.
  if (text == nullptr || text[0] == '\0') return kDefaultPauseMs;
  const int value = std::atoi(text);
  // 3000 gives a pause of 3000 ms; -5 and 20000 are out of range and give 15000.
  return value >= 0 && value < kDefaultPauseMs ? value : kDefaultPauseMs;
}

int WorkerCount(int agents) {
  // One thread per agent; the max turns a negative count into 0.
  if (agents < 20) return std::max(agents, 0);
  if (agents < 100) return 20;
  // 100 agents give 20 workers, 150 give 30, and from 250 on it stays at 50.
  return std::min(agents / 5, 50);
}

bool SendDiscoveryRequests(const SettingsStore& store, const DiscoveryMode& mode, uint16_t port,
                           std::vector<std::string>* accepting) {
  const RequestDefinition definition = ReadRequestDefinition();
  for (const std::string& agent : store.AgentAddresses(false)) {
    // Checked before each agent, so a cancel takes effect once the exchange with the current agent
    // is over.
    if (IsDiscoveryCancelled(mode)) return false;
    const bool accepted = AskToSearch(agent, port, definition);
    DbgOutA_TraceWrite(kTraceLevelDetail, "agent %s %s the discovery request", agent.c_str(),
                       accepted ? "accepted" : "did not accept");
    if (accepted) accepting->push_back(agent);
  }
  return true;
}

void CollectAgentDevices(const SettingsStore& store, const DiscoveryMode& mode, uint16_t port,
                         const std::vector<std::string>& accepting) {
  // Declared before the lock so that it is destroyed after it: the library stays loaded until the
  // lock is released.
  DeviceListStore list;
  if (!list.bound()) {
    DbgOutA_TraceWrite(kTraceLevelError, "rosterlib or one of its exports is missing");
    return;
  }
  // Held for the whole second phase, from before the list is opened until after it is closed.
  OwnedLock adding(mode.add_lock);
  if (!adding.held()) return;
  uint8_t opened = 0;
  // Needs both a result that is not negative and a set opened flag; in the other cases the list is
  // not closed here either.
  if (list.exports().Open_ListFile(OwnerNumber(), &opened) < 0 || opened == 0) {
    DbgOutA_TraceWrite(kTraceLevelError, "the device list cannot be opened");
    return;
  }
  Collection collection(store, list, mode, port);
  AgentQueue queue(accepting, mode.worker_lock);
  std::vector<std::thread> workers;
  const int count = WorkerCount(int(accepting.size()));
  DbgOutA_TraceWrite(kTraceLevelDetail, "%zu accepting agents, %d workers", accepting.size(),
                     count);
  for (int i = 0; i < count; ++i) workers.emplace_back([&] { collection.Worker(&queue); });
  // The threads use collection and queue by reference and add to the open list, so all must have
  // ended before the list is closed and these locals go away.
  for (std::thread& w : workers) w.join();
  list.exports().Close_ListFile(1, OwnerNumber());
}

int RunAgentDiscovery(const SettingsStore& store, const DiscoveryMode& mode) {
  uint16_t port = 0;
  // Without a port no agent can be asked; this ends with 0, as -1 is kept for a cancelled
  // discovery.
  if (!store.AgentPort(&port)) return 0;
  std::vector<std::string> accepting;
  if (!SendDiscoveryRequests(store, mode, port, &accepting)) {
    DbgOutA_TraceWrite(kTraceLevelDetail, "the discovery was cancelled");
    return -1;
  }
  // Gives the agents time to search before their results are requested.
  std::this_thread::sleep_for(std::chrono::milliseconds(DiscoveryPauseMs()));
  CollectAgentDevices(store, mode, port, accepting);
  return 0;
}

}  // namespace relaysend

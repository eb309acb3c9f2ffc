#include "agent_dispatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "platform/replace_file.h"
#include "report_conversion.h"
#include "report_libraries.h"
#include "tally_merge.h"
#include "udp_socket.h"

namespace tally {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of a refresh reply before its identity data (as many as "AAREFRESH:" has).
constexpr size_t kRefreshHead = 10;
constexpr size_t kTracedReply = 4095;
// The receive buffer asked for a collection: room for the longest report while the worker
// writes a trace line between two datagrams (the system doubles what is asked for its own
// bookkeeping, about what a datagram costs it besides its bytes). A report that outruns it
// anyway is refused, never kept in part.
constexpr int kCollectionReceiveBuffer = 2 * int(kMaxReportBytes);

std::string WorkerFileName(int worker) {
  char name[64];
  std::snprintf(name, sizeof name, kWorkerFileFormat, worker);
  return name;
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : int(left.count());
}

// The prepared messages of one dispatch; read-only while the workers run.
struct PreparedCommand {
  AgentCommandKind kind;
  std::string datagram;      // the message to every served agent
  std::string old_datagram;  // SetAll to an agent of version 1.0
};

// What one worker does with one agent: the exchange over its own socket.
class AgentExchange {
 public:
  AgentExchange(ServerContext* ctx, const PreparedCommand& command, int worker, int position)
      : ctx_(ctx), command_(command), worker_(worker), position_(position) {}

  // Updates the copy's status (and, for a refresh, its identity). False when the console
  // asked for a stop before the send.
  bool Run(AgentEntry* copy, std::string* report);

 private:
  bool ReceiveFromAgent(UdpSocket* socket, const std::string& address, int port,
                        Clock::time_point deadline, std::string* data, AgentEntry* copy,
                        bool* arrived);
  void TakeIdentity(const std::string& reply, AgentEntry* copy);
  void CollectReport(UdpSocket* socket, const std::string& address, int port, std::string first,
                     AgentEntry* copy, std::string* report);

  // True when the collected report came whole: nothing of it was dropped for want of room,
  // and it holds as many printers as it names. Else the refusal is traced.
  bool ReportCameWhole(const UdpSocket& socket, const std::string& report);

  ServerContext* ctx_;
  const PreparedCommand& command_;
  int worker_;
  int position_;
  int receive_buffer_ = -1;
};

bool AgentExchange::Run(AgentEntry* copy, std::string* report) {
  ServerTrace& trace = ctx_->trace;
  UdpSocket socket;
  if (!socket.ok()) {
    copy->status = kNoAnswer;
    trace.Write("Thread(%d) Create Socket Error(%s)", worker_, copy->address.c_str());
    return true;
  }
  std::string target = copy->address;
  std::string resolved;
  if ((ctx_->settings.name_resolution || copy->address.empty()) && !copy->pc_name.empty() &&
      ctx_->names->Resolve(copy->pc_name, &resolved)) {
    target = resolved;
    copy->address = CleanAgentText(resolved, kAddressWidth);
  }
  const int port = ReadAgentPort(&ctx_->ini);
  const bool old_agent = command_.kind == AgentCommandKind::kSetAll && copy->version == kOldAgentVersion;
  if (old_agent) {
    trace.Write("Find Old Client (%s)\n", target.c_str());
    trace.Write("Set SC Data\n");
    trace.Write("Set SC Data End (%s)\n", target.c_str());
  } else if (CarriesPayload(command_.kind)) {
    trace.Write("Set Param Data End (%s)\n", target.c_str());
  }
  const std::string& datagram = old_agent ? command_.old_datagram : command_.datagram;
  trace.Write("Thread(%d)  AAlist(%d) Send Command (%s)", worker_, position_,
              old_agent ? AgentMessageText(AgentCommandKind::kSetSchedule) : AgentMessageText(command_.kind));

  if (ctx_->progress_mode) {
    bool cancel = false;
    ctx_->progress.CountStep(&cancel);
    if (cancel) return false;
  }
  const int timeout_ms = ctx_->settings.connection_timeout * 1000;
  if (command_.kind == AgentCommandKind::kCollectLogs) {
    receive_buffer_ = socket.SetReceiveBuffer(kCollectionReceiveBuffer);
    if (receive_buffer_ < kCollectionReceiveBuffer)
      trace.Write("Thread(%d)  AAlist(%d) receive buffer %d bytes of %d asked (net.core.rmem_max): a "
                  "report that outruns it is refused",
                  worker_, position_, receive_buffer_, kCollectionReceiveBuffer);
  }
  if (!IsIPv4Text(target)) {
    copy->status = kNoAnswer;
    trace.Write("Thread(%d)  AAlist(%d) no address to send to (%s)", worker_, position_, target.c_str());
    return true;
  }
  if (!socket.WaitWritable(timeout_ms)) {
    copy->status = kNoAnswer;
    trace.Write("Thread(%d)  AAlist(%d) sendto select() timeout", worker_, position_);
    return true;
  }
  if (!socket.SendTo(target, port, datagram)) {
    copy->status = kNoAnswer;
    trace.Write("Thread(%d)  AAlist(%d) sendto failed", worker_, position_);
    return true;
  }
  std::string reply;
  bool arrived = false;
  if (!ReceiveFromAgent(&socket, target, port, Clock::now() + std::chrono::milliseconds(timeout_ms),
                        &reply, copy, &arrived) ||
      !arrived)
    return true;
  if (reply.empty()) {
    copy->status = kReplyError;
    return true;
  }
  switch (command_.kind) {
    case AgentCommandKind::kCollectLogs:
      CollectReport(&socket, target, port, std::move(reply), copy, report);
      break;
    case AgentCommandKind::kRefresh:
    case AgentCommandKind::kTestSilent:
      TakeIdentity(reply, copy);
      break;
    default:
      trace.WriteData("Thread(" + std::to_string(worker_) + ") AAlist(" + std::to_string(position_) +
                          ") Receive Ok:",
                      reply, kTracedReply);
      copy->status = kAnswered;
      break;
  }
  return true;
}

// Waits for a datagram from the agent's address and the port the message went to; any other
// sender is traced and the wait goes on. *arrived is false after a time-out or an error (the
// copy's status then says which); the result is false only for a refused datagram.
bool AgentExchange::ReceiveFromAgent(UdpSocket* socket, const std::string& address, int port,
                                     Clock::time_point deadline, std::string* data, AgentEntry* copy,
                                     bool* arrived) {
  ServerTrace& trace = ctx_->trace;
  *arrived = false;
  while (true) {
    std::string source;
    int source_port = 0, error = 0;
    bool cut = false;
    const auto result = socket->ReceiveFrom(RemainingMs(deadline), kMaxDatagram, data, &source,
                                            &source_port, &cut, &error);
    if (result == UdpSocket::Receive::kTimeout) {
      if (RemainingMs(deadline) > 0) continue;
      copy->status = kNoAnswer;
      trace.Write("Thread(%d)  AAlist(%d) recvfrom select() timeout", worker_, position_);
      return true;
    }
    if (result == UdpSocket::Receive::kError) {
      copy->status = kReplyError;
      trace.Write("Thread(%d) AAlist(%d) recvfrom socket error = %d", worker_, position_, error);
      return true;
    }
    if (source != address || source_port != port) {
      trace.Write("Thread(%d) AAlist(%d) datagram from %s:%d ignored (not the agent %s:%d)", worker_,
                  position_, source.c_str(), source_port, address.c_str(), port);
      continue;
    }
    if (cut) {
      copy->status = kReplyError;
      trace.Write("Thread(%d) AAlist(%d) reply of more than %zu bytes refused", worker_, position_,
                  kMaxDatagram);
      return false;
    }
    *arrived = true;
    return true;
  }
}

void AgentExchange::TakeIdentity(const std::string& reply, AgentEntry* copy) {
  AgentIdentity identity;
  if (reply.size() < kRefreshHead ||
      !ReadIdentity(std::string_view(reply).substr(kRefreshHead), &identity)) {
    copy->status = kReplyError;
    ctx_->trace.Write("Thread(%d) AAlist(%d) refresh reply refused: a length points beyond its %zu bytes",
                      worker_, position_, reply.size());
    return;
  }
  *copy = AnsweredEntry(identity, copy->enabled);
}

// The reports of one worker are stored back to back and read apart at each "<Client PC>"
// line, so a report whose last line has no end would swallow the next agent's first line.
// The line end added is the report's own (CR LF when its first line ends so).
void EndWithLineEnd(std::string* report) {
  if (report->empty() || report->back() == '\n') return;
  const size_t first_end = report->find('\n');
  const bool crlf = first_end != std::string::npos && first_end > 0 && (*report)[first_end - 1] == '\r';
  *report += report->back() == '\r' ? "\n" : crlf ? "\r\n" : "\n";
}

// The first datagram and every further one that arrives within the connection time-out after
// the one before. The report is kept only when it came whole and within the limit.
void AgentExchange::CollectReport(UdpSocket* socket, const std::string& address, int port,
                                  std::string first, AgentEntry* copy, std::string* report) {
  std::string collected = std::move(first);
  const int timeout_ms = ctx_->settings.connection_timeout * 1000;
  while (true) {
    std::string more;
    bool arrived = false;
    if (!ReceiveFromAgent(socket, address, port, Clock::now() + std::chrono::milliseconds(timeout_ms),
                          &more, copy, &arrived))
      return;  // a refused datagram refuses the whole report
    if (!arrived) break;
    ctx_->trace.Write("Thread(%d) AAlist(%d) further datagram of %zu bytes", worker_, position_, more.size());
    if (collected.size() + more.size() > kMaxReportBytes) {
      copy->status = kReplyError;
      ctx_->trace.Write("Thread(%d) AAlist(%d) report of more than %zu bytes refused", worker_,
                        position_, kMaxReportBytes);
      return;
    }
    collected += more;
  }
  if (!ReportCameWhole(*socket, collected)) {
    copy->status = kReplyError;
    return;
  }
  EndWithLineEnd(&collected);
  *report += collected;
  copy->status = kAnswered;
}

bool AgentExchange::ReportCameWhole(const UdpSocket& socket, const std::string& report) {
  if (socket.Dropped() > 0) {
    ctx_->trace.Write("Thread(%d) AAlist(%d) report refused: %u of its datagrams were lost (receive "
                      "buffer %d bytes, %zu bytes arrived)",
                      worker_, position_, unsigned(socket.Dropped()), receive_buffer_, report.size());
    return false;
  }
  const ReportPrinters printers = CountReportPrinters(report);
  if (printers.named > printers.held) {
    ctx_->trace.Write("Thread(%d) AAlist(%d) report refused: it names %ld printers and %ld arrived",
                      worker_, position_, printers.named, printers.held);
    return false;
  }
  return true;
}

class Dispatcher {
 public:
  Dispatcher(ServerContext* ctx, const PreparedCommand& command) : ctx_(ctx), command_(command) {}
  int Run(int workers);

 private:
  void Worker(int number, std::atomic<bool>* failed);
  bool ServeAll(int number, FILE* report);
  int AssembleCollection(int workers);

  ServerContext* ctx_;
  const PreparedCommand& command_;
};

int Dispatcher::Run(int workers) {
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<std::atomic<bool>>> failed;
  for (int i = 0; i < workers; ++i) failed.push_back(std::make_unique<std::atomic<bool>>(false));
  for (int i = 0; i < workers; ++i) threads.emplace_back([this, i, &failed] { Worker(i, failed[size_t(i)].get()); });
  for (std::thread& t : threads) t.join();
  const bool any_failed =
      std::any_of(failed.begin(), failed.end(), [](const auto& f) { return f->load(); });
  if (any_failed) {
    ctx_->trace.Write("Thread cancel");
    if (command_.kind == AgentCommandKind::kCollectLogs)
      for (int i = 0; i < workers; ++i) ctx_->paths.Remove(WorkerFileName(i));
    return -1;
  }
  return command_.kind == AgentCommandKind::kCollectLogs ? AssembleCollection(workers) : 0;
}

void Dispatcher::Worker(int number, std::atomic<bool>* failed) {
  FILE* report = nullptr;
  if (command_.kind == AgentCommandKind::kCollectLogs) {
    report = ctx_->paths.Open(WorkerFileName(number), "wb");
    if (report == nullptr) {
      ctx_->trace.Write("%s", ctx_->paths.Path(WorkerFileName(number)).c_str());
      ctx_->trace.Write("Tmp file open failed");
      failed->store(true);
      return;
    }
  }
  if (!ServeAll(number, report)) failed->store(true);
  if (report != nullptr && std::fclose(report) != 0) failed->store(true);
}

bool Dispatcher::ServeAll(int number, FILE* report) {
  AgentList& list = ctx_->agents;
  size_t position = 0;
  while (true) {
    AgentEntry copy;
    {
      AgentListLock lock;
      if (!lock.held()) {
        ctx_->trace.Write("RequestClient mutex timeout error(1)");
        return false;
      }
      while (position < list.size() && list[position].claim != kClaimToDo) ++position;
      if (position >= list.size()) break;
      list[position].claim = number;
      copy = list[position];
    }
    const std::string skip = SkipReason(command_.kind, copy, number);
    if (!skip.empty()) {
      ctx_->trace.Write("%s", skip.c_str());
      ++position;
      continue;
    }
    std::string collected;
    if (!AgentExchange(ctx_, command_, number, int(position)).Run(&copy, &collected)) return false;
    if (report != nullptr && !collected.empty() &&
        std::fwrite(collected.data(), 1, collected.size(), report) != collected.size()) {
      copy.status = kReplyError;
      ctx_->trace.Write("Thread(%d) report could not be written", number);
    }
    {
      AgentListLock lock;
      if (!lock.held()) {
        ctx_->trace.Write("RequestClient mutex timeout error(2)");
        return false;
      }
      list[position] = copy;
    }
    ++position;
  }
  if (ctx_->progress_mode) {
    bool cancel = false;
    ctx_->progress.CountStep(&cancel);
    if (cancel) return false;
  }
  return true;
}

int Dispatcher::AssembleCollection(int workers) {
  ServerTrace& trace = ctx_->trace;
  plat::ReplacingFileWriter out(plat::NativePath(ctx_->paths.Path(kCollectionName)),
                                ctx_->paths.WriteAccess());
  if (!out.ok()) {
    trace.Write("Tmp file open failed");
    for (int i = 0; i < workers; ++i) ctx_->paths.Remove(WorkerFileName(i));
    return -1;
  }
  std::vector<FILE*> files(size_t(workers), nullptr);
  for (int i = 0; i < workers; ++i) files[size_t(i)] = ctx_->paths.Open(WorkerFileName(i), "rb");
  trace.Write("read temp files");
  ReportLibraries libraries;
  for (size_t position = 0; position < ctx_->agents.size(); ++position) {
    const AgentEntry& entry = ctx_->agents[position];
    if (entry.status != kAnswered || entry.claim < 0 || entry.claim >= workers) continue;
    FILE* file = files[size_t(entry.claim)];
    if (file == nullptr) continue;
    std::string converted;
    ConvertAgentReport(file, &converted, &trace, &libraries);
    // The merge takes the agent's columns from the agent that sent the report.
    out.Write(ReportAgentLine(position));
    out.Write(converted);
  }
  trace.Write("remove temp files");
  for (int i = 0; i < workers; ++i) {
    if (files[size_t(i)] != nullptr) std::fclose(files[size_t(i)]);
    ctx_->paths.Remove(WorkerFileName(i));
  }
  if (!out.Commit()) {
    trace.Write("Tmp file open failed");
    return -1;
  }
  return 0;
}

bool PrepareCommand(ServerContext* ctx, const AgentCommand& command, PreparedCommand* prepared) {
  prepared->kind = command.kind;
  const std::string payload = CarriesPayload(command.kind) ? command.payload : std::string();
  if (!BuildAgentDatagram(AgentMessageText(command.kind), ctx->host_name, payload, &prepared->datagram))
    return false;
  if (command.kind == AgentCommandKind::kSetAll &&
      !BuildAgentDatagram(AgentMessageText(AgentCommandKind::kSetSchedule), ctx->host_name,
                          command.sc_data, &prepared->old_datagram))
    return false;
  return true;
}

}  // namespace

int DispatchAgentCommand(ServerContext* ctx, const AgentCommand& command, bool reset) {
  PreparedCommand prepared;
  if (!PrepareCommand(ctx, command, &prepared)) {
    ctx->trace.Write("%s refused: the message would exceed %zu bytes", AgentMessageText(command.kind),
                     kMaxDatagram);
    return -1;
  }
  AgentList& list = ctx->agents;
  if (list.empty()) {
    if (command.kind == AgentCommandKind::kCollectLogs) {
      ctx->paths.Remove(ctx->paths.MergedLogName());
      ctx->paths.Remove(kPreviousLogName);
      ctx->paths.Remove(kNewLogName);
    }
    return 0;
  }
  if (reset)
    for (AgentEntry& entry : list) entry.claim = kClaimToDo;
  const int workers = int(std::min<size_t>(list.size(), size_t(std::max(1, ctx->settings.thread_limit))));
  return Dispatcher(ctx, prepared).Run(workers);
}

bool SendAgentCommand(ServerContext* ctx, const AgentCommand& command) {
  return DispatchAgentCommand(ctx, command, true) == 0;
}

}  // namespace tally

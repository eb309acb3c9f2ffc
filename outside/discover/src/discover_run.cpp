/*
 * Runs one discovery from command line to exit code. RunDiscover's helper parses the arguments,
 * refuses to start beside a status check or another discovery, and hands over to a Run object,
 * which prepares progress, settings, SNMP, the request pool and the device list in that order.
 * Search then works through either the addresses of a request or the stored methods, using the
 * prober, pool, adder and progress that Run set up. The list is committed before the agent send
 * program starts, since both need the add lock. Failures travel back as exit codes, and
 * RunDiscover turns them into one error line.
 */
#include "discover_run.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "address_text.h"
#include "async_requests.h"
#include "common/locks.h"
#include "common/program_start.h"
#include "common/number_text.h"
#include "common/user_folder.h"
#include "device_adder.h"
#include "device_prober.h"
#include "discovery_settings.h"
#include "exit_codes.h"
#include "kernel_names.h"
#include "node_name.h"
#include "options.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "progress.h"
#include "request_entries.h"
#include "result_files.h"
#include "search.h"
#include "snmp_binding/snmp_manager_binding.h"
#include "trace.h"

namespace discover {
namespace {

constexpr char kAgentSendProgram[] = "relaysend.exe";

// opsbridge's run monitor creates the running lock for a moment to test it; a start that
// meets it waits that moment out.
constexpr int kRunningLockTries = 100;
// With 100 tries this gives the lock about one second to come free before the start is refused.
constexpr auto kRunningLockPause = std::chrono::milliseconds(10);

// pollstat's single-instance lock, tried once.
bool StatusCheckRunning(const KernelNames& names) {
  LockHandle handle = nullptr;
  bool existed = false;
  // The lock is tested by creating it: existed tells whether someone else had it already. The
  // handle is released at once in both cases, and a lock that cannot be created counts as no
  // status check.
  if (Create_GlobalMutex(&handle, names.status_check_lock, &existed) != 0) return false;
  Release_GlobalMutex(&handle);
  return existed;
}

// The running lock, or the exit code why there is none: another discovery holds it, or it
// cannot be made at all (a runtime folder that is not the installation's own, for instance).
int TakeRunningLock(LockHandle* handle) {
  // kExitFinished here means that the lock was taken and *handle holds it until the caller
  // releases it. A creation error ends the attempts at once, since only an existing lock is worth
  // waiting for.
  for (int i = 0; i < kRunningLockTries; ++i) {
    bool existed = false;
    if (Create_GlobalMutex(handle, kDiscoveryRunLock, &existed) != 0) return kExitRunningLockFailed;
    if (!existed) return kExitFinished;
    std::this_thread::sleep_for(kRunningLockPause);
  }
  return kExitAlreadyRunning;
}

std::string UserFolderPath(const std::string& name) {
  const std::string native = plat::NativePath(name);
  // The test comes after the conversion to native form; an absolute path is used as it stands, and
  // other names are resolved against the user folder.
  if (!native.empty() && native[0] == '/') return native;
  char path[1024] = {};
  Get_UserFolder().ResolvePath(native.c_str(), path, sizeof path);
  return path;
}

// A file the program opens by its name from the program folder, its working folder.
std::string ProgramFolderPath(const std::string& name) {
  std::string native = plat::NativePath(name);
  if (!native.empty() && native[0] == '/') return native;
  while (native.rfind("./", 0) == 0) native.erase(0, 2);
  return plat::ProgramFolder() + native;
}

// What a request run searches, and which entry each address serves.
struct RequestPlan {
  RequestList list;
  // addresses[i] is the text of numbers[i], and Search's outcomes are matched to numbers by the
  // same index, so neither list may be reordered or filtered alone.
  std::vector<std::string> addresses;
  std::vector<uint32_t> numbers;
  std::vector<uint32_t> node_addresses;   // per entry; 0 when not a node name or unresolved
  // Set when the request file could not be read. The run still searches what -S or -M named, and
  // returns its own exit code at the end.
  bool unreadable = false;
};

// Collects the request file, the single address and the node name into one list, then expands it
// to the addresses to probe. False is returned only for an unusable address or node name on the
// command line; other problems become entries in list.errors, and the search goes on with the
// rest.
bool BuildRequestPlan(const Options& o, RequestPlan* plan) {
  if (!o.request_file.empty()) {
    std::string reason;
    const std::string path = UserFolderPath(o.request_file);
    if (!ReadRequestFile(path, &plan->list, &reason)) {
      plan->unreadable = true;
      plan->list.errors.push_back({0, o.request_file, "the request file cannot be read: " + reason});
    }
  }
  if (!o.address.empty()) {
    uint32_t address = 0;
    if (!ParseAddressText(o.address, &address)) return false;
    AddRequestLine(o.address, 0, &plan->list);
  }
  if (!o.node_name.empty()) {
    uint32_t address = 0;
    // An IPv4 address is accepted in place of a node name.
    if (!IsValidNodeName(o.node_name) && !ParseAddressText(o.node_name, &address)) return false;
    AddRequestLine(o.node_name, 0, &plan->list);
  }
  plan->numbers = ExpandAddresses(plan->list);
  // Holds the addresses already planned, so that a node name resolving to one of them, or two
  // names resolving to the same one, adds no second probe.
  std::unordered_set<uint32_t> seen(plan->numbers.begin(), plan->numbers.end());
  plan->node_addresses.assign(plan->list.entries.size(), 0);
  for (size_t i = 0; i < plan->list.entries.size(); ++i) {
    const RequestEntry& e = plan->list.entries[i];
    if (e.kind != RequestEntry::Kind::kNodeName) continue;
    uint32_t address = 0;
    if (!ResolveNodeName(e.text, &address)) {
      plan->list.errors.push_back({e.line, e.text, "the node name cannot be resolved"});
      continue;
    }
    // Stored even when the address is already planned, because the entry's outcome is looked up
    // through it later.
    plan->node_addresses[i] = address;
    if (seen.insert(address).second) plan->numbers.push_back(address);
  }
  for (uint32_t a : plan->numbers) plan->addresses.push_back(FormatAddress(a));
  return true;
}

// The rank of what a probe found: a device identified counts most, an answering device that
// was not recognised next, then a request that could not be sent, then silence.
int Rank(ProbeOutcome outcome) {
  switch (outcome) {
    case ProbeOutcome::kIdentified: return 3;
    case ProbeOutcome::kNotRecognised: return 2;
    case ProbeOutcome::kNotSent: return 1;
    default: return 0;
  }
}

// What the probes of one request entry's addresses found, the best outcome of them.
ProbeOutcome EntryOutcome(const RequestEntry& e, uint32_t node_address,
                          const std::unordered_map<uint32_t, ProbeOutcome>& outcomes) {
  const bool node = e.kind == RequestEntry::Kind::kNodeName;
  const uint64_t first = node ? node_address : e.first;
  const uint64_t last = node ? node_address : e.last;
  // Starts at the lowest rank, so an address without a recorded outcome changes nothing. For a
  // range whose three addresses were silent, not recognised and not sent, the result is not
  // recognised.
  ProbeOutcome best = ProbeOutcome::kSilent;
  for (uint64_t a = first; a <= last && best != ProbeOutcome::kIdentified; ++a) {
    const auto found = outcomes.find(uint32_t(a));
    if (found != outcomes.end() && Rank(found->second) > Rank(best)) best = found->second;
  }
  return best;
}

const char* EntryErrorText(ProbeOutcome outcome, bool range) {
  switch (outcome) {
    case ProbeOutcome::kNotRecognised:
      return range ? "devices answered in the range, but none was recognised as a device to add"
                   : "a device answered, but was not recognised as a device to add";
    case ProbeOutcome::kNotSent:
      return range ? "no request could be sent in the range" : "no request could be sent";
    // Covers silence. Identified entries do not reach this function, since the caller skips them.
    default:
      return range ? "no device answered in the range" : "no device answered";
  }
}

// Entries at which no device could be added are errors of the request as well; the error
// says what happened there.
void AddUnansweredEntries(const RequestPlan& plan, const std::vector<ProbeOutcome>& probed,
                          RequestList* list) {
  std::unordered_map<uint32_t, ProbeOutcome> outcomes;
  // Indexed by address, because entries may overlap: an address that was probed once can count for
  // a range and for a node name alike.
  for (size_t i = 0; i < probed.size(); ++i) outcomes[plan.numbers[i]] = probed[i];
  for (size_t i = 0; i < plan.list.entries.size(); ++i) {
    const RequestEntry& e = plan.list.entries[i];
    if (e.kind == RequestEntry::Kind::kNodeName && plan.node_addresses[i] == 0) {
      continue;   // already reported as unresolved
    }
    const ProbeOutcome outcome = EntryOutcome(e, plan.node_addresses[i], outcomes);
    if (outcome == ProbeOutcome::kIdentified) continue;
    list->errors.push_back(
        {e.line, e.text, EntryErrorText(outcome, e.kind == RequestEntry::Kind::kRange)});
  }
}

// Loads the SNMP binding and starts what the enabled protocols need. The two flags record which
// start-ups took place, so the destructor undoes just those, also after a Start that failed
// halfway.
class SnmpSetUp {
 public:
  ~SnmpSetUp() {
    if (started_) binding.WinsockClose();
    if (v3_started_) binding.WinSNMPCleanupMG();
  }
  bool Start(std::string* reason) {
    if (binding.Load() != 0) {
      *reason = "the SNMP manager binding cannot be loaded (snmpbroker, opsbridge or prefstore)";
      return false;
    }
    if (binding.ReadProtocol() != 0) {
      *reason = "the SNMP protocol settings cannot be read";
      return false;
    }
    if (binding.V3Enabled() && binding.ReadCurrentProfile() != 0) {
      TraceError("the current SNMPv3 profile cannot be read; SNMPv3 is not tried");
      // An unreadable profile does not end the run; SNMPv3 is switched off and community access
      // keeps its setting. This must happen before the prober is built, because its constructor
      // takes the list of accesses from the binding.
      binding.SetProtocolMode(binding.CommunityEnabled(), false);
    }
    binding.WinsockStart();
    started_ = true;
    // A non-zero result means started, unlike Load and ReadProtocol, where 0 is success.
    if (binding.V3Enabled()) v3_started_ = binding.WinSNMPStartupMG() != 0;
    return true;
  }
  SnmpManagerBinding binding;

 private:
  bool started_ = false;
  bool v3_started_ = false;
};

// Holds everything one search needs and takes it through the steps in Execute. The order of the
// members matters: names_ must precede progress_, which is constructed from it, and destruction
// runs backwards, so the adder ends and the pool closes before SNMP is shut down.
class Run {
 public:
  explicit Run(const Options& o) : o_(o), names_(NamesFor(o.product)), progress_(o.map, names_) {}
  int Execute();

 private:
  int SearchRequest(Search& search, RequestPlan& plan);
  int SearchStored(Search& search);
  void SearchThroughAgents();
  int Finish(int code);

  const Options& o_;
  const KernelNames& names_;
  Progress progress_;
  DiscoverySettings settings_;
  SnmpSetUp snmp_;
  AsyncRequests pool_;
  DeviceAdder adder_;
  uint32_t wait_seconds_ = kDefaultWaitSeconds;
  // The stored search's methods done and in all; the agent broadcast runs last.
  int methods_done_ = 0;
  int methods_total_ = 0;
  bool agent_broadcast_ = false;
};

// Each preparation step has its own exit code and returns at once on failure; what was already set
// up is undone by the members' destructors. The device list comes last, so the add lock is not
// held while settings are read or node names are resolved.
int Run::Execute() {
  const bool request = o_.IsRequestRun();
  // Done before anything can fail, so that a run ending early does not leave an earlier run's
  // report behind.
  RemoveErrorReport();
  if (!progress_.Start()) {
    TraceError("the progress %s cannot be created", o_.map ? "block" : "file");
    return kExitProgressBlockFailed;
  }
  std::string reason;
  if (!settings_.Bind(&reason)) {
    TraceError("%s", reason.c_str());
    return kExitSettingsStoreMissing;
  }
  if (!snmp_.Start(&reason)) {
    TraceError("%s", reason.c_str());
    return kExitSnmpManagerMissing;
  }
  const std::vector<DiscoveryType> types = settings_.Types();
  wait_seconds_ = ReadWaitSeconds();
  EngineLimits limits;
  limits.threads = ReadThreadCount();
  limits.in_flight = ReadRequestsInFlight();
  // Open converts the same stored value by the same function, so the engine and the pool agree on
  // the wait: a stored 3 is 3000 ms for both.
  limits.wait_ms = WaitMilliseconds(wait_seconds_);
  TraceInfo("%zu discovery types, wait %u, %u threads, %u requests in flight, SNMP mode %d",
            types.size(), wait_seconds_, limits.threads, limits.in_flight,
            snmp_.binding.ProtocolMode());
  if (!pool_.Open(limits.in_flight, wait_seconds_, &reason)) {
    TraceError("%s", reason.c_str());
    return kExitSnmpManagerMissing;
  }

  RequestPlan plan;
  if (request && !BuildRequestPlan(o_, &plan)) {
    TraceError("-S or -M does not name a valid address or node name");
    return kExitBadCommandLine;
  }
  // This may block for as long as another program holds the add lock. A cancel request ends the
  // wait, and the run then returns the same code as for a list that cannot be opened.
  if (!adder_.Begin(names_.add_lock, [&] { return progress_.Cancelled(); }, &reason)) {
    TraceError("%s", reason.c_str());
    return kExitDeviceListUnavailable;
  }
  uint32_t reference = 0;
  Get_LocalIPv4(&reference);
  // The prober keeps references to types, settings_ and the binding, so these must outlive it;
  // types is a local of this function for that reason as much as any.
  DeviceProber prober(snmp_.binding, types, settings_, wait_seconds_);
  Search search(prober, pool_, adder_, progress_, reference, limits);
  const int code = request ? SearchRequest(search, plan) : SearchStored(search);
  adder_.End();
  // The agent send program adds its devices under the same add lock, so it runs once this
  // run has committed the list and given the lock back.
  if (!request) SearchThroughAgents();
  if (progress_.Cancelled()) TraceInfo("the search was stopped by a cancel request");
  return Finish(code);
}

// Searches the planned addresses as a single method and reports the entries that brought no
// device. Of the exit codes, an unreadable request file goes before a device not found, because
// the run then did not see all that was asked.
int Run::SearchRequest(Search& search, RequestPlan& plan) {
  progress_.SetMethods(0, 1);
  std::vector<ProbeOutcome> outcomes;
  search.Unicast(plan.addresses, &outcomes);
  progress_.SetMethods(1, 1);
  RequestList& list = plan.list;
  // Skipped after a cancel: addresses that were never reached would otherwise be reported as
  // unanswered.
  if (!progress_.Cancelled()) AddUnansweredEntries(plan, outcomes, &list);
  for (const EntryError& e : list.errors) TraceError("request entry %s", FormatEntryError(e).c_str());
  if (!WriteErrorReport(list.errors)) TraceError("%s cannot be written", kErrorReportFile);
  if (plan.unreadable) return kExitRequestFileUnreadable;
  if (o_.IsSingleDevice() && search.Identified() == 0) return kExitDeviceNotFound;
  return kExitFinished;
}

// The stored method is a set of bits, and each one that is set counts as a step of the progress.
// With all three set, progress goes from 0 of 3 to 2 of 3 here, and the agent broadcast brings it
// to 3 of 3 later.
int Run::SearchStored(Search& search) {
  const int32_t method = settings_.Method();
  const bool broadcast = (method & kMethodIpBroadcast) != 0;
  const bool unicast = (method & kMethodIpUnicast) != 0;
  agent_broadcast_ = (method & kMethodAgentBroadcast) != 0;
  const int total = int(broadcast) + int(unicast) + int(agent_broadcast_);
  int done = 0;
  TraceInfo("discovery method %d", method);
  progress_.SetMethods(0, total);
  // A cancel request is checked before each method, so a stopped run starts no further one and its
  // step stays uncounted.
  if (broadcast && !progress_.Cancelled()) {
    bool all_networks = false;
    const std::vector<std::string> addresses = settings_.BroadcastAddresses(&all_networks);
    if (all_networks) {
      TraceInfo("the all-networks broadcast (255.255.255.255) is not sent; only the listed "
                "broadcast addresses are asked");
    }
    search.Broadcast(addresses);
    progress_.SetMethods(++done, total);
  }
  int code = kExitFinished;
  if (unicast && !progress_.Cancelled()) {
    RequestList list;
    std::vector<std::string> addresses;
    // Lines that cannot be searched land in list.errors, while the usable addresses are still
    // returned and searched below.
    for (uint32_t a : settings_.UnicastAddresses(&list)) addresses.push_back(FormatAddress(a));
    // A stored line that cannot be searched is never passed over in silence: the caller
    // learns it from the exit code, the administrator from the report.
    if (!list.errors.empty()) {
      for (const EntryError& e : list.errors) TraceError("unicast list %s", FormatEntryError(e).c_str());
      if (!WriteErrorReport(list.errors)) TraceError("%s cannot be written", kErrorReportFile);
      // Only recorded here; the search continues, and the code is returned at its end.
      code = kExitStoredLinesNotSearched;
    }
    // Unlike in a request run, the outcomes are not turned into errors: a stored address without a
    // device is no failure.
    std::vector<ProbeOutcome> outcomes;
    search.Unicast(addresses, &outcomes);
    progress_.SetMethods(++done, total);
  }
  methods_done_ = done;
  methods_total_ = total;
  return code;
}

// The agent broadcast: the agent send program asks the agents of the client PCs and adds the
// devices they report ("dp3" with the product's names, "d" with the web edition's).
void Run::SearchThroughAgents() {
  // agent_broadcast_ is set by SearchStored, so this must run after it.
  if (!agent_broadcast_ || progress_.Cancelled()) return;
  const char* mode = o_.product ? "dp3" : "d";
  plat::ProcessHandle sender;
  if (plat::StartProcess({kAgentSendProgram, mode}, &sender, true) != 0) {
    TraceError("the agent send program cannot be started");
  } else {
    // The sender's own exit code is only traced. Neither it nor a failed start changes the result
    // of this run, and the step is counted as done either way.
    int code = 0;
    plat::WaitProcess(&sender, -1, &code);
    TraceInfo("agent broadcast: relaysend %s ended with %d", mode, code);
  }
  progress_.SetMethods(++methods_done_, methods_total_);
}

// Writes the added-devices file if one was asked for, and closes the progress last, after the file
// and the trace line. Execute calls it once the adder has ended, so the list of added devices no
// longer grows.
int Run::Finish(int code) {
  if (!o_.added_file.empty()) {
    const std::string path = plat::NativePath(o_.added_file);
    if (!WriteAddedDevicesFile(path, adder_.Added())) {
      TraceError("the added-devices file %s cannot be written", path.c_str());
      // An earlier problem keeps its code; the file's failure shows only when the search itself
      // went well.
      if (code == kExitFinished) code = kExitAddedFileFailed;
    }
  }
  TraceInfo("%zu devices written to the list, %d of them new; exit code %d", adder_.Added().size(),
            progress_.NewDevices(), code);
  progress_.Finish();
  return code;
}

}  // namespace

namespace {

// What failed, in the one line a failed run writes on standard error (the trace holds more).
std::string FailureText(int code, const Options& o) {
  switch (code) {
    case kExitStatusCheckRunning:
      return "a status check is running; nothing was searched";
    case kExitBadCommandLine:
      // Only the first problem fits the single line; the trace lists them all.
      return "unusable command line: " + (o.errors.empty() ? std::string("see --help") : o.errors.front());
    case kExitSettingsStoreMissing:
      return "prefstore or one of its discovery exports is missing";
    case kExitSnmpManagerMissing:
      return "the SNMP manager binding cannot be loaded (snmpbroker, opsbridge, prefstore's SNMP "
             "settings)";
    case kExitDeviceListUnavailable:
      return "rosterlib is missing or the device list cannot be opened";
    case kExitProgressBlockFailed:
      return "the progress block or the progress file cannot be created";
    case kExitAlreadyRunning:
      return "another discovery is running";
    case kExitRunningLockFailed:
      return std::string("the lock ") + kDiscoveryRunLock + " cannot be made; nothing was searched";
    case kExitAddedFileFailed:
      return "the added-devices file " + ProgramFolderPath(o.added_file) + " cannot be written";
    case kExitRequestFileUnreadable:
      return "the request file " + UserFolderPath(o.request_file) +
             " cannot be read (ADDERROR.TXT says why)";
    case kExitDeviceNotFound:
      // The address is named when both were given, otherwise the node name.
      return "no device was identified at " + (o.address.empty() ? o.node_name : o.address);
    case kExitStoredLinesNotSearched:
      return "lines of the stored unicast list could not be searched (ADDERROR.TXT says which)";
    default:
      return "the search failed (code " + std::to_string(code) + ")";
  }
}

// The run itself; RunDiscover adds the failure line.
int ExecuteCommandLine(const std::vector<std::string>& args) {
  const Options o = ParseOptions(args);
  // Answered before the trace is opened or a lock is touched, so asking for the version works
  // while another discovery runs.
  if (o.version) {
    std::printf("%s", kVersionText);
    return kExitFinished;
  }
  TraceOpen();
  std::string line;
  for (const std::string& a : args) line += " " + a;
  TraceInfo("discover%s", line.c_str());
  // Unknown arguments are reported but do not stop the run, unlike the errors checked next.
  for (const std::string& a : o.ignored) {
    TraceInfo("argument \"%s\" ignored", a.c_str());
    common::TellUnknownOption("discover", a);
  }
  if (!o.errors.empty()) {
    for (const std::string& e : o.errors) TraceError("command line: %s", e.c_str());
    TraceClose();
    return kExitBadCommandLine;
  }
  const KernelNames& names = NamesFor(o.product);
  // Tested before the running lock is taken, so a refusal here leaves nothing to release.
  if (StatusCheckRunning(names)) {
    TraceError("a status check is running; no search");
    TraceClose();
    return kExitStatusCheckRunning;
  }
  LockHandle running = nullptr;
  if (const int refused = TakeRunningLock(&running); refused != kExitFinished) {
    TraceError(refused == kExitAlreadyRunning ? "another discovery is running"
                                              : "the running lock cannot be made");
    TraceClose();
    return refused;
  }
  int code;
  {
    // The inner scope makes Run's destructor finish before the running lock is released: the
    // device list, pool and SNMP are closed by the time another discovery can start, and the trace
    // is still open meanwhile.
    Run run(o);
    code = run.Execute();
  }
  Release_GlobalMutex(&running);
  TraceClose();
  return code;
}

}  // namespace

// Adds the failure line in one place, whichever step ended the run. The arguments are parsed again
// because the options used by the run are local to ExecuteCommandLine, and the text needs the
// names given there.
int RunDiscover(const std::vector<std::string>& args) {
  const int code = ExecuteCommandLine(args);
  if (code != kExitFinished) {
    common::TellFailure("discover", FailureText(code, ParseOptions(args)));
  }
  return code;
}

}  // namespace discover

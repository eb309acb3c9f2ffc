#include "status_poll_worker.h"

#include <cstring>
#include <string>

#include "device_list_file.h"
#include "device_readers.h"
#include "poll_libraries.h"
#include "progress_report.h"

namespace pollstat {
namespace {

constexpr uint8_t kStateUnknown = 0xFF;
constexpr int kAccessCommunity = 1;
constexpr int kAccessV3 = 3;
constexpr int32_t kModeV3Only = 1;
constexpr int kFileReportStep = 2;   // without "-map" every second device of a worker

// Which device a job means and where its answers go.
struct JobIdentity {
  bool skip = false;                 // "-i" address not in the list: nothing to do
  bool has_record = false;
  DeviceRecord record{};             // the working record
  int32_t position = -1;             // list position (list runs)
  std::string serial, mac_text, ip_text, ipx_text;
  uint8_t state = kStateUnknown;
};

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void FromRecord(const DeviceRecord& r, JobIdentity* id, bool take_serial, bool take_ipx) {
  if (take_serial) id->serial = FieldText(r.serialNumber, sizeof(r.serialNumber));
  id->ip_text = FieldText(r.ipAddress, sizeof(r.ipAddress));
  if (take_ipx) id->ipx_text = FieldText(r.ipxAddress, sizeof(r.ipxAddress));
}

// A record of the list buffer as it stands; updates of other workers may write any record.
DeviceRecord ListRecord(RunContext& run, int32_t position) {
  std::lock_guard<std::mutex> guard(run.update_lock);
  return run.list_buffer[position];
}

JobIdentity IdentifyJob(RunContext& run, int job) {
  JobIdentity id;
  switch (run.kind) {
    case RunKind::kPrivate:
      id.has_record = true;
      id.record = run.private_record;
      FromRecord(id.record, &id, true, true);
      id.mac_text = MacToText(id.record.macAddress);
      break;
    case RunKind::kSingleDevice:
      id.mac_text = run.options.mac_text;
      id.ip_text = run.options.ip_text;
      id.ipx_text = run.options.ipx_text;
      if (run.options.single_ip) {
        uint8_t found = 0;
        uint16_t access = 0;
        int32_t result = run.libraries->roster.Get_DeviceAddressFromIpAddressMem(
            id.ip_text.c_str(), nullptr, nullptr, nullptr, nullptr, &found, &access, nullptr,
            nullptr, &id.record);
        id.has_record = result >= 0 && found != 0;
        id.skip = !id.has_record;
      }
      break;
    case RunKind::kAddedDevices:
    case RunKind::kListedDevices: {
      const JobTarget& target = run.targets[job];
      id.has_record = true;
      id.position = target.position;
      id.record = ListRecord(run, target.position);
      id.mac_text = target.mac_text;
      id.ip_text = target.ip_text;
      if (run.kind == RunKind::kListedDevices) {
        id.serial = FieldText(id.record.serialNumber, sizeof(id.record.serialNumber));
        id.state = id.record.deviceKind;
      }
      break;
    }
    case RunKind::kWholeList:
      id.has_record = true;
      id.position = job;
      id.record = ListRecord(run, job);
      FromRecord(id.record, &id, true, true);
      id.mac_text = MacToText(id.record.macAddress);
      id.state = id.record.deviceKind;
      break;
  }
  return id;
}

// What one job reads and how its answers are stored: the run's level, or in a light list run
// the full list for a device that never answered a check. Its first check then fills what
// the full check fills (model name, device kind, the maker's status text) wherever the
// record came from (a search, an add), so the scheduler's search and light checks list a
// device as the console's search and full check do.
struct JobRequest {
  PollSet* set;
  const PollSet* requests;
  int update_mode;
};

JobRequest RequestFor(WorkerContext* worker, const JobIdentity& id) {
  RunContext& run = *worker->run;
  if (run.first_check_set == nullptr || !run.IsListRun() || HasAnsweredPoll(id.record))
    return {&worker->set, run.master_set, run.update_mode};
  if (worker->first_check_set.count() == 0) worker->first_check_set = *run.first_check_set;
  return {&worker->first_check_set, run.first_check_set, UpdateModeOf(PollLevel::kFull)};
}

// Tries the access kinds rosterlib chooses for the device; the connect version is the one
// that answered (1), or 3 once an SNMPv3 reading could be set up.
bool ReadOverIpv4(WorkerContext* worker, const JobRequest& job, JobIdentity& id,
                  int32_t* connect_version) {
  RunContext& run = *worker->run;
  PollSet& set = *job.set;
  int32_t access[2] = {0, 0};
  uint8_t flag1 = run.protocol_v1v2c, flag2 = run.protocol_v3;
  const DeviceRecord* record = id.has_record ? &id.record : nullptr;
  DeviceRecord empty{};
  if (record == nullptr) record = &empty;
  if (run.libraries->roster.Get_ConnectVersionMem(record, &access[0], &access[1], run.v3_profile,
                                                  &flag1, &flag2, 1) < 0) {
    set.statuses[0] = kNoAnswer;
    return false;
  }
  bool answered = false;
  for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
    if (access[attempt] == kAccessCommunity) {
      answered = ReadItemsOneByOne(worker, &set, *job.requests, id.ip_text.c_str()) >= 0;
      if (answered) *connect_version = kAccessCommunity;
    } else if (access[attempt] == kAccessV3) {
      if (ReadItemsInBlocksV3(worker, &set, *job.requests, id.ip_text.c_str()) >= 0) {
        *connect_version = kAccessV3;
        answered = set.statuses[0] != kNoAnswer;
      } else {
        set.statuses[0] = kNoAnswer;
      }
    } else {
      break;
    }
  }
  if (!answered) set.statuses[0] = kNoAnswer;
  return answered;
}

void AddToRemovalList(RunContext& run, int32_t position) {
  std::lock_guard<std::mutex> guard(run.job_lock);
  run.removal_list.push_back(position);
}

int32_t UpdateRecord(WorkerContext* worker, const JobRequest& job, JobIdentity& id,
                     bool values_present, int32_t connect_version) {
  RunContext& run = *worker->run;
  auto mac = MacFromText(id.mac_text);
  auto update = run.libraries->roster.Update_RecordEx;
  SnmpValueSet* values = job.set->ValueSet();
  const int debug = run.debug ? 1 : 0;
  const int32_t present = values_present ? 1 : 0;
  switch (run.kind) {
    case RunKind::kPrivate: {
      std::lock_guard<std::mutex> guard(run.update_lock);
      int32_t result = update(id.state, present, id.serial.c_str(), mac.data(), id.ip_text.c_str(),
                              id.ipx_text.c_str(), values, connect_version, &id.record, nullptr,
                              nullptr, 4, debug);
      run.private_record = id.record;
      return result;
    }
    case RunKind::kSingleDevice: {
      std::lock_guard<std::mutex> guard(run.update_lock);
      return update(id.state, present, id.serial.c_str(), mac.data(), id.ip_text.c_str(),
                    id.ipx_text.c_str(), values, connect_version, nullptr, nullptr, nullptr, 4,
                    debug);
    }
    default: {
      // The store looks the device up by its MAC over the whole buffer (and may write any
      // record of it), so list-run updates exclude each other as well.
      std::lock_guard<std::mutex> guard(run.update_lock);
      return update(id.state, present, id.serial.c_str(), mac.data(), id.ip_text.c_str(),
                    id.ipx_text.c_str(), values, connect_version, &id.record, run.list_buffer,
                    &run.list_count, job.update_mode, debug);
    }
  }
}

// Counts an accepted update and reports it; false when the run is to stop.
bool CountAndReport(WorkerContext* worker) {
  RunContext& run = *worker->run;
  int32_t done;
  {
    std::lock_guard<std::mutex> guard(run.job_lock);
    done = ++run.done;
  }
  if (!run.options.map && ++worker->reports_since_last < kFileReportStep) return true;
  worker->reports_since_last = 0;
  return run.progress->Report(false, done, run.job_count);
}

// Polls one job (Part of the worker's loop); false when the run is to stop.
bool PollJob(WorkerContext* worker, int job) {
  RunContext& run = *worker->run;
  JobIdentity id = IdentifyJob(run, job);
  if (id.skip) return true;
  const JobRequest request = RequestFor(worker, id);
  PollSet& set = *request.set;

  set.ResetAnswers();
  int32_t connect_version = 0;
  bool answered = false;
  if (!id.ip_text.empty()) {
    answered = ReadOverIpv4(worker, request, id, &connect_version);
    // Only a record that never answered a check goes: a printer that answered before stays
    // listed (as not answering) when it is switched off, with or without a model name.
    if (!answered && run.IsListRun() && id.record.modelName[0] == '\0' &&
        !HasAnsweredPoll(id.record))
      AddToRemovalList(run, id.position);
  }
  if (!id.ipx_text.empty() && !answered && run.protocol_mode != kModeV3Only) {
    set.statuses[0] = kNoAnswer;
    answered = ReadItemsOverIpx(worker, &set, *request.requests, id.ipx_text.c_str());
  }
  if (!answered && !run.IsListRun()) worker->ok = false;

  bool values_present = false;
  for (int i = 0; i < set.count(); ++i) {
    if (answered && set.statuses[i] == 0 && set.InList(i)) {
      set.TakeAnswer(i);
      values_present = true;
    } else {
      set.ClearValue(i);
    }
  }
  if (!answered) set.statuses[0] = kNoAnswer;
  if (!values_present && id.mac_text.empty()) return true;
  if (UpdateRecord(worker, request, id, values_present, connect_version) != 0) return true;
  return CountAndReport(worker);
}

// Claims the next unclaimed job from the cursor on; -1 when none is left.
int ClaimJob(RunContext& run, int* cursor) {
  std::lock_guard<std::mutex> guard(run.job_lock);
  while (*cursor < run.job_count && run.claimed[*cursor] != 0) ++*cursor;
  if (*cursor >= run.job_count) return -1;
  run.claimed[*cursor] = 1;
  return *cursor;
}

}  // namespace

int ThreadCountFor(int jobs) {
  if (jobs < 20) return jobs;
  if (jobs < 100) return 20;
  int threads = jobs / 5;
  return threads > 50 ? 50 : threads;
}

int StatusPollWorker(WorkerContext* worker) {
  RunContext& run = *worker->run;
  int cursor = 0;
  for (;;) {
    // Asked before every device: a worker with few devices may never reach a report.
    if (run.stop_requested.load() || run.progress->StopRequested()) {
      run.stop_requested.store(true);
      worker->ok = false;
      return -1;
    }
    int job = ClaimJob(run, &cursor);
    if (job < 0) return 0;
    if (!PollJob(worker, job)) {
      run.stop_requested.store(true);
      worker->ok = false;
      return -1;
    }
    ++cursor;
  }
}

}  // namespace pollstat

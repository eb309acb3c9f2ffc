// What the workers of one run share, and what each worker owns.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "options.h"
#include "poll_set.h"

class SnmpManagerBinding;

namespace pollstat {

class PollLibraries;
class ProgressReporter;

inline constexpr size_t kCommunitySize = 260;

// One line of a DeviceListFile matched to its record of the list.
struct JobTarget {
  int32_t position = 0;
  std::string ip_text;
  std::string mac_text;
};

struct RunContext {
  // Set up before the workers start; read-only while they run.
  PollstatOptions options;
  RunKind kind = RunKind::kWholeList;
  PollLibraries* libraries = nullptr;
  SnmpManagerBinding* binding = nullptr;
  ProgressReporter* progress = nullptr;
  int update_mode = 2;
  bool debug = false;
  int wait_seconds = 1;                         // SNMP wait of the retries, 1..60
  char write_community[kCommunitySize + 1] = {};
  char read_community[kCommunitySize + 1] = {};
  uint8_t protocol_v1v2c = 0;
  uint8_t protocol_v3 = 0;
  int32_t protocol_mode = 3;
  uint8_t v3_profile[120] = {};                 // SNMPv3 part of the current profile
  const PollSet* master_set = nullptr;          // the request OIDs every worker copies
  // Light runs: the full list, with which a device that never answered a check is read
  // (its first check fills what a full check fills); none in other runs.
  const PollSet* first_check_set = nullptr;
  int32_t job_count = 0;
  std::vector<JobTarget> targets;               // listed and added runs
  DeviceRecord* list_buffer = nullptr;          // list runs
  int32_t list_count = 0;                       // records in the list buffer
  DeviceRecord private_record{};                // private runs

  // Shared while the workers run.
  std::mutex job_lock;                          // claims, done count, removal list
  std::mutex update_lock;                       // every Update_RecordEx call
  std::vector<uint8_t> claimed;                 // one flag per job
  int32_t done = 0;
  std::vector<int32_t> removal_list;            // list positions to drop after the run
  std::atomic<bool> stop_requested{false};

  bool IsListRun() const {
    return kind == RunKind::kWholeList || kind == RunKind::kListedDevices ||
           kind == RunKind::kAddedDevices;
  }
};

// PollWorkerContext: one per worker thread.
struct WorkerContext {
  RunContext* run = nullptr;
  PollSet set;
  PollSet first_check_set;                      // copied when the worker first needs it
  int thread_index = 0;
  bool ok = true;
  int reports_since_last = 0;                   // accepted updates not yet reported (file)
};

}  // namespace pollstat

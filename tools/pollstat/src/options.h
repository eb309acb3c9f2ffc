// The command line of pollstat.
#pragma once

#include <string>
#include <vector>

namespace pollstat {

// Request list and update mode of a run.
enum class PollLevel { kFull, kLight, kDeviceSettings };

// Which devices a run polls.
enum class RunKind { kWholeList, kListedDevices, kAddedDevices, kSingleDevice, kPrivate };

struct PollstatOptions {
  bool version = false;         // "-ver"
  bool product = false;         // "-pro": product names, debug flag, scheduler checks
  bool map = false;             // "-map": progress block instead of pollstat.sta
  bool service = false;         // "-service": started by the scheduler
  PollLevel level = PollLevel::kFull;
  bool refresh_list = false;    // "-reflesh" file
  bool add_list = false;        // "-add" file
  std::string list_file;        // the DeviceListFile of "-reflesh" or "-add"
  bool single_ip = false;       // "-i"
  std::string ip_text;          // at most 15 characters
  std::string mac_text;         // as given after the colon
  bool single_ipx = false;      // "-ix"
  std::string ipx_text;         // at most 21 characters
  bool notify = true;           // cleared by "-n", "-i", "-ix"
  bool private_run = false;     // "-nouselist" with a usable name
  std::string devset_name;      // the DevsetRecordBuffer name (1..49 characters)
};

// Outcome of parsing: either options to run with, or an exit code to end with at once.
struct ParseResult {
  PollstatOptions options;
  bool bad_argument = false;    // "-reflesh" or "-add" without a following file
  // "-i", "-ix" or "-nouselist" without a usable value (missing, empty, or a buffer name
  // longer than 49 characters): the caller asked for one device and must not get a run over
  // the whole list.
  bool unusable = false;
  std::vector<std::string> unknown;  // arguments that are no option nor an option's value
};

// Options are compared case-sensitively; the same option given twice takes the later value.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The run kind the options select ("-nouselist" counts only together with "-i"/"-ix").
RunKind RunKindOf(const PollstatOptions& options);
bool IsSingleDevice(const PollstatOptions& options);

// Request list number and update mode of the level (0/2 full, 5/1 light, 6/4 settings).
int RequestListOf(PollLevel level);
int UpdateModeOf(PollLevel level);

}  // namespace pollstat

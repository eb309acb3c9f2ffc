// Watching and cancelling a running job (the device discovery, the web edition's status
// check) through its progress file in the user folder.
//
// A job holds its running mutex while it runs and rewrites its progress file under the
// info lock. The file is text: a tag line, then the tag's value on the next line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace opsbridge {

struct RunJob {
  const char* running_mutex;
  const char* info_lock;
  const char* progress_file;
  const char* cancel_tag;
};

extern const RunJob kDiscoveryJob;
extern const RunJob kStatusCheckJob;

inline constexpr char kDiscoveredMethodTag[] = "<Discovered Method>";
inline constexpr char kIpUnicastTag[] = "<IP Unicast>";
inline constexpr char kPollstatDeviceTag[] = "<Pollstat Device>";

// The progress file's lines (without line ends), read under the info lock.
struct ProgressLines {
  std::vector<std::string> lines;
  // The line after the first line that begins with the tag; null when there is none.
  const std::string* ValueOf(const char* tag) const;
};

// Check_...Process: 0, or -1 when the job runs and its file cannot be read.
int32_t CheckRun(const RunJob& job, int32_t* cancel_requested, int32_t* not_running);
// Reads the progress file of a running job (up to seven tries 100 ms apart). 1 when the
// job runs and *lines holds its file, 0 when no job runs (a left-over file is deleted), -1
// when the file of a running job cannot be read.
int32_t ReadRun(const RunJob& job, ProgressLines* lines);
// Requests the cancel of a running job; deletes a left-over file otherwise.
void StopRun(const RunJob& job);

// "X/Y" into its two numbers with the given reader; false without a slash.
bool SplitProgress(const std::string& text, int64_t (*reader)(const char*), int32_t* first,
                   int32_t* second);

}  // namespace opsbridge

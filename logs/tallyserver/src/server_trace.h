// The tally server's own trace file ("server.log" of the tally folder unless "Log File" names
// another): when "Get Log" is "OK", every trace line is appended as the first 24 characters of
// the local time's text form, a blank, the text and a line feed. The file is opened and closed
// for every line, so a line is never lost to a later crash; workers trace from their threads.
#pragma once

#include <mutex>
#include <string>

#include "tally_paths.h"

namespace tally {

class ServerTrace {
 public:
  // Switches tracing on into the file (opened through the run's path mode).
  void Enable(const std::string& path, const TallyPaths* paths);
  bool on() const { return on_; }
  const std::string& path() const { return path_; }

  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A text from outside (a reply, a command line) after a fixed head, at most `limit` bytes.
  void WriteData(const std::string& head, const std::string& data, size_t limit);

 private:
  void Append(std::string text);

  bool on_ = false;
  std::string path_;
  const TallyPaths* paths_ = nullptr;
  std::mutex mutex_;
};

// The first 24 characters of the C library's text form of a local time ("Wed Jun 30 21:49:08
// 1993"), without its line feed.
std::string TimeText24(long long seconds);

}  // namespace tally

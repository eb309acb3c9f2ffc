/*
 * Builds one trace line from a text and the local time and appends it to the trace file. Write and
 * WriteData do nothing until Enable has set the path, the path mode and the switch; both end in
 * Append, which holds the mutex from open to close so that lines of several threads do not mix.
 * Enable takes no lock, so call it before other threads trace.
 */
#include "server_trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

namespace tally {

namespace {

constexpr size_t kTraceLineLimit = 8192;

// A trace line holds one line: every control character of the text becomes a blank, so a
// text from outside can never write a line of its own.
void FlattenControls(std::string* text) {
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  for (char& c : *text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
}

}  // namespace

std::string TimeText24(long long seconds) {
  const time_t moment = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&moment, &local);
  char text[64] = {};
  asctime_r(&local, text);
  return std::string(text).substr(0, 24);
}

void ServerTrace::Enable(const std::string& path, const TallyPaths* paths) {
  path_ = path;
  paths_ = paths;
  on_ = true;
}

void ServerTrace::Write(const char* format, ...) {
  if (!on_) return;
  va_list args;
  va_start(args, format);
  std::vector<char> buffer(kTraceLineLimit);
  // Text beyond 8191 characters is cut off, as the last byte holds the terminator.
  vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  Append(buffer.data());
}

void ServerTrace::WriteData(const std::string& head, const std::string& data, size_t limit) {
  if (!on_) return;
  Append(head + data.substr(0, std::min(limit, kTraceLineLimit)));
}

void ServerTrace::Append(std::string text) {
  FlattenControls(&text);
  const std::string line = TimeText24(std::time(nullptr)) + " " + text + "\n";
  std::lock_guard<std::mutex> guard(mutex_);
  FILE* file = paths_->OpenPath(path_, "a");
  // A line that cannot be written is dropped silently.
  if (file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace tally

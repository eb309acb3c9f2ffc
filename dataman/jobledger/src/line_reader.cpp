/*
 * Reads blocks of 64 KB and cuts them at line feeds, carrying an unfinished line over to the next
 * block. The callback can end the reading early, which still counts as kRead.
 */
#include "line_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace jobledger {

ReadResult ForEachLine(const std::string& path,
                       const std::function<bool(std::string&)>& on_line,
                       size_t max_line_bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
  std::string line;
  bool had_text = false;
  bool stopped = false;
  auto emit = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    stopped = !on_line(line);
    line.clear();
    had_text = false;
  };
  char block[64 * 1024];
  ssize_t got = 0;
  bool failed = false;
  while (!stopped) {
    got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    const char* p = block;
    const char* end = block + got;
    while (!stopped && p < end) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
      const char* stop = newline != nullptr ? newline : end;
      // With a limit of 10 and 8 bytes held, 2 more are taken; the rest is skipped up to the next
      // line feed.
      const size_t room = max_line_bytes > line.size() ? max_line_bytes - line.size() : 0;
      line.append(p, std::min(room, static_cast<size_t>(stop - p)));
      had_text = true;
      if (newline == nullptr) break;
      emit();
      p = newline + 1;
    }
  }
  // Delivers a last line without a line feed: "a\nb" gives two lines, "a\n" just one.
  if (!stopped && had_text) emit();
  close(fd);
  return failed ? ReadResult::kFailed : ReadResult::kRead;
}

}  // namespace jobledger

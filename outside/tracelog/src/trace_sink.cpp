#include "trace_sink.h"

#include "trace_record.h"
#include "utf16_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace tracelog {
namespace {

// Channel names come from programs; only plain characters reach the file name.
std::string FileNameOf(const std::string& channel) {
  std::string name;
  for (char c : channel) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       (c >= '0' && c <= '9') || c == '_' || c == '-';
    name += plain ? c : '_';
  }
  return (name.empty() ? std::string("trace") : name) + ".log";
}

int OpenTraceFile(const std::string& channel) {
  const char* folder = std::getenv(kTraceFolderVariable);
  if (folder == nullptr || *folder == '\0') return -1;
  if (mkdir(folder, 0755) != 0 && errno != EEXIST) return -1;
  const std::string path = std::string(folder) + "/" + FileNameOf(channel);
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

bool WriteWhole(int descriptor, const std::string& record) {
  // One write for the whole record: O_APPEND places it at the end of the file in one piece.
  std::size_t done = 0;
  while (done < record.size()) {
    const ssize_t written = write(descriptor, record.data() + done, record.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string ChannelKey(const char* name) {
  std::string key;
  for (std::size_t i = 0; i < kChannelNameLength && name[i] != '\0'; ++i) key += name[i];
  return key;
}

std::string ChannelKey(const char16_t* name) {
  std::u16string key;
  for (std::size_t i = 0; i < kChannelNameLength && name[i] != u'\0'; ++i) key += name[i];
  return Utf16ToUtf8(key);
}

namespace {

// The sink is made in storage of this library and never destroyed: a library that closes its
// channel from its own unload may come after this library's end at the exit of a process (the
// order of those ends is nobody's choice), and then still finds a sink, empty by then.
alignas(TraceSink) unsigned char g_sink_storage[sizeof(TraceSink)];
std::atomic<TraceSink*> g_sink{nullptr};

// At this library's end every channel's file is closed and its entry freed.
__attribute__((destructor)) void CloseEveryChannel() {
  if (TraceSink* sink = g_sink.load()) sink->CloseAll();
}

}  // namespace

TraceSink& TraceSink::Instance() {
  static TraceSink* const sink = new (g_sink_storage) TraceSink;
  g_sink.store(sink);
  return *sink;
}

void TraceSink::CloseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [name, channel] : channels_) {
    if (channel.descriptor >= 0) close(channel.descriptor);
  }
  channels_.clear();
}

bool TraceSink::Open(const std::string& channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = channels_.find(channel);
  if (found != channels_.end()) {
    ++found->second.openCount;
    return true;
  }
  const int descriptor = OpenTraceFile(channel);
  if (descriptor < 0) return false;
  channels_[channel] = Channel{1, descriptor};
  return true;
}

bool TraceSink::Close(const std::string& channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = channels_.find(channel);
  if (found == channels_.end()) return false;
  if (--found->second.openCount <= 0) {
    close(found->second.descriptor);
    channels_.erase(found);
  }
  return true;
}

bool TraceSink::IsOpen(const std::string& channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  return channels_.count(channel) != 0;
}

bool TraceSink::WriteLine(const std::string& channel, unsigned int flags, std::string_view text) {
  return Append(channel, MakeTraceRecord(flags, text));
}

bool TraceSink::WriteDump(const std::string& channel, const void* data, std::size_t size,
                          std::string_view caption) {
  return Append(channel, MakeDumpRecord(static_cast<const unsigned char*>(data), size, caption));
}

bool TraceSink::Append(const std::string& channel, const std::string& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = channels_.find(channel);
  return found != channels_.end() && WriteWhole(found->second.descriptor, record);
}

}  // namespace tracelog

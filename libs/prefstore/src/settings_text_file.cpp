/*
 * Keeps at most one stdio stream and offers line-wise reading and writing on it. The open methods
 * refuse to replace a stream that is still open, so Close must come before the next open; the
 * destructor closes whatever is left.
 */
#include "settings_text_file.h"

#include <unistd.h>

#include <cstring>

#include "store_folder.h"

CQmLogrunnerFile::~CQmLogrunnerFile() { Close(); }

int CQmLogrunnerFile::OpenWith(const char* name, const char* mode) {
  if (stream_ != nullptr || name == nullptr) return -1;
  stream_ = prefstore::OpenUserFile(name, mode);
  return stream_ != nullptr ? 0 : -1;
}

int CQmLogrunnerFile::OpenNew(const char* name, int mode) {
  static const char* const kModes[] = {"rb", "wb", "w+b"};
  if (mode < 0 || mode > 2) return 0;
  return OpenWith(name, kModes[mode]);
}

int CQmLogrunnerFile::OpenAppend(const char* name, int mode) {
  static const char* const kModes[] = {"a+b", "ab", "a+b"};
  if (mode < 0 || mode > 2) return 0;
  if (OpenWith(name, kModes[mode]) != 0) return -1;
  // C leaves the first read position of an append stream to the implementation, hence the explicit
  // rewind; writes still go to the end.
  if (mode == 0) std::fseek(stream_, 0, SEEK_SET);
  return 0;
}

int CQmLogrunnerFile::OpenToRead(const char* name) {
  if (stream_ != nullptr || name == nullptr) return -1;
  const int fd = prefstore::OpenUserFileDescriptor(name, "rb", 0);
  if (fd < 0) return -1;
  stream_ = fdopen(fd, "rb");
  if (stream_ == nullptr) ::close(fd);
  return stream_ != nullptr ? 0 : -1;
}

// A line longer than size-1 bytes comes back in pieces over several calls. An empty line gives 0,
// which differs from the -1 at the end.
int CQmLogrunnerFile::ReadLine(char* buffer, int size) {
  if (stream_ == nullptr || buffer == nullptr || size < 2) return -1;
  if (std::fgets(buffer, size, stream_) == nullptr) return -1;
  // Cuts at the first CR, even one in mid-line.
  buffer[std::strcspn(buffer, "\r")] = '\0';
  buffer[std::strcspn(buffer, "\n")] = '\0';
  return static_cast<int>(std::strlen(buffer));
}

int CQmLogrunnerFile::WriteLine(const char* text) {
  if (stream_ == nullptr || text == nullptr) return -1;
  const size_t length = std::strlen(text);
  if (std::fwrite(text, 1, length, stream_) != length) return -1;
  return std::fputc('\n', stream_) == '\n' ? 0 : -1;
}

bool CQmLogrunnerFile::Status(struct stat* out) const {
  return stream_ != nullptr && fstat(fileno(stream_), out) == 0;
}

int CQmLogrunnerFile::Close() {
  if (stream_ == nullptr) return -1;
  const int result = std::fclose(stream_);
  // Cleared even when fclose fails, because the stream may not be used again either way.
  stream_ = nullptr;
  return result == 0 ? 0 : -1;
}

// Needs a stream opened for reading, and leaves the position at the end, ready for appending.
bool CQmLogrunnerFile::LacksFinalLineFeed() {
  if (stream_ == nullptr) return false;
  if (std::fseek(stream_, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(stream_);
  if (size <= 0) return false;
  std::fseek(stream_, size - 1, SEEK_SET);
  const int last = std::fgetc(stream_);
  std::fseek(stream_, 0, SEEK_END);
  return last != '\n';
}

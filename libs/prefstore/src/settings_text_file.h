// CQmLogrunnerFile: one text stream of a settings file in the user folder, opened in binary
// mode so that the store's lines end in a single line feed.
#pragma once
#include <sys/stat.h>

#include <cstdio>

class CQmLogrunnerFile {
 public:
  CQmLogrunnerFile() = default;
  virtual ~CQmLogrunnerFile();
  CQmLogrunnerFile(const CQmLogrunnerFile&) = delete;
  CQmLogrunnerFile& operator=(const CQmLogrunnerFile&) = delete;

  // mode 0 "rb", 1 "wb", 2 "w+b"; another mode opens nothing and returns 0.
  int OpenNew(const char* name, int mode);
  // mode 0 "a+b" read from the start (a missing file is created), 1 "ab", 2 "a+b".
  int OpenAppend(const char* name, int mode);
  // An existing file of the user folder for reading only, its access left as it is (a read
  // that gave the file its access again would stamp a new change time on it). 0 or -1.
  int OpenToRead(const char* name);
  // One line of at most size-1 bytes without its CR/LF; its length, or -1 at the end.
  int ReadLine(char* buffer, int size);
  // The text and a line feed. 0, or -1 without a stream or when the write fails.
  int WriteLine(const char* text);
  int Close();
  bool IsOpen() const { return stream_ != nullptr; }
  // True when the file is not empty and does not end in a line feed.
  bool LacksFinalLineFeed();
  // The open file's status; false without a stream.
  bool Status(struct stat* out) const;

 private:
  int OpenWith(const char* name, const char* mode);
  FILE* stream_ = nullptr;
};

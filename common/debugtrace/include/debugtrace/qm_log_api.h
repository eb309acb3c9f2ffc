// The two kinds of object behind a trace front: one bound outside trace library
// (IQmLogAPI) and one named trace channel over it (IQmLogFileA, IQmLogFileW).
//
// Two generations of trace library exist: the new-style "tracelog" (8-bit and 16-bit entry
// points in one file; the wrapper formats the line itself) and the old-style pair
// "traceout"/"traceoutw" (the library formats). The new style is always tried first.
#pragma once

#include <cstdarg>
#include <cstdint>

// Level flags passed with every trace line; passed through, never filtered on.
inline constexpr uint32_t kTraceLevelError = 0x40000;
inline constexpr uint32_t kTraceLevelDetail = 0x80000;

// Longest trace line handed to a library (the buffer holds one more for the terminator).
inline constexpr int kTraceLineSize = 1024;
// A channel name keeps at most 5 characters.
inline constexpr int kChannelNameSize = 6;

class IQmLogAPI {
 public:
  virtual ~IQmLogAPI() = default;
  virtual int IsLoaded() = 0;
  virtual int Load() = 0;
  virtual int Unload() = 0;
  virtual int OpenW(const char16_t* name) = 0;
  virtual int OpenA(const char* name) = 0;
  virtual int CloseW(const char16_t* name) = 0;
  virtual int CloseA(const char* name) = 0;
  virtual int TraceWriteW(const char16_t* name, uint32_t flags, const char16_t* format,
                          va_list args) = 0;
  virtual int TraceWriteA(const char* name, uint32_t flags, const char* format,
                          va_list args) = 0;
  virtual int DumpWriteW(const char16_t* name, const void* data, uint32_t size,
                         const char16_t* format, va_list args) = 0;
  virtual int DumpWriteA(const char* name, const void* data, uint32_t size, const char* format,
                         va_list args) = 0;
};

class IQmLogFileA {
 public:
  virtual ~IQmLogFileA() = default;
  virtual int IsLoaded() = 0;
  virtual int IsOpen() = 0;
  virtual int Open(const char* name) = 0;
  virtual int Close() = 0;
  virtual int TraceWrite(uint32_t flags, const char* format, va_list args) = 0;
  virtual int DumpWrite(const void* data, uint32_t size, const char* format, va_list args) = 0;
};

class IQmLogFileW {
 public:
  virtual ~IQmLogFileW() = default;
  virtual int IsLoaded() = 0;
  virtual int IsOpen() = 0;
  virtual int Open(const char16_t* name) = 0;
  virtual int Close() = 0;
  virtual int TraceWrite(uint32_t flags, const char16_t* format, va_list args) = 0;
  virtual int DumpWrite(const void* data, uint32_t size, const char16_t* format,
                        va_list args) = 0;
};

namespace TRACEOUT_NEW_WRAP {

// Binds "tracelog" (path from the registry, else by bare name).
class CQmLogAPI : public IQmLogAPI {
 public:
  explicit CQmLogAPI(bool load_now = false);
  ~CQmLogAPI() override;
  CQmLogAPI(const CQmLogAPI&) = delete;
  CQmLogAPI& operator=(const CQmLogAPI&) = delete;

  int IsLoaded() override;
  int Load() override;
  int Unload() override;
  int OpenW(const char16_t* name) override;
  int OpenA(const char* name) override;
  int CloseW(const char16_t* name) override;
  int CloseA(const char* name) override;
  int TraceWriteW(const char16_t* name, uint32_t flags, const char16_t* format,
                  va_list args) override;
  int TraceWriteA(const char* name, uint32_t flags, const char* format, va_list args) override;
  int DumpWriteW(const char16_t* name, const void* data, uint32_t size, const char16_t* format,
                 va_list args) override;
  int DumpWriteA(const char* name, const void* data, uint32_t size, const char* format,
                 va_list args) override;

  struct Impl;

 private:
  Impl* impl_;
};

IQmLogFileA* NewLogFileA();
IQmLogFileW* NewLogFileW();

}  // namespace TRACEOUT_NEW_WRAP

namespace TRACEOUT_OLD_WRAP {

// Binds "traceout" (8-bit) and "traceoutw" (16-bit) by bare name.
class CQmLogAPI : public IQmLogAPI {
 public:
  explicit CQmLogAPI(bool load_now = false);
  ~CQmLogAPI() override;
  CQmLogAPI(const CQmLogAPI&) = delete;
  CQmLogAPI& operator=(const CQmLogAPI&) = delete;

  int IsLoaded() override;
  int Load() override;
  int Unload() override;
  int OpenW(const char16_t* name) override;
  int OpenA(const char* name) override;
  int CloseW(const char16_t* name) override;
  int CloseA(const char* name) override;
  int TraceWriteW(const char16_t* name, uint32_t flags, const char16_t* format,
                  va_list args) override;
  int TraceWriteA(const char* name, uint32_t flags, const char* format, va_list args) override;
  int DumpWriteW(const char16_t* name, const void* data, uint32_t size, const char16_t* format,
                 va_list args) override;
  int DumpWriteA(const char* name, const void* data, uint32_t size, const char* format,
                 va_list args) override;

  struct Impl;

 private:
  Impl* impl_;
};

IQmLogFileA* NewLogFileA();
IQmLogFileW* NewLogFileW();

}  // namespace TRACEOUT_OLD_WRAP

// Reads one registry value into buffer (size bytes). The registry's error code, 0 on success.
long Read_RegistryValue(int root, const char* subkey, const char* value_name, char* buffer,
                        uint32_t size);
inline constexpr int kRegistryRootLocalMachine = 0;
inline constexpr int kRegistryRootCurrentUser = 1;

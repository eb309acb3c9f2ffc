// One trace channel over one IQmLogAPI: counts nested opens and keeps the channel name
// (at most 5 characters) for every later call. The same logic serves both text widths
// and both library generations.
#pragma once

#include "debugtrace/qm_log_api.h"

// Declared without a body, so a channel of any character type other than the two below fails to
// compile.
template <class Char>
struct ChannelTextOps;

template <>
struct ChannelTextOps<char> {
  static int Open(IQmLogAPI* api, const char* name) { return api->OpenA(name); }
  static int Close(IQmLogAPI* api, const char* name) { return api->CloseA(name); }
  static int Trace(IQmLogAPI* api, const char* name, uint32_t flags, const char* format,
                   va_list args) {
    return api->TraceWriteA(name, flags, format, args);
  }
  static int Dump(IQmLogAPI* api, const char* name, const void* data, uint32_t size,
                  const char* format, va_list args) {
    return api->DumpWriteA(name, data, size, format, args);
  }
};

template <>
struct ChannelTextOps<char16_t> {
  static int Open(IQmLogAPI* api, const char16_t* name) { return api->OpenW(name); }
  static int Close(IQmLogAPI* api, const char16_t* name) { return api->CloseW(name); }
  static int Trace(IQmLogAPI* api, const char16_t* name, uint32_t flags,
                   const char16_t* format, va_list args) {
    return api->TraceWriteW(name, flags, format, args);
  }
  static int Dump(IQmLogAPI* api, const char16_t* name, const void* data, uint32_t size,
                  const char16_t* format, va_list args) {
    return api->DumpWriteW(name, data, size, format, args);
  }
};

// Interface is the channel interface for the chosen Char, and Api the library wrapper that the
// default constructor creates. The channel owns api_, which may be null; every method then answers
// 0.
template <class Char, class Interface, class Api>
class LogChannel : public Interface {
 public:
  // Creates the channel's own library object and loads it; keeps it only when it loaded.
  LogChannel() {
    // Loading is put off with false so that the result of Load can be tested here.
    api_ = new Api(false);
    if (api_->Load() == 0) {
      delete api_;
      api_ = nullptr;
    }
  }
  // Takes over a given library object without loading it.
  explicit LogChannel(IQmLogAPI* api) : api_(api) {}
  // Frees the library object without calling Close, so the owner closes first if the channel is
  // open.
  ~LogChannel() override { delete api_; }
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

  int IsLoaded() override { return api_ != nullptr ? api_->IsLoaded() : 0; }
  int IsOpen() override {
    return (api_ != nullptr && api_->IsLoaded() != 0 && open_count_ > 0) ? 1 : 0;
  }

  int Open(const Char* name) override {
    if (name == nullptr || api_ == nullptr) return 0;
    // A nested open is only counted: its name is ignored, the library is not called and the answer
    // is 0.
    if (open_count_ > 0) {
      ++open_count_;
      return 0;
    }
    // Clearing all six places first guarantees a terminator and leaves nothing of an earlier name.
    // "ABCDEFG" is kept as "ABCDE".
    for (int i = 0; i < kChannelNameSize; ++i) name_[i] = 0;
    for (int i = 0; i < kChannelNameSize - 1 && name[i] != 0; ++i) name_[i] = name[i];
    int result = ChannelTextOps<Char>::Open(api_, name);
    // A failed open leaves the count at 0, so the next Open calls the library again.
    if (result != 0) open_count_ = 1;
    return result;
  }

  int Close() override {
    if (api_ == nullptr || open_count_ <= 0) return 0;
    --open_count_;
    // Only the close that matches the first open reaches the library: after three opens, two
    // closes just return 0 and the third calls it. Further closes stop at the check above, so the
    // count never goes negative.
    if (open_count_ > 0) return 0;
    int result = ChannelTextOps<Char>::Close(api_, name_);
    open_count_ = 0;
    return result;
  }

  int TraceWrite(uint32_t flags, const Char* format, va_list args) override {
    if (api_ == nullptr) return 0;
    return ChannelTextOps<Char>::Trace(api_, name_, flags, format, args);
  }

  int DumpWrite(const void* data, uint32_t size, const Char* format, va_list args) override {
    if (api_ == nullptr) return 0;
    return ChannelTextOps<Char>::Dump(api_, name_, data, size, format, args);
  }

 private:
  IQmLogAPI* api_ = nullptr;
  Char name_[kChannelNameSize] = {};
  int32_t open_count_ = 0;
};

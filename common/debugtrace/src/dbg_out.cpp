// Front objects: the channel in use is new-style when "tracelog" could be bound, else
// old-style (which may have no library at all and then answers 0 to everything).
#include <cstdarg>

#include "debugtrace/qm_dbg_out.h"

namespace {

// The new_style factory must return an object, because its result is used without a null check.
// The result of old_style is passed on untested and may be null, which is why the front methods
// check the channel.
template <class Channel>
Channel* ChooseChannel(Channel* (*new_style)(), Channel* (*old_style)()) {
  Channel* channel = new_style();
  if (channel->IsLoaded() != 0) return channel;
  // The rejected channel is freed before the old-style one is built, so at most one of them exists
  // at a time.
  delete channel;
  return old_style();
}

}  // namespace

// The choice is made once, when the front object is built, and holds for its whole life; a library
// that turns up later is not picked up.
struct CQmDbgOutA::Impl {
  IQmLogFileA* channel = ChooseChannel<IQmLogFileA>(TRACEOUT_NEW_WRAP::NewLogFileA,
                                                    TRACEOUT_OLD_WRAP::NewLogFileA);
  ~Impl() { delete channel; }
};

struct CQmDbgOutW::Impl {
  IQmLogFileW* channel = ChooseChannel<IQmLogFileW>(TRACEOUT_NEW_WRAP::NewLogFileW,
                                                    TRACEOUT_OLD_WRAP::NewLogFileW);
  ~Impl() { delete channel; }
};

CQmDbgOutA::CQmDbgOutA() : impl_(new Impl) {}
CQmDbgOutA::~CQmDbgOutA() {
  // Must come before the delete, since Close goes through the channel that Impl's destructor
  // frees.
  Close();
  delete impl_;
}
int CQmDbgOutA::Open(const char* name) {
  if (name == nullptr || impl_->channel == nullptr) return 0;
  return impl_->channel->Open(name);
}
int CQmDbgOutA::Close() { return impl_->channel != nullptr ? impl_->channel->Close() : 0; }
int CQmDbgOutA::IsOpen() { return impl_->channel != nullptr ? impl_->channel->IsOpen() : 0; }
// A null format or a missing channel drops the line silently. The channel's own result is
// discarded too, so callers cannot tell whether anything was written.
void CQmDbgOutA::TraceWriteV(uint32_t flags, const char* format, va_list args) {
  if (format == nullptr || impl_->channel == nullptr) return;
  impl_->channel->TraceWrite(flags, format, args);
}
void CQmDbgOutA::TraceWrite(uint32_t flags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The argument list is started and ended in this function, as the language requires; the V form
  // only passes it on.
  TraceWriteV(flags, format, args);
  va_end(args);
}
// An empty or null block is dropped whole, so its format text is not written either.
void CQmDbgOutA::DumpWriteV(const void* data, uint32_t size, const char* format, va_list args) {
  if (data == nullptr || size == 0 || format == nullptr || impl_->channel == nullptr) return;
  impl_->channel->DumpWrite(data, size, format, args);
}
void CQmDbgOutA::DumpWrite(const void* data, uint32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  DumpWriteV(data, size, format, args);
  va_end(args);
}

CQmDbgOutW::CQmDbgOutW() : impl_(new Impl) {}
CQmDbgOutW::~CQmDbgOutW() {
  // Same order as in the 8-bit front: close through the channel first, then free it.
  Close();
  delete impl_;
}
int CQmDbgOutW::Open(const char16_t* name) {
  if (name == nullptr || impl_->channel == nullptr) return 0;
  return impl_->channel->Open(name);
}
int CQmDbgOutW::Close() { return impl_->channel != nullptr ? impl_->channel->Close() : 0; }
int CQmDbgOutW::IsOpen() { return impl_->channel != nullptr ? impl_->channel->IsOpen() : 0; }
void CQmDbgOutW::TraceWriteV(uint32_t flags, const char16_t* format, va_list args) {
  if (format == nullptr || impl_->channel == nullptr) return;
  impl_->channel->TraceWrite(flags, format, args);
}
void CQmDbgOutW::TraceWrite(uint32_t flags, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  TraceWriteV(flags, format, args);
  va_end(args);
}
void CQmDbgOutW::DumpWriteV(const void* data, uint32_t size, const char16_t* format,
                            va_list args) {
  if (data == nullptr || size == 0 || format == nullptr || impl_->channel == nullptr) return;
  impl_->channel->DumpWrite(data, size, format, args);
}
void CQmDbgOutW::DumpWrite(const void* data, uint32_t size, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  DumpWriteV(data, size, format, args);
  va_end(args);
}

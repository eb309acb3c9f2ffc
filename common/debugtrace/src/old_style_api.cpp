// The old-style trace libraries "traceout" (8-bit) and "traceoutw" (16-bit): the library
// formats; the wrapper passes format and arguments through with a name of at most 5
// characters.
#include <cstring>

#include "debugtrace/qm_log_api.h"
#include "platform/library.h"

namespace TRACEOUT_OLD_WRAP {

namespace {

// Both libraries export the same four names and differ only in character type, so one template
// serves the two. All four pointers are null until Bind has run.
template <class Char>
struct Entries {
  using OpenFn = int (*)(const Char*);
  using CloseFn = int (*)(const Char*);
  using TraceFn = int (*)(const Char*, uint32_t, const Char*, va_list);
  using DumpFn = int (*)(const Char*, const void*, uint32_t, const Char*, va_list);
  OpenFn debug_open = nullptr;
  CloseFn debug_close = nullptr;
  TraceFn trace_write = nullptr;
  DumpFn dump_write = nullptr;

  // Stores whatever it finds and returns true only when all four exports are there. After a false
  // result the entries that were found remain set, and the calls that use them still work.
  bool Bind(void* module) {
    debug_open = reinterpret_cast<OpenFn>(plat::GetLibraryExport(module, "DebugOpen"));
    debug_close = reinterpret_cast<CloseFn>(plat::GetLibraryExport(module, "DebugClose"));
    trace_write = reinterpret_cast<TraceFn>(plat::GetLibraryExport(module, "TraceWrite"));
    dump_write = reinterpret_cast<DumpFn>(plat::GetLibraryExport(module, "DumpWrite"));
    return debug_open && debug_close && trace_write && dump_write;
  }
  // Assigning a fresh object applies the default initializers, so a pointer added to the struct
  // later is cleared without a change here.
  void Clear() { *this = Entries(); }
};

// The channel name as these libraries take it: at most 5 characters in a zeroed buffer.
template <class Char>
void ShortName(const Char* name, Char (&out)[kChannelNameSize]) {
  // Zeroing first supplies the terminator for every length of name, and gives a null name the form
  // of an empty one.
  for (int i = 0; i < kChannelNameSize; ++i) out[i] = 0;
  if (name == nullptr) return;
  // Stops one short of the buffer so that the last zero survives: "V3URO" is kept whole, while
  // "CHANNEL" becomes "CHANN". Names that share their first five characters therefore reach the
  // library as the same channel.
  for (int i = 0; i < kChannelNameSize - 1 && name[i] != 0; ++i) out[i] = name[i];
}

}  // namespace

// The two sides are independent: either module may be missing while the other one works.
struct CQmLogAPI::Impl {
  void* module_a = nullptr;
  void* module_w = nullptr;
  Entries<char> a;
  Entries<char16_t> w;
};

CQmLogAPI::CQmLogAPI(bool load_now) : impl_(new Impl) {
  if (load_now) Load();
}

CQmLogAPI::~CQmLogAPI() {
  Unload();
  delete impl_;
}

// One module is enough, so once either side has loaded, Load does not try the other again until
// Unload has run.
int CQmLogAPI::IsLoaded() {
  return (impl_->module_a != nullptr || impl_->module_w != nullptr) ? 1 : 0;
}

// Tries both libraries and succeeds when at least one is complete. With only the 8-bit one present
// the result is 1, the A methods work, and the W methods answer 0 because their entries stayed
// null.
int CQmLogAPI::Load() {
  if (IsLoaded()) return 1;
  bool a_complete = false;
  bool w_complete = false;
  impl_->module_a = plat::LoadLibraryByName("traceout.dll");
  if (impl_->module_a != nullptr) a_complete = impl_->a.Bind(impl_->module_a);
  impl_->module_w = plat::LoadLibraryByName("traceoutw.dll");
  if (impl_->module_w != nullptr) w_complete = impl_->w.Bind(impl_->module_w);
  return (w_complete || a_complete) ? 1 : 0;
}

int CQmLogAPI::Unload() {
  int result = 1;
  if (impl_->module_a != nullptr) plat::FreeLibraryModule(impl_->module_a);
  if (impl_->module_w != nullptr) result = plat::FreeLibraryModule(impl_->module_w) == 0 ? 1 : 0;
  // Clearing handles and entries together turns a second Unload into a no-op that answers 1, and
  // makes calls after it answer 0 rather than enter freed code.
  impl_->module_a = nullptr;
  impl_->module_w = nullptr;
  impl_->a.Clear();
  impl_->w.Clear();
  return result;
}

// Passes the library's own answer back, unlike CloseA and the write methods, which ignore it.
int CQmLogAPI::OpenA(const char* name) {
  if (impl_->a.debug_open == nullptr) return 0;
  char buffer[kChannelNameSize];
  ShortName(name, buffer);
  return impl_->a.debug_open(buffer);
}

int CQmLogAPI::OpenW(const char16_t* name) {
  if (impl_->w.debug_open == nullptr) return 0;
  char16_t buffer[kChannelNameSize];
  ShortName(name, buffer);
  return impl_->w.debug_open(buffer);
}

// The 1 says only that the library was called; 0 means that its entry is not bound.
int CQmLogAPI::CloseA(const char* name) {
  if (impl_->a.debug_close == nullptr) return 0;
  char buffer[kChannelNameSize];
  ShortName(name, buffer);
  impl_->a.debug_close(buffer);
  return 1;
}

int CQmLogAPI::CloseW(const char16_t* name) {
  if (impl_->w.debug_close == nullptr) return 0;
  char16_t buffer[kChannelNameSize];
  ShortName(name, buffer);
  impl_->w.debug_close(buffer);
  return 1;
}

int CQmLogAPI::TraceWriteA(const char* name, uint32_t flags, const char* format, va_list args) {
  if (impl_->a.trace_write == nullptr) return 0;
  char buffer[kChannelNameSize];
  ShortName(name, buffer);
  // The library walks a copy, so the caller's args stays where it was and can be used again after
  // this call. Each va_copy needs its va_end before the function returns.
  va_list copy;
  va_copy(copy, args);
  impl_->a.trace_write(buffer, flags, format, copy);
  va_end(copy);
  // Means handed over to the library, not that a line was written.
  return 1;
}

int CQmLogAPI::TraceWriteW(const char16_t* name, uint32_t flags, const char16_t* format,
                           va_list args) {
  if (impl_->w.trace_write == nullptr) return 0;
  char16_t buffer[kChannelNameSize];
  ShortName(name, buffer);
  va_list copy;
  va_copy(copy, args);
  impl_->w.trace_write(buffer, flags, format, copy);
  va_end(copy);
  return 1;
}

// The caption's format and arguments go through unformatted, as in TraceWriteA, with the same copy
// of args; the data block is passed on untouched.
int CQmLogAPI::DumpWriteA(const char* name, const void* data, uint32_t size, const char* format,
                          va_list args) {
  if (impl_->a.dump_write == nullptr) return 0;
  char buffer[kChannelNameSize];
  ShortName(name, buffer);
  va_list copy;
  va_copy(copy, args);
  impl_->a.dump_write(buffer, data, size, format, copy);
  va_end(copy);
  return 1;
}

// Depends on the 16-bit library alone: it answers 0 without it even when the 8-bit one is loaded.
int CQmLogAPI::DumpWriteW(const char16_t* name, const void* data, uint32_t size,
                          const char16_t* format, va_list args) {
  if (impl_->w.dump_write == nullptr) return 0;
  char16_t buffer[kChannelNameSize];
  ShortName(name, buffer);
  va_list copy;
  va_copy(copy, args);
  impl_->w.dump_write(buffer, data, size, format, copy);
  va_end(copy);
  return 1;
}

}  // namespace TRACEOUT_OLD_WRAP

// The new-style trace library "tracelog": 8-bit and 16-bit entry points in one file; the
// wrapper formats every line itself and hands the finished text over.
#include <cstring>
#include <string>

#include "debugtrace/qm_log_api.h"
#include "expand_environment.h"
#include "format_text.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/library.h"

namespace TRACEOUT_NEW_WRAP {

namespace {

using OpenAFn = int (*)(const char*);
using CloseAFn = int (*)(const char*);
using TraceWriteAFn = int (*)(const char*, uint32_t, const char*);
using DumpWriteAFn = int (*)(const char*, const void*, uint32_t, const char*);
using OpenWFn = int (*)(const char16_t*);
using CloseWFn = int (*)(const char16_t*);
using TraceWriteWFn = int (*)(const char16_t*, uint32_t, const char16_t*);
using DumpWriteWFn = int (*)(const char16_t*, const void*, uint32_t, const char16_t*);

constexpr char kTraceKey[] = "Software\\Quenmar\\QmUtilities";
constexpr char kTraceValue[] = "tracelog";
constexpr char kTraceLibrary[] = "tracelog.dll";
// Bounds both the stored registry text and its expanded form, terminator included, so the longest
// path accepted is 259 characters.
constexpr int kPathSize = 260;

// The library named in the registry (environment references expanded) when that file
// exists, else the bare name for the ordinary library search.
std::string ChooseLibraryPath() {
  char stored[kPathSize] = {};
  // Zero means the value was read, and the text is then terminated within the buffer; any other
  // result falls through to the bare library name.
  if (Read_RegistryValue(kRegistryRootLocalMachine, kTraceKey, kTraceValue, stored,
                         sizeof stored) == 0) {
    // Expanding environment references can make the text longer than what was stored, so the
    // length is checked again here: 259 characters pass, 260 fall back to the bare name.
    std::string expanded = plat::NativePath(ExpandEnvironment(stored));
    if (expanded.size() < static_cast<size_t>(kPathSize) && plat::FileExists(expanded)) {
      return expanded;
    }
  }
  return kTraceLibrary;
}

}  // namespace

// The module handle alone decides whether the library counts as loaded. Each entry may still be
// null on its own, which is why every forwarding method tests the entry it needs rather than the
// module.
struct CQmLogAPI::Impl {
  void* module = nullptr;
  OpenAFn open_a = nullptr;
  CloseAFn close_a = nullptr;
  TraceWriteAFn trace_write_a = nullptr;
  DumpWriteAFn dump_write_a = nullptr;
  OpenWFn open_w = nullptr;
  CloseWFn close_w = nullptr;
  TraceWriteWFn trace_write_w = nullptr;
  DumpWriteWFn dump_write_w = nullptr;

  // The entries point into the library's code and must not outlive it. Once they are null, the
  // forwarding methods answer 0 instead of jumping into an unloaded module.
  void ClearEntries() {
    open_a = nullptr;
    close_a = nullptr;
    trace_write_a = nullptr;
    dump_write_a = nullptr;
    open_w = nullptr;
    close_w = nullptr;
    trace_write_w = nullptr;
    dump_write_w = nullptr;
  }
};

// The result of Load is dropped here, so a caller that passes true has to ask IsLoaded afterwards.
CQmLogAPI::CQmLogAPI(bool load_now) : impl_(new Impl) {
  if (load_now) Load();
}

// Unload works through impl_, so it has to run before the delete.
CQmLogAPI::~CQmLogAPI() {
  Unload();
  delete impl_;
}

// Answers for the module only: a library that lacks some of its exports still counts as loaded.
int CQmLogAPI::IsLoaded() { return impl_->module != nullptr ? 1 : 0; }

// Loads the library and binds its eight entries. With a module already present it answers 1
// without binding again, so the verdict on completeness comes only from the call that did the
// loading.
int CQmLogAPI::Load() {
  if (impl_->module != nullptr) return 1;
  impl_->module = plat::LoadLibraryByName(ChooseLibraryPath());
  if (impl_->module == nullptr) return 0;
  void* m = impl_->module;
  // The casts are unchecked: each function type above must match the signature of the export it is
  // bound to, because neither compiler nor loader would notice a difference.
  impl_->open_a = reinterpret_cast<OpenAFn>(plat::GetLibraryExport(m, "OpenA"));
  impl_->close_a = reinterpret_cast<CloseAFn>(plat::GetLibraryExport(m, "CloseA"));
  impl_->trace_write_a = reinterpret_cast<TraceWriteAFn>(plat::GetLibraryExport(m, "TraceWriteA"));
  impl_->dump_write_a = reinterpret_cast<DumpWriteAFn>(plat::GetLibraryExport(m, "DumpWriteA"));
  impl_->open_w = reinterpret_cast<OpenWFn>(plat::GetLibraryExport(m, "OpenW"));
  impl_->close_w = reinterpret_cast<CloseWFn>(plat::GetLibraryExport(m, "CloseW"));
  impl_->trace_write_w = reinterpret_cast<TraceWriteWFn>(plat::GetLibraryExport(m, "TraceWriteW"));
  impl_->dump_write_w = reinterpret_cast<DumpWriteWFn>(plat::GetLibraryExport(m, "DumpWriteW"));
  // A single missing export out of the eight makes the answer 0, though the entries that were
  // found stay bound and callable.
  bool complete = impl_->open_a && impl_->close_a && impl_->trace_write_a &&
                  impl_->dump_write_a && impl_->open_w && impl_->close_w &&
                  impl_->trace_write_w && impl_->dump_write_w;
  // An incomplete library stays loaded until Unload; the caller decides what to do.
  return complete ? 1 : 0;
}

// Having nothing to unload counts as success. The platform call reports success as 0, which is
// turned into this class's 1, and handle and entries are cleared whatever it reports, so a later
// Load starts afresh.
int CQmLogAPI::Unload() {
  if (impl_->module == nullptr) return 1;
  int freed = plat::FreeLibraryModule(impl_->module);
  impl_->module = nullptr;
  impl_->ClearEntries();
  return freed == 0 ? 1 : 0;
}

// The four open and close calls return the library's own answer unchanged; 0 also stands for an
// entry that is not bound.
int CQmLogAPI::OpenA(const char* name) { return impl_->open_a ? impl_->open_a(name) : 0; }
int CQmLogAPI::OpenW(const char16_t* name) { return impl_->open_w ? impl_->open_w(name) : 0; }
int CQmLogAPI::CloseA(const char* name) { return impl_->close_a ? impl_->close_a(name) : 0; }
int CQmLogAPI::CloseW(const char16_t* name) { return impl_->close_w ? impl_->close_w(name) : 0; }

// Formats the line on the stack and passes on only the finished text, so the library never sees
// args. The list is used up by the formatting; a caller that needs it again must va_copy it first.
int CQmLogAPI::TraceWriteA(const char* name, uint32_t flags, const char* format, va_list args) {
  if (impl_->trace_write_a == nullptr) return 0;
  char line[kTraceLineSize];
  FormatTextA(line, sizeof line, format, args);
  return impl_->trace_write_a(name, flags, line);
}

int CQmLogAPI::TraceWriteW(const char16_t* name, uint32_t flags, const char16_t* format,
                           va_list args) {
  if (impl_->trace_write_w == nullptr) return 0;
  char16_t line[kTraceLineSize];
  // The size is given in characters, not bytes: sizeof line would be twice as large for char16_t
  // and would let the formatter run past the end. The 8-bit variant can use sizeof because its
  // characters are one byte.
  FormatTextW(line, kTraceLineSize, format, args);
  return impl_->trace_write_w(name, flags, line);
}

// Only the caption is formatted here; data and size go to the library as they came.
int CQmLogAPI::DumpWriteA(const char* name, const void* data, uint32_t size, const char* format,
                          va_list args) {
  if (impl_->dump_write_a == nullptr) return 0;
  char line[kTraceLineSize];
  FormatTextA(line, sizeof line, format, args);
  return impl_->dump_write_a(name, data, size, line);
}

int CQmLogAPI::DumpWriteW(const char16_t* name, const void* data, uint32_t size,
                          const char16_t* format, va_list args) {
  if (impl_->dump_write_w == nullptr) return 0;
  char16_t line[kTraceLineSize];
  // Character count again, for the same reason as in TraceWriteW.
  FormatTextW(line, kTraceLineSize, format, args);
  return impl_->dump_write_w(name, data, size, line);
}

}  // namespace TRACEOUT_NEW_WRAP

// The program-wide pair of front objects behind the plain DbgOut functions. They are built
// on first use (not before main, so that a program that never traces loads no library) and
// destroyed when the program or library ends.
#include <cstdarg>

#include "debugtrace/qm_dbg_out.h"

namespace {

// A function-local static is constructed by the first call that reaches it, and the language
// guarantees that this happens once even with several threads. The 8-bit and 16-bit fronts are
// separate objects, so opening one does not open the other.
CQmDbgOutA& ProgramOutA() {
  static CQmDbgOutA out;
  return out;
}

CQmDbgOutW& ProgramOutW() {
  static CQmDbgOutW out;
  return out;
}

}  // namespace

// A null name is answered before ProgramOutA is called, so it does not cause the front object to
// be built.
int DbgOutA_Open(const char* name) { return name != nullptr ? ProgramOutA().Open(name) : 0; }
// Builds the front if nothing has used it yet, as does the IsOpen query.
int DbgOutA_Close() { return ProgramOutA().Close(); }
int DbgOutA_IsOpen() { return ProgramOutA().IsOpen(); }
void DbgOutA_TraceWriteV(uint32_t flags, const char* format, va_list args) {
  ProgramOutA().TraceWriteV(flags, format, args);
}
void DbgOutA_TraceWrite(uint32_t flags, const char* format, ...) {
  // Tested before va_start and before the front is touched, so a call without a format costs
  // nothing and constructs nothing.
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  ProgramOutA().TraceWriteV(flags, format, args);
  va_end(args);
}
void DbgOutA_DumpWriteV(const void* data, uint32_t size, const char* format, va_list args) {
  ProgramOutA().DumpWriteV(data, size, format, args);
}
void DbgOutA_DumpWrite(const void* data, uint32_t size, const char* format, ...) {
  // An empty block is dropped together with its caption: with size 0 nothing reaches the front.
  if (data == nullptr || size == 0 || format == nullptr) return;
  va_list args;
  va_start(args, format);
  ProgramOutA().DumpWriteV(data, size, format, args);
  va_end(args);
}

int DbgOutW_Open(const char16_t* name) { return name != nullptr ? ProgramOutW().Open(name) : 0; }
int DbgOutW_Close() { return ProgramOutW().Close(); }
int DbgOutW_IsOpen() { return ProgramOutW().IsOpen(); }
// Hands the caller's va_list straight on; starting and ending it remains the caller's job.
void DbgOutW_TraceWriteV(uint32_t flags, const char16_t* format, va_list args) {
  ProgramOutW().TraceWriteV(flags, format, args);
}
void DbgOutW_TraceWrite(uint32_t flags, const char16_t* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  ProgramOutW().TraceWriteV(flags, format, args);
  va_end(args);
}
void DbgOutW_DumpWriteV(const void* data, uint32_t size, const char16_t* format, va_list args) {
  ProgramOutW().DumpWriteV(data, size, format, args);
}
void DbgOutW_DumpWrite(const void* data, uint32_t size, const char16_t* format, ...) {
  // Same order as in the 8-bit form: all arguments are checked before the list is started, so the
  // early return leaves no va_end owing.
  if (data == nullptr || size == 0 || format == nullptr) return;
  va_list args;
  va_start(args, format);
  ProgramOutW().DumpWriteV(data, size, format, args);
  va_end(args);
}

// The exports of the trace libraries as the debug-trace wrapper binds them with dlsym.
//
// tracelog.so (new style) takes finished texts; traceout.so (8-bit) and traceoutw.so
// (16-bit) (old style) take a printf format and its argument list and format it themselves.
// A channel is known by the first five characters of its name. Nothing is written unless
// the environment variable PELORIN_TRACE_DIR names a folder when the channel is opened
// (README.md). Every function answers 1 when it did its work and 0 otherwise; callers
// ignore the results.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Level flags the callers pass with every trace line.
enum { TRACE_LEVEL_ERROR = 0x40000, TRACE_LEVEL_TRACE = 0x80000 };

// tracelog.so: OpenA, CloseA, TraceWriteA, DumpWriteA and the W forms with char16_t text.
// The two dump values are the address of the bytes to dump and their number (32-bit: a
// caller passing a wider count is read by its low 32 bits, never beyond).
typedef int (*TraceLogOpenAFn)(const char* name);
typedef int (*TraceLogCloseAFn)(const char* name);
typedef int (*TraceLogTraceWriteAFn)(const char* name, unsigned int flags, const char* text);
typedef int (*TraceLogDumpWriteAFn)(const char* name, const void* data, unsigned int size,
                                    const char* caption);
typedef int (*TraceLogOpenWFn)(const char16_t* name);
typedef int (*TraceLogCloseWFn)(const char16_t* name);
typedef int (*TraceLogTraceWriteWFn)(const char16_t* name, unsigned int flags,
                                     const char16_t* text);
typedef int (*TraceLogDumpWriteWFn)(const char16_t* name, const void* data, unsigned int size,
                                    const char16_t* caption);

// traceout.so: DebugOpen, DebugClose, TraceWrite, DumpWrite over 8-bit text.
typedef int (*TraceOutDebugOpenFn)(const char* name);
typedef int (*TraceOutDebugCloseFn)(const char* name);
typedef int (*TraceOutTraceWriteFn)(const char* name, unsigned int flags, const char* format,
                                    va_list arguments);
typedef int (*TraceOutDumpWriteFn)(const char* name, const void* data, unsigned int size,
                                   const char* format, va_list arguments);

// traceoutw.so: the same four names over char16_t text.
typedef int (*TraceOutWDebugOpenFn)(const char16_t* name);
typedef int (*TraceOutWDebugCloseFn)(const char16_t* name);
typedef int (*TraceOutWTraceWriteFn)(const char16_t* name, unsigned int flags,
                                     const char16_t* format, va_list arguments);
typedef int (*TraceOutWDumpWriteFn)(const char16_t* name, const void* data, unsigned int size,
                                    const char16_t* format, va_list arguments);

#ifdef __cplusplus
}
#endif

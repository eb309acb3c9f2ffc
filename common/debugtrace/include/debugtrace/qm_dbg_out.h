// Front objects through which programs write diagnostic traces. Without any outside trace
// library every operation answers 0 and nothing is written; callers never depend on a trace.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "debugtrace/qm_log_api.h"

class CQmDbgOutA {
 public:
  CQmDbgOutA();
  ~CQmDbgOutA();  // closes once, then frees the channel and its library
  CQmDbgOutA(const CQmDbgOutA&) = delete;
  CQmDbgOutA& operator=(const CQmDbgOutA&) = delete;

  // Non-zero when the channel opened in the trace library; 0 without one.
  int Open(const char* name);
  int Close();
  int IsOpen();
  void TraceWriteV(uint32_t flags, const char* format, va_list args);
  void TraceWrite(uint32_t flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void DumpWriteV(const void* data, uint32_t size, const char* format, va_list args);
  void DumpWrite(const void* data, uint32_t size, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  struct Impl;

 private:
  Impl* impl_;
};

class CQmDbgOutW {
 public:
  CQmDbgOutW();
  ~CQmDbgOutW();
  CQmDbgOutW(const CQmDbgOutW&) = delete;
  CQmDbgOutW& operator=(const CQmDbgOutW&) = delete;

  int Open(const char16_t* name);
  int Close();
  int IsOpen();
  void TraceWriteV(uint32_t flags, const char16_t* format, va_list args);
  void TraceWrite(uint32_t flags, const char16_t* format, ...);
  void DumpWriteV(const void* data, uint32_t size, const char16_t* format, va_list args);
  void DumpWrite(const void* data, uint32_t size, const char16_t* format, ...);

  struct Impl;

 private:
  Impl* impl_;
};

// The program-wide pair of front objects (built on first use, destroyed at exit).
int DbgOutA_Open(const char* name);
int DbgOutA_Close();
int DbgOutA_IsOpen();
void DbgOutA_TraceWrite(uint32_t flags, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void DbgOutA_TraceWriteV(uint32_t flags, const char* format, va_list args);
void DbgOutA_DumpWrite(const void* data, uint32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void DbgOutA_DumpWriteV(const void* data, uint32_t size, const char* format, va_list args);

int DbgOutW_Open(const char16_t* name);
int DbgOutW_Close();
int DbgOutW_IsOpen();
void DbgOutW_TraceWrite(uint32_t flags, const char16_t* format, ...);
void DbgOutW_TraceWriteV(uint32_t flags, const char16_t* format, va_list args);
void DbgOutW_DumpWrite(const void* data, uint32_t size, const char16_t* format, ...);
void DbgOutW_DumpWriteV(const void* data, uint32_t size, const char16_t* format, va_list args);

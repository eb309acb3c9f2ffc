/*
 * Appends one line per request to a single process-wide file, which one mutex guards against
 * concurrent writing, reopening and closing. While no file is open, TraceRequest does nothing.
 */
#include "trace_log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace snmpbroker {
namespace {

std::mutex traceMutex;
std::FILE* traceFile = nullptr;

}  // namespace

bool OpenTrace(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(traceMutex);
    // An earlier trace is closed before the new one opens, so if the open fails, tracing is off.
    if (traceFile != nullptr) std::fclose(traceFile);
    traceFile = std::fopen(path, "a");
    return traceFile != nullptr;
}

void CloseTrace() {
    std::lock_guard<std::mutex> lock(traceMutex);
    if (traceFile != nullptr) std::fclose(traceFile);
    traceFile = nullptr;
}

void TraceRequest(const std::string& address, int version, int operation, size_t entries, int result) {
    std::lock_guard<std::mutex> lock(traceMutex);
    if (traceFile == nullptr) return;
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(traceFile, "%s %s v%d op%d entries=%zu result=%d\n", stamp, address.c_str(), version, operation,
                 entries, result);
    // Flushed per line, so the trace is complete up to the last request even if the process dies.
    std::fflush(traceFile);
}

}  // namespace snmpbroker

/*
 * Instantiates one channel template for 8-bit and 16-bit characters in both wrapper namespaces, so
 * the same template code runs over either CQmLogAPI; the factories hand out objects made with new
 * as interface pointers.
 */
#include "log_channel.h"

namespace TRACEOUT_NEW_WRAP {

class CQmLogFileA : public LogChannel<char, IQmLogFileA, CQmLogAPI> {};
class CQmLogFileW : public LogChannel<char16_t, IQmLogFileW, CQmLogAPI> {};

IQmLogFileA* NewLogFileA() { return new CQmLogFileA(); }
IQmLogFileW* NewLogFileW() { return new CQmLogFileW(); }

}  // namespace TRACEOUT_NEW_WRAP

namespace TRACEOUT_OLD_WRAP {

class CQmLogFileA : public LogChannel<char, IQmLogFileA, CQmLogAPI> {};
class CQmLogFileW : public LogChannel<char16_t, IQmLogFileW, CQmLogAPI> {};

IQmLogFileA* NewLogFileA() { return new CQmLogFileA(); }
IQmLogFileW* NewLogFileW() { return new CQmLogFileW(); }

}  // namespace TRACEOUT_OLD_WRAP

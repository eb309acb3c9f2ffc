// AgentDeviceReport: one device an agent reports after a result request, and the answer
// relaysend makes of it for the settings store's maker test.
//
//   offset  size  content (numbers big-endian; L is the length of binding A)
//   0       5     not read
//   5       4     device IPv4 address, first octet first
//   9       1     answer kind + 1
//   10      1     binding A: type           11     1  not read
//   12      4     binding A: length L        16     L  binding A: value (text)
//   16+L    1     binding B: type           17+L   1  not read
//   18+L    4     binding B: length (6)     22+L   6  binding B: value (MAC address)
//   28+L    1     binding C: type           29+L   5  not read
//   34+L    4     binding C: value (number)
//
// A report is read by this structure: every length is checked against its bound and against
// the bytes the agent sent before it waited for the acknowledgement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tcp_client.h"
#include "prefstore/maker_answer_entry.h"

namespace relaysend {

inline constexpr size_t kMaxReportBytes = 1600;
// Binding A's value fills a 512-byte buffer with its terminating zero.
inline constexpr uint32_t kMaxTextLength = 511;
inline constexpr uint32_t kMacLength = 6;
inline constexpr size_t kReportHeadBytes = 16;

// What Get_MakerFlag classifies: binding 0 = B (type, MAC), 1 = A (type, text), 2 = C
// (type, number), with the answer kind and the device's address.
struct AgentDeviceAnswer {
  int32_t answer_kind = 0;
  prefstore::MakerAnswerEntry bindings[3] = {};
  char address[16] = {};
  const uint8_t* mac() const { return bindings[0].value; }
};

enum class ReportShape { kNeedMore, kComplete, kBad };

// Looks at the first `size` bytes of a report: kNeedMore with *needed (the bytes the report
// holds by its structure so far), kComplete (with *rest_unknown and a reason when binding B is
// not 6 bytes long, so that the report's end is not known from its structure), or kBad with
// the reason.
ReportShape CheckReport(const uint8_t* data, size_t size, size_t* needed, bool* rest_unknown,
                        std::string* reason);

// The answer of a complete report (CheckReport said kComplete).
AgentDeviceAnswer ParseDeviceReport(const uint8_t* data, size_t size);

enum class ReportRead {
  kTaken,    // a whole report, parsed
  kSkipped,  // a bad report; its bytes were read, the agent waits for the acknowledgement
  kFailed,   // nothing came in time, or the agent closed: no report can follow
};

// Time limits of a report: its first byte may take the answer wait; once it began, a pause
// this long ends what the agent sent of it.
inline constexpr int kReportWaitMs = 10000;
inline constexpr int kReportPauseMs = 1000;

// Reads one report from the agent by its structure.
ReportRead ReadDeviceReport(plat::TcpClient* connection, AgentDeviceAnswer* answer,
                            std::string* reason);

}  // namespace relaysend

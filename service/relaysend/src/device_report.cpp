/*
 * Reads one report from an agent's TCP connection in steps and turns it into an AgentDeviceAnswer.
 * ReadDeviceReport lets CheckReport say how many bytes the lengths seen so far call for, receives
 * up to that many and asks again; ParseDeviceReport runs once the report counts as complete.
 * Asking for no more than the known need leaves the bytes of a following report in the connection.
 * Where the end cannot be known, DropRest reads on until the agent pauses.
 */
#include "device_report.h"

#include <cstdio>
#include <cstring>

#include "agent_messages.h"

namespace relaysend {
namespace {

constexpr size_t kAddressAt = 5;
constexpr size_t kKindAt = 9;
constexpr size_t kTypeAAt = 10;
constexpr size_t kLengthAAt = 12;
// Offsets after binding A's value (add L).
constexpr size_t kTypeBAfter = 16;
constexpr size_t kLengthBAfter = 18;
constexpr size_t kValueBAfter = 22;
constexpr size_t kTypeCAfter = 28;
constexpr size_t kValueCAfter = 34;
// With L = 10 the MAC address starts at 22 + 10 = 32 and the report ends at 38 + 10 = 48.
constexpr size_t kEndAfter = 38;

std::string Describe(const char* format, size_t a, size_t b) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Reads and drops what the agent still sends of this report, until it pauses, closes, or
// the report's bound is reached. false when the agent closed.
bool DropRest(plat::TcpClient* connection, size_t have) {
  uint8_t scrap[kMaxReportBytes];
  while (have < kMaxReportBytes) {
    const long got = connection->ReceiveSome(scrap, kMaxReportBytes - have, kReportPauseMs);
    if (got == 0) return false;
    // A negative result counts as the pause: the connection still stands and the next report can
    // follow.
    if (got < 0) return true;
    have += size_t(got);
  }
  return true;
}

}  // namespace

ReportShape CheckReport(const uint8_t* data, size_t size, size_t* needed, bool* rest_unknown,
                        std::string* reason) {
  *rest_unknown = false;
  // Binding A's length fills bytes 12 to 15, so it can be read only once the 16 head bytes are
  // there.
  if (size < kReportHeadBytes) {
    *needed = kReportHeadBytes;
    return ReportShape::kNeedMore;
  }
  const uint32_t text_length = ReadBigEndian32(data + kLengthAAt);
  // Tested before it enters a sum, so a report needs at most 38 + 511 = 549 bytes and fits the
  // 1600-byte buffer.
  if (text_length > kMaxTextLength) {
    *reason = Describe("binding A is %zu bytes long, more than %zu", text_length, kMaxTextLength);
    return ReportShape::kBad;
  }
  // Binding B's length field ends at 22 + L; L = 10 asks for 32 bytes before it is read.
  if (size < kValueBAfter + text_length) {
    *needed = kValueBAfter + text_length;
    return ReportShape::kNeedMore;
  }
  const uint32_t mac_length = ReadBigEndian32(data + kLengthBAfter + text_length);
  // The report still counts as complete, so that its address and binding A are used.
  if (mac_length != kMacLength) {
    *reason = Describe("binding B is %zu bytes long, not %zu: no MAC address is taken", mac_length,
                       kMacLength);
    *rest_unknown = true;
    return ReportShape::kComplete;
  }
  if (size < kEndAfter + text_length) {
    *needed = kEndAfter + text_length;
    return ReportShape::kNeedMore;
  }
  return ReportShape::kComplete;
}

AgentDeviceAnswer ParseDeviceReport(const uint8_t* data, size_t size) {
  AgentDeviceAnswer answer;
  if (size < kReportHeadBytes) return answer;
  std::snprintf(answer.address, sizeof answer.address, "%u.%u.%u.%u", data[kAddressAt],
                data[kAddressAt + 1], data[kAddressAt + 2], data[kAddressAt + 3]);
  // A byte of 3 gives kind 2, and a byte of 0 gives -1.
  answer.answer_kind = int32_t(data[kKindAt]) - 1;
  const uint32_t text_length = ReadBigEndian32(data + kLengthAAt);
  // The same bounds as in CheckReport, so the copy stays inside both data and the text buffer
  // whatever the caller passes.
  if (text_length > kMaxTextLength || size < kValueBAfter + text_length) return answer;
  prefstore::MakerAnswerEntry& text = answer.bindings[1];
  text.kind = data[kTypeAAt];
  text.number = int32_t(text_length);
  std::memcpy(text.value, data + kReportHeadBytes, text_length);  // zero after L bytes

  const size_t b = text_length;
  prefstore::MakerAnswerEntry& mac = answer.bindings[0];
  mac.kind = data[kTypeBAfter + b];
  const uint32_t mac_length = ReadBigEndian32(data + kLengthBAfter + b);
  // A binding B of another length keeps a zero MAC, and binding C is not taken.
  if (mac_length != kMacLength || size < kEndAfter + b) return answer;
  mac.number = int32_t(mac_length);
  std::memcpy(mac.value, data + kValueBAfter + b, kMacLength);
  prefstore::MakerAnswerEntry& number = answer.bindings[2];
  number.kind = data[kTypeCAfter + b];
  number.number = int32_t(ReadBigEndian32(data + kValueCAfter + b));
  return answer;
}

ReportRead ReadDeviceReport(plat::TcpClient* connection, AgentDeviceAnswer* answer,
                            std::string* reason) {
  uint8_t report[kMaxReportBytes];
  long got = connection->ReceiveSome(report, kReportHeadBytes, kReportWaitMs);
  if (got <= 0) {
    *reason = got == 0 ? "the agent closed the connection" : "no report came in time";
    return ReportRead::kFailed;
  }
  size_t have = size_t(got);
  while (true) {
    size_t needed = 0;
    bool rest_unknown = false;
    switch (CheckReport(report, have, &needed, &rest_unknown, reason)) {
      case ReportShape::kBad:
        // Dropping the rest puts the next read at the start of the next report.
        return DropRest(connection, have) ? ReportRead::kSkipped : ReportRead::kFailed;
      case ReportShape::kComplete:
        *answer = ParseDeviceReport(report, have);
        // The answer is already filled when this fails, so the caller must go by the result, not
        // by the answer.
        if (rest_unknown && !DropRest(connection, have)) return ReportRead::kFailed;
        return ReportRead::kTaken;
      case ReportShape::kNeedMore:
        break;
    }
    // needed is greater than have here; fewer bytes may arrive, and the loop then checks again.
    got = connection->ReceiveSome(report + have, needed - have, kReportPauseMs);
    if (got == 0) {
      *reason = Describe("the agent closed the connection after %zu of %zu bytes", have, needed);
      return ReportRead::kFailed;
    }
    // The agent has already paused, so nothing is left to drop.
    if (got < 0) {
      *reason = Describe("the report ends after %zu bytes, its lengths need %zu", have, needed);
      return ReportRead::kSkipped;
    }
    have += size_t(got);
  }
}

}  // namespace relaysend

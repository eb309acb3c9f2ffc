// The queue of a notification check: the mails composed for all recipients, one
// MailQueueRecord each, in a temporary file ("NtfMail..." in the temporary folder) that lives
// only during the check; sent over one SMTP session at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace alertcore {

inline constexpr size_t kQueueSubjectSize = 512;
inline constexpr size_t kQueueBodySize = 2048;

#pragma pack(push, 1)
struct MailQueueRecord {
  int32_t adminIndex;
  int32_t mode;          // 1 occurrence, 2 resolution
  int32_t recordIndex;   // the device's record in the administrator's list
  int32_t kind;          // status kind 1..15
  int32_t subkind;       // MailSubkind
  int32_t colour;        // 0..3 or -1
  int32_t checkTime;
  char subject[kQueueSubjectSize];
  char body[kQueueBodySize];
};
#pragma pack(pop)

static_assert(sizeof(MailQueueRecord) == 2588);
static_assert(offsetof(MailQueueRecord, mode) == 4);
static_assert(offsetof(MailQueueRecord, recordIndex) == 8);
static_assert(offsetof(MailQueueRecord, kind) == 12);
static_assert(offsetof(MailQueueRecord, subkind) == 16);
static_assert(offsetof(MailQueueRecord, colour) == 20);
static_assert(offsetof(MailQueueRecord, checkTime) == 24);
static_assert(offsetof(MailQueueRecord, subject) == 28);
static_assert(offsetof(MailQueueRecord, body) == 540);

// The temporary queue file, removed when the object goes.
class MailQueue {
 public:
  MailQueue();
  ~MailQueue();
  MailQueue(const MailQueue&) = delete;
  MailQueue& operator=(const MailQueue&) = delete;

  bool ok() const { return file_ != nullptr; }
  // Appends one record under the queue lock; false when it could not be written whole.
  bool Append(const MailQueueRecord& record);
  // Flushes and rewinds; the number of whole records; -1 on failure.
  long Rewind();
  // The next record; false at the end or on a short read.
  bool Next(MailQueueRecord* record);

 private:
  std::mutex lock_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace alertcore

/*
 * Collects composed mails as fixed-size records in a temporary file and hands them back in order.
 * Append writes under the lock; Rewind then flushes, counts and returns to the start, and Next
 * reads on from there. Rewind and Next take no lock, so appending has to be finished first.
 */
#include "mail_queue.h"

#include <sys/stat.h>

#include "platform/files.h"

namespace alertcore {
namespace {

constexpr char kQueuePrefix[] = "NtfMail";
constexpr size_t kMaxTempFolderLength = 259;

}  // namespace

MailQueue::MailQueue() {
  const std::string folder = plat::TempFolder();
  if (folder.size() >= kMaxTempFolderLength) return;
  // Created owner-only: the mails name the devices and their recipients.
  path_ = plat::CreateTempFile(folder, kQueuePrefix);
  if (path_.empty()) return;
  file_ = std::fopen(path_.c_str(), "w+b");
}

MailQueue::~MailQueue() {
  if (file_ != nullptr) std::fclose(file_);
  if (!path_.empty()) std::remove(path_.c_str());
}

bool MailQueue::Append(const MailQueueRecord& record) {
  std::lock_guard<std::mutex> hold(lock_);
  return file_ != nullptr && std::fwrite(&record, sizeof record, 1, file_) == 1;
}

long MailQueue::Rewind() {
  if (file_ == nullptr || std::fflush(file_) != 0) return -1;
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0) return -1;
  if (std::fseek(file_, 0, SEEK_SET) != 0) return -1;
  // Whole division leaves out a partly written record: 5200 bytes count as 2 records of 2588.
  return static_cast<long>(st.st_size / static_cast<off_t>(sizeof(MailQueueRecord)));
}

bool MailQueue::Next(MailQueueRecord* record) {
  return file_ != nullptr && std::fread(record, sizeof *record, 1, file_) == 1;
}

}  // namespace alertcore

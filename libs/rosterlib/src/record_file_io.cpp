/*
 * Reads and writes records at computed offsets with positioned calls, so the descriptor's own file
 * position is neither used nor moved. Two loops carry a transfer on after a short or interrupted
 * call, and the record functions on top of them treat a partial record as a failure. The
 * whole-file pass uses the same read loop on a heap block.
 */
#include "record_file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "list_files.h"
#include "platform/installation_access.h"

namespace {

// Records read at once by a whole-file pass (about 1.4 MB).
constexpr size_t kBlockRecords = 256;

}  // namespace

bool ReadAt(int fd, uint64_t offset, void* data, size_t size, size_t* got) {
  *got = 0;
  char* at = static_cast<char*>(data);
  while (*got < size) {
    ssize_t n = pread(fd, at + *got, size - *got, static_cast<off_t>(offset + *got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Zero bytes means the end of the file: the call still succeeds, and *got tells how much
    // arrived.
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, at + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, since repeating it could loop for ever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadRecordAt(int fd, uint32_t position, DeviceRecord* record) {
  size_t got = 0;
  return ReadAt(fd, RecordOffset(position), record, sizeof *record, &got) &&
         got == sizeof *record;
}

bool ReadRecordHeadAt(int fd, uint32_t position, DeviceRecord* record) {
  size_t got = 0;
  return ReadAt(fd, RecordOffset(position), record, kRecordHeadBytes, &got) &&
         got == kRecordHeadBytes;
}

bool WriteRecordAtOffset(int fd, uint64_t offset, const DeviceRecord& record) {
  return WriteAt(fd, offset, &record, sizeof record);
}

bool ForEachRecordInFile(int fd,
                         const std::function<bool(uint32_t, const DeviceRecord&)>& visit) {
  std::unique_ptr<DeviceRecord[]> block(new DeviceRecord[kBlockRecords]);
  uint32_t position = 0;
  for (;;) {
    size_t got = 0;
    if (!ReadAt(fd, RecordOffset(position), block.get(), kBlockRecords * sizeof(DeviceRecord),
                &got)) {
      return false;
    }
    size_t whole = got / sizeof(DeviceRecord);
    for (size_t i = 0; i < whole; ++i) {
      if (!visit(position++, block[i])) return true;
    }
    // A block that is not full was cut by the end of the file. With 300 records the first read
    // gives 256, position then stands at 256, and the second gives 44 and ends the pass.
    if (whole < kBlockRecords) return true;
  }
}

int OpenUserListFile(const char* name, int flags) {
  return open(UserFilePath(name).c_str(), flags | O_CLOEXEC, plat::kInstallationFileMode);
}

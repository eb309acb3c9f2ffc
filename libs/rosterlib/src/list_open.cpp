#include "list_open.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/device_record.h"
#include "common/user_folder.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_share_state.h"
#include "platform/files.h"
#include "working_list_session.h"

namespace {

constexpr size_t kRecordsPerBlock = 4;
constexpr size_t kCopyBlock = kRecordsPerBlock * kDeviceRecordSize;

// The change time of the working list as far as the files tell it.
void RefreshChangeTime(ListShareState& state) {
  std::string working = UserFilePath(kWorkingListFile);
  if (state.changeTime != 0) {
    if (!plat::FileExists(working)) state.changeTime = 0;
    return;
  }
  uint64_t written = 0;
  if (plat::GetFileWriteTime(working, &written)) state.changeTime = written;
}

// "list.dat" in the user folder, moved in from the installation folder or made empty.
bool EnsureCommittedList(ListShareState& state) {
  if (plat::FileExists(UserFilePath(kCommittedListFile))) return true;
  if (BringListFileIntoUserFolder()) return true;
  FILE* created = Get_UserFolder().Open(kCommittedListFile, "wb");
  if (created == nullptr) return false;
  fclose(created);
  state.commitTime = plat::CurrentFileTime();
  return true;
}

// Whole records only, and each of them sound: a damaged "list.dat" is refused.
bool IsSoundBlock(const char* data, size_t size) {
  if (size % kDeviceRecordSize != 0) return false;
  for (size_t at = 0; at < size; at += kDeviceRecordSize) {
    DeviceRecord record;
    std::memcpy(&record, data + at, sizeof record);
    if (!IsSoundDeviceRecord(record)) return false;
  }
  return true;
}

// Copies "list.dat" to "tmptmpOpen.dat" and moves that to "tmp.dat". 0 or -1; on failure
// (also a "list.dat" that is no whole number of sound records) the old "tmp.dat" stays as
// it was.
int RebuildWorkingList() {
  FILE* source = Get_UserFolder().Open(kCommittedListFile, "rb");
  if (source == nullptr) return -1;
  FILE* target = Get_UserFolder().Open(kOpenTempFile, "wb");
  if (target == nullptr) {
    fclose(source);
    return -1;
  }
  std::vector<char> block(kCopyBlock);
  bool ok = true;
  size_t got;
  while ((got = fread(block.data(), 1, block.size(), source)) > 0) {
    if (!IsSoundBlock(block.data(), got) || fwrite(block.data(), 1, got, target) != got) {
      ok = false;
      break;
    }
  }
  if (ferror(source)) ok = false;
  fclose(source);
  if (fclose(target) != 0) ok = false;
  std::string temp = UserFilePath(kOpenTempFile);
  if (!ok) {
    std::remove(temp.c_str());
    return -1;
  }
  std::string working = UserFilePath(kWorkingListFile);
  std::remove(working.c_str());
  if (plat::MoveFileNoReplaceWriteThrough(temp, working) != 0) {
    std::remove(temp.c_str());
    return -1;
  }
  return 0;
}

}  // namespace

int OpenDeviceList(DeviceListObject* object, int32_t owner, uint8_t* opened) {
  ListWriterLock lock;
  if (!lock.held()) return -1;
  ListShareState& state = SharedListState();
  if (state.commitTime == 0) {
    uint64_t written = 0;
    state.commitTime = plat::GetFileWriteTime(UserFilePath(kCommittedListFile), &written)
                           ? written
                           : plat::CurrentFileTime();
  }
  RefreshChangeTime(state);
  int result = EnsureCommittedList(state) ? 0 : -1;
  if (opened != nullptr) *opened = 0;
  if (object->open) return result;
  if (result != 0) return result;
  if (state.changeTime >= state.commitTime) {
    if (opened != nullptr) *opened = 1;
    object->open = true;
    return 0;
  }
  if (RebuildWorkingList() != 0) return -1;
  JournalWorkingListMadeAnew();
  state.changeTime = plat::CurrentFileTime();
  object->owner = owner;
  object->open = true;
  if (opened != nullptr) *opened = 1;
  return 0;
}

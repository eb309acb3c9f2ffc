/*
 * Turns names into user-folder paths and reads or writes device records whole through stdio
 * streams. A reader opens a stream with OpenListFile, calls ReadRecord until it gives false and
 * ends with CloseListFileStream or fclose. BringListFileIntoUserFolder comes before such reads of
 * the committed list and updates the shared commit time when it moves a file.
 */
#include "list_files.h"

#include <cstring>

#include "common/file_utils.h"
#include "common/user_folder.h"
#include "list_share_state.h"
#include "platform/files.h"

namespace {

constexpr size_t kStreamBuffer = 1 << 20;

}  // namespace

std::string UserFilePath(const char* name) {
  return std::string(Get_UserFolder().GetPath()) + name;
}

FILE* OpenListFile(const char* name, const char* mode) {
  FILE* stream = Get_UserFolder().Open(name, mode);
  // setvbuf has to come before the first read or write on the stream.
  if (stream != nullptr) setvbuf(stream, nullptr, _IOFBF, kStreamBuffer);
  return stream;
}

void CloseListFileStream(FILE** stream) {
  if (*stream != nullptr) fclose(*stream);
  *stream = nullptr;
}

bool ReadRecord(FILE* stream, DeviceRecord* record) {
  return fread(record, 1, sizeof *record, stream) == sizeof *record;
}

bool WriteRecord(FILE* stream, const DeviceRecord& record) {
  return fwrite(&record, 1, sizeof record, stream) == sizeof record;
}

bool RewriteLastReadRecord(FILE* stream, const DeviceRecord& record) {
  // Reading left the position just behind the record, so one record size back is its start. C also
  // requires a seek between reading and writing the same stream.
  if (fseek(stream, -static_cast<long>(sizeof record), SEEK_CUR) != 0) return false;
  bool written = WriteRecord(stream, record);
  // A flush also ends the write so that the next read of the stream is valid.
  if (fflush(stream) != 0) written = false;
  return written;
}

bool BringListFileIntoUserFolder() {
  std::string target = UserFilePath(kCommittedListFile);
  if (plat::FileExists(target)) return true;
  char installed[kInstallPathSize];
  Get_InstallPath(kCommittedListFile, installed);
  if (!plat::FileExists(installed)) return false;
  if (Move_FileWriteThrough(installed, target.c_str()) != 0) return false;
  // OpenDeviceList compares this time with the change time, so an older working list is rebuilt
  // from the moved file.
  SharedListState().commitTime = plat::CurrentFileTime();
  return true;
}

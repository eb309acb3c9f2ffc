/*
 * Reads device records from the committed and the working list, either in display order or by key,
 * number or address. ReadCommittedInIndexOrder takes its order from ReadIndexFile, which sorts a
 * new index when the stored one does not fit the list. The Find functions go through the list
 * indexes, while the Scan functions read the records themselves and stop at the match. Reads of
 * the committed list here first bring it into the user folder and refuse it when it is not sound.
 */
#include "list_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "committed_list_view.h"
#include "file_stamp.h"
#include "list_files.h"
#include "list_index_file.h"
#include "record_file_io.h"
#include "working_list_lookup.h"

namespace {

// The entries of "index.dat" as stored: read whole, or entry by entry when that fails.
std::vector<uint32_t> ReadStoredIndex(bool* exists) {
  std::vector<uint32_t> entries;
  std::string path = UserFilePath(kIndexFile);
  struct stat info;
  *exists = stat(path.c_str(), &info) == 0;
  // A file too short for one entry exists but yields no entries. ReadIndexFile accepts that only
  // for a list without whole records and otherwise sorts a new index.
  if (!*exists || info.st_size < 4) return entries;
  FILE* in = OpenListFile(kIndexFile, "rb");
  if (in == nullptr) {
    *exists = false;
    // An index that cannot be opened counts as absent, so ReadCommittedInIndexOrder falls back to
    // file order.
    return entries;
  }
  // The division drops an incomplete last entry: 10 bytes give 2 entries.
  entries.resize(static_cast<size_t>(info.st_size) / 4);
  size_t got = fread(entries.data(), 4, entries.size(), in);
  if (got != entries.size()) {
    // Read entry by entry as far as the file goes.
    rewind(in);
    // The vector was sized for the full read, so it is emptied first; otherwise the unread entries
    // would remain as zeros, which are valid positions.
    entries.clear();
    uint32_t entry;
    while (fread(&entry, 4, 1, in) == 1) entries.push_back(entry);
  }
  fclose(in);
  return entries;
}

}  // namespace

std::vector<uint32_t> ReadIndexFile(int list_fd, bool repair_file, bool* exists) {
  std::vector<uint32_t> entries = ReadStoredIndex(exists);
  if (!*exists) return entries;
  FileStamp list;
  if (!StampOfOpenFile(list_fd, &list)) return entries;
  // The list size comes from the open descriptor, so the index is compared with the very file
  // whose records the caller will read.
  if (IndexFitsList(entries, WholeRecords(list.size))) return entries;
  // An index of another list would hide devices or show some twice: sort anew.
  std::vector<uint32_t> rebuilt;
  if (!BuildIndexOfList(list_fd, &rebuilt)) {
    *exists = false;  // file order rather than a wrong index
    return {};
  }
  // The new order is returned whether or not the stored file could be replaced, so this read does
  // not depend on the write.
  if (repair_file) ReplaceIndexFile(rebuilt);
  return rebuilt;
}

int ReadCommittedInIndexOrder(const std::function<bool(const DeviceRecord&)>& visit) {
  BringListFileIntoUserFolder();
  FILE* list = OpenListFile(kCommittedListFile, "rb");
  if (list == nullptr) return -1;
  // Soundness is settled before the first visit, so a refused list never reaches the caller in
  // part.
  if (!IsCommittedListSound(fileno(list))) {
    fclose(list);
    return kCommittedListRefused;
  }
  bool has_index = false;
  std::vector<uint32_t> index = ReadIndexFile(fileno(list), true, &has_index);
  DeviceRecord record;
  if (!has_index) {
    // A visit happens only after a whole record was read, and a false from either side ends the
    // loop.
    while (ReadRecord(list, &record) && visit(record)) {
    }
  } else {
    for (uint32_t position : index) {
      // Index order jumps about in the file, so each record needs its own seek: position 5 starts
      // five record sizes from the beginning. The cast comes before the multiplication so that the
      // offset is not computed in 32 bits.
      if (fseeko(list, static_cast<off_t>(position) * sizeof record, SEEK_SET) != 0) break;
      if (!ReadRecord(list, &record)) break;
      if (!visit(record)) break;
    }
  }
  fclose(list);
  return 0;
}

bool RecordMatchesKey(const DeviceRecord& record, const char* key) {
  if (key == nullptr) return false;
  char record_key[kDeviceKeyLength + 1];
  char serial[sizeof record.serialNumber + 1];
  CopySlotText(record.serialNumber, serial);
  BuildDeviceKey(serial, record.macAddress, record_key);
  // strncmp would also stop at a common early end of both texts, so the key must have the full
  // length too. Characters after the first kDeviceKeyLength are ignored, which lets a longer text
  // that begins with the key match.
  return strncmp(record_key, key, kDeviceKeyLength) == 0 && strnlen(key, kDeviceKeyLength) ==
                                                                kDeviceKeyLength;
}

int ScanForKey(const char* file_name, const char* key, DeviceRecord* out) {
  if (key == nullptr) return -1;
  const bool committed = std::strcmp(file_name, kCommittedListFile) == 0;
  if (committed) BringListFileIntoUserFolder();
  FILE* in = OpenListFile(file_name, "rb");
  if (in == nullptr) return -1;
  // Only the committed list is checked for soundness; a file of another name is scanned as it is.
  if (committed && !IsCommittedListSound(fileno(in))) {
    fclose(in);
    return kCommittedListRefused;
  }
  DeviceRecord record;
  int result = -1;
  while (ReadRecord(in, &record)) {
    if (RecordMatchesKey(record, key)) {
      *out = record;
      result = 0;
      break;
    }
  }
  fclose(in);
  return result;
}

int FindRecordByKey(const char* file_name, const char* key, DeviceRecord* out) {
  if (key == nullptr) return -1;
  if (std::strcmp(file_name, kCommittedListFile) == 0) {
    return FindCommittedRecordByKeyInView(key, out);
  }
  // The first callback asks the index for the key, and the second decides from a record's own
  // contents whether it matches.
  return FindWorkingRecord([&](const WorkingListIndex& index) { return index.ByKey(key); },
                           [&](const DeviceRecord& r) { return RecordMatchesKey(r, key); },
                           out);
}

int FindWorkingRecordByNumber(int32_t record_number, DeviceRecord* out) {
  // Record numbers are compared as unsigned values, so -1 would look for 4294967295.
  uint32_t number = static_cast<uint32_t>(record_number);
  return FindWorkingRecord(
      [&](const WorkingListIndex& index) { return index.ByNumber(number); },
      [&](const DeviceRecord& r) { return r.recordNumber == number; }, out);
}

int ScanCommittedForDigits(const std::string& wanted, DeviceRecord* out) {
  BringListFileIntoUserFolder();
  FILE* in = OpenListFile(kCommittedListFile, "rb");
  if (in == nullptr) return -1;
  if (!IsCommittedListSound(fileno(in))) {
    fclose(in);
    return kCommittedListRefused;
  }
  DeviceRecord record;
  int result = -1;
  while (ReadRecord(in, &record)) {
    char ip[sizeof record.ipAddress + 1];
    CopySlotText(record.ipAddress, ip);
    // The comparison is on the digit form, not the stored text, so wanted must already be in that
    // form. The first match in file order wins.
    if (MakeIPv4Digits(ip, false) == wanted) {
      *out = record;
      result = 0;
      break;
    }
  }
  fclose(in);
  return result;
}

int FindCommittedRecordByAddress(const char* ip_text, DeviceRecord* out) {
  return FindCommittedRecordByDigits(MakeIPv4Digits(ip_text, true), out);
}

int ScanForCheckedInDisplayOrder(int32_t n, DeviceRecord* out) {
  if (out == nullptr || n < 1) return -1;
  int32_t seen = 0;
  bool found = false;
  int result = ReadCommittedInIndexOrder([&](const DeviceRecord& record) {
    if (record.checked == 0) return true;
    // With n = 2 and checked flags 0, 1, 1, the first record is passed over, the second raises
    // seen to 1 and the third is copied and ends the reading.
    if (++seen < n) return true;
    *out = record;
    found = true;
    return false;
  });
  // Fewer than n checked records gives -1, and so does a list that was refused or could not be
  // opened.
  return (result == 0 && found) ? 0 : -1;
}

void RecordDeviceId(const DeviceRecord& record, char out[kDeviceIdLength + 1]) {
  char serial[sizeof record.serialNumber + 1];
  char ip[sizeof record.ipAddress + 1];
  CopySlotText(record.serialNumber, serial);
  CopySlotText(record.ipAddress, ip);
  BuildDeviceId(serial, record.macAddress, ip, kDeviceIdLength + 1, out);
}

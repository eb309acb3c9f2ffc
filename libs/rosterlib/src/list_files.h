// Names and paths of the device list files, and whole-record file access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/device_record.h"
#include "common/shared_names.h"

using names::kWorkingListFile;
inline constexpr char kCommittedListFile[] = "list.dat";
inline constexpr char kIndexFile[] = "index.dat";
inline constexpr char kOpenTempFile[] = "tmptmpOpen.dat";
inline constexpr char kCsvFile[] = "list.csv";

// A committed list holds at most this many records.
inline constexpr uint32_t kMaxCommittedRecords = 65534;

// Full path of a file of the user folder.
std::string UserFilePath(const char* name);

// Opens a file of the user folder (C mode string) with a large stdio buffer, because the
// list files are read and written record by record. Null when it cannot be opened.
FILE* OpenListFile(const char* name, const char* mode);
void CloseListFileStream(FILE** stream);

// Reads one whole record; false at the end of the file or on a short read.
bool ReadRecord(FILE* stream, DeviceRecord* record);
// Writes one whole record at the current position; false on a short write.
bool WriteRecord(FILE* stream, const DeviceRecord& record);
// Rewrites the record that was just read (seeks back one record first), then flushes.
bool RewriteLastReadRecord(FILE* stream, const DeviceRecord& record);

// Makes sure "list.dat" is in the user folder: a "list.dat" left in the installation folder
// is moved in (the commit time then becomes now). True when the user folder has one.
bool BringListFileIntoUserFolder();

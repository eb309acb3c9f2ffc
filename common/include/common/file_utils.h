// File helpers shared by the data libraries.
#pragma once

#include <cstddef>
#include <cstdint>

// Moves a file, returning once the move is on disk; an existing target makes it fail. 0 or -1.
int Move_FileWriteThrough(const char* from, const char* to);

// Gives the target the access rights of the source. true on success, false on any failure
// (also when the source cannot be read). auto_inherit is accepted for callers; the file
// mode carries no inheritance.
bool Copy_FileDacl(const char* source, const char* target, bool auto_inherit);

// The folder is relative to the installation folder (Get_InstallPath). *path (of path_size
// bytes) receives the folder path with a trailing '/' and, when the listing has an entry
// with that index, the entry's name (*found set). Entries are counted in listing order:
// ".", "..", then the names sorted bytewise. -1 with an empty path when the folder cannot
// be listed, else 0.
int Get_NthFileName(const char* folder, int index, size_t path_size, char* path, bool* found);

// The number of entries of the folder's listing ("." and ".." included), 0 when it cannot
// be listed. Returns 0.
int Count_FolderFiles(const char* folder, int* count);

// The text after the last '/' or '\', or the whole path.
const char* Get_FileNamePart(const char* path);

// Page protections of Map_WholeFile.
inline constexpr int kPageReadOnly = 0x02;
inline constexpr int kPageReadWrite = 0x04;
inline constexpr int kPageWriteCopy = 0x08;

// Opens an existing file exclusively, maps all of it under the given name and returns the
// view and its size. -1 when the file is missing, empty or locked, when a mapping of that
// name already exists (in any process), or when the mapping fails.
int Map_WholeFile(const char* path, int protection, const char* mapping_name, void** view,
                  uint32_t* size);
// Flushes and unmaps a view of Map_WholeFile, ending its name. 0 or -1.
int Unmap_FileView(void* view);

// Last-write time as 32-bit seconds since 1970. 0, or -1 when the file is not found.
int Get_FileWriteTime32(const char* path, uint32_t* seconds);

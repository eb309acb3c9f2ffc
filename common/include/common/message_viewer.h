// The developer library "msgviewer" of the show-resources mode of the console and the
// configurator: the message ids it knows, or those of a message-list file. Its six list
// exports are required together; each returns 0 on success.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
typedef int (*GetNumOfMsgFn)(int32_t* count);
typedef int (*GetMsgIdSizeFn)(int32_t index, int32_t* length);
typedef int (*GetMsgIdFn)(int32_t index, int32_t size, char* buffer);
typedef int (*GetNumOfMsgExFn)(int32_t* count, const char* list_path);
typedef int (*GetMsgIdSizeExFn)(int32_t index, int32_t* length, const char* list_path);
typedef int (*GetMsgIdExFn)(int32_t index, int32_t size, char* buffer, const char* list_path);
}

inline constexpr char kMessageViewerLibrary[] = "msgviewer.dll";
inline constexpr size_t kViewerMessageIdLength = 12;

// The ids in the library's order (the built-in list for an empty path, else the list
// file's), each of at most 12 characters; an index whose size or id cannot be had, or whose
// size is over 12, is skipped. Duplicates are the caller's to drop. The library is loaded
// for the call and freed again. false (and no ids) when it or any of the six exports is
// missing.
bool ReadMessageViewerIds(const std::string& list_path, std::vector<std::string>* ids);

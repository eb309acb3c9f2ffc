// The list functions of the developer library "msgviewer": the message ids it knows, or
// those of a message-list file. Each returns 0 on success.
#pragma once

#include <cstdint>

extern "C" {
typedef int (*GetNumOfMsgFn)(int32_t* count);
typedef int (*GetMsgIdSizeFn)(int32_t index, int32_t* length);
typedef int (*GetMsgIdFn)(int32_t index, int32_t size, char* buffer);
typedef int (*GetNumOfMsgExFn)(int32_t* count, const char* list_path);
typedef int (*GetMsgIdSizeExFn)(int32_t index, int32_t* length, const char* list_path);
typedef int (*GetMsgIdExFn)(int32_t index, int32_t size, char* buffer, const char* list_path);
}

namespace fleetdesk {

inline constexpr const char* kMessageViewerLibrary = "msgviewer.dll";

}  // namespace fleetdesk

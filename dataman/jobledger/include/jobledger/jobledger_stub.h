/* Exports of the stand-in print log manager "jobledger" (loaded by name at run time). */
#ifndef JOBLEDGER_JOBLEDGER_STUB_H
#define JOBLEDGER_JOBLEDGER_STUB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* These names repeat those of jobledger_api.h with the same types, which C++ accepts when both
   headers are included. Changing a type in only one of them makes the two conflict. */
typedef void* LogCheckHandle;

typedef int32_t (*Change_LogDevice_fn)(const char* target_mac, const char* new_device_id,
                                       const char* node_name, const char* model_name,
                                       const char* location, const char* contact,
                                       const char* serial, const char* ip_text,
                                       const char* ipx_text);
typedef int32_t (*Check_LogDevice_fn)(const char* device_id);
/* Success is a bool here, not an int32_t code. The handle comes back through out and is what the
   two handle checks and the release take. */
typedef bool (*LogCheck_CreateObject_fn)(LogCheckHandle* out);
typedef int32_t (*Check_GetLogDeviceAll_fn)(LogCheckHandle handle);
typedef int32_t (*Check_DeviceIsInLogList_fn)(const char* device_id, LogCheckHandle handle);
typedef void (*LogCheck_ReleaseObject_fn)(LogCheckHandle handle);
typedef int32_t (*Delete_AllLogDevice_fn)(void);
typedef int32_t (*Get_LogVersion_fn)(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif

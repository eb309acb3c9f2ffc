// CatalogIndexBuffers: the lists of catalog file paths that every process loading the
// catalog library shares, so that the catalog folders are listed once and not at every
// lookup. The block starts zero-filled with the first process and ends with the last.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define OIDCATALOG_PATH_SLOT 260
#define OIDCATALOG_DEVICE_SLOTS 256
#define OIDCATALOG_NIC_SLOTS 128
#define OIDCATALOG_WNC_SLOTS 128

// Count values: 0 = not built (or the folder cannot be listed); -1 = the folder holds more
// files than there are slots, so every search walks the folder; n > 0 = slots 0..n-1 hold
// the folder's files in listing order.
#define OIDCATALOG_INDEX_NOT_BUILT 0
#define OIDCATALOG_INDEX_OVERFLOW (-1)

#pragma pack(push, 1)
typedef struct CatalogIndexBuffers {
  char devicePaths[OIDCATALOG_DEVICE_SLOTS][OIDCATALOG_PATH_SLOT];
  int32_t deviceCount;
  char nicPaths[OIDCATALOG_NIC_SLOTS][OIDCATALOG_PATH_SLOT];
  int32_t nicCount;
  char wncPaths[OIDCATALOG_WNC_SLOTS][OIDCATALOG_PATH_SLOT];
  int32_t wncCount;
} CatalogIndexBuffers;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(CatalogIndexBuffers) == 256 * 260 + 4 + 2 * (128 * 260 + 4),
              "CatalogIndexBuffers layout");
static_assert(offsetof(CatalogIndexBuffers, nicPaths) == 256 * 260 + 4, "layout");
#endif

// Locks of the three indexes, and the name under which the library's shared data lives.
#define OIDCATALOG_DEVICE_INDEX_LOCK "Web_Pel_Orin_GlobalBuffer_Access_Mutex_Object"
#define OIDCATALOG_NIC_INDEX_LOCK "Web_Pel_Orin_NIC_GlobalBuffer_Access_Mutex_Object"
#define OIDCATALOG_WNC_INDEX_LOCK "Web_Pel_Orin_WNC_GlobalBuffer_Access_Mutex_Object"
#define OIDCATALOG_SECTION_NAME "oidcatalog"

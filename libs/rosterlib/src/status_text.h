// Status texts of the maker's devices (error-table text of the status code plus the colour
// marks of the affected supply slots) and the rendering of record fields as column texts.
#pragma once

#include <cstdint>

#include "common/device_record.h"

// tableType -1 asks the device data catalog; 0 = none. level 2 or more also checks the
// second supply set. True when out holds a non-empty text.
bool BuildStatusText(const DeviceRecord* record, int32_t table_type, char* out, int size,
                     int level);

// One item of a record as text (256 bytes). *found = 1 when the item was rendered. 0, or
// the result of a failed message or catalog lookup. The record's status texts are cleared
// for an unconfigured device (item 0/5007).
int RenderItem(DeviceRecord* record, int32_t language, uint8_t item_kind, int32_t item_id,
               uint8_t* found, char* text);

// HTML form of a text: blanks as "&nbsp;", quotes, "&", "<", ">" as entities, line feeds
// as blanks; a numeric character reference passes unchanged. The output length.
int HtmlEscapeText(const char* text, char* out, int size);

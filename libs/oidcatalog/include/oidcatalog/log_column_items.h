// The log column items of the print-log reports, read from the installation's
// "logcolitem.dat": one item to a line, "id,name,flag;" (name at most 12 characters).
// Compiled into the catalog library and into the settings store, which serves them to the
// other deliverables.
#pragma once

#include <cstdint>

inline constexpr char kLogColumnItemFile[] = "logcolitem.dat";
inline constexpr char kLogColumnItemLock[] = "Web_Pel_Orin_LogColumnItem_Access_Mutex_Object";
inline constexpr char kColumnItemLock[] = "Web_Pel_Orin_ColumnItem_Access_Mutex_Object";

// One item by id: found flag, name (13 bytes) or null, flag or null. 0 when the file was
// read; -1 when it cannot be opened or the item's name is longer than 12 characters (the
// name is then cut); the negative result of a failed lock attempt. The last line with the
// id decides.
int GetLogColumnItemInfo(uint16_t item_id, uint8_t* found, char* name, uint8_t* flag);

// The number of items: the lines up to the first line without ";". 0, or -1 when the file
// cannot be opened, or the negative result of a failed lock attempt.
int GetNumOfLogColumnItem(uint16_t* count);

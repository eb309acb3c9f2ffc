// The print-log column items of the installation's "logcolitem.dat": one item a line,
// "id,name,flag;", read for the log settings of the other deliverables.
#pragma once
#include <string>

namespace prefstore {

inline constexpr char kLogColumnItemFile[] = "logcolitem.dat";
inline constexpr char kLogColumnItemLock[] = "Web_Pel_Orin_LogColumnItem_Access_Mutex_Object";
inline constexpr size_t kLogColumnNameMax = 12;

// Fills *found, name (13 bytes, may be null) and *flag (may be null) from the last line of
// the id. 0; -1 when the file cannot be opened or the name is longer than 12 characters.
int GetLogColumnItemInfo(int id, char* found, char* name13, char* flag);
// Lines with ";" up to the first one without. 0 or -1.
int GetNumOfLogColumnItem(int16_t* count);

}  // namespace prefstore

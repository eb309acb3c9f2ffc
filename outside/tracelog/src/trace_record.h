// The text of one trace record: a stamp (local time to the millisecond, process and thread
// id, level), then the trace text or a hex dump, ending in exactly one line end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tracelog {

// "2024-05-01 12:34:56.789 [pid:tid] ERROR text\n"; ERROR for the 0x40000 flag, TRACE for
// 0x80000, else the flags in hex. Line ends at the end of the text are replaced by one.
std::string MakeTraceRecord(unsigned int flags, std::string_view text);

// The stamp with DUMP, the caption and the byte count, then 16 bytes a line:
// "    0000  47 49 46 38 ...  |GIF8............|".
std::string MakeDumpRecord(const unsigned char* bytes, std::size_t size, std::string_view caption);

}  // namespace tracelog

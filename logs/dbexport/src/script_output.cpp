/*
 * Cuts the text at its line feeds, writes CR LF after each piece, then whatever follows the last
 * feed.
 */
#include "script_output.h"

namespace sqlexport {

void ScriptFile::Write(std::string_view text) {
  size_t start = 0;
  for (size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n', start)) {
    writer_.Write(text.data() + start, feed - start);
    writer_.Write("\r\n", 2);
    start = feed + 1;
  }
  writer_.Write(text.data() + start, text.size() - start);
}

}  // namespace sqlexport

/*
 * Opens a named file in the user folder, writes one piece of text and closes it; a mail outcome
 * replaces the file's content, search lines go at its end.
 */
#include "output_file.h"

#include <cstdint>
#include <cstdio>

#include "common/user_folder.h"

namespace probewait {
namespace {

bool WriteText(const std::string& name, const char* mode, const std::string& text) {
  if (name.empty()) return false;
  FILE* file = Get_UserFolder().Open(name.c_str(), mode);
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing comes first, so the file is closed even after a short write, and a failed close counts
  // as a failure.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool WriteMailOutcome(const std::string& name, int32_t result_id, int32_t outcome) {
  char line[64];
  std::snprintf(line, sizeof(line), "%d,%d,%d,%d\n", result_id, 0, 0, outcome);
  return WriteText(name, "w", line);
}

bool AppendLines(const std::string& name, const std::string& lines) {
  return WriteText(name, "a", lines);
}

}  // namespace probewait

/*
 * Moves a damaged file to a new name in its own folder, built from the old name, a mark and the
 * local time, with the extension kept at the end.
 */
#include "common/damaged_file.h"

#include <ctime>

#include "platform/files.h"

namespace {

constexpr int kNamesTried = 100;

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  return std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) > 0 ? std::string(text)
                                                                        : std::string();
}

}  // namespace

// Returns the new name without its folder, or empty text when nothing was moved. A file "a/b.dat"
// becomes "b", the mark, the time and ".dat", still in "a/".
std::string KeepDamagedFileAside(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  const std::string base = stem + kDamagedCopyMark + LocalTimeText();
  // The first try has no number; later ones add "_1" to "_99" when the name is taken.
  for (int n = 0; n < kNamesTried; ++n) {
    const std::string aside = base + (n == 0 ? std::string() : "_" + std::to_string(n)) + extension;
    if (plat::FileExists(folder + aside)) continue;
    // A move that never replaces: two processes that keep files aside at once keep both.
    if (plat::MoveFileNoReplaceWriteThrough(path, folder + aside) == 0) return aside;
    // With the source gone, for instance moved by another process, further names cannot help.
    if (!plat::FileExists(path)) return std::string();
  }
  return std::string();
}

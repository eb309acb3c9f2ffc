// Small string, environment and folder helpers of the platform layer.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "internal.h"
#include "platform/name_hash.h"

namespace plat::detail {

std::string EnvOrEmpty(const char* name) {
  const char* v = getenv(name);
  return v ? std::string(v) : std::string();
}

// Reads the umask from /proc because umask() can return it only by setting a new one, which other
// threads creating files would feel. If the file or its line is missing, 022 is assumed.
mode_t CurrentUmask() {
  FILE* f = fopen("/proc/self/status", "re");
  unsigned mask = 022;
  if (f) {
    char line[256];
    while (fgets(line, sizeof line, f)) {
      if (sscanf(line, "Umask: %o", &mask) == 1) break;
    }
    fclose(f);
  }
  return static_cast<mode_t>(mask);
}

std::string WithTrailingSlash(std::string path) {
  // An empty path stays empty; a slash would turn it into the root folder.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string ToLowerAscii(std::string text) {
  // The cast matters: tolower is undefined for negative values other than EOF, which bytes above
  // 0x7F can be.
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

uint64_t Fnv1a64(const std::string& text) {
  uint64_t h = kNameHashBasis;
  for (unsigned char c : text) {
    h ^= c;
    h *= kNameHashPrime;
  }
  return h;
}

// Always 16 digits, padded with zeros: 255 gives 00000000000000ff. ObjectFileName counts on this
// length.
std::string Hex64(uint64_t value) {
  char buf[17];
  snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
  return buf;
}

bool EnsureFolder(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  struct stat st;
  // A folder that already exists keeps its mode; mode applies to the ones made here.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  // Parents come first: "a/b/c" asks for "a/b", which asks for "a". The slash > 0 test ends the
  // recursion at the root.
  if (slash != std::string::npos && slash > 0 && !EnsureFolder(trimmed.substr(0, slash), mode)) {
    return false;
  }
  if (mkdir(trimmed.c_str(), mode) != 0) {
    // Another process may have made the folder since the stat above; that counts as success if it
    // is a folder.
    if (errno != EEXIST) return false;
    return stat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  chmod(trimmed.c_str(), mode);  // the umask must not narrow machine-wide folders
  return true;
}

static std::string StripNamespacePrefix(const std::string& name) {
  static const char* const kPrefixes[] = {"Global\\", "Local\\"};
  for (const char* p : kPrefixes) {
    size_t n = strlen(p);
    if (name.size() >= n && strncasecmp(name.c_str(), p, n) == 0) return name.substr(n);
  }
  return name;
}

// Turns an object name into a file name; an empty result means the name cannot be used. "Global\X"
// and "Local\X" both give "X".
std::string ObjectFileName(const char* name, size_t max_chars) {
  if (name == nullptr) return {};
  std::string full(name);
  if (full.empty() || full.size() > max_chars) return {};
  std::string bare = StripNamespacePrefix(full);
  if (bare.empty()) return {};
  std::string out;
  for (unsigned char c : bare) {
    if (isalnum(c) || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      // The percent sign is escaped too, so an escape cannot be confused with literal text: a
      // space gives %20, and "%20" gives %2520.
      char esc[4];
      snprintf(esc, sizeof esc, "%%%02X", c);
      out += esc;
    }
  }
  // Names are case-sensitive, as mutex names are; the escaping keeps that. A leading dot
  // would hide the file, and file names have a length limit of their own.
  if (out[0] == '.') out = "%2E" + out.substr(1);
  constexpr size_t kMaxFileStem = 180;
  // 163 characters, "~" and 16 hash digits make exactly 180. The hash covers the whole bare name,
  // so long names with the same start stay apart.
  if (out.size() > kMaxFileStem) out = out.substr(0, kMaxFileStem - 17) + "~" + Hex64(Fnv1a64(bare));
  return out;
}

}  // namespace plat::detail

namespace plat {

uint64_t NameHash64(const std::string& text) { return detail::Fnv1a64(text); }

}  // namespace plat

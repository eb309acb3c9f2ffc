// Private-profile (INI) files. Reads parse the file each time, as the Windows calls do;
// writes rewrite the whole file in one step through the shared replacing writer, under a
// lock in the runtime folder keyed by the file's full path (no lock files in the caller's
// folders).
#include "platform/profile_ini.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "internal.h"
#include "platform/folders.h"
#include "platform/replace_file.h"

namespace plat {

namespace {

struct IniText {
  std::vector<std::string> lines;  // without line ends
  std::string eol = "\n";          // the file's own line end, kept when rewriting
};

std::string Trim(const std::string& s) {
  // A byte-order mark in front of the first line is no part of it.
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) return Trim(s.substr(3));
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

enum class Read { Ok, Missing, Failed };

Read LoadIni(const std::string& path, IniText* ini) {
  FILE* f = fopen(path.c_str(), "rbe");
  if (f == nullptr) return errno == ENOENT ? Read::Missing : Read::Failed;
  std::string text;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) return Read::Failed;
  if (text.find("\r\n") != std::string::npos) ini->eol = "\r\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini->lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return Read::Ok;
}

bool SectionHeader(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// A key line is "key=value" outside comments; returns the trimmed key and value.
bool KeyLine(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  *value = Trim(t.substr(eq + 1));
  return !key->empty();
}

std::string StripQuotes(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// The lines [begin, end) of the first section of that name; false when missing.
bool FindSection(const IniText& ini, const std::string& section, size_t* begin, size_t* end) {
  std::string name;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    if (!SectionHeader(ini.lines[i], &name) || !detail::EqualsNoCase(name, section)) continue;
    *begin = i;
    size_t j = i + 1;
    while (j < ini.lines.size() && !SectionHeader(ini.lines[j], &name)) ++j;
    *end = j;
    return true;
  }
  return false;
}

bool FindKey(const IniText& ini, size_t begin, size_t end, const std::string& key, size_t* line,
             std::string* value) {
  std::string k, v;
  for (size_t i = begin + 1; i < end; ++i) {
    if (KeyLine(ini.lines[i], &k, &v) && detail::EqualsNoCase(k, key)) {
      *line = i;
      if (value) *value = v;
      return true;
    }
  }
  return false;
}

// Lookup shared by both read forms; false when the file, section or key is missing.
bool LookUp(const std::string& file, const std::string& section, const std::string& key,
            std::string* value) {
  IniText ini;
  if (file.empty() || LoadIni(NativePath(file), &ini) != Read::Ok) return false;
  size_t b, e, line;
  std::string raw;
  if (!FindSection(ini, Trim(section), &b, &e) || !FindKey(ini, b, e, Trim(key), &line, &raw)) return false;
  *value = StripQuotes(raw);
  return true;
}

// Section names (key == nullptr: of the file) or key names of a section.
std::vector<std::string> ListNames(const std::string& file, const char* section) {
  std::vector<std::string> names;
  IniText ini;
  if (LoadIni(NativePath(file), &ini) != Read::Ok) return names;
  std::string name, k, v;
  if (section == nullptr) {
    for (const std::string& l : ini.lines) {
      if (SectionHeader(l, &name)) names.push_back(name);
    }
    return names;
  }
  size_t b, e;
  if (!FindSection(ini, Trim(section), &b, &e)) return names;
  for (size_t i = b + 1; i < e; ++i) {
    if (KeyLine(ini.lines[i], &k, &v)) names.push_back(k);
  }
  return names;
}

// The absolute path of the file with its folder resolved; empty when the folder is missing.
std::string CanonicalFilePath(const std::string& file) {
  std::string path = NativePath(file);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  char buf[PATH_MAX];
  if (base.empty() || realpath(folder.c_str(), buf) == nullptr) return {};
  struct stat st;
  if (stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return std::string(buf) + (strcmp(buf, "/") == 0 ? "" : "/") + base;
}

// An INI file is the installation's: no account outside it may write it (see Local
// accounts), a private one stays private, and a new one is the installation's 0660.
bool SaveIni(const std::string& path, const IniText& ini) {
  std::string text;
  for (const std::string& l : ini.lines) text += l + ini.eol;
  return ReplaceFileContents(path, text, FileAccess::kKeepOrShared) == 0;
}

bool HasLineBreak(const char* s) { return s && strpbrk(s, "\r\n") != nullptr; }

// Applies one write to the lines; false for names the format cannot hold.
bool ApplyWrite(IniText* ini, const std::string& section, const char* key, const char* value) {
  size_t b = 0, e = 0;
  bool have_section = FindSection(*ini, section, &b, &e);
  if (key == nullptr) {  // delete the section
    if (have_section) ini->lines.erase(ini->lines.begin() + b, ini->lines.begin() + e);
    return true;
  }
  std::string k = Trim(key);
  if (k.empty() || k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';') return false;
  size_t line = 0;
  bool have_key = have_section && FindKey(*ini, b, e, k, &line, nullptr);
  if (value == nullptr) {  // delete the key
    if (have_key) ini->lines.erase(ini->lines.begin() + line);
    return true;
  }
  if (have_key) {
    std::string old_key, old_value;
    KeyLine(ini->lines[line], &old_key, &old_value);
    ini->lines[line] = old_key + "=" + value;
    return true;
  }
  if (!have_section) {
    if (!ini->lines.empty() && !Trim(ini->lines.back()).empty()) ini->lines.push_back("");
    ini->lines.push_back("[" + section + "]");
    ini->lines.push_back(k + "=" + value);
    return true;
  }
  size_t insert_at = e;  // after the section's last non-blank line
  while (insert_at > b + 1 && Trim(ini->lines[insert_at - 1]).empty()) --insert_at;
  ini->lines.insert(ini->lines.begin() + insert_at, k + "=" + value);
  return true;
}

}  // namespace

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& file) {
  std::string value;
  return LookUp(file, section, key, &value) ? value : def;
}

size_t GetProfileString(const char* section, const char* key, const char* def, char* out,
                        size_t size, const char* file) {
  if (out == nullptr || size == 0) return 0;
  if (file != nullptr && (section == nullptr || key == nullptr)) {
    // Name lists: each name ends in a zero, the list in a second one; a list that does not
    // fit is cut and still ends in two zeros, and the result is then size - 2.
    std::string list;
    for (const std::string& n : ListNames(file, section)) list += n + '\0';
    if (list.size() + 1 > size) {
      if (size < 2) {
        out[0] = '\0';
        return 0;
      }
      memcpy(out, list.data(), size - 2);
      out[size - 2] = '\0';
      out[size - 1] = '\0';
      return size - 2;
    }
    memcpy(out, list.data(), list.size());
    out[list.size()] = '\0';
    if (list.empty() && size > 1) out[1] = '\0';
    return list.size();
  }
  std::string value;
  if (file == nullptr || section == nullptr || key == nullptr || !LookUp(file, section, key, &value)) {
    value = def ? std::string(def) : std::string();
    size_t end = value.find_last_not_of(" \t");
    value.resize(end == std::string::npos ? 0 : end + 1);
  }
  size_t n = value.size() < size - 1 ? value.size() : size - 1;
  memcpy(out, value.data(), n);
  out[n] = '\0';
  return n;
}

int GetProfileInt(const std::string& section, const std::string& key, int def,
                  const std::string& file) {
  std::string value;
  if (!LookUp(file, section, key, &value) || value.empty()) return def;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  if (i >= value.size() || value[i] < '0' || value[i] > '9') return 0;  // Windows reads text as 0
  long long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    if (n > 0xffffffffLL) n = 0xffffffffLL;  // saturate; the result wraps like a UINT
  }
  return static_cast<int>(static_cast<uint32_t>(negative ? -n : n));
}

bool WriteProfileString(const char* section, const char* key, const char* value,
                        const std::string& file) {
  if (section == nullptr || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  std::string sect = Trim(section);
  if (sect.empty() || sect.find(']') != std::string::npos) return false;
  std::string path = CanonicalFilePath(file);
  if (path.empty()) return false;
  std::string lock_folder = detail::RuntimeSubfolder("locks");
  if (lock_folder.empty()) return false;
  int lock = detail::OpenLockFile(lock_folder + "ini-" + detail::Hex64(detail::Fnv1a64(path)) + ".lock");
  if (lock < 0) return false;
  bool ok = false;
  if (detail::WaitLockByte(lock, F_WRLCK, 0)) {
    IniText ini;
    Read r = LoadIni(path, &ini);
    if (r != Read::Failed) {
      IniText before = ini;
      ok = ApplyWrite(&ini, sect, key, value);
      bool nothing_to_do = ini.lines == before.lines && (r == Read::Ok || key == nullptr || value == nullptr);
      if (ok && !nothing_to_do) ok = SaveIni(path, ini);
    }
  }
  close(lock);
  return ok;
}

}  // namespace plat

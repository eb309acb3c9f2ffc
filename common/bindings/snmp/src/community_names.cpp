// Community names: the community file first, then the product key, then the installation's
// defaults.
#include "snmp_binding/community_names.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/user_folder.h"
#include "platform/folders.h"
#include "platform/installation_access.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "platform/replace_file.h"

namespace {

// The installation folder with a trailing separator; the current folder when the product
// key names none (as for every other file of the user folder).
std::string InstallPrefix() {
  char dir[kInstallPathSize] = {};
  uint32_t size = sizeof dir;
  if (Read_InstallDir(dir, &size) != 0 || dir[0] == '\0') return "./";
  std::string prefix = dir;
  if (prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  return prefix;
}

std::string InstallFile(const char* name) { return plat::NativePath(InstallPrefix() + name); }

// One line without its line feed; a carriage return stays, so that it makes the name
// invalid. false at the end of the file.
bool ReadLine(FILE* file, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') return true;
    if (line->size() < kCommunityFileLineLimit) line->push_back(static_cast<char>(c));
  }
  return !line->empty();
}

std::string UpToLineBreak(const char* text, size_t limit) {
  std::string s = text ? text : "";
  const size_t end = s.find_first_of("\r\n");
  if (end != std::string::npos) s.resize(end);
  if (s.size() > limit) s.resize(limit);
  return s;
}

// A registry name when it is valid and fits, else the default. false when neither fits.
bool RegistryOrDefault(const char* value_name, int (*get_default)(size_t, char*), size_t size,
                       char* out) {
  std::string value;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, value_name, &value) ==
          plat::kRegOk &&
      value.size() < kCommunityBufferSize && Check_CommunityName(value.c_str(), size, out) == 1)
    return true;
  return get_default(size, out) == 1;
}

int GetDefault(const char* key, size_t size, char* out) {
  if (out == nullptr) return 0;
  const std::string name = plat::GetProfileString(kSnmpDefaultsCommunitySection, key, "\x01",
                                                  InstallFile(kSnmpDefaultsFileName));
  return Check_CommunityName(name.c_str(), size, out);
}

}  // namespace

void Get_CommunityFilePath(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::snprintf(out, size, "%s", InstallFile(kCommunityFileName).c_str());
}

int Check_CommunityName(const char* text, size_t out_size, char* out) {
  if (text == nullptr || out == nullptr) return 0;
  const size_t length = std::strlen(text);
  if (length > kMaxCommunityLength || length >= out_size) return 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) return 0;
  }
  std::memcpy(out, text, length + 1);
  return 1;
}

int Get_DefaultReadCommunity(size_t size, char* out) {
  return GetDefault(kSnmpDefaultsReadKey, size, out);
}

int Get_DefaultWriteCommunity(size_t size, char* out) {
  return GetDefault(kSnmpDefaultsWriteKey, size, out);
}

bool Read_CommunityFile(char* read_community, size_t read_size, char* write_community,
                        size_t write_size) {
  if (read_community == nullptr || write_community == nullptr) return false;
  FILE* file = std::fopen(InstallFile(kCommunityFileName).c_str(), "r");
  if (file == nullptr) return false;
  std::string read_line, write_line;
  const bool has_first = ReadLine(file, &read_line);
  if (has_first) ReadLine(file, &write_line);   // a missing second line is an empty name
  std::fclose(file);
  if (!has_first) read_line.clear();
  // Both lines are checked before either buffer changes, so a bad file leaves nothing.
  char read_copy[kMaxCommunityLength + 1];
  char write_copy[kMaxCommunityLength + 1];
  if (Check_CommunityName(read_line.c_str(), read_size, read_copy) != 1 ||
      Check_CommunityName(write_line.c_str(), write_size, write_copy) != 1)
    return false;
  std::strcpy(read_community, read_copy);
  std::strcpy(write_community, write_copy);
  return true;
}

bool Write_CommunityFile(const char* read_community, const char* write_community) {
  const std::string user = InstallFile("user");
  plat::EnsureInstallationFolder(user);
  plat::EnsureInstallationFolder(InstallFile(kCommunityFolderName));
  // The names are the devices' access secrets: the file is readable by the owner and the
  // group of the installation only, never by everyone. It is replaced in one step, so a
  // process killed meanwhile leaves the old names, and a link planted in its place is
  // replaced rather than written through.
  const std::string text = UpToLineBreak(read_community, kCommunityFileLineLimit) + "\n" +
                           UpToLineBreak(write_community, kCommunityFileLineLimit) + "\n";
  return plat::ReplaceFileContents(InstallFile(kCommunityFileName), text,
                                   plat::FileAccess::kOwnerGroup) == 0;
}

int Read_CommunityNames(uint32_t write_size, char* write_community, uint32_t read_size,
                        char* read_community) {
  if (write_community == nullptr || read_community == nullptr) return 0;
  char file_read[kMaxCommunityLength + 1] = {};
  char file_write[kMaxCommunityLength + 1] = {};
  if (Read_CommunityFile(file_read, read_size, file_write, write_size) &&
      (file_read[0] != '\0' || file_write[0] != '\0')) {
    std::strcpy(read_community, file_read);
    std::strcpy(write_community, file_write);
    return 1;
  }
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) return 0;
  if (!RegistryOrDefault(kSetCommunityValue, Get_DefaultWriteCommunity, write_size,
                         write_community))
    return 0;
  if (!RegistryOrDefault(kGetCommunityValue, Get_DefaultReadCommunity, read_size,
                         read_community))
    return 0;
  return 1;
}

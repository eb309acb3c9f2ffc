/*
 * Fetches the community secret from the source that the "-p" option chose and decodes it from hex.
 * ReadCommunitySecret gets one text from the private file or from standard input, trims its end
 * and passes it to HexDigitsToBytes. DiscardCommunitySecretFile removes the file without reading
 * it.
 */
#include "community_secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "common/user_folder.h"
#include "hex_text.h"

namespace paramtool {
namespace {

constexpr size_t kMaxSecretText = 1024;

std::string ResolveInUserFolder(const std::string& name) {
  char path[1024] = {};
  Get_UserFolder().ResolvePath(name.c_str(), path, sizeof(path));
  return path;
}

std::string TrimLineEnd(std::string text) {
  // A line end is not a hex digit and would make the decoding fail; trailing spaces go as well.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Reads the file when it is a regular file of this user that nobody else may read or
// write; removes it whenever this user owns it.
bool ReadPrivateFile(const std::string& path, std::string* text) {
  // O_NOFOLLOW makes the open fail when the name itself is a symbolic link. The checks below use
  // the descriptor, so they describe the very file that is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info = {};
  bool usable = fstat(fd, &info) == 0;
  const bool owned = usable && info.st_uid == geteuid();
  // The mask 077 covers the group and other bits: modes 0600 and 0400 pass, 0640 does not.
  usable = owned && S_ISREG(info.st_mode) && (info.st_mode & 077) == 0;
  if (usable) {
    // The one extra byte reveals a text that is too long: a read of 1025 bytes is refused instead
    // of being cut to 1024.
    char buffer[kMaxSecretText + 1];
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    usable = got >= 0 && static_cast<size_t>(got) <= kMaxSecretText;
    if (usable) text->assign(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (owned) unlink(path.c_str());
  return usable;
}

}  // namespace

void DiscardCommunitySecretFile(const ParamtoolOptions& options) {
  if (options.secretSource != SecretSource::kFile) return;
  const std::string path = ResolveInUserFolder(options.secretFile);
  struct stat info = {};
  // lstat looks at a link itself, not its target, and unlink likewise removes just the link.
  if (lstat(path.c_str(), &info) == 0 && info.st_uid == geteuid()) unlink(path.c_str());
}

int ReadCommunitySecret(const ParamtoolOptions& options, std::string* community) {
  community->clear();
  std::string text;
  switch (options.secretSource) {
    case SecretSource::kNone:
      // Without "-p" the run goes on with an empty community; this is not an error.
      return 0;
    case SecretSource::kRefusedInline:
      return -1;
    case SecretSource::kFile:
      if (!ReadPrivateFile(ResolveInUserFolder(options.secretFile), &text)) return -1;
      break;
    case SecretSource::kStandardInput:
      if (!std::getline(std::cin, text) || text.size() > kMaxSecretText) return -1;
      break;
  }
  text = TrimLineEnd(text);
  return HexDigitsToBytes(text, kMaxCommunityBytes, community) ? 0 : -1;
}

}  // namespace paramtool

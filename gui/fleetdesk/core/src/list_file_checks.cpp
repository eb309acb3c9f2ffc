/*
 * Resolves the path of a user's list file, reads its first kIpListCheckBytes bytes and decides
 * whether they look like an address list or plain text. CheckIpListFile drives the rest: it opens
 * the resolved path, hands the stream to CloseAfterReading, then tests the bytes. Access errors
 * are shown from the errno value.
 */
#include "fleetdesk/list_file_checks.h"

#include <cerrno>
#include <cstring>

#include "fleetdesk/console_helpers.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

bool IsPrintableOrLineEnd(unsigned char byte) {
  return byte == '\r' || byte == '\n' || (byte >= 0x20 && byte <= 0x7E);
}

bool IsAddressListByte(unsigned char byte) {
  // strchr also matches the terminating zero of its string, so a zero byte has to be ruled out
  // separately.
  return std::strchr("01234567890-. \r\n", byte) != nullptr && byte != '\0';
}

}  // namespace

std::string ResolveDocumentsPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  const std::string folder = GetMyDocumentsFolder();
  return (folder.empty() ? std::string(".") : folder) + "/" + path;
}

void ShowFileAccessError(int error_number) {
  const std::u16string what = winkit::GetCatalogString("MES000161113");
  const char* description = error_number != 0 ? std::strerror(error_number) : nullptr;
  const std::u16string text =
      description != nullptr && *description != '\0'
          ? winkit::FormatText(u"%s : %s", {what, winkit::Widen(description)})
          : winkit::FormatText(u"%s : code=%d", {what, error_number});
  winkit::ShowTextMessage(text, winkit::MB_OK, "MES000161113");
}

bool CloseAfterReading(FILE* file) {
  const bool read_failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int read_error = errno;
  std::fclose(file);
  if (read_failed) ShowFileAccessError(read_error);
  return !read_failed;
}

bool CheckIpListFile(const std::string& path, bool show_messages, bool text_mode) {
  errno = 0;
  FILE* file = std::fopen(ResolveDocumentsPath(path).c_str(), "rb");
  if (file == nullptr) {
    ShowFileAccessError(errno);
    return false;
  }
  unsigned char head[kIpListCheckBytes];
  const size_t count = std::fread(head, 1, sizeof head, file);
  if (!CloseAfterReading(file)) return false;
  // An empty file passes as text but fails as an address list, and bytes past the first block are
  // not looked at.
  bool passed = text_mode || count > 0;
  for (size_t i = 0; passed && i < count; ++i) {
    passed = text_mode ? IsPrintableOrLineEnd(head[i]) : IsAddressListByte(head[i]);
  }
  if (!passed && show_messages) winkit::ShowCatalogMessage("PRO000000107", winkit::MB_OK);
  return passed;
}

}  // namespace fleetdesk

#include "fleetdesk/discovery/filter_input_checks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/filters/filter_model.h"
#include "platform/text.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr size_t kMaxNodeNameLength = 32;
constexpr size_t kItemCharacters = 255;

std::u16string CutAndTrim(std::u16string_view text) {
  text = text.substr(0, kItemCharacters);
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return std::u16string(text.substr(first, last - first + 1));
}

char16_t FoldCase(char16_t c) {
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

bool SameText(std::u16string_view a, std::u16string_view b, bool case_sensitive) {
  if (a.size() != b.size()) return false;
  if (case_sensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool IsPrintableOrLineEnd(unsigned char byte) {
  return byte == '\r' || byte == '\n' || (byte >= 0x20 && byte <= 0x7E);
}

bool IsAddressListByte(unsigned char byte) {
  return std::strchr("01234567890-. \r\n", byte) != nullptr && byte != '\0';
}

}  // namespace

bool IsUniqueInList(const std::vector<std::u16string>& list, std::u16string_view text,
                    bool case_sensitive) {
  if (list.empty()) return true;
  const std::u16string candidate = CutAndTrim(text);
  for (const std::u16string& entry : list) {
    if (SameText(CutAndTrim(entry), candidate, case_sensitive)) return false;
  }
  return true;
}

bool IsNotInListBox(std::u16string_view text, const winkit::ListState& list_box,
                    bool case_sensitive) {
  if (list_box.items.empty()) return true;
  const std::u16string candidate = CutAndTrim(text);
  for (size_t i = 0; i < list_box.items.size(); ++i) {
    if (SameText(list_box.Text(static_cast<int>(i), 0), candidate, case_sensitive)) return false;
  }
  return true;
}

bool IsUniqueRange(const std::vector<AddressConditionEntry>& entries, std::u16string_view end,
                   std::u16string_view start, std::u16string_view display) {
  for (const AddressConditionEntry& entry : entries) {
    if (entry.end == end && entry.start == start && entry.display == display) return false;
  }
  return true;
}

bool TruncateToAnsi255(std::u16string* text) {
  if (plat::FromUtf16(*text).size() <= kConditionItemBytes) return true;
  // The last character boundary at or before byte 255: a two-byte (or, in UTF-8, longer)
  // character that would end past the limit goes entirely.
  *text = plat::ToUtf16(AnsiPrefix(*text, kConditionItemBytes));
  return false;
}

int ShowCatalogMessagePair(const char* first_id, const char* second_id, uint32_t box_style) {
  if (first_id == nullptr || *first_id == '\0') return winkit::IDOK;
  std::u16string text = winkit::GetCatalogString(first_id);
  if (second_id != nullptr && *second_id != '\0') {
    text = winkit::FormatText(u"%s : %s", {text, winkit::GetCatalogString(second_id)});
  }
  return winkit::ShowTextMessage(text, box_style, first_id);
}

bool IsInvalidNodeName(std::u16string_view text) {
  if (text.empty() || text.size() > kMaxNodeNameLength) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool letter_or_digit = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                 (c >= u'0' && c <= u'9');
    const bool joiner = c == u'-' || c == u'_';
    if (!letter_or_digit && !(joiner && i > 0)) return true;
  }
  return false;
}

bool IsValidIPv4Text(std::u16string* text) { return ParseIPv4Text(text) != kNoAddress; }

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
  bool passed = text_mode || count > 0;
  for (size_t i = 0; passed && i < count; ++i) {
    passed = text_mode ? IsPrintableOrLineEnd(head[i]) : IsAddressListByte(head[i]);
  }
  if (!passed && show_messages) winkit::ShowCatalogMessage("PRO000000107", winkit::MB_OK);
  return passed;
}

}  // namespace fleetdesk

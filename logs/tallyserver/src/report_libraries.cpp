/*
 * Binds one export from each of two libraries and uses them to convert report texts, with the OEM
 * code page choosing between whole-text and bytewise conversion. The function pointers are valid
 * only while the library members of the same object live.
 */
#include "report_libraries.h"

#include <vector>

#include "platform/text.h"

namespace tally {

namespace {

constexpr size_t kMaxConvertedText = 4096;

bool IsDbcsCodePage(int code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950;
}

}  // namespace

ReportLibraries::ReportLibraries() : textconv_("textconv.dll"), rosterlib_("rosterlib.dll") {
  utf8_to_ansi_ = textconv_.Get<Utf8ToAnsiFn>("UTF8ToAnsi");
  convert_character_ = rosterlib_.Get<ConvertCharacterFn>("Convert_Character");
}

std::string ReportLibraries::ConvertTextToAnsi(const std::string& text) const {
  const std::string source = text.substr(0, kMaxConvertedText);
  // Both exports must be present, although a given code page uses only one of them.
  if (utf8_to_ansi_ == nullptr || convert_character_ == nullptr) return source;
  if (IsDbcsCodePage(plat::OemCodePage())) {
    // The spare zero byte keeps even a text of 4096 bytes terminated.
    std::vector<char> buffer(kMaxConvertedText + 1, '\0');
    source.copy(buffer.data(), source.size());
    utf8_to_ansi_(buffer.data(), int(buffer.size()));
    buffer.back() = '\0';
    return std::string(buffer.data());
  }
  std::string converted = source;
  for (char& c : converted) {
    // Starts as the input byte, so a character the function does not write stays as it was.
    uint8_t out = static_cast<uint8_t>(c);
    convert_character_(static_cast<uint8_t>(c), &out);
    c = static_cast<char>(out);
  }
  return converted;
}

}  // namespace tally

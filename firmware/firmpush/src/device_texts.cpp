/*
 * Turns a caller's text into the bytes one device takes: Prepare must run first, since it sets the
 * converter and the UTF-8 flag that ForDevice reads, and until then ForDevice only cuts texts to
 * length.
 */
#include "device_texts.h"

#include <cstdint>
#include <vector>

#include "platform/text.h"
#include "upload_codes.h"

namespace firmpush {

namespace {

using IsUtf8ConvertFn = int32_t (*)(uint8_t*, const char*);

// Every character of the ANSI code page takes at most four bytes in UTF-8.
constexpr size_t kUtf8Growth = 4;

}  // namespace

DeviceTexts::DeviceTexts() : textconv_("textconv.dll") {}

int DeviceTexts::Prepare(const char* device_id) {
  make_utf8_ = textconv_.Get<MakeUtf8Fn>("MakeUTF8String");
  ScopedLibrary catalog("oidcatalog.dll");
  const auto is_utf8 = catalog.Get<IsUtf8ConvertFn>("Get_IsUTF8Convert");
  if (make_utf8_ == nullptr || is_utf8 == nullptr) return kMissing;
  uint8_t flag = 0;
  // A nonzero answer or a zero flag leaves texts unconverted, yet Prepare still succeeds.
  utf8_ = is_utf8(&flag, device_id != nullptr ? device_id : "") == 0 && flag != 0;
  return kDone;
}

std::string DeviceTexts::ForDevice(const char* text) const {
  std::string result = text != nullptr ? text : "";
  if (utf8_ && make_utf8_ != nullptr && !result.empty()) {
    // Ten bytes of input get a buffer of 41, the last for the terminator; if the conversion fails,
    // the text stays as it came.
    std::vector<char> out(result.size() * kUtf8Growth + 1);
    if (make_utf8_(plat::AnsiCodePage(), result.c_str(), out.data(), static_cast<int>(out.size())) == 0)
      result = out.data();
  }
  if (result.size() > kLongestDeviceText) result.resize(kLongestDeviceText);
  return result;
}

}  // namespace firmpush

#include "textconv_link.h"

#include <atomic>
#include <cstdint>

#include "common/library_utils.h"

namespace {

using Utf8ToAnsiFn = int32_t (*)(char*, int32_t);
using Utf8ToUnicodeFn = int32_t (*)(const char*, char*, int32_t);

std::atomic<Utf8ToAnsiFn> g_utf8_to_ansi{nullptr};
std::atomic<Utf8ToUnicodeFn> g_utf8_to_unicode{nullptr};
std::atomic<bool> g_bound{false};

}  // namespace

void BindTextConversion() {
  if (g_bound.exchange(true)) return;
  // The library stays loaded for the life of this library: the pointers are library-wide.
  LibraryModule module = Load_Library("textconv.dll");
  if (module == nullptr) {
    g_bound = false;  // try again with the next object
    return;
  }
  g_utf8_to_ansi = Get_LibraryFunction<Utf8ToAnsiFn>(module, "UTF8ToAnsi");
  g_utf8_to_unicode = Get_LibraryFunction<Utf8ToUnicodeFn>(module, "UTF8ToUnicode");
}

void ConvertUtf8ToAnsi(char* buffer, size_t size) {
  Utf8ToAnsiFn convert = g_utf8_to_ansi.load();
  if (convert != nullptr && buffer != nullptr) convert(buffer, static_cast<int32_t>(size));
}

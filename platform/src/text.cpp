// Code pages and conversions through iconv.
//
// The ANSI and OEM code page settings live in the environment ($PELORIN_ANSI_CP,
// $PELORIN_OEM_CP): this layer is linked into every program and library, and each copy must
// see the one process-wide setting (child processes inherit it as well).
#include "platform/text.h"

#include <errno.h>
#include <iconv.h>
#include <stdlib.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>
#include <utility>

#include "internal.h"

namespace plat {

namespace {

// Reads a code page number from the environment. The fallback is used when the variable is empty,
// has trailing text ("1252x" stops at the x), is not positive, or is a page CodePageName does not
// know.
int CodePageFromEnv(const char* var, int fallback) {
  std::string v = detail::EnvOrEmpty(var);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long cp = strtol(v.c_str(), &end, 10);
  return (*end == '\0' && cp > 0 && !CodePageName(static_cast<int>(cp)).empty()) ? static_cast<int>(cp) : fallback;
}

// Page 0 stands for the current ANSI page, looked up afresh at each call, so a change of setting
// takes effect at once.
int Resolve(int code_page) { return code_page == 0 ? AnsiCodePage() : code_page; }

// Converters are costly to open, so used ones go back to a process-wide pool. (No
// thread-local cache: a library whose threads hold thread-local objects with destructors
// can never be unloaded.)
class ConverterPool {
 public:
  using Key = std::pair<std::string, std::string>;
  ~ConverterPool() {
    for (auto& [key, list] : free_)
      for (iconv_t cd : list) iconv_close(cd);
  }
  // Hands out a converter that leaves the pool, so two threads never share one conversion state.
  // The key is (target, source), the argument order of iconv_open.
  iconv_t Take(const Key& key) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      auto it = free_.find(key);
      if (it != free_.end() && !it->second.empty()) {
        iconv_t cd = it->second.back();
        it->second.pop_back();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        return cd;
      }
    }
    // Opened outside the lock, so a slow open does not hold up other threads. A failure comes back
    // as (iconv_t)-1, which BorrowedConverter::ok tests.
    return iconv_open(key.first.c_str(), key.second.c_str());
  }
  void Give(const Key& key, iconv_t cd) {
    std::lock_guard<std::mutex> guard(mutex_);
    free_[key].push_back(cd);
  }

 private:
  std::mutex mutex_;
  std::map<Key, std::vector<iconv_t>> free_;
};
ConverterPool g_converters;

// One converter borrowed from the pool for the length of a conversion.
class BorrowedConverter {
 public:
  BorrowedConverter(const std::string& to, const std::string& from)
      : key_(to, from), cd_(g_converters.Take(key_)) {}
  ~BorrowedConverter() {
    // A failed open must not enter the pool, or a later Take would reset and return an invalid
    // handle.
    if (ok()) g_converters.Give(key_, cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  // Must stay declared before cd_: members are initialised in this order, and Take reads key_.
  ConverterPool::Key key_;
  iconv_t cd_;
};

// Converts bytes; an input unit that cannot be converted becomes replacement (already in
// the target encoding) and is skipped by unit bytes.
bool Convert(const std::string& from, const std::string& to, const char* in, size_t in_size,
             const std::string& replacement, size_t unit, std::string* out) {
  BorrowedConverter converter(to, from);
  if (!converter.ok()) return false;
  iconv_t cd = converter.get();
  out->clear();
  char buf[4096];
  char* src = const_cast<char*>(in);
  size_t left = in_size;
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out->append(buf, static_cast<size_t>(dst - buf));
    // Success means the input is used up, so left is 0 and the loop ends.
    if (r != static_cast<size_t>(-1)) continue;
    // The buffer is full; its content is already appended, so the next round goes on from src with
    // an empty buffer.
    if (errno == E2BIG) continue;
    // EILSEQ (bad or unmappable input) or EINVAL (cut-off sequence at the end).
    *out += replacement;
    // The skip never runs past the end of the input. One character can give several replacements:
    // the UTF-8 bytes E2 82, cut off before their third byte, are skipped one at a time and give
    // two.
    size_t skip = left < unit ? left : unit;
    src += skip;
    left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf;
  size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &room);  // shift sequences of stateful targets
  out->append(buf, static_cast<size_t>(dst - buf));
  // True even when characters were replaced; only a converter that cannot be opened gives false.
  return true;
}

bool IsDoubleBytePage(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

}  // namespace

int AnsiCodePage() { return CodePageFromEnv("PELORIN_ANSI_CP", kCpUtf8); }

// An unknown page leaves the setting as it was, and the caller is not told.
void SetAnsiCodePage(int code_page) {
  if (!CodePageName(code_page).empty()) setenv("PELORIN_ANSI_CP", std::to_string(code_page).c_str(), 1);
}

int OemCodePage() { return CodePageFromEnv("PELORIN_OEM_CP", 437); }

void SetOemCodePage(int code_page) {
  if (!CodePageName(code_page).empty()) setenv("PELORIN_OEM_CP", std::to_string(code_page).c_str(), 1);
}

// Gives the name passed to iconv_open. An empty result means the page is not supported, which the
// setters and CodePageFromEnv use as their validity test. Page 0 is unknown here, so callers
// resolve it first.
std::string CodePageName(int code_page) {
  switch (code_page) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 20127: return "ASCII";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 54936: return "GB18030";
    case 20932: case 51932: return "EUC-JP";
    case 50220: return "ISO-2022-JP";
    case 51949: return "EUC-KR";
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 860:
    case 861: case 862: case 863: case 865: case 866: case 869: case 874:
      return "CP" + std::to_string(code_page);
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    default: break;
  }
  if (code_page >= 1250 && code_page <= 1258) return "CP" + std::to_string(code_page);
  // The part number is the offset from 28590: 28592 gives ISO-8859-2.
  if (code_page >= 28591 && code_page <= 28599) return "ISO-8859-" + std::to_string(code_page - 28590);
  if (code_page == 28603) return "ISO-8859-13";
  if (code_page == 28605) return "ISO-8859-15";
  return {};
}

std::u16string ToUtf16(const std::string& text, int code_page) {
  std::string name = CodePageName(Resolve(code_page));
  std::string bytes;
  // The replacement is a question mark in UTF-16LE. Its length is given because a plain C string
  // would end at the zero byte. The unit is 1, so a bad byte costs one byte of input.
  if (name.empty() || !Convert(name, "UTF-16LE", text.data(), text.size(), std::string("?\0", 2), 1, &bytes)) {
    return {};
  }
  // Units are put together from low and high byte by hand, so the result does not depend on the
  // byte order of the machine.
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string FromUtf16(const std::u16string& text, int code_page) {
  std::string name = CodePageName(Resolve(code_page));
  if (name.empty()) return {};
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xff);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  // Convert appends the replacement unconverted, so it must already be in the target encoding; the
  // two UTF-16 pages need a two-byte question mark.
  std::string replacement = "?";
  if (name == "UTF-16LE") replacement = std::string("?\0", 2);
  if (name == "UTF-16BE") replacement = std::string("\0?", 2);
  std::string out;
  // The unit is one UTF-16 code unit. A surrogate pair the target lacks is skipped in halves and
  // so gives two question marks.
  if (!Convert("UTF-16LE", name, bytes.data(), bytes.size(), replacement, 2, &out)) return {};
  return out;
}

std::string ConvertCodePage(const std::string& text, int from_cp, int to_cp) {
  int from = Resolve(from_cp), to = Resolve(to_cp);
  // The same page returns the text untouched, malformed bytes included; otherwise the text goes
  // through UTF-16 and such bytes become question marks.
  if (from == to) return text;
  return FromUtf16(ToUtf16(text, from), to);
}

bool IsLeadByte(unsigned char byte, int code_page) {
  switch (Resolve(code_page)) {
    // The gap from 0xA0 to 0xDF holds the single-byte half-width katakana.
    case 932: return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
    case 936: case 949: case 950: return byte >= 0x81 && byte <= 0xfe;
    // C0 and C1 could start only overlong forms, and bytes above F4 would go beyond U+10FFFF.
    case 65001: return byte >= 0xc2 && byte <= 0xf4;
    default: return false;
  }
}

size_t CharacterCount(const std::string& text, int code_page) {
  int cp = Resolve(code_page);
  size_t count = 0;
  if (cp == kCpUtf8) {
    for (unsigned char c : text) {
      // Counts the bytes that are not continuation bytes (10xxxxxx): in C3 A9, C3 counts and A9
      // does not, which makes one character.
      if ((c & 0xc0) != 0x80) ++count;
    }
    return count;
  }
  bool dbcs = IsDoubleBytePage(cp);
  for (size_t i = 0; i < text.size(); ++count) {
    // A lead byte at the very end has no partner and counts alone. In page 932 the bytes 82 A0 41
    // are a pair and a single, so 2.
    bool pair = dbcs && IsLeadByte(static_cast<unsigned char>(text[i]), cp) && i + 1 < text.size();
    i += pair ? 2 : 1;
  }
  return count;
}

}  // namespace plat

/*
 * Formats printf-style trace text into the caller's fixed buffer, in an 8-bit and a 16-bit form.
 * The 8-bit form leaves the work to vsnprintf; the 16-bit form walks the format itself, rebuilds
 * each numeric conversion as a narrow spec for snprintf and sends all output through U16Writer,
 * which does the cutting. Both read from a copy of the argument list, so the caller's list is not
 * advanced. A null format gives an empty text.
 */
#include "format_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text.h"

void FormatTextA(char* out, size_t size, const char* format, va_list args) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  if (format == nullptr) return;
  va_list copy;
  va_copy(copy, args);
  vsnprintf(out, size, format, copy);  // cuts at size-1 and terminates
  va_end(copy);
}

namespace {

class U16Writer {
 public:
  U16Writer(char16_t* out, size_t size) : out_(out), size_(size) {}
  void Put(char16_t c) {
    // Keeps one place for the terminator: with size 4, three characters are stored and the rest
    // are dropped.
    if (used_ + 1 < size_) out_[used_++] = c;
  }
  void PutNarrow(const char* text) {
    // The cast stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; *text != '\0'; ++text) Put(static_cast<unsigned char>(*text));
  }
  void PutAnsi(const char* text) {
    std::u16string wide = plat::ToUtf16(text);
    for (char16_t c : wide) Put(c);
  }
  void PutWide(const char16_t* text) {
    for (; *text != u'\0'; ++text) Put(*text);
  }
  void Finish() { out_[used_ < size_ ? used_ : size_ - 1] = u'\0'; }

 private:
  char16_t* out_;
  size_t size_;
  size_t used_ = 0;
};

// Length modifier of one conversion, as it decides which type the argument has.
enum class Length { kNone, kShort, kLong, kLongLong, kSize, kHalfText };

}  // namespace

void FormatTextW(char16_t* out, size_t size, const char16_t* format, va_list args) {
  if (out == nullptr || size == 0) return;
  U16Writer writer(out, size);
  if (format == nullptr) {
    writer.Finish();
    return;
  }
  va_list ap;
  va_copy(ap, args);
  for (const char16_t* p = format; *p != u'\0'; ++p) {
    if (*p != u'%') {
      writer.Put(*p);
      continue;
    }
    // Collect flags, width and precision into a narrow spec for snprintf.
    std::string spec = "%";
    const char16_t* q = p + 1;
    // The test against 128 rejects characters whose low byte merely looks like a flag, such as
    // U+012D, which the cast turns into '-'.
    while (*q != u'\0' && std::strchr("-+ #0", static_cast<char>(*q)) != nullptr && *q < 128) {
      spec += static_cast<char>(*q++);
    }
    auto take_number = [&]() {
      if (*q == u'*') {
        // The argument for '*' is taken here, before the value itself, which is the order printf
        // callers pass them in. A negative width becomes "-5" in the spec and so aligns left.
        spec += std::to_string(va_arg(ap, int));
        ++q;
        return;
      }
      while (*q >= u'0' && *q <= u'9') spec += static_cast<char>(*q++);
    };
    take_number();
    if (*q == u'.') {
      spec += '.';
      ++q;
      take_number();
    }
    Length length = Length::kNone;
    if (*q == u'h') {
      length = Length::kShort;
      ++q;
    } else if (*q == u'l') {
      length = Length::kLong;
      ++q;
      if (*q == u'l') {
        length = Length::kLongLong;
        ++q;
      }
    } else if (*q == u'z') {
      length = Length::kSize;
      ++q;
    } else if (q[0] == u'I' && q[1] == u'6' && q[2] == u'4') {
      // "%-8I64d" leaves "%-8" in the spec and kLongLong as the length, so snprintf later receives
      // "%-8lld".
      length = Length::kLongLong;
      q += 3;
    }
    // Non-ASCII characters go to the default branch; a plain cast would turn U+0173 into 's' and
    // take an argument that was never passed.
    char conversion = *q < 128 ? static_cast<char>(*q) : '\0';
    char piece[128];
    piece[0] = '\0';
    switch (conversion) {
      case '%':
        writer.Put(u'%');
        break;
      case 's':
        if (length == Length::kShort) {
          const char* text = va_arg(ap, const char*);
          writer.PutAnsi(text != nullptr ? text : "(null)");
        } else {
          const char16_t* text = va_arg(ap, const char16_t*);
          if (text != nullptr) writer.PutWide(text); else writer.PutNarrow("(null)");
        }
        break;
      case 'S': {
        const char* text = va_arg(ap, const char*);
        writer.PutAnsi(text != nullptr ? text : "(null)");
        break;
      }
      case 'c':
        writer.Put(static_cast<char16_t>(va_arg(ap, int)));
        break;
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
        if (length == Length::kLongLong) {
          spec += "ll";
          spec += conversion;
          snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, long long));
        } else if (length == Length::kLong) {
          spec += "l";
          spec += conversion;
          snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, long));
        } else if (length == Length::kSize) {
          spec += "z";
          spec += conversion;
          snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, size_t));
        } else {
          // A short arrives promoted to int, so it is read as int, and the "h" makes snprintf
          // narrow it again.
          if (length == Length::kShort) spec += "h";
          spec += conversion;
          snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, int));
        }
        writer.PutNarrow(piece);
        break;
      }
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        spec += conversion;
        snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, double));
        writer.PutNarrow(piece);
        break;
      case 'p':
        snprintf(piece, sizeof piece, "%p", va_arg(ap, void*));
        writer.PutNarrow(piece);
        break;
      default:
        // Unknown conversion: copied as it stands, no argument taken.
        for (const char16_t* r = p; r <= q && *r != u'\0'; ++r) writer.Put(*r);
        break;
    }
    // The format ended inside a conversion; going on would let the loop's ++p step past the
    // terminator.
    if (*q == u'\0') break;
    p = q;
  }
  va_end(ap);
  writer.Finish();
}

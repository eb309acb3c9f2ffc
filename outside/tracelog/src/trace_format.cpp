/*
 * Formats printf-style trace texts in 8-bit or 16-bit form with one template. Formatter copies
 * plain characters, parses each % directive into a Spec and takes the matching argument from the
 * list. Numbers go through snprintf with a rebuilt 8-bit pattern, while texts and characters are
 * converted by TextTraits and padded here. Arguments must be taken in order and with their right
 * types, so a directive that is not understood ends the formatting. The result is cut to the
 * caller's limit, counted in bytes or 16-bit units.
 */
#include "trace_format.h"

#include "utf16_text.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tracelog {
namespace {

// Widths and precisions beyond this only pad or cut what the line limit cuts anyway.
constexpr int kLargestField = 4096;

enum class Length { None, HH, H, L, LL, BigL, Z, J, T, I64, I32, I, W };

// A width or precision of -1 means that none was given. 0 is a real precision: %.0s prints
// nothing.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  Length length = Length::None;
  char conversion = 0;
};

// Gives Formatter its output string and the two ways to append to it; the text whose width differs
// from the output is converted between UTF-8 and UTF-16.
template <typename Char>
struct TextTraits;

template <>
struct TextTraits<char> {
  using Out = std::string;
  static constexpr bool kWideFormat = false;
  static void AppendNarrow(Out& out, std::string_view text) { out.append(text); }
  static void AppendWide(Out& out, std::u16string_view text) { out += Utf16ToUtf8(text); }
};

template <>
struct TextTraits<char16_t> {
  using Out = std::u16string;
  static constexpr bool kWideFormat = true;
  static void AppendNarrow(Out& out, std::string_view text) { out += Utf8ToUtf16(text); }
  static void AppendWide(Out& out, std::u16string_view text) { out.append(text); }
};

std::string LengthText(Length length) {
  switch (length) {
    // Integers have been widened to long long and bring their own "ll", so just the L of a long
    // double must reach the pattern. %lf reads a double like %f.
    case Length::BigL: return "L";
    default: return "";
  }
}

template <typename Char>
class Formatter {
 public:
  using Traits = TextTraits<Char>;
  using Out = typename Traits::Out;

  // The list is held by pointer so that each helper moves the same list forward.
  Formatter(const Char* format, va_list* arguments, std::size_t limit)
      : next_(format), arguments_(arguments), limit_(limit) {}

  Out Run() {
    // The limit is checked between directives. A single one may go past it, for example by a large
    // width, which the resize at the end cuts off.
    while (*next_ != 0 && out_.size() < limit_) {
      if (*next_ != '%') {
        out_ += *next_++;
        continue;
      }
      const Char* specStart = next_++;
      Spec spec;
      if (!ParseSpec(spec) || !Emit(spec)) {
        // The argument types from here on are unknown: show the rest as it stands.
        for (const Char* p = specStart; *p != 0; ++p) out_ += *p;
        break;
      }
    }
    if (out_.size() > limit_) out_.resize(limit_);
    return out_;
  }

 private:
  static bool IsDigit(Char c) { return c >= '0' && c <= '9'; }

  int ParseCount() {
    if (*next_ == '*') {
      ++next_;
      return va_arg(*arguments_, int);
    }
    int value = 0;
    while (IsDigit(*next_)) {
      // Digits beyond this are read but no longer counted, so the value cannot overflow: "99999"
      // stops at 9999 and is later reduced to 4096.
      if (value < kLargestField) value = value * 10 + (*next_ - '0');
      ++next_;
    }
    return value;
  }

  bool ParseSpec(Spec& spec) {
    while (*next_ == '-' || *next_ == '+' || *next_ == ' ' || *next_ == '#' || *next_ == '0') {
      spec.flags += static_cast<char>(*next_++);
    }
    if (*next_ == '*' || IsDigit(*next_)) {
      spec.width = ParseCount();
      if (spec.width < 0) {  // a negative width from * means left alignment
        spec.flags += '-';
        spec.width = -spec.width;
      }
    }
    if (*next_ == '.') {
      ++next_;
      // A dot without digits gives precision 0, as in C.
      spec.precision = ParseCount();
      if (spec.precision < 0) spec.precision = -1;
    }
    spec.width = spec.width > kLargestField ? kLargestField : spec.width;
    spec.precision = spec.precision > kLargestField ? kLargestField : spec.precision;
    spec.length = ParseLength();
    // Refuses a format that ends inside a directive. The range check comes before the cast, since
    // a 16-bit character such as 0x0164 would otherwise become 0x64, the letter d.
    if (*next_ == 0 || *next_ > 0x7F) return false;
    spec.conversion = static_cast<char>(*next_++);
    return true;
  }

  Length ParseLength() {
    // Moves forward only when the whole prefix matches. The comparison stops at the first
    // difference, so it does not read past the terminating NUL.
    auto take = [this](std::string_view text) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (next_[i] != static_cast<Char>(text[i])) return false;
      }
      next_ += text.size();
      return true;
    };
    // Longer prefixes are tried before their own beginnings. With "l" first, %lld would leave the
    // second l as the conversion, which Emit refuses.
    if (take("hh")) return Length::HH;
    if (take("h")) return Length::H;
    if (take("ll")) return Length::LL;
    if (take("l")) return Length::L;
    if (take("L")) return Length::BigL;
    if (take("z")) return Length::Z;
    if (take("j")) return Length::J;
    if (take("t")) return Length::T;
    if (take("I64")) return Length::I64;
    if (take("I32")) return Length::I32;
    if (take("I")) return Length::I;
    if (take("w")) return Length::W;
    return Length::None;
  }

  // Whether %s or %c of this spec takes a 16-bit text: "l" and "w" always do, "h" never
  // does, and otherwise the lower-case letter follows the format's own width and the upper
  // case letter the other one.
  bool TakesWideText(const Spec& spec) const {
    if (spec.length == Length::L || spec.length == Length::W) return true;
    if (spec.length == Length::H) return false;
    const bool upper = spec.conversion == 'S' || spec.conversion == 'C';
    // In a 16-bit format %s takes 16-bit text and %S 8-bit text; in an 8-bit format it is the
    // other way round.
    return Traits::kWideFormat != upper;
  }

  bool Emit(const Spec& spec) {
    switch (spec.conversion) {
      case '%': out_ += '%'; return true;
      // Every signed integer arrives here as long long, so one pattern tail serves all lengths.
      case 'd': case 'i': return EmitNumber(spec, "lld", SignedArgument(spec.length));
      case 'u': case 'o': case 'x': case 'X':
        return EmitNumber(spec, std::string("ll") + spec.conversion,
                          UnsignedArgument(spec.length));
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        return EmitFloat(spec);
      case 'p': return EmitNumber(spec, "p", va_arg(*arguments_, void*));
      case 'c': case 'C': return EmitCharacter(spec);
      case 's': case 'S': return EmitText(spec);
      // The pointer is still taken from the list, so that the next directive reads its own
      // argument.
      case 'n': (void)va_arg(*arguments_, void*); return true;  // never written through
      default: return false;
    }
  }

  long long SignedArgument(Length length) {
    switch (length) {
      // Types smaller than int are passed as int in a variable argument list, so int is read and
      // then narrowed: 300 with %hhd gives 44.
      case Length::HH: return static_cast<signed char>(va_arg(*arguments_, int));
      case Length::H: return static_cast<short>(va_arg(*arguments_, int));
      case Length::L: return va_arg(*arguments_, long);
      case Length::LL: case Length::I64: return va_arg(*arguments_, long long);
      case Length::Z: case Length::I: return va_arg(*arguments_, ssize_t);
      case Length::J: return static_cast<long long>(va_arg(*arguments_, intmax_t));
      case Length::T: return va_arg(*arguments_, ptrdiff_t);
      default: return va_arg(*arguments_, int);
    }
  }

  unsigned long long UnsignedArgument(Length length) {
    switch (length) {
      case Length::HH: return static_cast<unsigned char>(va_arg(*arguments_, unsigned int));
      // Narrowing drops the sign bits added on the way: a short of -1 printed with %hx gives ffff.
      case Length::H: return static_cast<unsigned short>(va_arg(*arguments_, unsigned int));
      case Length::L: return va_arg(*arguments_, unsigned long);
      case Length::LL: case Length::I64: return va_arg(*arguments_, unsigned long long);
      case Length::Z: case Length::I: return va_arg(*arguments_, size_t);
      case Length::J: return static_cast<unsigned long long>(va_arg(*arguments_, uintmax_t));
      case Length::T: return static_cast<unsigned long long>(va_arg(*arguments_, ptrdiff_t));
      default: return va_arg(*arguments_, unsigned int);
    }
  }

  std::string NarrowSpec(const Spec& spec, const std::string& tail) const {
    // Rebuilds the directive without its original length prefix: %-8.3I64d becomes %-8.3lld.
    // Counts given by * have already been replaced by their values.
    std::string text = "%" + spec.flags;
    if (spec.width >= 0) text += std::to_string(spec.width);
    if (spec.precision >= 0) text += "." + std::to_string(spec.precision);
    return text + tail;
  }

  template <typename Value>
  bool EmitNumber(const Spec& spec, const std::string& tail, Value value) {
    const std::string pattern = NarrowSpec(spec, tail);
    char buffer[2 * kLargestField + 64];
    const int written = std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    // snprintf returns the length the full text would have had, which may exceed the buffer.
    // Taking the smaller value keeps the view on characters that were written.
    if (written > 0) {
      Traits::AppendNarrow(out_, std::string_view(buffer, std::min<std::size_t>(
                                                               written, sizeof buffer - 1)));
    }
    return true;
  }

  bool EmitFloat(const Spec& spec) {
    const std::string tail = LengthText(spec.length) + spec.conversion;
    // A long double is passed differently from a double, so it must be read as its own type. A
    // float has already become a double.
    if (spec.length == Length::BigL) return EmitNumber(spec, tail, va_arg(*arguments_, long double));
    return EmitNumber(spec, tail, va_arg(*arguments_, double));
  }

  bool EmitCharacter(const Spec& spec) {
    Out piece;
    const int value = va_arg(*arguments_, int);
    if (TakesWideText(spec)) {
      const char16_t unit = static_cast<char16_t>(value);
      Traits::AppendWide(piece, std::u16string_view(&unit, 1));
    } else {
      const char byte = static_cast<char>(value);
      Traits::AppendNarrow(piece, std::string_view(&byte, 1));
    }
    Pad(spec, piece);
    return true;
  }

  bool EmitText(const Spec& spec) {
    Out piece;
    if (TakesWideText(spec)) {
      const char16_t* text = va_arg(*arguments_, const char16_t*);
      if (text == nullptr) text = u"(null)";
      std::size_t length = 0;
      // With a precision the text need not be terminated within it.
      while ((spec.precision < 0 || length < static_cast<std::size_t>(spec.precision)) &&
             text[length] != 0) {
        ++length;
      }
      Traits::AppendWide(piece, std::u16string_view(text, length));
    } else {
      const char* text = va_arg(*arguments_, const char*);
      if (text == nullptr) text = "(null)";
      std::size_t length = 0;
      while ((spec.precision < 0 || length < static_cast<std::size_t>(spec.precision)) &&
             text[length] != 0) {
        ++length;
      }
      Traits::AppendNarrow(piece, std::string_view(text, length));
    }
    Pad(spec, piece);
    return true;
  }

  void Pad(const Spec& spec, const Out& piece) {
    // The width counts units of the output after conversion. In 8-bit output the euro sign takes 3
    // bytes, so a width of 4 adds one space. Texts are padded with spaces even when the 0 flag is
    // given.
    const std::size_t width = spec.width < 0 ? 0 : static_cast<std::size_t>(spec.width);
    const std::size_t padding = piece.size() < width ? width - piece.size() : 0;
    const bool left = spec.flags.find('-') != std::string::npos;
    if (!left) out_.append(padding, ' ');
    out_ += piece;
    if (left) out_.append(padding, ' ');
  }

  const Char* next_;
  va_list* arguments_;
  std::size_t limit_;
  Out out_;
};

}  // namespace

std::string FormatNarrow(const char* format, va_list arguments, std::size_t maxBytes) {
  va_list copy;
  // On some platforms a va_list parameter is really a pointer, so its address would have the wrong
  // type for Formatter. The local copy avoids this and leaves the caller's list where it was.
  va_copy(copy, arguments);
  std::string text = Formatter<char>(format, &copy, maxBytes).Run();
  va_end(copy);
  return text;
}

std::u16string FormatWide(const char16_t* format, va_list arguments, std::size_t maxUnits) {
  va_list copy;
  va_copy(copy, arguments);
  // maxUnits counts 16-bit units, so a character stored as a surrogate pair uses two.
  std::u16string text = Formatter<char16_t>(format, &copy, maxUnits).Run();
  va_end(copy);
  return text;
}

}  // namespace tracelog

// The line is read in blocks of 64 bytes, each turned into bit masks of its quotation
// marks, commas and line breaks, so that the test costs a few instructions a block and a
// few a field instead of a comparison and a branch for every byte.
#include "plain_fields.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/spreadsheet_cell.h"
#include "text_fields.h"

namespace jobledger {

namespace {

constexpr size_t kBlock = 64;

// One bit per byte of a block of 64 bytes.
struct BlockMasks {
  uint64_t quotes = 0;
  uint64_t commas = 0;
  uint64_t breaks = 0;  // CR or LF
};

BlockMasks MasksOf(const char* block) {
  BlockMasks masks;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (size_t k = 0; k < kBlock / 16; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
    auto bits = [&](__m128i hits) {
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hits))) << (16 * k);
    };
    masks.quotes |= bits(_mm_cmpeq_epi8(bytes, quote));
    masks.commas |= bits(_mm_cmpeq_epi8(bytes, comma));
    masks.breaks |= bits(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
  }
#else
  for (size_t i = 0; i < kBlock; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (block[i] == '"') masks.quotes |= bit;
    if (block[i] == ',') masks.commas |= bit;
    if (block[i] == '\r' || block[i] == '\n') masks.breaks |= bit;
  }
#endif
  return masks;
}

// The bytes that may start a text a spreadsheet takes for a formula, by the spreadsheet rule
// itself: only a value that starts with one of them needs the rule's whole test.
struct FormulaLeads {
  bool byByte[256] = {};
  FormulaLeads() {
    for (int c = 0; c < 256; ++c) {
      const char text = static_cast<char>(c);
      byByte[c] = common::StartsLikeAFormula(std::string_view(&text, 1));
    }
  }
};
const FormulaLeads kFormulaLeads;

// Bit i: whether an odd number of the set bits lie at i or before.
uint64_t PrefixParity(uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

}  // namespace

bool FieldsWrittenAsTheyStand(std::string_view line, std::vector<size_t>* starts) {
  starts->clear();
  const size_t n = line.size();
  if (n < 2 || line.front() != '"' || line.back() != '"') return false;
  starts->reserve(n / 3 + 2);  // a field takes three bytes at least: its quotes and a comma
  // Set when a value may be too long or may start like a formula: only then are the values
  // looked at one by one.
  bool check_values = false;
  // With no quotation mark inside a value the marks alternate: the opening ones are those
  // after which an odd number of marks has been seen. Then the line is fields joined by
  // single commas when every byte outside the quotes is a comma, no two of them touch, and
  // each opening mark but the first follows a comma.
  uint64_t inside_before = 0;   // all ones when the block starts inside quotes
  uint64_t comma_before = 1;    // bit 0: the byte before the block is a comma (or none)
  uint64_t outside_before = 0;  // bit 0: the byte before the block is outside the quotes
  char tail[kBlock];
  for (size_t at = 0; at < n; at += kBlock) {
    const size_t length = n - at < kBlock ? n - at : kBlock;
    const char* block = line.data() + at;
    if (length < kBlock) {
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, block, length);
      block = tail;
    }
    const uint64_t valid = length == kBlock ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
    const BlockMasks masks = MasksOf(block);
    if ((masks.breaks & valid) != 0) return false;
    const uint64_t quotes = masks.quotes & valid;
    const uint64_t inside = PrefixParity(quotes) ^ inside_before;
    const uint64_t opening = quotes & inside;
    const uint64_t outside = ~inside & ~quotes & valid;
    if ((outside & ~masks.commas) != 0) return false;
    if ((outside & ((outside << 1) | outside_before)) != 0) return false;
    if ((opening & ~((masks.commas << 1) | comma_before)) != 0) return false;
    // A value of more than 255 bytes fills at least three blocks without a mark.
    if (inside == ~uint64_t{0} && quotes == 0) check_values = true;
    inside_before = (inside >> 63) != 0 ? ~uint64_t{0} : 0;
    comma_before = masks.commas >> 63;
    outside_before = outside >> 63;
    for (uint64_t bits = opening; bits != 0; bits &= bits - 1) {
      const size_t quote = at + static_cast<size_t>(__builtin_ctzll(bits));
      if (quote + 1 < n && kFormulaLeads.byByte[static_cast<unsigned char>(line[quote + 1])])
        check_values = true;
      starts->push_back(quote);
    }
  }
  if (inside_before != 0) return false;  // the last mark opens a field
  starts->push_back(n + 1);
  if (!check_values) return true;
  // Each value as its field reads it: never cut, never taken for a formula.
  for (size_t k = 0; k + 1 < starts->size(); ++k) {
    const size_t value = (*starts)[k] + 1;
    const std::string_view text = line.substr(value, (*starts)[k + 1] - 2 - value);
    if (text.size() > kMaxFieldCharacters || common::StartsLikeAFormula(text)) return false;
  }
  return true;
}

}  // namespace jobledger

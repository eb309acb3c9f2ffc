/*
 * Decodes the data sections of a device report into column lines. FindSection maps a label to its
 * decoder and to the way its text is joined; the caller then runs the decoder with a
 * SectionOutput. Apart from the error history, a decoder first parses the text into SectionItems,
 * with ParseHexItems or ParsePairItems, and then looks each id up in the table of its section.
 * Output is appended to the caller's string, and the functions keep no state between calls.
 */
#include "device_sections.h"

#include <cstdio>
#include <cstring>

namespace tally {

namespace {

struct IdColumn {
  const char* id;
  const char* column;
};

template <size_t N>
const char* ColumnOf(const IdColumn (&table)[N], const std::string& id) {
  // Ids are compared as text, case included: "7e" does not find the row "7E", although HexValue
  // accepts both cases.
  for (const IdColumn& row : table)
    if (id == row.id) return row.column;
  return nullptr;
}

constexpr IdColumn kCounterColumns[] = {
    {"00", "TOTAL_PAGE_COUNT"},   {"01", "MONO_PAGE_COUNT"},       {"02", "COLOR_PAGE_COUNT"},
    {"06", "TOTAL_2-SIDED_PRINT_COUNT"}, {"12", "IMAGECOUNT_BLACK"}, {"19", "IMAGECOUNT_CYAN"},
    {"14", "IMAGECOUNT_MAGENTA"}, {"15", "IMAGECOUNT_YELLOW"},     {"16", "IMAGECOUNT_TOTAL"},
    {"21", "IMAGECOUNT_OFTHISDRUM"}, {"60", "TOTAL_PRINT_LENGTH"}, {"D0", "TOTAL_CUT_COUNT"},
    {"D1", "TOTAL_HALF_CUT_COUNT"}, {"D2", "TOTAL_FULL_CUT_COUNT"},
};

constexpr IdColumn kMaintenanceColumns[] = {
    {"11", "DRUM_COUNT"},    {"7E", "DRUM_COUNT_BK"}, {"73", "DRUM_COUNT_C"},
    {"74", "DRUM_COUNT_M"},  {"75", "DRUM_COUNT_Y"},  {"6F", "BK_TONER_INK_REMAINING_LIFE"},
    {"70", "C_TONER_INK_REMAINING_LIFE"}, {"71", "M_TONER_INK_REMAINING_LIFE"},
    {"72", "Y_TONER_INK_REMAINING_LIFE"},
};
// The maintenance ids whose values are scaled.
constexpr const char* kScaledMaintenanceIds[] = {"6F", "70", "71", "72"};

// An id has a meaning only within its own table: "73" is the fuser unit here and in the replace
// counts, but DRUM_COUNT_C in the maintenance table. Each decoder must therefore use the table of
// its section.
constexpr IdColumn kNextCareColumns[] = {
    {"82", "DRUM_UNIT_REMAINING_LIFE"},   {"A4", "DRUM_UNIT_C_REMAINING_LIFE"},
    {"A5", "DRUM_UNIT_M_REMAINING_LIFE"}, {"A6", "DRUM_UNIT_Y_REMAINING_LIFE"},
    {"A7", "DRUM_UNIT_BK_REMAINING_LIFE"}, {"88", "BELT_UNIT_REMAINING_LIFE"},
    {"89", "LASER_UNIT_REMAINING_LIFE"},  {"C1", "PICKUP_ROLLER_REMAINING_LIFE"},
    {"C2", "SEPARATION_PAD_REMAINING_LIFE"}, {"C3", "REVERSE_ROLLER_REMAINING_LIFE"},
    {"73", "FUSER_UNIT_REMAINING_LIFE"},  {"77", "PAPER_FEEDING_KIT_1_REMAINING_LIFE"},
    {"78", "PAPER_FEEDING_KIT_2_REMAINING_LIFE"}, {"79", "PAPER_FEEDING_KIT_3_REMAINING_LIFE"},
    {"84", "PAPER_FEEDING_KIT_4_REMAINING_LIFE"}, {"90", "PAPER_FEEDING_KIT_5_REMAINING_LIFE"},
    {"86", "PAPER_FEEDING_KIT_MP_REMAINING_LIFE"},
};

constexpr IdColumn kCoverageColumns[] = {
    {"00", "BK_COVERAGE"}, {"01", "C_COVERAGE"}, {"02", "M_COVERAGE"}, {"03", "Y_COVERAGE"},
};

constexpr IdColumn kJamColumns[] = {
    {"00", "JAM_MP_MANUAL"}, {"01", "JAM_TRAY1"}, {"02", "JAM_TRAY2"}, {"03", "JAM_TRAY3"},
    {"04", "JAM_TRAY4"},     {"05", "JAM_TRAY5"}, {"21", "JAM_INSIDE"}, {"22", "JAM_REAR"},
    {"23", "JAM_2-SIDED"},   {"24", "JAM_MAILBOX_JAM_OP_OUTPUT_TRAY"}, {"25", "JAM_ADF_1-SIDED"},
    {"26", "JAM_ADF_2-SIDED"}, {"30", "JAM_MX_REAR_COVER"}, {"31", "JAM_MX1"}, {"32", "JAM_MX2"},
    {"33", "JAM_MX3"},       {"34", "JAM_MX4"},   {"A1", "JAM_TOTAL"},
};

constexpr IdColumn kReplaceCountColumns[] = {
    {"A0", "BK_TONER_INK_REPLACE_COUNT"}, {"A1", "C_TONER_INK_REPLACE_COUNT"},
    {"A2", "M_TONER_INK_REPLACE_COUNT"},  {"A3", "Y_TONER_INK_REPLACE_COUNT"},
    {"82", "DRUM_UNIT_REPLACE_COUNT"},    {"A7", "DRUM_UNIT_BK_REPLACE_COUNT"},
    {"A4", "DRUM_UNIT_C_REPLACE_COUNT"},  {"A5", "DRUM_UNIT_M_REPLACE_COUNT"},
    {"A6", "DRUM_UNIT_Y_REPLACE_COUNT"},  {"77", "PAPER_FEEDING_KIT1_REPLACE_COUNT"},
    {"78", "PAPER_FEEDING_KIT2_REPLACE_COUNT"}, {"79", "PAPER_FEEDING_KIT3_REPLACE_COUNT"},
    {"84", "PAPER_FEEDING_KIT4_REPLACE_COUNT"}, {"90", "PAPER_FEEDING_KIT5_REPLACE_COUNT"},
    {"86", "PAPER_FEEDING_KIT_MP_REPLACE_COUNT"}, {"73", "FUSER_UNIT_REPLACE_COUNT"},
    {"87", "WASTE_TONER_BOX_WASTE_TANK_REPLACE_COUNT"}, {"88", "BELT_UNIT_REPLACE_COUNT"},
    {"89", "LASER_UNIT_REPLACE_COUNT"},
};

// These ids come from ParsePairItems and may have any length. They are texts, not numbers, so
// "025" would not match "25".
constexpr IdColumn kPrintPagesColumns[] = {
    {"25", "PRINT_PAGE_COUNT_A5_A5L"},        {"898", "PRINT_PAGE_COUNT_A4_LETTER"},
    {"899", "PRINT_PAGE_COUNT_B5_EXE"},       {"909", "PRINT_PAGE_COUNT_LEGAL_FOLIO"},
    {"900", "PRINT_PAGE_COUNT_ENVELOPES"},    {"999", "PRINT_PAGE_COUNT_OTHERS"},
    {"700", "PRINT_PAGE_COUNT_A3_LEDGER_MONO"}, {"701", "PRINT_PAGE_COUNT_A3_LEDGER_COLOR"},
    {"702", "PRINT_PAGE_COUNT_OTHER_SIZE_MONO"}, {"703", "PRINT_PAGE_COUNT_OTHER_SIZE_COLOR"},
};

constexpr IdColumn kFunctionCountColumns[] = {
    {"1", "TOTAL_PAGES_PRINTED_PC_PRINT"},        {"2", "TOTAL_PAGES_PRINTED_FAX"},
    {"3", "TOTAL_PAGES_PRINTED_COPY"},            {"4", "TOTAL_PAGES_PRINTED_COLOR_COPY"},
    {"5", "TOTAL_PAGES_PRINTED_COLOR_PC_PRINT"},  {"6", "TOTAL_PAGES_PRINTED_COLOR_FAX"},
    {"7", "TOTAL_PAGES_PRINTED_MONO_PC_PRINT"},   {"8", "TOTAL_PAGES_PRINTED_MONO_FAX"},
    {"9", "TOTAL_PAGES_PRINTED_MONO_COPY"},       {"11", "TOTAL_PAGES_PRINTED_2-SIDED_PC_PRINT"},
    {"12", "TOTAL_PAGES_PRINTED_2-SIDED_COPY"},   {"13", "TOTAL_PAGES_PRINTED_2-SIDED_FAX"},
    {"14", "TOTAL_PAGES_PRINTED_MONO_2-SIDED_PC_PRINT"},
    {"15", "TOTAL_PAGES_PRINTED_COLOR_2-SIDED_PC_PRINT"},
    {"16", "TOTAL_PAGES_PRINTED_MONO_2-SIDED_COPY"},
    {"17", "TOTAL_PAGES_PRINTED_COLOR_2-SIDED_COPY"},
    {"91", "TOTAL_PAGES_PRINTED_OTHER_PRINT"},    {"92", "TOTAL_PAGES_PRINTED_MONO_OTHER_PRINT"},
    {"93", "TOTAL_PAGES_PRINTED_COLOR_OTHER_PRINT"}, {"94", "TOTAL_PAGES_PRINTED_2-SIDED_OTHER_PRINT"},
    {"95", "TOTAL_PAGES_PRINTED_MONO_2-SIDED_OTHER_PRINT"},
    {"96", "TOTAL_PAGES_PRINTED_COLOR_2-SIDED_OTHER_PRINT"},
};

constexpr IdColumn kScanCountColumns[] = {
    {"1", "TOTAL_PAGES_SCANNED_ADF_1-SIDED"}, {"2", "TOTAL_PAGES_SCANNED_FLATBED"},
    {"3", "TOTAL_PAGES_SCANNED_ADF_2-SIDED"}, {"4", "TOTAL_PAGES_SCANNED"},
};

// Eight hex digits fill the 32-bit value; a fifth byte would push the first digits out.
constexpr size_t kMaxDataBytes = 4;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsHexText(const std::string& text) {
  // An empty text passes, so an item of length 00 is accepted and has the value 0.
  for (char c : text)
    if (HexValue(c) < 0) return false;
  return true;
}

bool IsDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string WithoutQuotes(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"') out += c;
  return out;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> tokens;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // There is at least one token, even for an empty text, and a comma at the end yields an empty
    // last token. ConvertErrorHistory relies on the first when it subtracts 1 from the size.
    tokens.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return tokens;
    start = comma + 1;
  }
}

template <size_t N>
void WriteKnownItems(const std::vector<SectionItem>& items, const IdColumn (&table)[N],
                     const SectionOutput& o) {
  // An id that occurs twice in the section gets two lines.
  for (const SectionItem& item : items)
    if (const char* column = ColumnOf(table, item.id)) WriteColumnLine(column, item.value, o.out);
}

}  // namespace

void WriteColumnLine(const std::string& column, const std::string& value, std::string* out) {
  *out += column;
  *out += ",\"";
  *out += value;
  *out += "\"\n";
}

std::string ScaledValue(int32_t value) {
  char text[64];
  // The step through uint32_t undoes the sign that ParseHexItems may have given the number: -1
  // counts as 4294967295 and gives "42949672.950000". An ordinary 2550 gives "25.500000".
  std::snprintf(text, sizeof text, "%Lf", static_cast<long double>(static_cast<uint32_t>(value)) * 0.01L);
  return text;
}

// Walks the text with p at the start of an item. With sub-ids, "0001040000012CFF" reads as id
// "00", sub-id "01", length 4 and data "0000012C", which is 300; p moves on by 6 + 8 to 14, where
// "FF" ends the list. Items read before a malformed head are still returned.
std::vector<SectionItem> ParseHexItems(const std::string& section_text, bool with_sub_id,
                                       ServerTrace* trace) {
  // Quotes are removed first, because the positions below count characters and a quote inside an
  // item would shift them.
  const std::string text = WithoutQuotes(section_text);
  std::vector<SectionItem> items;
  size_t p = 0;
  while (p + 2 <= text.size()) {
    const std::string id = text.substr(p, 2);
    // Tested before the length of the head, so the end mark needs nothing behind it. "FF" can
    // therefore never be an item id.
    if (id == "FF") break;
    if (!with_sub_id && !IsHexText(id)) {
      trace->Write("Device data item id is no hex (%s)", id.c_str());
      break;
    }
    // Characters before the data: id and length, plus the sub-id where there is one. The length is
    // the last two of them in both forms.
    const size_t head = with_sub_id ? 6 : 4;
    if (p + head > text.size()) {
      trace->Write("Device data item %s runs past its section", id.c_str());
      break;
    }
    const std::string sub_id = with_sub_id ? text.substr(p + 2, 2) : std::string();
    const std::string length_text = text.substr(p + head - 2, 2);
    // The length is decimal although the data is hexadecimal: "10" means ten bytes or 20
    // characters, and "0A" is refused. Both characters are present here, so std::stoi below gets
    // exactly two digits.
    if (!IsDigits(length_text)) {
      trace->Write("Device data item %s has no length (%s)", id.c_str(), length_text.c_str());
      break;
    }
    const size_t bytes = size_t(std::stoi(length_text));
    // Without a usable length the start of the next item is unknown, so the list ends here instead
    // of skipping one item.
    if (p + head + 2 * bytes > text.size()) {
      trace->Write("Device data item %s runs past its section", id.c_str());
      break;
    }
    const std::string data = text.substr(p + head, 2 * bytes);
    // Moved on before the sub-id and the value are judged, so that both continue statements below
    // go to the next item; otherwise the loop would read the same item for ever.
    p += head + 2 * bytes;
    if (with_sub_id && sub_id != "01") continue;
    if (bytes > kMaxDataBytes || !IsHexText(data)) {
      trace->Write("Device data item %s refused (%zu data bytes)", id.c_str(), bytes);
      continue;
    }
    uint32_t value = 0;
    // Each digit shifts the value by four bits: "012C" runs through 0, 1, 18 and 300.
    for (char c : data) value = value << 4 | uint32_t(HexValue(c));
    SectionItem item;
    item.id = id;
    // The value is kept as signed, so the data "FFFFFFFF" gives -1 here and the text "-1" in
    // unscaled columns.
    item.number = static_cast<int32_t>(value);
    item.value = std::to_string(item.number);
    items.push_back(item);
  }
  return items;
}

std::vector<SectionItem> ParsePairItems(const std::string& section_text) {
  const std::vector<std::string> tokens = SplitAtCommas(WithoutQuotes(section_text));
  std::vector<SectionItem> items;
  // "1,250,3" gives the pair 1/250 and drops the 3. The number stays 0 for pairs, so their
  // decoders write the value text, which is not checked for digits.
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) items.push_back({tokens[i], tokens[i + 1], 0});
  return items;
}

void ConvertCounterSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParseHexItems(text, true, o.trace), kCounterColumns, o);
}

void ConvertMaintenanceSection(const std::string& text, const SectionOutput& o) {
  // WriteKnownItems writes the plain value of every known id; the loop is written out here because
  // some ids of this table need scaling.
  for (const SectionItem& item : ParseHexItems(text, true, o.trace)) {
    const char* column = ColumnOf(kMaintenanceColumns, item.id);
    if (column == nullptr) continue;
    bool scaled = false;
    for (const char* id : kScaledMaintenanceIds) scaled = scaled || item.id == id;
    WriteColumnLine(column, scaled ? ScaledValue(item.number) : item.value, o.out);
  }
}

void ConvertNextCareSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParseHexItems(text, true, o.trace), kNextCareColumns, o);
}

void ConvertCoverageSection(const std::string& text, const SectionOutput& o) {
  // All coverage values are scaled: the data "04D2" is 1234 and is written as "12.340000".
  for (const SectionItem& item : ParseHexItems(text, false, o.trace))
    if (const char* column = ColumnOf(kCoverageColumns, item.id))
      WriteColumnLine(column, ScaledValue(item.number), o.out);
}

void ConvertReplaceCountSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParseHexItems(text, false, o.trace), kReplaceCountColumns, o);
}

void ConvertJamSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParseHexItems(text, false, o.trace), kJamColumns, o);
}

void ConvertFunctionCountSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParsePairItems(text), kFunctionCountColumns, o);
}

void ConvertScanCountSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParsePairItems(text), kScanCountColumns, o);
}

void ConvertPrintPagesSection(const std::string& text, const SectionOutput& o) {
  WriteKnownItems(ParsePairItems(text), kPrintPagesColumns, o);
}

// Handles two layouts: message and page count in turn, or messages alone. "Paper jam,120,Cover
// open,98," has five tokens and gives ERROR_HISTORY1 "Paper jam", ERROR_HISTORY1_PAGECOUNT "120",
// ERROR_HISTORY2 "Cover open" and ERROR_HISTORY2_PAGECOUNT "98". The last token, empty after a
// closing comma, is not converted.
void ConvertErrorHistory(const std::string& text, const SectionOutput& o) {
  const std::vector<std::string> t = SplitAtCommas(WithoutQuotes(text));
  const size_t last = t.size() - 1;
  bool paired = true;
  // A single second token with a character that is no digit switches the whole text to the layout
  // of messages alone; an empty one counts as digits.
  for (size_t i = 1; i < last; i += 2) paired = paired && IsDigits(t[i]);
  if (t.size() <= 2) paired = true;
  auto convert = [&](const std::string& s) {
    return o.libraries != nullptr ? o.libraries->ConvertTextToAnsi(s) : s;
  };
  int k = 1;
  for (size_t i = 0; i + 1 < last; i += 2) {
    if (paired) {
      // An empty message with the count 0 ends the history, and pairs after it are not written.
      if (t[i].empty() && t[i + 1] == "0") return;
      const std::string number = std::to_string(k++);
      WriteColumnLine("ERROR_HISTORY" + number, convert(t[i]), o.out);
      WriteColumnLine("ERROR_HISTORY" + number + "_PAGECOUNT", convert(t[i + 1]), o.out);
    } else {
      // Here both tokens are messages and each takes its own number, so four messages become
      // ERROR_HISTORY1 to ERROR_HISTORY4.
      WriteColumnLine("ERROR_HISTORY" + std::to_string(k++), convert(t[i]), o.out);
      WriteColumnLine("ERROR_HISTORY" + std::to_string(k++), convert(t[i + 1]), o.out);
    }
  }
}

bool FindSection(const std::string& label, SectionKind* kind) {
  // The join has to suit the decoder: the hexadecimal ones count positions in one run of text,
  // while the pair decoders and the error history need the commas to split at.
  static constexpr SectionKind kSections[] = {
      {"QMINFOCOUNTER", SectionJoin::kAllJoined, ConvertCounterSection},
      {"QMINFOMAINTENANCE", SectionJoin::kAllJoined, ConvertMaintenanceSection},
      {"QMINFOMAINTENANCE2", SectionJoin::kAllJoined, ConvertMaintenanceSection},
      {"QMINFONEXTCARE", SectionJoin::kAllJoined, ConvertNextCareSection},
      {"QMINFOCOVERAGE", SectionJoin::kAllJoined, ConvertCoverageSection},
      {"QMINFOREPLACECOUNT", SectionJoin::kButLastJoined, ConvertReplaceCountSection},
      {"QMINFOJAMCOUNT", SectionJoin::kButLastJoined, ConvertJamSection},
      {"QMPRINTPAGESFUNCCOUNT", SectionJoin::kButLastEachWithComma, ConvertFunctionCountSection},
      {"QMSCANCOUNT", SectionJoin::kButLastEachWithComma, ConvertScanCountSection},
      {"QMPRINTPAGES", SectionJoin::kButLastEachWithComma, ConvertPrintPagesSection},
      {"ERRORHISTORYUSER", SectionJoin::kButLastEachWithComma, ConvertErrorHistory},
  };
  for (const SectionKind& k : kSections) {
    if (label == k.label) {
      *kind = k;
      return true;
    }
  }
  // The caller's SectionKind is left as it was for an unknown label.
  return false;
}

}  // namespace tally

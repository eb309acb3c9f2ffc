// Parsing catalogue entries: an entry starts with a line containing "<OID>"; the next line
// is the entry line "id,oid,first,second,type,fourth,fifth,text"; up to two text lines
// follow, ended by an empty line or the next "<OID>" line.
#include <cstdlib>
#include <cstring>

#include "catalog_file.h"
#include "common/number_text.h"
#include "oid_manager.h"

namespace catalog {
namespace {

// Cuts text to the field and always ends it with a terminator. field_size must be at least 1,
// because field_size - 1 is unsigned and would wrap at 0.
void CopyCut(char* field, size_t field_size, const std::string& text) {
  size_t n = std::min(text.size(), field_size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

// Takes out the first carriage return and the first line feed, wherever they stand in the line;
// further ones stay.
std::string RemoveLineEnd(std::string line) {
  size_t cr = line.find('\r');
  if (cr != std::string::npos) line.erase(cr, 1);
  size_t lf = line.find('\n');
  if (lf != std::string::npos) line.erase(lf, 1);
  return line;
}

// The line end is stored as part of the text, so an empty line becomes the two characters "\r\n".
// When the text is too long, the cut takes the line end first.
void SetSettingText(char* field, const std::string& line) {
  CopyCut(field, OIDCATALOG_SETTING_TEXT_SIZE, line + "\r\n");
}

void ParseEntryLine(const std::string& line, int32_t* item_id, OidRecord* record) {
  // Fields that a short line doesn't reach keep this zero.
  std::memset(record, 0, sizeof(*record));
  SetSettingText(record->settingText0, line);
  SetSettingText(record->settingText1, "");
  SetSettingText(record->settingText2, "");
  int32_t* numbers[] = {&record->firstNumber, &record->secondNumber, &record->valueType,
                        &record->fourthNumber, &record->fifthNumber};
  size_t start = 0;
  // For "12,1.3.6,1,2,3,4,5,abc" field 0 gives the id 12, field 1 the OID text, fields 2 to 6 go
  // to numbers[0] to numbers[4], and field 7 is "abc". Field 7 also ends at a comma, so whatever
  // follows an eighth comma appears only in settingText0.
  for (int field = 0; field <= 7; ++field) {
    size_t comma = line.find(',', start);
    std::string text = line.substr(start, comma == std::string::npos ? std::string::npos
                                                                     : comma - start);
    long number = std::strtol(text.c_str(), nullptr, 10);
    if (field == 0) *item_id = static_cast<int32_t>(number);
    else if (field == 1) CopyCut(record->oidText, OIDCATALOG_OID_TEXT_SIZE, text);
    else if (field <= 6) *numbers[field - 2] = static_cast<int32_t>(number);
    else CopyCut(record->field7, OIDCATALOG_FIELD7_SIZE, text);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

bool ParseEntryFromFile(const char* file_name, int item_id, OidRecord* record) {
  CatalogFile file(file_name);
  if (!file.is_open()) return false;
  std::string line;
  while (file.ReadLine(&line, kOidLineChars)) {
    if (!Contains(line, "<OID>")) continue;
    if (!file.ReadLine(&line, kOidLineChars)) return false;
    std::string entry = RemoveLineEnd(line);
    // The record stays untouched until the id matches, so a failed search leaves the caller's data
    // as it was.
    if (Parse_Number11(entry.c_str()) != item_id) continue;
    int32_t id = 0;
    ParseEntryLine(entry, &id, record);
    char* texts[] = {record->settingText1, record->settingText2};
    for (char* text : texts) {
      // The end of the file here is no failure: the entry line is already parsed, and the
      // remaining texts keep the bare line end set by ParseEntryLine.
      if (!file.ReadLine(&line, kOidLineChars)) break;
      std::string plain = RemoveLineEnd(line);
      if (plain.empty() || BeginsWith(plain, "<OID>")) break;
      SetSettingText(text, plain);
    }
    return true;
  }
  return false;
}

}  // namespace catalog

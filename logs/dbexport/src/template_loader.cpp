#include "template_loader.h"

#include <cstdio>
#include <memory>

#include "common/user_folder.h"

namespace sqlexport {

namespace {

constexpr size_t kTagPiece = 1023;      // a longer tag line is read in pieces of this size
constexpr size_t kTagLength = 254;
constexpr size_t kValueLine = 8190;     // a longer value line goes on as the next value line
constexpr size_t kMaxTemplateBytes = 16 * 1024 * 1024;

enum class ValueEnd { kLine, kSectionEnd, kFileEnd };

class TemplateReader {
 public:
  explicit TemplateReader(std::string_view text) : text_(text) {}

  // The next tag: lines (pieces) that do not end with ">" are passed over. false at the end.
  bool NextTag(std::string* tag) {
    while (pos_ < text_.size()) {
      size_t end = pos_;
      while (end < text_.size() && text_[end] != '\n' && end - pos_ < kTagPiece) ++end;
      std::string_view piece = text_.substr(pos_, end - pos_);
      pos_ = end < text_.size() && text_[end] == '\n' ? end + 1 : end;
      if (piece.empty() || piece.back() != '>') continue;
      piece.remove_suffix(1);
      if (!piece.empty() && piece.front() == '<') piece.remove_prefix(1);
      *tag = std::string(piece.substr(0, kTagLength));
      return true;
    }
    return false;
  }

  // One value line. A "<" ends the section's values: it is consumed and the text before it
  // on that line is dropped.
  ValueEnd ReadValueLine(std::string* line) {
    line->clear();
    if (pos_ >= text_.size()) return ValueEnd::kFileEnd;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '<' && end - pos_ < kValueLine) ++end;
    if (end < text_.size() && text_[end] == '<') {
      pos_ = end + 1;
      return ValueEnd::kSectionEnd;
    }
    *line = std::string(text_.substr(pos_, end - pos_));
    pos_ = end < text_.size() && text_[end] == '\n' ? end + 1 : end;
    return ValueEnd::kLine;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

using LineSetter = void (SqlTemplate::*)(std::string_view);

struct Section {
  const char* tag;
  LineSetter setter;
  bool many_lines;
};

const Section kSections[] = {
    {"InFile", &SqlTemplate::SetInputFile, false},
    {"OutFile", &SqlTemplate::SetOutputFile, false},
    {"InfileType", &SqlTemplate::SetInputType, true},
    {"FieldTable", &SqlTemplate::AddAlias, true},
    {"DatabaseName", &SqlTemplate::SetDatabaseName, false},
    {"DatabaseDescription", &SqlTemplate::AddDatabaseLine, true},
    {"TableData", &SqlTemplate::SetTableDataMarker, false},
    {"TableName", &SqlTemplate::SetTableName, false},
    {"TableDescription", &SqlTemplate::AddTableLine, true},
    {"RecordsHeader", &SqlTemplate::AddRecordHeaderLine, true},
    {"FieldName", &SqlTemplate::AddField, true},
    {"MultiField", &SqlTemplate::SetMultiFieldName, true},
    {"RecordsFooter", &SqlTemplate::AddRecordFooterLine, true},
    {"DeviceType", &SqlTemplate::SetDeviceType, false},
};

// Reads a section's values; they are stored only while an entry is open.
void ReadSection(const Section& section, TemplateReader* reader, SqlTemplate* entry) {
  std::string line;
  while (reader->ReadValueLine(&line) == ValueEnd::kLine) {
    if (entry != nullptr) (entry->*section.setter)(line);
    if (!section.many_lines) return;  // further value lines are passed over by the tag search
  }
}

// "PartialTable": the partial marker, then one partial field a line. A section whose first
// read meets the next tag has no marker and no fields; that tag stays a tag.
void ReadPartialTable(TemplateReader* reader, SqlTemplate* entry) {
  if (entry != nullptr) entry->partial = 1;
  std::string line;
  if (reader->ReadValueLine(&line) != ValueEnd::kLine) return;
  if (entry != nullptr) entry->SetPartialMarker(line);
  while (reader->ReadValueLine(&line) == ValueEnd::kLine) {
    if (entry != nullptr) entry->AddPartialField(line);
  }
}

}  // namespace

void ParseSqlTemplates(std::string_view text, SqlTemplateList* list) {
  TemplateReader reader(text);
  std::unique_ptr<SqlTemplate> entry;
  std::string tag;
  while (reader.NextTag(&tag)) {
    if (tag == "Template") {
      entry = std::make_unique<SqlTemplate>();  // one begun and not ended is dropped
    } else if (tag == "/Template") {
      if (entry) list->Append(std::move(entry));
    } else if (tag == "PartialTable") {
      ReadPartialTable(&reader, entry.get());
    } else {
      for (const Section& section : kSections) {
        if (tag == section.tag) {
          ReadSection(section, &reader, entry.get());
          break;
        }
      }
    }
  }
}

int LoadSqlTemplates(const std::string& path, SqlTemplateList* list) {
  std::FILE* file = Get_UserFolder().Open(path.c_str(), "rb");
  if (file == nullptr) file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::string text;
  char block[8192];
  size_t got = 0;
  bool too_large = false;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    if (text.size() + got > kMaxTemplateBytes) {
      too_large = true;
      break;
    }
    // Text mode: a CR before a line feed is not seen.
    for (size_t i = 0; i < got; ++i) {
      if (block[i] == '\n' && !text.empty() && text.back() == '\r') text.back() = '\n';
      else text += block[i];
    }
  }
  const bool failed = std::ferror(file) != 0 || too_large;
  std::fclose(file);
  if (failed) return -1;
  ParseSqlTemplates(text, list);
  return 0;
}

}  // namespace sqlexport

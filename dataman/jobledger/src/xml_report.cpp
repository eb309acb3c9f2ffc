// The XML document of the XML reports, written with pugixml.
#include "xml_report.h"

#include <pugixml.hpp>

#include <cstring>

#include "column_match.h"
#include "line_reader.h"
#include "platform/text.h"

namespace jobledger {

namespace {

// Processing instructions that mark where the block stands in the parsed template.
constexpr char kBlockBegin[] = "pelorin-report-block-begin";
constexpr char kBlockEnd[] = "pelorin-report-block-end";
constexpr char kLineEnd[] = "\r\n";
constexpr unsigned kParseFlags =
    (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;  // keep CR LF as written
constexpr unsigned kSaveFlags = pugi::format_raw | pugi::format_no_declaration;

bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// From the ANSI code page to UTF-8; also when that page is UTF-8 itself, so that a byte
// sequence that is no character becomes '?' instead of making the document unreadable.
std::string ToUtf8(const std::string& ansi) {
  if (IsAscii(ansi)) return ansi;
  return plat::FromUtf16(plat::ToUtf16(ansi, 0), plat::kCpUtf8);
}

bool ForbiddenInXml(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

struct AppendWriter : pugi::xml_writer {
  std::string* out;
  explicit AppendWriter(std::string* text) : out(text) {}
  void write(const void* data, size_t size) override {
    out->append(static_cast<const char*>(data), size);
  }
};

pugi::xml_node FindMark(pugi::xml_node node, const char* name) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pi && std::string(child.name()) == name) return child;
    if (pugi::xml_node found = FindMark(child, name)) return found;
  }
  return pugi::xml_node();
}

// The block copied once into a document of its own, with every text of it that holds a
// placeholder noted beside its template text. Each row sets those texts anew and writes the
// document: the same tree a fresh copy of the block filled for the row would be, without
// copying the block's nodes again for every row.
class RowDocument {
 public:
  explicit RowDocument(const pugi::xml_document& block) {
    for (pugi::xml_node node : block.children()) NoteTexts(document_.append_copy(node));
  }

  // The placeholders of every noted text, found once for all rows.
  void FindPlaceholders(const PlaceholderNames& names) {
    for (Text& text : texts_) text.placeholders = names.Find(text.pattern);
  }
  void Fill(const std::vector<std::string>& values) {
    for (Text& text : texts_) {
      PlaceholderNames::Fill(text.placeholders, values, &filled_);
      if (text.node) text.node.set_value(filled_.c_str());
      else text.attribute.set_value(filled_.c_str());
    }
  }
  void Save(pugi::xml_writer& out) const {
    document_.save(out, "", kSaveFlags, pugi::encoding_utf8);
  }

 private:
  struct Text {
    pugi::xml_node node;
    pugi::xml_attribute attribute;
    std::string pattern;
    PlaceholderNames::Pattern placeholders;
  };

  void NoteTexts(pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      if (std::strstr(node.value(), "[]") != nullptr) texts_.push_back({node, {}, node.value(), {}});
      return;
    }
    for (pugi::xml_attribute attribute : node.attributes())
      if (std::strstr(attribute.value(), "[]") != nullptr)
        texts_.push_back({{}, attribute, attribute.value(), {}});
    for (pugi::xml_node child : node.children()) NoteTexts(child);
  }

  pugi::xml_document document_;
  std::vector<Text> texts_;
  std::string filled_;
};

int CountElements(const pugi::xml_node& parent) {
  int count = 0;
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element) ++count;
  return count;
}

// The report's placeholder names: the application's two, then the items' column names.
std::vector<std::string> PlaceholderList(const ReportColumns& items) {
  std::vector<std::string> names = {"APPLI_NAME", "APPLI_VERSION"};
  for (const LogItemDef& item : items) names.push_back(ToUtf8(item.columnName));
  return names;
}

}  // namespace

int ReadXmlTemplate(const std::string& path, XmlReportTemplate* out) {
  std::vector<std::string> lines;
  const ReadResult read = ForEachLine(path, [&](const std::string& line) {
    lines.push_back(line);
    return true;
  });
  if (read != ReadResult::kRead || lines.size() < 4) return -1;
  *out = XmlReportTemplate();
  out->firstLine = lines[0];
  out->headLines.assign(lines.begin() + 1, lines.begin() + 4);
  out->lastLine = lines.back();
  if (lines.size() > 5) out->blockLines.assign(lines.begin() + 4, lines.end() - 1);
  return 0;
}

std::string XmlValueText(const std::string& value) {
  std::string text;
  for (char c : value) {
    if (c == '\0') break;
    if (c == '\n') text += ' ';
    else if (!ForbiddenInXml(static_cast<unsigned char>(c))) text += c;
  }
  return text;
}

PlaceholderNames::PlaceholderNames(const std::vector<std::string>& names) : names_(names) {
  for (size_t i = 0; i < names_.size(); ++i) places_.emplace(names_[i], i);
}

PlaceholderNames::Pattern PlaceholderNames::Find(const std::string& text) const {
  Pattern pattern;
  size_t copied = 0;
  size_t search = 0;
  for (size_t at = text.find("[]"); at != std::string::npos; at = text.find("[]", search)) {
    const size_t end = text.find("[]", at + 2);
    if (end == std::string::npos) break;
    const auto place = places_.find(text.substr(at + 2, end - at - 2));
    if (place == places_.end()) {
      search = at + 1;
      continue;
    }
    pattern.pieces.push_back({text.substr(copied, at - copied), place->second});
    copied = search = end + 2;
  }
  pattern.pieces.push_back({text.substr(copied), Pattern::kNoValue});
  return pattern;
}

void PlaceholderNames::Fill(const Pattern& pattern, const std::vector<std::string>& values,
                            std::string* out) {
  out->clear();
  for (const Pattern::Piece& piece : pattern.pieces) {
    *out += piece.text;
    if (piece.place < values.size()) *out += values[piece.place];
  }
}

int BuildXmlDocument(const LogTable& rows, const XmlReportTemplate& xml_template,
                     const ReportColumns& items, std::string* out) {
  out->clear();
  // The template as the line roles assemble it, the block once, between two marks.
  std::string skeleton = xml_template.firstLine + kLineEnd;
  for (const std::string& line : xml_template.headLines) skeleton += line + kLineEnd;
  skeleton += std::string("<?") + kBlockBegin + "?>";
  for (const std::string& line : xml_template.blockLines) skeleton += line + kLineEnd;
  skeleton += std::string("<?") + kBlockEnd + "?>";
  skeleton += xml_template.lastLine + kLineEnd;
  skeleton = ToUtf8(skeleton);

  pugi::xml_document document;
  if (!document.load_buffer(skeleton.data(), skeleton.size(), kParseFlags, pugi::encoding_utf8))
    return -1;
  pugi::xml_node begin = FindMark(document, kBlockBegin);
  pugi::xml_node end = FindMark(document, kBlockEnd);
  // The block must hold whole nodes: both marks under one parent.
  if (!begin || !end || begin.parent() != end.parent()) return -1;
  pugi::xml_document block;
  while (begin.next_sibling() != end) {
    block.append_copy(begin.next_sibling());
    begin.parent().remove_child(begin.next_sibling());
  }
  begin.parent().remove_child(end);
  // Exactly one root element once every row has its block.
  const bool block_at_top = begin.parent() == document;
  const size_t roots = CountElements(document) +
                       (block_at_top ? rows.size() * CountElements(block) : 0);
  if (roots != 1) return -1;
  // The head and the last line as the template has them; the blocks written by the parser's
  // writer.
  const std::string begin_mark = std::string("<?") + kBlockBegin + "?>";
  const std::string end_mark = std::string("<?") + kBlockEnd + "?>";
  const size_t head_end = skeleton.find(begin_mark);
  const size_t tail_start = skeleton.rfind(end_mark);
  if (head_end == std::string::npos || tail_start == std::string::npos) return -1;

  const PlaceholderNames names(PlaceholderList(items));
  std::vector<std::string> values(2 + items.size());
  values[0] = kApplicationName;
  out->reserve(skeleton.size() + rows.size() * 1024);
  out->append(skeleton, 0, head_end);
  AppendWriter to_out(out);
  values[1] = ToUtf8(ReadProductVersion());  // once a document: it does not change meanwhile
  RowDocument row_document(block);
  row_document.FindPlaceholders(names);
  ColumnMatch match(items);
  // The ID column and a column the row lacks have one empty value.
  const std::string empty_value = ToUtf8(XmlValueText(std::string()));
  for (const LogTableRow& row : rows) {
    match.Bind(row);
    for (size_t i = 0; i < items.size(); ++i) {
      const std::vector<std::string>* found = match.ValuesOf(i);
      if (found == nullptr) values[2 + i] = empty_value;
      else values[2 + i] = found->empty() ? std::string() : ToUtf8(XmlValueText(found->front()));
    }
    row_document.Fill(values);
    row_document.Save(to_out);
    if (&row == &rows.front()) {
      // The first block tells the size of the others: room for all of them (and an eighth
      // more) at once, so that the document is not moved again and again as it grows.
      const size_t block_size = out->size() - head_end;
      out->reserve(out->size() + (rows.size() - 1) * block_size / 8 * 9 + skeleton.size());
    }
  }
  out->append(skeleton, tail_start + end_mark.size(), std::string::npos);
  return 0;
}

}  // namespace jobledger

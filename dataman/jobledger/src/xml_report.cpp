// The XML document of the XML reports, written with pugixml.
#include "xml_report.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>

#include "column_match.h"
#include "line_reader.h"
#include "platform/text.h"
#include "text_fields.h"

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

// XmlValueText appended to *out: runs of bytes kept as they are copied at once.
void AppendValueText(std::string_view value, std::string* out) {
  size_t plain = 0;  // start of the run of bytes kept
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 || c == '\t' || c == '\r') continue;
    out->append(value.data() + plain, i - plain);
    if (c == '\0') return;
    if (c == '\n') *out += ' ';  // the other control characters XML cannot hold go
    plain = i + 1;
  }
  out->append(value.data() + plain, value.size() - plain);
}

// A value as the document holds it (XmlValueText in UTF-8) into *out, reusing its room.
void AssignValueText(const std::string& value, std::string* out) {
  out->clear();
  AppendValueText(value, out);
  if (!IsAscii(*out)) *out = ToUtf8(*out);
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

// The kinds of text a filled block holds; pugixml writes each in its own way.
enum class XmlTextKind { kElementText, kAttributeValue, kCharacterData };

// The bytes pugixml's writer does not write as they are: in element text "&", "<", ">" and
// the control characters but TAB, LF and CR; in attribute values "&", "<", '"' and every
// control character.
struct SpecialBytes {
  bool element[256] = {};
  bool attribute[256] = {};
  constexpr SpecialBytes() {
    for (int c = 0; c < 0x20; ++c) {
      attribute[c] = true;
      element[c] = c != '\t' && c != '\n' && c != '\r';
    }
    element['&'] = element['<'] = element['>'] = true;
    attribute['&'] = attribute['<'] = attribute['"'] = true;
  }
};
constexpr SpecialBytes kSpecialBytes;

// An element text or attribute value as pugixml's writer writes it: "&amp;", "&lt;",
// "&gt;", "&quot;", and a control character as a two-digit reference "&#NN;". Bytes from
// 0x80 pass as they are.
void AppendXmlEscaped(std::string_view text, XmlTextKind kind, std::string* out) {
  const bool* special =
      kind == XmlTextKind::kAttributeValue ? kSpecialBytes.attribute : kSpecialBytes.element;
  size_t plain = 0;  // start of the run of bytes written as they are
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!special[c]) continue;
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      default: {
        const char reference[] = {'&', '#', static_cast<char>('0' + c / 10),
                                  static_cast<char>('0' + c % 10), ';'};
        out->append(reference, sizeof reference);
      }
    }
  }
  out->append(text.data() + plain, text.size() - plain);
}

// The text of a CDATA section, split where it holds "]]>" (which would end the section) as
// pugixml splits it: "]]" ends one section and ">" opens the next.
void AppendCharacterData(std::string_view text, std::string* out) {
  constexpr std::string_view kEnd = "]]>";
  for (size_t at = text.find(kEnd); at != std::string_view::npos; at = text.find(kEnd)) {
    out->append(text.substr(0, at + 2));
    *out += "]]><![CDATA[";
    text.remove_prefix(at + 2);
  }
  out->append(text);
}

// The block as it is written for every row: what pugixml writes for the block's nodes, cut
// at each text that holds a placeholder (element texts, CDATA and attribute values), as
// steps of fixed text each followed by a value. Escaping goes byte by byte, so an element
// text or attribute value is its escaped pieces, escaped once, with the escaped values
// between them; a CDATA text is filled first and split then, since "]]>" may span a piece
// and a value. The block is written by pugixml once, with a byte in place of each such text
// that no UTF-8 text holds.
class BlockPlan {
 public:
  // False when the written block does not show the texts in the order they were noted.
  bool Make(const pugi::xml_document& block, const PlaceholderNames& names) {
    pugi::xml_document copy;
    for (pugi::xml_node node : block.children()) NoteTexts(copy.append_copy(node), names);
    std::string written;
    AppendWriter to_written(&written);
    copy.save(to_written, "", kSaveFlags, pugi::encoding_utf8);
    const std::vector<std::string> between = SplitText(written, kMark[0]);
    if (between.size() != texts_.size() + 1) return false;
    MakeSteps(between);
    return true;
  }

  // The block filled with the row's values (each a text of the document already).
  void Append(const std::vector<std::string>& values, std::string* out) {
    for (const Step& step : steps_) {
      out->append(step.text);
      if (step.kind == XmlTextKind::kCharacterData) {
        PlaceholderNames::Fill(texts_[step.place].pieces, values, &filled_);
        AppendCharacterData(filled_, out);
      } else if (step.place < values.size() && !values[step.place].empty()) {
        AppendXmlEscaped(values[step.place], step.kind, out);
      }
    }
  }

 private:
  static constexpr char kMark[] = "\xff";

  struct Text {
    XmlTextKind kind;
    PlaceholderNames::Pattern pieces;  // as the template has them
  };
  // Fixed text, then the value at place escaped as kind (none past the values), or for a
  // CDATA text the text at place filled.
  struct Step {
    std::string text;
    size_t place;
    XmlTextKind kind;
  };

  void MakeSteps(const std::vector<std::string>& between) {
    std::string text = between[0];
    for (size_t t = 0; t < texts_.size(); ++t) {
      const XmlTextKind kind = texts_[t].kind;
      if (kind == XmlTextKind::kCharacterData) {
        steps_.push_back({std::move(text), t, kind});
        text.clear();
      } else {
        for (const PlaceholderNames::Pattern::Piece& piece : texts_[t].pieces.pieces) {
          AppendXmlEscaped(piece.text, kind, &text);
          if (piece.place == PlaceholderNames::Pattern::kNoValue) continue;
          steps_.push_back({std::move(text), piece.place, kind});
          text.clear();
        }
      }
      text += between[t + 1];
    }
    steps_.push_back({std::move(text), PlaceholderNames::Pattern::kNoValue,
                      XmlTextKind::kElementText});
  }

  // Notes the texts with a placeholder in the order pugixml writes them (a node's attribute
  // values before its children) and puts the mark in their place.
  void NoteTexts(pugi::xml_node node, const PlaceholderNames& names) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      if (std::strstr(node.value(), "[]") != nullptr) {
        texts_.push_back({node.type() == pugi::node_cdata ? XmlTextKind::kCharacterData
                                                          : XmlTextKind::kElementText,
                          names.Find(node.value())});
        node.set_value(kMark);
      }
      return;
    }
    for (pugi::xml_attribute attribute : node.attributes())
      if (std::strstr(attribute.value(), "[]") != nullptr) {
        texts_.push_back({XmlTextKind::kAttributeValue, names.Find(attribute.value())});
        attribute.set_value(kMark);
      }
    for (pugi::xml_node child : node.children()) NoteTexts(child, names);
  }

  std::vector<Text> texts_;
  std::vector<Step> steps_;
  std::string filled_;
};

// The report items' values of each row, as the document holds them, into values[first...]:
// the ID column, a column the row lacks and one without values give the empty text. Rows
// mostly carry the same columns, so only the items a row column matches are made anew for
// each row; the others keep the empty text given when the columns last changed.
class RowItemValues {
 public:
  RowItemValues(const ReportColumns& items, size_t first, std::vector<std::string>* values)
      : match_(items), count_(items.size()), first_(first), values_(*values) {}

  void Take(const LogTableRow& row) {
    match_.Bind(row);
    if (!bound_ || match_.shape() != shape_) {
      bound_ = true;
      shape_ = match_.shape();
      matched_.clear();
      for (size_t i = 0; i < count_; ++i) {
        values_[first_ + i].clear();
        if (match_.ValuesOf(i) != nullptr) matched_.push_back(i);
      }
    }
    for (size_t i : matched_) {
      const std::vector<std::string>& found = *match_.ValuesOf(i);
      if (found.empty()) values_[first_ + i].clear();
      else AssignValueText(found.front(), &values_[first_ + i]);
    }
  }

 private:
  ColumnMatch match_;
  size_t count_;
  size_t first_;
  std::vector<std::string>& values_;
  std::vector<size_t> matched_;  // the items a column of the bound rows matches
  unsigned shape_ = 0;
  bool bound_ = false;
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

// The template as the line roles assemble it: the head and the last line as the template
// has them, and the block's nodes as pugixml reads them.
struct DocumentParts {
  std::string head;
  std::string tail;
  pugi::xml_document block;
};

// False when the template makes no well-formed document of that many rows: the block must
// hold whole nodes and the document one root element.
bool SplitTemplate(const XmlReportTemplate& xml_template, size_t rows, DocumentParts* parts) {
  // The block once, between two marks.
  const std::string begin_mark = std::string("<?") + kBlockBegin + "?>";
  const std::string end_mark = std::string("<?") + kBlockEnd + "?>";
  std::string skeleton = xml_template.firstLine + kLineEnd;
  for (const std::string& line : xml_template.headLines) skeleton += line + kLineEnd;
  skeleton += begin_mark;
  for (const std::string& line : xml_template.blockLines) skeleton += line + kLineEnd;
  skeleton += end_mark;
  skeleton += xml_template.lastLine + kLineEnd;
  skeleton = ToUtf8(skeleton);

  pugi::xml_document document;
  if (!document.load_buffer(skeleton.data(), skeleton.size(), kParseFlags, pugi::encoding_utf8))
    return false;
  pugi::xml_node begin = FindMark(document, kBlockBegin);
  pugi::xml_node end = FindMark(document, kBlockEnd);
  if (!begin || !end || begin.parent() != end.parent()) return false;
  while (begin.next_sibling() != end) {
    parts->block.append_copy(begin.next_sibling());
    begin.parent().remove_child(begin.next_sibling());
  }
  begin.parent().remove_child(end);
  const bool block_at_top = begin.parent() == document;
  const size_t roots =
      CountElements(document) + (block_at_top ? rows * CountElements(parts->block) : 0);
  if (roots != 1) return false;
  const size_t head_end = skeleton.find(begin_mark);
  const size_t tail_start = skeleton.rfind(end_mark);
  if (head_end == std::string::npos || tail_start == std::string::npos) return false;
  parts->head = skeleton.substr(0, head_end);
  parts->tail = skeleton.substr(tail_start + end_mark.size());
  return true;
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
  AppendValueText(value, &text);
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
                     const ReportColumns& items, ReportText* out) {
  DocumentParts parts;
  if (!SplitTemplate(xml_template, rows.size(), &parts)) return -1;
  const PlaceholderNames names(PlaceholderList(items));
  BlockPlan plan;
  if (!plan.Make(parts.block, names)) return -1;
  std::vector<std::string> values(2 + items.size());
  values[0] = kApplicationName;
  values[1] = ToUtf8(ReadProductVersion());  // once a document: it does not change meanwhile
  RowItemValues item_values(items, 2, &values);
  out->Expect(parts.head.size() + parts.tail.size() + rows.size() * 1024);
  out->text() += parts.head;
  for (const LogTableRow& row : rows) {
    item_values.Take(row);
    plan.Append(values, &out->text());
    if (&row == &rows.front()) {
      // The first block tells the size of the others: room for all of them (and an eighth
      // more) at once, so that a whole document is not moved again and again as it grows.
      const size_t block_size = out->text().size() - parts.head.size();
      out->Expect((rows.size() - 1) * block_size / 8 * 9 + parts.tail.size());
    }
    if (!out->PassOnWhenFull()) return -1;
  }
  out->text() += parts.tail;
  return 0;
}

int BuildXmlDocument(const LogTable& rows, const XmlReportTemplate& xml_template,
                     const ReportColumns& items, std::string* out) {
  out->clear();
  ReportText text(out);
  const int result = BuildXmlDocument(rows, xml_template, items, &text);
  if (result != 0) out->clear();
  return result;
}

}  // namespace jobledger

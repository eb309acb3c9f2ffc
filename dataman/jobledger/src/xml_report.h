// The XML document of the XML reports, from the installation's template "xmltemp.dat":
// line 1 and lines 2 to 4 head the document, the last line ends it, and the lines between
// form the block that is written once per report row with its placeholders "[]NAME[]"
// filled ("APPLI_NAME", "APPLI_VERSION" and the column name of each report item).
//
// The document is assembled as those line roles say (every line ended by CR LF) and parsed
// with pugixml; it is written UTF-8 without a byte-order mark: the head and the last line as
// the template has them, each block as pugixml's writer writes a filled copy of the block's
// nodes (so entities in it are pugixml's). pugixml writes the block once; every row then
// writes the pieces of that text with its own values escaped between them, as pugixml would
// have escaped them. The template declares UTF-8 or no encoding. Only texts and attribute
// values that came from the block lines are filled; a value is inserted once and never
// searched for placeholders again. A template whose document is not well-formed is refused,
// so every mailed report is well-formed XML.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "log_report_writer.h"
#include "report_text.h"

namespace jobledger {

struct XmlReportTemplate {
  std::string firstLine;
  std::vector<std::string> headLines;   // lines 2, 3 and 4
  std::string lastLine;
  std::vector<std::string> blockLines;  // lines 5 to n-1
};

// 0, or -1 when the file cannot be read, is empty or has fewer than four lines.
int ReadXmlTemplate(const std::string& path, XmlReportTemplate* out);

// A device's value as the report shows it: up to its first NUL, a line feed as a blank, the
// control characters XML cannot hold left out. Entities are added by the XML writer.
std::string XmlValueText(const std::string& value);

// The placeholder names of a report, each with its place in a list of values; the first of
// equal names counts.
class PlaceholderNames {
 public:
  // A text with its placeholders of known names found: pieces of plain text, each followed
  // by the place of its value (kNoValue after the last piece).
  struct Pattern {
    static constexpr size_t kNoValue = static_cast<size_t>(-1);
    struct Piece {
      std::string text;
      size_t place;
    };
    std::vector<Piece> pieces;
  };

  explicit PlaceholderNames(const std::vector<std::string>& names);
  // Finds the placeholders of the known names in a text, once for every filling.
  Pattern Find(const std::string& text) const;
  // The text with every placeholder filled with values[its place] into *out; inserted
  // values are never searched again.
  static void Fill(const Pattern& pattern, const std::vector<std::string>& values,
                   std::string* out);

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, size_t> places_;
};

// The whole document in UTF-8 into *out (the template and the values taken as texts of the
// ANSI code page). 0, or -1 (and *out empty) when the template does not make a well-formed
// document.
int BuildXmlDocument(const LogTable& rows, const XmlReportTemplate& xml_template,
                     const ReportColumns& items, std::string* out);
// The same document appended to a report text (for a file, passed on a piece at a time, its
// line ends as the template has them). -1 when the template does not make a well-formed
// document (nothing appended) or the file failed.
int BuildXmlDocument(const LogTable& rows, const XmlReportTemplate& xml_template,
                     const ReportColumns& items, ReportText* out);

}  // namespace jobledger

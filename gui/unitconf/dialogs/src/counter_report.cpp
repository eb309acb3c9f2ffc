/*
 * Turns a device's print counters into an HTML report or a CSV file in the user's documents and
 * opens the result. SecondGenerationCounters or ThirdGenerationCounters first picks the tree items
 * for the page; the text builders then read those items, one line for the public counters and one
 * for each row. Both outputs take their counter columns from CounterFields, so headers and lines
 * must follow its order. Whether colour columns appear is decided once for each output. A document
 * is opened only after its file has been written.
 */
#include "unitconf/dialogs/counter_report.h"

#include "platform/files.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
#include "platform/text.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/local_system.h"
#include "unitconf/shell/unitconf_app.h"
#include "winkit/file_filter.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr size_t kMaxLocalization = 512;
constexpr int64_t kMaxRows = 10000;   // bound on a row count read from the device

// Decided by the public colour item at the page's own key and then applied to the rows too, so all
// lines have the same number of columns.
bool ColourShown(const CounterItems& items, const std::u16string& key) {
  return items.publicColor != nullptr && !ReadValueOf(items.publicColor, key).empty();
}

std::u16string SumOf(const LeafTreeNode* mono, const LeafTreeNode* colour, const std::u16string& key) {
  return CounterSum(ReadValueOf(mono, key), ReadValueOf(colour, key));
}

// Negative counts become 0 and large ones 10000, which bounds the loops over rows and lets them
// count in 32 bits.
int64_t RowCount(const CounterItems& items, const std::u16string& key) {
  const int64_t n = LeadingNumber(ReadValueOf(items.rowCount, key));
  return n < 0 ? 0 : (n > kMaxRows ? kMaxRows : n);
}

// What a report or CSV line holds after its first two fields: the sum, the two counters
// (colour shown), the last record's sum and its two counters (colour shown). Empty texts
// for a row without its monochrome item.
std::vector<std::u16string> CounterFields(const LeafTreeNode* mono, const LeafTreeNode* colour,
                                          const LeafTreeNode* last_mono, const LeafTreeNode* last_colour,
                                          const std::u16string& key, bool colour_shown, bool always) {
  // Gives six fields with colour and two without, in two groups of equal shape: current counters,
  // then last record.
  std::vector<std::u16string> fields;
  auto group = [&](const LeafTreeNode* m, const LeafTreeNode* c) {
    // The public line passes always and is filled even when an item was not found. For a row, a
    // missing item leaves its cells empty but still adds them, so later columns do not shift.
    const bool filled = always || m != nullptr;
    fields.push_back(filled ? SumOf(m, c, key) : u"");
    if (colour_shown) {
      fields.push_back(filled ? ReadValueOf(m, key) : u"");
      fields.push_back(filled && (always || c != nullptr) ? ReadValueOf(c, key) : u"");
    }
  };
  group(mono, colour);
  group(last_mono, last_colour);
  return fields;
}

// Report cells hold device texts: markup in them is shown, never run.
std::u16string EscapeHtml(const std::u16string& text) {
  // Works in one pass over the source text, so the ampersand of an inserted entity is not escaped
  // again: a<b becomes a&lt;b.
  std::u16string escaped;
  for (char16_t c : text) {
    switch (c) {
      case u'&': escaped += u"&amp;"; break;
      case u'<': escaped += u"&lt;"; break;
      case u'>': escaped += u"&gt;"; break;
      case u'"': escaped += u"&quot;"; break;
      case u'\'': escaped += u"&#39;"; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

// Inserts content as it stands, which lets callers pass entities such as &nbsp;. Device and
// catalog texts have to go through EscapeHtml first.
std::u16string Cell(const char16_t* tag, const std::u16string& content) {
  return std::u16string(u"\t\t<") + tag + u" bgcolor=\"#ffffff\">" + content + u"</" + tag + u">\n";
}

std::u16string Catalog(const char* id) { return EscapeHtml(GetCatalogString(id)); }

// Quotes the field and doubles each quote inside it, so commas and line breaks stay within one
// field: 5" becomes "5""".
std::u16string CsvField(const std::u16string& text) {
  std::u16string field = u"\"";
  for (char16_t c : text) {
    field.push_back(c);
    if (c == u'"') field.push_back(u'"');
  }
  return field + u"\"";
}

std::u16string CsvLine(std::vector<std::u16string> fields) {
  // Eight is the full width with colour, two leading fields plus six counters. Without colour a
  // line has four fields and gets four empty ones at its end.
  fields.resize(8);
  std::u16string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) line += u",";
    line += CsvField(fields[i]);
  }
  return line + u"\n";
}

// Has to know the same names, in the same letter case, as ReportCharset returns. A name missing
// here falls to 1252, and the bytes would no longer match the charset the report declares.
int CodePageOf(const std::string& charset) {
  if (charset == "shift_jis") return 932;
  if (charset == "GB2312") return 936;
  if (charset == "Windows-1251") return 1251;
  return 1252;
}

}  // namespace

CounterItems SecondGenerationCounters(InterTreeNode* page) {
  CounterItems c;
  c.rowCount = FindItem(page, 5221);
  c.rowName = FindItem(page, 5222);
  c.publicMono = FindItem(page, 5229);
  c.publicColor = FindItem(page, 5230);
  c.publicLastMono = FindItem(page, 5231);
  c.publicLastColor = FindItem(page, 5232);
  c.rowMono = FindItem(page, 5235);
  c.rowColor = FindItem(page, 5236);
  c.rowLastMono = FindItem(page, 5237);
  c.rowLastColor = FindItem(page, 5238);
  c.monoCaptionId = "DEV052290001";
  return c;
}

// Keeps the public items of the second generation and replaces the row items and the caption of
// the monochrome column.
CounterItems ThirdGenerationCounters(InterTreeNode* page) {
  CounterItems c = SecondGenerationCounters(page);
  // Item 337 takes precedence as the row count; 297 serves only when the page lacks it.
  c.rowCount = FindItem(page, 337) != nullptr ? FindItem(page, 337) : FindItem(page, 297);
  c.rowName = FindItem(page, 282);
  c.rowMono = FindItem(page, 287);
  c.rowColor = FindItem(page, 288);
  c.rowLastMono = FindItem(page, 294);
  c.rowLastColor = FindItem(page, 295);
  c.monoCaptionId = "DEV051300001";
  return c;
}

// A failed read or a value longer than 512 characters is treated like an unknown localization and
// gives Windows-1252.
std::string ReportCharset() {
  std::string localization;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, "Localization", &localization) != plat::kRegOk ||
      localization.size() > kMaxLocalization) {
    localization.clear();
  }
  if (localization == "jpn") return "shift_jis";
  if (localization == "chi") return "GB2312";
  if (localization == "rus") return "Windows-1251";
  return "Windows-1252";
}

// Builds the whole page in memory: two header rows, the public line, then the numbered rows.
// charset is only declared here; the caller has to encode the text to match.
std::u16string CounterReportText(const CounterItems& items, const std::u16string& key, const std::string& charset) {
  const bool colour = ColourShown(items, key);
  const std::u16string title = Catalog("MES000080113");
  std::u16string t = u"<html>\n<head>\n<title>" + title + u"</title>\n" +
                     u"<META http-equiv=Content-Type content='text/html; charset=" +
                     plat::ToUtf16(charset) + u"'>\n</head>\n";
  t += u"<BODY BGCOLOR=\"#999999\">\n"
       u"<table border=0 cellpadding=0 cellspacing=0 width=550 bgcolor=\"#999999\" align='center'>\n"
       u"<tr><td>\n<font size=\"5\">" + title + u"</font>\n<hr>\n"
       u"<table cellSpacing=1 cellPadding=3 width=\"100%\" border=0 width='100%' height='100%'>\n";
  // Each group heading spans the columns CounterFields gives for one group. Together with the two
  // leading columns that makes 2 + 3 + 3 = 8 with colour and 2 + 1 + 1 = 4 without.
  const std::u16string span = colour ? u"3" : u"1";
  t += u"\t<tr>\n\t\t<th colspan=\"2\" rowspan=\"2\" bgcolor=\"#ffffff\">" + Catalog("MES000080159") + u"</th>\n";
  t += u"\t\t<TH colspan=\"" + span + u"\" bgcolor=\"#ffffff\">" + Catalog("MES000080160") + u"</th>\n";
  t += u"\t\t<TH colspan=\"" + span + u"\" bgcolor=\"#ffffff\">" + title + u"</th>\n\t</tr>\n";
  t += u"\t<tr>\n";
  // One pass for the current counters and one for the last record, with the same captions in both.
  for (int group = 0; group < 2; ++group) {
    t += Cell(u"th", Catalog("MES000120100"));
    if (colour) {
      t += Cell(u"th", Catalog(items.monoCaptionId));
      t += Cell(u"th", Catalog("DEV051300002"));
    }
  }
  t += u"\t</tr>\n";
  t += u"\t<tr align='center'>\n\t\t<th bgcolor=\"#ffffff\"></th>\n" + Cell(u"th", Catalog("DEV051890000"));
  for (const std::u16string& field : CounterFields(items.publicMono, items.publicColor, items.publicLastMono,
                                                   items.publicLastColor, key, colour, true)) {
    t += Cell(u"td", EscapeHtml(field));
  }
  t += u"\t</tr>\n";
  const int64_t rows = RowCount(items, key);
  // Row keys start at 1, and the row number itself is printed in the first column.
  for (int32_t r = 1; r <= rows; ++r) {
    const std::u16string row_key = RowKey(r);
    const std::u16string name = ReadValueOf(items.rowName, row_key);
    // An empty name gets a non-breaking space so that its cell still has content.
    t += u"\t<tr align='center'>\n" + Cell(u"td", NumberText(r)) +
         Cell(u"td", name.empty() ? u"&nbsp;" : EscapeHtml(name));
    for (const std::u16string& field : CounterFields(items.rowMono, items.rowColor, items.rowLastMono,
                                                     items.rowLastColor, row_key, colour, false)) {
      t += Cell(u"td", EscapeHtml(field));
    }
    t += u"\t</tr>\n";
  }
  t += u"\n</table>\n</td></tr>\n</table>\n</body>\n</html>\n";
  return t;
}

std::u16string CounterCsvText(const CounterItems& items, const std::u16string& key) {
  const bool colour = ColourShown(items, key);
  // The header is put together in the order of CounterFields: number, name, sum, then the two
  // colour-dependent counters, and the same three for the last record. A change to one needs the
  // same change to the other.
  std::vector<std::u16string> header = {GetCatalogString("MES000080150"), GetCatalogString("MES000080151"),
                                        GetCatalogString("MES000080152")};
  if (colour) {
    header.push_back(GetCatalogString("MES000080153"));
    header.push_back(GetCatalogString("MES000080154"));
  }
  header.push_back(GetCatalogString("MES000080155"));
  if (colour) {
    header.push_back(GetCatalogString("MES000080156"));
    header.push_back(GetCatalogString("MES000080157"));
  }
  std::u16string text = CsvLine(header);
  // The public line has no row number, so its first field is left empty to keep the columns
  // aligned.
  std::vector<std::u16string> line = {u"", GetCatalogString("MES000080158")};
  for (auto& field : CounterFields(items.publicMono, items.publicColor, items.publicLastMono, items.publicLastColor,
                                   key, colour, true)) {
    line.push_back(field);
  }
  text += CsvLine(line);
  const int64_t rows = RowCount(items, key);
  for (int32_t r = 1; r <= rows; ++r) {
    const std::u16string row_key = RowKey(r);
    line = {NumberText(r), ReadValueOf(items.rowName, row_key)};
    for (auto& field : CounterFields(items.rowMono, items.rowColor, items.rowLastMono, items.rowLastColor, row_key,
                                     colour, false)) {
      line.push_back(field);
    }
    text += CsvLine(line);
  }
  return text;
}

// Replaces count.html from an earlier run. False means that the file could not be written, and no
// document is opened then.
bool WriteCounterReport(const CounterItems& items, const std::u16string& key) {
  const std::string charset = ReportCharset();
  const std::string path = GetMyDocumentsFolder() + "/count.html";
  // The same charset name goes into the page's META line and selects the code page of the bytes,
  // so a browser decodes what was encoded.
  const std::string bytes = plat::FromUtf16(CounterReportText(items, key, charset), CodePageOf(charset));
  if (plat::ReplaceFileContents(path, bytes) != 0) return false;
  OpenDocumentOrUrl(path);
  return true;
}

bool ExportCounterCsv(const CounterItems& items, const std::u16string& key) {
  winkit::FileDialogRequest request;
  request.save = true;
  request.file_name = "user_guard";
  request.default_extension = "CSV";
  request.filter = u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
  request.folder = GetMyDocumentsFolder();
  std::string path;
  // Cancelling returns false without a message, so the caller cannot tell it from a failed write
  // by the result.
  if (!winkit::ChooseFile(request, &path)) return false;
  if (plat::ReplaceFileContents(path, plat::FromUtf16(CounterCsvText(items, key))) != 0) {
    // An older file at that path is no export: say so and open nothing.
    ShowCatalogMessage("PRO000050103", winkit::MB_OK);
    return false;
  }
  OpenDocumentOrUrl(path);
  return true;
}

}  // namespace unitconf

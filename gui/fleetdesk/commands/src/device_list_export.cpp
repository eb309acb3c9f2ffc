#include "fleetdesk/commands/device_list_export.h"

#include <vector>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/list_view.h"
#include "platform/replace_file.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr size_t kLongestCaption = 255;

// The toner and ink columns go out only with the remaining-life switch on.
bool ColumnWritten(uint16_t column_item_id, bool remaining_life) {
  return remaining_life || (column_item_id != 11 && (column_item_id < 15 || column_item_id > 18));
}

// A cell in the ANSI code page, quoted, its quotes doubled.
void AppendCell(std::u16string_view text, bool first, std::string* line) {
  if (!first) *line += ',';
  *line += '"';
  for (char c : winkit::Narrow(text)) {
    if (c == '"') *line += '"';
    *line += c;
  }
  *line += '"';
}

std::vector<size_t> WrittenColumns(const CfleetdeskView& view, bool remaining_life) {
  std::vector<size_t> columns;
  for (size_t i = 0; i < view.Columns().size(); ++i) {
    if (ColumnWritten(view.Columns()[i].column_item_id, remaining_life)) columns.push_back(i);
  }
  return columns;
}

// Line `item` of the file: -1 the captions, else the shown item's cells.
std::string CsvLine(const CfleetdeskView& view, const std::vector<size_t>& columns, long item) {
  std::string line;
  bool first = true;
  for (size_t column : columns) {
    const std::u16string& text = item < 0 ? view.Columns()[column].title
                                          : view.CellText(static_cast<size_t>(item), column);
    AppendCell(item < 0 ? std::u16string_view(text).substr(0, kLongestCaption) : text, first, &line);
    first = false;
  }
  return line + "\r\n";
}

std::u16string ExportFilter() {
  bool csv_found = false, all_found = false;
  const std::u16string csv = winkit::GetCatalogString("MES000200000", &csv_found);
  const std::u16string all = winkit::GetCatalogString("MES000200001", &all_found);
  if (csv_found && all_found) return csv + u"|*.csv|" + all + u"|*.*||";
  return u"Device List File (*.CSV)|*.csv|All Files (*.*)|*.*||";
}

}  // namespace

std::string DeviceListCsv(const CfleetdeskView& view, bool remaining_life) {
  const std::vector<size_t> columns = WrittenColumns(view, remaining_life);
  std::string text = CsvLine(view, columns, -1);
  for (size_t item = 0; item < view.Items().size(); ++item) {
    text += CsvLine(view, columns, static_cast<long>(item));
  }
  return text;
}

bool WriteDeviceListCsv(const CfleetdeskView& view, bool remaining_life, const std::string& path) {
  const std::vector<size_t> columns = WrittenColumns(view, remaining_life);
  // A file that could not be written whole never replaces what was there. The user chose the
  // folder: the file follows the user's umask, as any file the user makes there.
  plat::ReplacingFileWriter out(path, plat::FileAccess::kUserChoice);
  bool ok = out.Write(CsvLine(view, columns, -1));
  for (size_t item = 0; ok && item < view.Items().size(); ++item) {
    ok = out.Write(CsvLine(view, columns, static_cast<long>(item)));
  }
  return ok && out.Commit();
}

void ExportDeviceList(const CfleetdeskView& view, bool remaining_life) {
  winkit::FileDialogRequest request;
  request.save = true;
  request.filter = ExportFilter();
  request.folder = GetMyDocumentsFolder();
  request.default_extension = "CSV";
  request.file_name = "pserver";
  request.prompt_overwrite = true;
  std::string path;
  while (winkit::ChooseFile(request, &path)) {
    if (WriteDeviceListCsv(view, remaining_life, path)) return;
    winkit::ShowCatalogMessage("MES000200003", winkit::MB_OK);
  }
}

}  // namespace fleetdesk

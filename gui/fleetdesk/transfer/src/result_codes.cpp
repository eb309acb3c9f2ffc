/*
 * Turns HTTP and device statuses into result codes, and result codes into catalog text for a
 * result list and its CSV form. InitImportExportResultTexts builds the table that ResultText later
 * reads, and some texts get a location number filled in at that point. RollbackResultCode swaps a
 * code for its counterpart before the text is looked up. The column table sets the order of the
 * list, which the CSV follows.
 */
#include "fleetdesk/transfer/result_codes.h"

#include <algorithm>

#include "fleetdesk/console_helpers.h"
#include "platform/replace_file.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

struct PlainText {
  ResultCode_t code;
  const char* id;
};
// Code 8 and the base codes of kComposed must have an entry here or in kStatusTexts, because the
// composed texts are built from them.
constexpr PlainText kPlainTexts[] = {
    {0, "PRO000161120"},  {2, "MES000250037"},  {3, "MES000250006"},  {4, "MES000250033"},
    {5, "MES000250036"},  {6, "PRO000161119"},  {7, "MES000250025"},  {8, "MES000250007"},
    {9, "MES000250041"},  {10, "MES000250046"}, {11, "MES000250023"}, {14, "MES000250042"},
    {15, "MES000250034"}, {16, "MES000161116"}, {28, "MES000250015"}, {29, "MES000250016"},
    {30, "MES000250017"}, {34, "MES000250031"}, {35, "MES000250018"}, {36, "MES000250026"},
    {38, "MES000250044"}, {39, "MES000250019"}, {42, "MES000250045"}, {43, "MES000250020"},
    {46, "MES000250035"},
};
// 17..21: "MES000250024" filled with the HTTP status it stands for.
constexpr int kStatusTexts[][2] = {{17, 400}, {18, 404}, {19, 405}, {20, 406}, {21, 500}};
// Codes shown as the text of another code followed by the deletion text (code 8).
constexpr int kComposed[][2] = {{12, 10}, {13, 11}, {22, 16}, {23, 17}, {24, 18}, {25, 19},
                                {26, 20}, {27, 21}, {31, 28}, {32, 29}, {33, 30}, {37, 35},
                                {40, 38}, {41, 39}, {44, 42}, {45, 43}};
// Each pair is a code and its replacement in RollbackResultCode. For example 10 becomes 12, whose
// text is that of 10 with the text of 8 in parentheses, while 2 and 3 both become 8.
constexpr int kRollback[][2] = {{2, 8},   {3, 8},   {6, 7},   {10, 12}, {11, 13}, {16, 22},
                                {17, 23}, {18, 24}, {19, 25}, {20, 26}, {21, 27}, {28, 31},
                                {29, 32}, {30, 33}, {34, 36}, {35, 37}, {38, 40}, {39, 41},
                                {42, 44}, {43, 45}};
// Codes 13, 37, 41 and 45 are composed from 11, 35, 39 and 43, so both forms of a text need the
// number.
constexpr ResultCode_t kWithLocation[] = {11, 13, 35, 37, 39, 41, 43, 45};

struct Column {
  const char* id;
  int width;
};
constexpr Column kColumns[] = {{"MES000020509", 150}, {"MES000001002", 110}, {"MES000001004", 90},
                               {"MES000030004", 110}, {"MES000070034", 150}};

// The field is quoted whatever it holds, so commas and line breaks stay inside it. Inner quotes
// are doubled: a"b becomes "a""b".
std::string CsvField(const std::u16string& text) {
  std::string out = "\"";
  for (char c : winkit::Narrow(text)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

ResultTexts InitImportExportResultTexts() {
  ResultTexts texts;
  for (const PlainText& plain : kPlainTexts) texts[plain.code] = winkit::GetCatalogString(plain.id);
  // DeviceStatusToResultCode returns 1 for a status it doesn't list, and that code shows no text.
  texts[1] = u"";
  for (const auto& [code, status] : kStatusTexts)
    texts[code] = winkit::FormatText(winkit::GetCatalogString("MES000250024"), {status});
  // Composed texts come last, since they read the base text and text 8 from the table filled
  // above.
  for (const auto& [code, base] : kComposed)
    texts[code] = winkit::FormatText(u"%s (%s)", {texts[base], texts[8]});
  return texts;
}

bool CarriesLocation(ResultCode_t code) {
  return std::find(std::begin(kWithLocation), std::end(kWithLocation), code) != std::end(kWithLocation);
}

// An unknown code gives an empty text. The location is ignored unless the code is in
// kWithLocation.
std::u16string ResultText(const ResultTexts& texts, ResultCode_t code, int location) {
  const auto found = texts.find(code);
  if (found == texts.end()) return {};
  if (!CarriesLocation(code)) return found->second;
  return winkit::FormatText(found->second, {location});
}

ResultCode_t HttpStatusToResultCode(int status) {
  switch (status) {
    case 400: return 17;
    case 401: return 15;
    case 405: return 19;
    case 406: return 20;
    case 500: return 21;
    default: return 9;
  }
}

// A location of -1 means that none is known, as ParseStatusReply reports it. Status 510 gives 39
// with location 12 but 38 with -1; the group that maps to 16 ignores the location.
ResultCode_t DeviceStatusToResultCode(int status, int location) {
  const bool at = location != -1;
  switch (status) {
    case 200: case 210: case 300: case 310: return 16;
    case 320: case 400: case 401: case 402: case 403: case 404: case 410: return at ? 35 : 34;
    case 510: return at ? 39 : 38;
    case 520: return at ? 43 : 42;
    case 900: return at ? 11 : 10;
    default: return 1;
  }
}

// Codes without a pair come back unchanged. No replacement is itself the start of a pair, so a
// second call changes nothing more.
ResultCode_t RollbackResultCode(ResultCode_t code) {
  for (const auto& [from, to] : kRollback)
    if (from == code) return to;
  return code;
}

void AddResultColumns(winkit::ListState* list) {
  // Cleared first so that a repeated call doesn't add the columns twice.
  list->columns.clear();
  for (const Column& column : kColumns)
    list->columns.push_back({winkit::GetCatalogString(column.id), column.width, false});
  list->selection = winkit::SelectionMode::kSingle;
}

std::string ResultsCsv(const winkit::ListState& list) {
  auto line = [](const std::vector<std::u16string>& cells) {
    std::string out;
    // The count matches the five entries of kColumns. A row with fewer cells is padded with empty
    // quoted fields, and cells past the fifth are dropped, so each line has the same shape.
    for (size_t i = 0; i < 5; ++i) {
      if (i != 0) out += ',';
      out += CsvField(i < cells.size() ? cells[i] : std::u16string());
    }
    return out + "\r\n";
  };
  std::vector<std::u16string> headers;
  for (const winkit::ListColumn& column : list.columns) headers.push_back(column.title.substr(0, 511));
  std::string csv = line(headers);
  for (const winkit::ListItem& item : list.items) csv += line(item.texts);
  return csv;
}

void SaveResultsCsv(const winkit::ListState& list, const std::string& default_name) {
  winkit::FileDialogRequest request;
  request.save = true;
  request.file_name = default_name;
  request.default_extension = "csv";
  request.filter = u"CSV Files (*.csv)|*.csv||";
  request.folder = GetMyDocumentsFolder();
  std::string path;
  // Cancelling the dialog writes nothing and shows no message.
  if (!winkit::ChooseFile(request, &path)) return;
  if (plat::ReplaceFileContents(path, ResultsCsv(list), plat::FileAccess::kUserChoice) != 0)
    winkit::ShowCatalogMessage("PRO000050103", winkit::MB_OK | winkit::MB_ICONERROR);
}

}  // namespace fleetdesk

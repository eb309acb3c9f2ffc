// One report of the print log manager as a whole process, for run-process-bench: started
// cold in the installation its environment names (PELORIN_PROGRAM_DIR), it runs one step
// and ends.
//
//   report_process_bench setup      1,000 log devices of 100 kept records each (60 MIB log
//                                   columns, DATE first) and a "tally/printer.dat" of
//                                   100,000 rows (10 columns)
//   report_process_bench style <n>  the log output style <n> saved in the log settings
//   report_process_bench network    Rewrite_NetworkLogfile, through jobledger bound by name
//   report_process_bench tally      Rewrite_TallyLogfile, the same way
//   report_process_bench xml        the local XML report's document of the tally rows
//                                   (table, template, document) written to "local.xml"
//                                   a piece at a time
//   report_process_bench xml-whole  the same document built whole first (as the report
//                                   mail holds it), then written
//
// Addresses are loopback only (127.x.y.z).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "jobledger/jobledger_api.h"
#include "log_device_manager.h"
#include "log_report_writer.h"
#include "platform/library.h"
#include "platform/replace_file.h"
#include "report_text.h"
#include "xml_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDevices = 1000;
constexpr int kRecords = 100;
constexpr int kTallyRows = 100000;

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string UserFolder() {
  const char* program = std::getenv("PELORIN_PROGRAM_DIR");
  return std::string(program != nullptr ? program : "./") + "user/";
}

// The MIB log items of the item table's first groups: 60 columns, DATE first.
std::string MibLog(int device) {
  std::string text = "DATE,CONNECTION_ERROR";
  for (const char* group : {"STATUS", "TOTAL_PAGE_COUNT_", "JAM_TRAY", "ERROR_HISTORY"})
    for (int i = 1; i <= 14; ++i) text += std::string(",") + group + std::to_string(i);
  text += "\r\n";
  for (int r = 0; r < kRecords; ++r) {
    text += "\"Wed Jan 02 02:03:55 2026\",\"\"";
    for (int i = 0; i < 56; ++i) text += ",\"" + std::to_string(100000 + device + r + i) + "\"";
    text += "\r\n";
  }
  return text;
}

int Setup() {
  const std::string user = UserFolder();
  fs::create_directories(user + "devlog/lgmfold0001");
  fs::create_directories(user + "tally");
  std::string list = "0\r\nlgmfold0001," + std::to_string(kDevices) + "\r\n";
  for (int d = 1; d <= kDevices; ++d) {
    char id[64];
    std::snprintf(id, sizeof id, "00000QSB%07d021ce0ff%04x127009000%03d", d, d, d % 250 + 1);
    const std::string base = user + "devlog/lgmfold0001/" + id;
    const std::string status = "\"node" + std::to_string(d) +
                               "\",\"Model\",\"Room\",\"Admin\",\"S\",\"127.9.0." +
                               std::to_string(d % 250 + 1) +
                               "\",\"\",\"\",\"\",\"\",\"\",\"\",\"021ce0ff0001\",\"\",\"0\","
                               "\"1.00\",\"3\"";
    if (!Write(base + ".sal", status) || !Write(base + ".mbl", MibLog(d))) return 1;
    list += std::string(id) + ",1\r\n";
  }
  for (int g = 2; g <= 5; ++g) list += "lgmfold000" + std::to_string(g) + ",0\r\n";
  if (!Write(user + "devlog/foldlist.dat", list)) return 1;
  std::string tally =
      "NAME,IP_ADDRESS,MAC_ADDRESS,LOCATION,CONTACT,DATE,TOTAL_PAGE_COUNT,"
      "MONO_PAGE_COUNT,COLOR_PAGE_COUNT,JAM_TOTAL\r\n";
  for (int r = 0; r < kTallyRows; ++r) {
    tally += "\"pc" + std::to_string(r) + "\",\"127.1.0.1\",\"021ce0ff0001\",\"Room\",\"Admin\","
             "\"Wed Jan 02 02:03:55 2026\",\"" + std::to_string(r) + "\",\"1\",\"2\",\"3\"\r\n";
  }
  return Write(user + "tally/printer.dat", tally) ? 0 : 1;
}

int SaveStyle(int style) {
  jobledger::LogDeviceManager manager;
  if (manager.Load(1) != 0) return 1;
  jobledger::SettingKeySet keys;
  keys.set(static_cast<size_t>(jobledger::SettingKey::kLogOutputStyle));
  manager.ChangeSettings(keys, [&](jobledger::LogSettings& s) { s.outputStyle = style; });
  return manager.SaveLogSettings() == 0 ? 0 : 1;
}

template <class F>
int CallByName(const char* name) {
  void* library = plat::LoadLibraryByName("jobledger");
  if (library == nullptr) return 1;
  auto fn = reinterpret_cast<F>(plat::GetLibraryExport(library, name));
  const int result = fn != nullptr && fn(nullptr) == 0 ? 0 : 1;
  plat::FreeLibraryModule(library);
  return result;
}

// The local XML report's document of the tally rows written to "local.xml": passed on to the
// file a piece at a time, or (whole) built whole first, as the report mail holds it.
int LocalXml(bool whole) {
  jobledger::LogDeviceManager manager;
  if (manager.Load(1) != 0) return 1;
  jobledger::LogTable table;
  jobledger::XmlReportTemplate xml_template;
  jobledger::ReportColumns items;
  if (manager.BuildLocalLogTable(&table) != 0 ||
      jobledger::ReadXmlTemplate(manager.paths().xmlTemplate, &xml_template) != 0)
    return 1;
  jobledger::LogReportWriter::SelectAllColumns(manager.logItems(), &items);
  plat::ReplacingFileWriter out(UserFolder() + "local.xml");
  if (whole) {
    std::string document;
    if (jobledger::BuildXmlDocument(table, xml_template, items, &document) != 0) return 1;
    return out.ok() && out.Write(document) && out.Commit() ? 0 : 1;
  }
  jobledger::ReportText text(&out);
  if (jobledger::BuildXmlDocument(table, xml_template, items, &text) != 0) return 1;
  return text.PassOn() && out.Commit() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string step = argv[1];
  if (step == "setup") return Setup();
  if (step == "style" && argc > 2) return SaveStyle(std::atoi(argv[2]));
  if (step == "network") return CallByName<Rewrite_NetworkLogfile_fn>("Rewrite_NetworkLogfile");
  if (step == "tally") return CallByName<Rewrite_TallyLogfile_fn>("Rewrite_TallyLogfile");
  if (step == "xml") return LocalXml(false);
  if (step == "xml-whole") return LocalXml(true);
  return 2;
}

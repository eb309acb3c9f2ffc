// Figures of the settings transfer (docs/benchmarks.md); not a test. Against the simulated
// devices' web interface on a bench base (PELORIN_BENCH_BASE, default 127.0.199.1):
//   export of one device holding 2,000 speed-dial and 2,000 one-touch entries;
//   import of that export into 20 devices at once;
//   capability query of 1,000 devices, 32 at once;
// each against `curl` making the same requests with the same bodies at the same parallelism.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "web_devices.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace {

using namespace fleetdesk;
using Clock = std::chrono::steady_clock;

std::string Base() {
  const char* base = std::getenv("PELORIN_BENCH_BASE");
  return base != nullptr ? base : "127.0.199.1";
}

// Address n (0-based) of the bench block: .1 to .250 of successive third octets.
std::string Address(int n) {
  // Only the first three octets of the base count; its last one is dropped. The base must hold
  // dotted octets with a numeric third one, because std::stoi throws on anything else. With a
  // third octet of 199, n = 250 gives third octet 200 and last octet 1, and n = 999 gives 202 and
  // 250.
  const std::string base = Base();
  const size_t last = base.rfind('.'), third = base.rfind('.', last - 1);
  const int octet3 = std::stoi(base.substr(third + 1, last - third - 1)) + n / 250;
  return base.substr(0, third + 1) + std::to_string(octet3) + "." + std::to_string(1 + n % 250);
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The script is wrapped in single quotes, so it must hold none itself; its $ variables therefore
// reach the inner bash unexpanded. The time includes starting the shells, and a failed script
// still returns its time.
double RunShell(const std::string& script) {
  const auto start = Clock::now();
  if (std::system(("bash -c '" + script + "' >/dev/null 2>&1").c_str()) != 0)
    std::fprintf(stderr, "curl script failed\n");
  return Seconds(start);
}

std::string Curl() {
  return std::string("curl -s --cacert \"$PELORIN_HTTP_EXTRA_CA\" -u admin:bench ");
}

// The double quotes keep the & of a query from splitting the command, yet let bash fill in the
// port and a $t inside the path.
std::string Url(const std::string& address, const std::string& path) {
  return "\"https://" + address + ":$PELORIN_WEB_PORT" + path + "\"";
}

// Kinds 0 and 6 are the speed-dial and one-touch books. The password has to match the one in
// Curl() and the one main gives the dialogs.
webtest::SimDevice Device(int n, int entries) {
  webtest::SimDevice d;
  d.address = Address(n);
  d.password = "bench";
  d.serial = "BEN" + std::to_string(100000 + n);
  d.version = "3.2";
  d.kinds = {0, 6};
  d.entries = entries;
  return d;
}

// The export and import cases call this after their clock has started, so the capability call
// counts in their figures.
ControlImportExportDevice Record(const webtest::SimDevice& d) {
  ControlImportExportDevice device(u"k", u"n", d.address, u"QM-4055ci", winkit::Widen(d.serial), true);
  device.GetDeviceCapability();
  return device;
}

// One device's import as curl makes it: session, read both books, delete them with their
// bodies, write the files, end the session; the files and bodies are the ones ours used.
std::string CurlImport(const std::string& address, const std::string& work, const std::string& speed,
                       const std::string& onetouch) {
  // $t stays literal here; bash replaces it with the reply of create_session, which is why that
  // request comes first.
  const std::string speed_path = "/tavrino/address_book/dials?$t&name=standard&type=speed";
  const std::string touch_path = "/tavrino/address_book/dials?$t&name=standard&type=onetouch";
  return "t=$(" + Curl() + "-X POST " + Url(address, "/quaro_smp/create_session?lock_policy=all_function") + "); " +
         Curl() + "-o " + work + ".0 " + Url(address, speed_path) + " -o " + work + ".6 " + Url(address, touch_path) + "; " +
         Curl() + "-X POST -H X-HTTP-Method-Override:DELETE --data-binary @" + work + ".6 " + Url(address, touch_path) +
         " -H X-HTTP-Method-Override:DELETE --data-binary @" + work + ".0 " + Url(address, speed_path) + "; " +
         Curl() + "-X POST -H X-HTTP-Method-Override:PUT --data-binary @" + speed + " " + Url(address, speed_path) +
         " -H X-HTTP-Method-Override:PUT --data-binary @" + onetouch + " " + Url(address, touch_path) + "; " +
         Curl() + "-X POST " + Url(address, "/quaro_smp/session/delete?$t");
}

}  // namespace

int main(int argc, char** argv) {
  const int capability_devices = argc > 1 ? std::atoi(argv[1]) : 1000;
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  char folder_template[] = "/tmp/transfer-bench-XXXXXX";
  const std::string folder = mkdtemp(folder_template);

  std::vector<webtest::SimDevice> sims;
  // Device 0 is the export's source and 1 to 20 are the import's targets, hence 21 devices.
  for (int n = 0; n <= 20; ++n) sims.push_back(Device(n, 2000));
  {
    // The enclosing block ends these devices before the capability case creates its own, which
    // reuse the same addresses from n = 0.
    webtest::WebDevices devices(sims);
    if (!devices.ok()) return 1;
    // Export of one device.
    auto start = Clock::now();
    {
      CControlExportDlg exporter(Record(sims[0]));
      exporter.SetExportFolder(folder);
      exporter.password = "bench";
      exporter.OnInitDialog();
      ui.RunPostedUntil([&] { return exporter.Finished(); }, 600000);
    }
    // Taken after the block closes, so destroying the dialog, which waits for its worker, is part
    // of the time.
    const double ours_export = Seconds(start);
    const std::string a = sims[0].address;
    // curl discards the books it reads, so its figure holds no file writing.
    const double curl_export = RunShell(
        "t=$(" + Curl() + "-X POST " + Url(a, "/quaro_smp/create_session?lock_policy=all_function") + "); " +
        Curl() + "-o /dev/null -w \"\" " + Url(a, "/tavrino/address_book/dials?$t&name=standard&type=speed") +
        " -o /dev/null " + Url(a, "/tavrino/address_book/dials?$t&name=standard&type=onetouch") + "; " + Curl() +
        "-X POST " + Url(a, "/quaro_smp/session/delete?$t"));
    // A ratio above 1 means ours took longer: 3 s against 2 s prints 1.50.
    std::printf("export of one device (2,000 + 2,000 entries): ours %.3f s, curl %.3f s, ratio %.2f\n",
                ours_export, curl_export, ours_export / curl_export);

    // Import of that export into 20 devices at once.
    const std::string exported = folder + "/" + DeviceFolderName(sims[0].serial, "QM-4055ci");
    CImportFileDlg chooser;
    chooser.ScanImportFolder(exported);
    start = Clock::now();
    {
      CControlImportDlg importer;
      for (int n = 1; n <= 20; ++n) importer.AddDevice(Record(sims[n]));
      importer.backupRoot = folder + "/backup";
      importer.password = "bench";
      importer.SetImportFiles(chooser.chosenFiles);
      importer.OnInitDialog();
      ui.RunPostedUntil([&] { return importer.Finished(); }, 600000);
    }
    const double ours_import = Seconds(start);
    std::string script;
    // Each device gets its own background subshell and its own work file prefix, so parallel runs
    // don't overwrite each other's books. The closing wait keeps the shell, and so the clock,
    // running until all 20 end.
    for (int n = 1; n <= 20; ++n)
      script += "(" + CurlImport(sims[n].address, folder + "/curl" + std::to_string(n), exported + "/AddressSpeed.xml",
                                 exported + "/AddressOneTouch.xml") + ") & ";
    const double curl_import = RunShell(script + "wait");
    std::printf("import into 20 devices at once: ours %.3f s, curl %.3f s, ratio %.2f\n", ours_import,
                curl_import, ours_import / curl_import);
  }

  // Capability query of many devices.
  std::vector<webtest::SimDevice> many;
  for (int n = 0; n < capability_devices; ++n) many.push_back(Device(n, 0));
  webtest::WebDevices devices(many);
  if (!devices.ok()) return 1;
  std::vector<ControlImportExportDevice> records;
  // Built directly instead of through Record(), since the capability query is what this case
  // times.
  for (const auto& d : many) records.emplace_back(u"k", u"n", d.address, u"QM", u"S", true);
  auto start = Clock::now();
  {
    CImportExportProgressDlg progress;
    // The dialog gets pointers into the vector, so records must be complete before this loop and
    // must outlive the dialog.
    for (auto& record : records) progress.AddDevice(&record);
    progress.OnInitDialog();
    ui.RunPostedUntil([&] { return progress.Ended(); }, 600000);
  }
  const double ours_query = Seconds(start);
  std::ofstream list(folder + "/addresses");
  for (const auto& d : many) list << d.address << "\n";
  // Closing flushes the list before xargs reads it.
  list.close();
  // With -I, xargs starts one curl process per address, at most 32 at a time, so process starts
  // are in this figure.
  const double curl_query = RunShell("xargs -P 32 -I{} curl -s -o /dev/null --cacert \"$PELORIN_HTTP_EXTRA_CA\" "
                                     "https://{}:$PELORIN_WEB_PORT/tavrino/capabilities < " + folder + "/addresses");
  std::printf("capability query of %d devices, 32 at once: ours %.3f s, curl %.3f s, ratio %.2f\n",
              capability_devices, ours_query, curl_query, ours_query / curl_query);
  std::filesystem::remove_all(folder);
  return 0;
}

// Figures of the address-book upload and of KDX enabling (docs/benchmarks.md); not a test.
// A bench fleet on PELORIN_BENCH_BASE (default 127.0.213.1) of 200 devices (every fourth a
// multifunction device), the simulated web interface on 20 multifunction devices and the
// print sink on every address:
//   upload of an RMS address book of 2,000 entries to 20 devices one after the other (the
//   password check, the add-on, its web session) against curl writing the same entries to
//   the same devices one after the other;
//   KDX enabling of the 200 devices at 20 workers against net-snmp's snmpget making the same
//   reads and nc sending the same file, 20 at a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>
#include <vector>

#include "fleetdesk/snmp_access.h"
#include "fleetdesk/transfer/address_book_dialogs.h"
#include "fleetdesk/transfer/kdx.h"
#include "platform/test_installation.h"
#include "print_sink.h"
#include "web_devices.h"
#include "winkit/scripted_interaction.h"

namespace {

using namespace fleetdesk;
using Clock = std::chrono::steady_clock;

constexpr int kDevices = 200;
constexpr char kPassword[] = "mfpadmin";

std::string Base() {
  const char* base = std::getenv("PELORIN_BENCH_BASE");
  return base != nullptr ? base : "127.0.213.1";
}

std::string Address(int n) {
  const std::string base = Base();
  const size_t last = base.rfind('.'), third = base.rfind('.', last - 1);
  const int octet3 = std::stoi(base.substr(third + 1, last - third - 1)) + n / 250;
  return base.substr(0, third + 1) + std::to_string(octet3) + "." + std::to_string(1 + n % 250);
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double RunShell(const std::string& script) {
  const auto start = Clock::now();
  if (std::system(("bash -c '" + script + "' >/dev/null 2>&1").c_str()) != 0) std::fprintf(stderr, "script failed\n");
  return Seconds(start);
}

std::string Url(const std::string& address, const std::string& path) {
  return "\"https://" + address + ":$PELORIN_WEB_PORT" + path + "\"";
}

std::string FleetState() { return std::string(PELORIN_BINARY_DIR) + "/bench-fleet-kdx"; }

// Device n of the fleet is a multifunction device when n % 4 == 1 (printer, mfp, print
// server, other maker).
bool IsMfp(int n) { return n % 4 == 1; }

double Upload(const std::vector<std::string>& targets_addresses, const std::string& file) {
  std::vector<AddressBookUploadTarget> targets;
  for (const std::string& a : targets_addresses) targets.push_back({a, "n", "QM-4055ci", kPassword, ""});
  const auto start = Clock::now();
  CAddressBookUploadDlg dialog;
  dialog.targets = &targets;
  dialog.file = file;
  dialog.kind = kAddressBookRms;
  dialog.OnInitDialog();
  while (dialog.running) {
    dialog.OnTimer(CAddressBookUploadDlg::kTimerId);
    if (dialog.running && dialog.WorkerBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return Seconds(start);
}

}  // namespace

int main() {
  const std::string sim = std::string(PELORIN_SOURCE_DIR) + "/sim";
  if (std::system((sim + "/fleet-start --state " + FleetState() + " --count " + std::to_string(kDevices) + " --base " +
                   Base() + " >/dev/null").c_str()) != 0)
    return 1;
  plat::TestInstallation installation;
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  if (!installation.ok() || !LoadSNMPLibrary()) {
    std::fprintf(stderr, "no installation (PELORIN_STAGE_DIR) or no SNMP manager\n");
    return 1;
  }

  std::vector<std::string> mfps;
  for (int n = 0; n < kDevices && mfps.size() < 21; ++n)
    if (IsMfp(n)) mfps.push_back(Address(n));
  std::vector<webtest::SimDevice> sims;
  for (size_t i = 0; i < mfps.size(); ++i) {
    webtest::SimDevice d;
    d.address = mfps[i];
    d.password = kPassword;
    d.kinds = {0};
    d.entries = i == 0 ? 2000 : 2;
    sims.push_back(d);
  }
  {
    webtest::WebDevices web(sims);
    if (!web.ok()) return 1;
    const std::string file = installation.folder() + "book.RMS";
    if (ExportAddressBookThread({mfps[0], "QM-4055ci", kAddressBookRms, file, kPassword, ""}) != kBookDone) return 1;
    const std::string xml = installation.folder() + "book.xml";
    std::ofstream(xml) << web.Data(mfps[0], 0);
    const std::vector<std::string> targets(mfps.begin() + 1, mfps.end());
    const double ours = Upload(targets, file);
    std::string script;
    const std::string curl = "curl -s --cacert \"$PELORIN_HTTP_EXTRA_CA\" -u admin:" + std::string(kPassword) + " ";
    for (const std::string& a : targets) {
      script += "t=$(" + curl + "-X POST " + Url(a, "/quaro_smp/create_session?lock_policy=all_function") + "); " +
                curl + "--data-binary @" + xml + " " + Url(a, "/tavrino/address_book/dials?$t&name=standard&type=speed") +
                "; " + curl + "-X POST " + Url(a, "/quaro_smp/session/delete?$t") + "; ";
    }
    const double by_curl = RunShell(script);
    std::printf("upload of 2,000 entries to 20 devices one after the other: ours %.3f s, curl %.3f s, ratio %.2f\n",
                ours, by_curl, ours / by_curl);
  }

  // KDX enabling of every device at 20 workers.
  std::vector<std::pair<std::string, std::string>> listeners;
  for (int n = 0; n < kDevices; ++n) listeners.push_back({Address(n), "store"});
  {
    fleetdesk_test::PrintSink sink(installation.folder() + "sink", listeners);
    if (!sink.ok()) return 1;
    auto start = Clock::now();
    std::string payload;
    {
      CKdxEnablingDlg dialog;
      for (int n = 0; n < kDevices; ++n) dialog.devices.emplace_back(KdxDevice("", "n", Address(n), "QM-4055ci"));
      dialog.password = kPassword;
      dialog.OnInitDialog();
      ui.RunPostedUntil([&] { return dialog.Finished(); }, 600000);
      std::ifstream in(KdxDevice::PayloadPath(), std::ios::binary);
      payload.assign(std::istreambuf_iterator<char>(in), {});
    }
    const double ours = Seconds(start);
    const std::string payload_file = installation.folder() + "payload.bin";
    std::ofstream(payload_file, std::ios::binary) << payload;
    // The same reads and the same file: per device the status; on the multifunction devices
    // the password mode and the challenge, then the file.
    std::string jobs;
    const std::string get = "snmpget -v1 -c henzor -t 1 -r 0 -Oqv ";
    const std::string oid = "1.3.6.1.4.1.6947.2.4.3.6947.5";
    for (int n = 0; n < kDevices; ++n) {
      const std::string a = Address(n);
      jobs += get + a + " " + oid + ".33.16.0";
      if (IsMfp(n)) jobs += "; " + get + a + " " + oid + ".100.1.1.0; " + get + a + " " + oid + ".100.10.1.0; nc -N " +
                          a + " $PELORIN_RAW_PRINT_PORT < " + payload_file;
      jobs += "; true\n";   // a read that gets an error reply still counts as made

    }
    const std::string jobs_file = installation.folder() + "jobs.txt";
    std::ofstream(jobs_file) << jobs;
    start = Clock::now();
    RunShell("xargs -P 20 -d \"\\n\" -I{} bash -c \"{}\" < " + jobs_file);
    const double by_tools = Seconds(start);
    std::printf("KDX enabling of %d devices at 20 workers: ours %.3f s, snmpget and nc %.3f s, ratio %.2f\n", kDevices,
                ours, by_tools, ours / by_tools);
  }
  FreeSNMPLibrary();
  // A fleet that does not stop is stopped by the next start; the figures stand either way.
  [[maybe_unused]] const int stopped =
      std::system((sim + "/fleet-stop --state " + FleetState() + " >/dev/null").c_str());
  return 0;
}

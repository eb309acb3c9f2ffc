// Figures of the manual firmware PUT run (docs/benchmarks.md); not a test. Run by
// run-put-bench in an installation that lists a simulated fleet: one firmware file of 16 MiB
// for the first 20 multifunction devices of the fleet (a printer takes the empty password,
// which names the pushed file, so it cannot take a push), each with tftpd-hpa on its address, through the
// real run (20 workers prepared together, transfers one at a time), against tftp-hpa's
// `tftp` putting the same file to the same 20 servers one after another. The run goes once
// without the pause after each transfer and once with the 2 s pause, reported apart.
//
//   firmware_put_bench <fleet.txt> <work folder>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "fleetdesk/firmware/manual/load_firmware_runs.h"
#include "fleetdesk/snmp_access.h"
#include "common/scoped_library.h"
#include "platform/folders.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/tftpd_server.h"
#include "winkit/scripted_interaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kFileBytes = 16u << 20;
constexpr int kDevices = 20;
constexpr char kModel[] = "QM-4055ci";
constexpr char kFirmwareKey[] = "2XD";
constexpr char kPassword[] = "mfpadmin";

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::string> MultifunctionDevices(const std::string& fleet_file) {
  std::vector<std::string> addresses;
  std::ifstream in(fleet_file);
  for (std::string line; std::getline(in, line) && addresses.size() < kDevices;) {
    std::istringstream words(line);
    std::string kind, number, address, personality;
    if (words >> kind >> number >> address >> personality && kind == "device" && personality == "mfp")
      addresses.push_back(address);
  }
  return addresses;
}

std::string ListedDeviceId(const std::string& address) {
  std::ifstream in(plat::ProgramFolder() + "user/list.dat", std::ios::binary);
  DeviceRecord r;
  while (in.read(reinterpret_cast<char*>(&r), sizeof r)) {
    if (address != r.ipAddress) continue;
    char id[kDeviceIdLength + 1] = {};
    BuildDeviceId(r.serialNumber, r.macAddress, r.ipAddress, sizeof id, id);
    return id;
  }
  return "";
}

// A printer-language firmware job for the multifunction model, 16 MiB.
void WriteFirmware(const std::string& path) {
  std::string job = std::string("@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT MODEL=") + kFirmwareKey + " " + kModel + "\r\n";
  const size_t head = job.size();
  job.resize(kFileBytes);
  for (size_t i = head; i < kFileBytes; ++i) job[i] = static_cast<char>(i * 7 + 3);
  std::ofstream(path, std::ios::binary) << job;
}

bool AllReceived(const std::vector<std::unique_ptr<testsupport::TftpdServer>>& servers) {
  for (const auto& server : servers) {
    bool whole = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(server->PathOf(""), error))
      whole = whole || (entry.is_regular_file() && entry.file_size() == kFileBytes);
    if (!whole) return false;
  }
  return true;
}

void EmptyFolders(const std::vector<std::unique_ptr<testsupport::TftpdServer>>& servers) {
  for (const auto& server : servers) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(server->PathOf(""), error))
      std::filesystem::remove(entry.path(), error);
  }
}

// One PUT run over the targets; its seconds, or -1 when a device was not loaded.
double RunOnce(winkit::ScriptedInteraction& ui, const std::vector<fleetdesk::LoadFirmwareTarget>& targets,
               const std::string& file) {
  fleetdesk::LoadFirmwarePutParams params;
  params.file = file;
  params.password = kPassword;
  const auto start = Clock::now();
  fleetdesk::CLoadFirmwareDlg run(&targets, params);
  run.OnInitDialog();
  if (!ui.RunPostedUntil([&] { return !run.Running(); }, 900000)) return -1;
  const double seconds = Seconds(start);
  for (const auto& device : run.Devices()) {
    if (device->result != fleetdesk::kFirmwareDone) {
      std::fprintf(stderr, "device %s: result %d\n", device->ipv4.c_str(), device->result);
      return -1;
    }
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: firmware_put_bench <fleet.txt> <work folder>\n");
    return 2;
  }
  const std::vector<std::string> devices = MultifunctionDevices(argv[1]);
  const std::string work = argv[2];
  if (devices.size() != kDevices) {
    std::fprintf(stderr, "the fleet has %zu multifunction devices, %d wanted\n", devices.size(), kDevices);
    return 1;
  }
  std::vector<std::unique_ptr<testsupport::TftpdServer>> servers;
  std::vector<fleetdesk::LoadFirmwareTarget> targets;
  for (const std::string& address : devices) {
    servers.push_back(std::make_unique<testsupport::TftpdServer>(address, work + "/tftp-" + address));
    if (!servers.back()->ok()) {
      std::fprintf(stderr, "no TFTP server on %s\n", address.c_str());
      return 1;
    }
    targets.push_back({"node-" + address, address, kModel, ListedDeviceId(address)});
  }
  const std::string file = work + "/firmware.bin";
  WriteFirmware(file);
  {
    // Both SNMP protocols on, the factory SNMPv3 profile current, as an installation starts.
    ScopedLibrary store("prefstore.dll");
    auto profile = store.Get<PFN_SetSnmpCurrentProfile>("SetSnmpCurrentProfile");
    auto protocol = store.Get<PFN_SetSnmpProtocol>("SetSnmpProtocol");
    if (profile == nullptr || protocol == nullptr || profile(0) != 1 || protocol(1, 1) != 1) {
      std::fprintf(stderr, "the settings store could not be set up\n");
      return 1;
    }
  }
  for (const auto& target : targets) {
    if (target.device_id.empty()) {
      std::fprintf(stderr, "%s is not listed\n", target.ipv4.c_str());
      return 1;
    }
  }
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  if (!fleetdesk::LoadSNMPLibrary()) {
    std::fprintf(stderr, "the SNMP manager could not be bound\n");
    return 1;
  }

  ::setenv("PELORIN_TFTP_END_PAUSE_MS", "0", 1);
  const double without_pause = RunOnce(ui, targets, file);
  const bool whole = AllReceived(servers);
  EmptyFolders(servers);
  ::unsetenv("PELORIN_TFTP_END_PAUSE_MS");
  const double with_pause = RunOnce(ui, targets, file);
  const bool whole_again = AllReceived(servers);
  EmptyFolders(servers);

  const auto start = Clock::now();
  int failures = 0;
  for (const auto& server : servers) {
    std::string command = "tftp -m binary " + server->address();
    if (server->port() != 69) command += " " + std::to_string(server->port());
    command += std::string(" -c put ") + file + " " + kPassword + " > /dev/null 2>&1";
    failures += std::system(command.c_str()) != 0;
  }
  const double tftp = Seconds(start);
  const bool tftp_whole = AllReceived(servers);
  fleetdesk::FreeSNMPLibrary();

  std::printf("PUT of 16 MiB to %d devices (tftpd-hpa on each), transfers one at a time\n", kDevices);
  std::printf("  run without the pause: %.2f s%s\n", without_pause, whole ? "" : " (not every file whole)");
  std::printf("  run with the 2 s pause: %.2f s%s (the pauses: %.0f s)\n", with_pause,
              whole_again ? "" : " (not every file whole)", 2.0 * kDevices);
  std::printf("  tftp-hpa tftp, one server after another: %.2f s%s\n", tftp,
              failures == 0 && tftp_whole ? "" : " (failures)");
  std::printf("  ratio run without the pause / tftp: %.2f\n", without_pause / tftp);
  std::printf("  ratio run with the pause / tftp: %.2f\n", with_pause / tftp);
  return without_pause > 0 && with_pause > 0 && whole && whole_again ? 0 : 1;
}

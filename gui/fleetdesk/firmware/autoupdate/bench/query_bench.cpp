// The firmware query of "Load Firmware (Auto check)" over every device of an installation's
// list (PELORIN_PROGRAM_DIR, made by run-query-bench), against the simulated update service,
// in the real query dialog shown offscreen: the time of the device phase and of the server
// phase, and the window thread's longest stall while rows and bars update. Then the same
// service requests, one after another, by one curl process over one kept-alive connection
// (a curl config: one POST each, "next" between them; each names the service's test CA).
//
//   autofirm_query_bench <curl-config-out>
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "firm_service.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_views.h"
#include "fleetdesk/firmware/autoupdate/query_dialog.h"
#include "fleetdesk/firmware/autoupdate/service_client.h"
#include "fleetdesk/snmp_access.h"
#include "platform/folders.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/stall_meter.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace fleetdesk::autofirm;

std::vector<AutoFirmDeviceInfo> ListedDevices() {
  std::vector<AutoFirmDeviceInfo> devices;
  std::ifstream in((plat::ProgramFolder() + "user/") + "list.dat", std::ios::binary);
  DeviceRecord record;
  while (in.read(reinterpret_cast<char*>(&record), sizeof record)) {
    AutoFirmDeviceInfo device;
    device.node_name = record.nodeName;
    device.ipv4 = record.ipAddress;
    device.model_name = record.modelName;
    device.device_id = MakeDeviceKey(record);
    char mac[13];
    std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", record.macAddress[0], record.macAddress[1],
                  record.macAddress[2], record.macAddress[3], record.macAddress[4], record.macAddress[5]);
    device.mac = mac;
    devices.push_back(device);
  }
  return devices;
}

// Seconds since the start at which the trace first showed a line holding the text.
struct PhaseClock {
  Clock::time_point start = Clock::now();
  std::mutex lock;
  double device_end = -1, server_end = -1;
  void Note(const std::string& line) {
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    std::lock_guard<std::mutex> hold(lock);
    if (device_end < 0 && line.find("DeviceThread END") != std::string::npos) device_end = now;
    if (server_end < 0 && line.find("ServerThread END") != std::string::npos) server_end = now;
  }
};

std::string CurlQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: autofirm_query_bench <curl-config-out>\n");
    return 2;
  }
  winkit::qt::EnsureApplication();
  fleetdesk::views::RegisterAutoFirmViews();
  winkit::qt::QtInteraction qt;
  winkit::ScopedInteraction use_qt(qt);
  if (!fleetdesk::LoadSNMPLibrary()) return 1;

  fleetdesk_test::FirmService service((plat::ProgramFolder() + "user/") + "firm");
  if (!service.ok()) {
    std::fprintf(stderr, "the update service did not start\n");
    return 1;
  }
  std::vector<AutoFirmDeviceInfo> devices = ListedDevices();
  FirmwareResultMap result_map;
  FirmwareCategoryList categories;
  CAutoFirmLoadQueryDlg query;
  query.devices = &devices;
  query.result_map = &result_map;
  query.categories = &categories;

  PhaseClock phases;
  SetAutoFirmTraceSink([&phases](uint32_t, const std::string& line) { phases.Note(line); });
  winkit::qt::StallMeter meter;
  meter.Start();
  phases.start = Clock::now();
  winkit::RunModal(query);
  const double total = std::chrono::duration<double>(Clock::now() - phases.start).count();
  meter.Stop();
  SetAutoFirmTraceSink(nullptr);
  query.CloseList();

  int answered = 0, requests = 0;
  std::ofstream curl(argv[1]);
  const std::string address = ServiceAddress(false);
  for (const AutoFirmDeviceInfo& device : devices) {
    if (device.status == kStatusAnswered) ++answered;
    for (const FirmwarePair& pair : device.model.firmware) {
      if (requests > 0) curl << "next\n";
      curl << "url = " << CurlQuoted(address) << "\ncacert = " << CurlQuoted(service.files().CaFile())
           << "\nheader = \"Content-Type: text/xml\"\n"
           << "data-binary = " << CurlQuoted(BuildServiceRequest(device, pair, query.inspect, kLogQuery, true))
           << "\noutput = \"/dev/null\"\n";
      ++requests;
    }
  }
  std::printf("devices\t%zu\nanswered\t%d\nservice requests\t%d\nfiles offered\t%zu\n", devices.size(), answered,
              requests, result_map.size());
  std::printf("device phase s\t%.2f\nserver phase s\t%.2f\nwhole query s\t%.2f\n", phases.device_end,
              phases.server_end - phases.device_end, total);
  std::printf("longest stall ms\t%.1f\nstall meter ticks\t%lld\n", meter.LongestGapMs(), meter.Ticks());
  curl.close();
  const std::string command = "curl -s -S -K '" + std::string(argv[1]) + "'";
  const auto curl_start = Clock::now();
  const int curl_result = std::system(command.c_str());
  const double curl_seconds = std::chrono::duration<double>(Clock::now() - curl_start).count();
  std::printf("curl s\t%.2f\ncurl result\t%d\n", curl_seconds, curl_result);
  return 0;
}

// CDiscoverExec: the device search's progress dialog. It starts the discovery program
// `discover`, follows it through its progress block every 500 ms, lets the administrator
// stop it through the block's cancel byte, and ends only when the program has ended, the
// expected duration has passed and the block is gone. The console's Search Devices runs it
// for the stored search (layout 218); the add-device dialog runs it in request mode (layout
// 216) for the addresses it wrote into "$$ADDDEVICE$$.TXT".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/scoped_library.h"
#include "fleetdesk/dialog_texts.h"
#include "platform/process.h"
#include "winkit/dialog_controller.h"
#include "winkit/timers.h"

namespace fleetdesk {

inline constexpr uint16_t kSearchTemplate = 218;
inline constexpr uint16_t kRequestTemplate = 216;
inline constexpr int kTimerDiscoverProgress = 101;
inline constexpr int kDiscoverTickMs = 500;

// Controls of both layouts.
enum DiscoverExecControl : int {
  kIdcDiscoverStop = 1,
  kIdcElapsedBar = 2131,
  kIdcUnicastBar = 2132,
  kIdcExpectedDuration = 2133,
  kIdcElapsedLabel = 2134,
  kIdcUnicastLabel = 2135,
  kIdcNewDevicesLabel = 2136,
  kIdcSecondCountLabel = 2137,
  kIdcNewDevicesCount = 2138,
  kIdcSecondCount = 2139,
};

// Discovery method bits of the settings store.
inline constexpr int32_t kMethodIpBroadcast = 1;
inline constexpr int32_t kMethodIpUnicast = 4;
inline constexpr int32_t kMethodAgentBroadcast = 8;

// What the add-device dialog asks for.
struct DiscoverRequest {
  uint16_t template_id = kRequestTemplate;
  int32_t count = 0;                  // addresses and node names to search
  std::string added_devices_file;     // "-L": discover writes the devices it added
};

// What the expected duration is made of.
struct SearchDurationInputs {
  bool wait_is_dword = false;         // "Wait_Broadcast" is a REG_DWORD
  uint32_t wait_broadcast = 0;
  bool threads_is_dword = false;      // "ThreadNum_Broadcast" is a REG_DWORD
  uint32_t thread_count = 0;
  bool counts_known = false;          // the three store functions answered
  int32_t discovery_types = 0;
  int32_t broadcast_addresses = 0;
  bool broadcast_mode = true;         // the all-networks broadcast is added
  int32_t method = 0;
};
// The expected duration of a search in seconds.
int ExpectedSearchSeconds(const SearchDurationInputs& in);
// The inputs as the registry and the settings store give them now (store: prefstore,
// null when it is not loaded).
SearchDurationInputs ReadSearchDurationInputs(const ScopedLibrary* store, int32_t method);

struct ProgressBarState {
  int max = 0;
  int pos = 0;
  bool enabled = true;
  bool shown = true;
};

struct DiscoverExecState {
  DialogTexts texts;
  ProgressBarState elapsed;            // 2131 (and its label 2134)
  ProgressBarState unicast;            // 2132 (and its label 2135)
  bool stop_enabled = true;
  std::u16string new_devices;          // 2138
  std::u16string second_count;         // 2139: unconfigured devices, or "pos / count"
};

class CDiscoverExec : public winkit::DialogController, public winkit::TimerClient {
 public:
  CDiscoverExec();
  ~CDiscoverExec() override;
  CDiscoverExec(const CDiscoverExec&) = delete;
  CDiscoverExec& operator=(const CDiscoverExec&) = delete;

  std::string Kind() const override { return "discover-exec"; }

  // Stores the requester (0: none, which shows the dialog without starting anything) and
  // the request, then shows the dialog modally: 1 when the search ended or was stopped in
  // search mode, 2 when it was stopped in request mode.
  int Run(int process_id, const DiscoverRequest* request);
  // What Run stores before it shows the dialog (the screens driver shows it unmodal).
  void Prepare(int process_id, const DiscoverRequest* request);

  void OnInitDialog() override;
  void OnTimer(int id);
  // Control 1, "Stop Searching".
  void OnStop();
  // Enter, Esc, Cancel and the close box do nothing: only Stop or the end close it.
  bool OnOk() override { return false; }
  void OnCancel() override {}

  // The window program's timers; tests keep the built-in manual ones and tick themselves.

  // The started discover, for the caller's wait after the dialog; null when none started.
  plat::ProcessHandle* Program() { return started_ ? &program_ : nullptr; }
  bool RequestMode() const { return request_mode_; }
  uint16_t TemplateId() const { return template_id_; }
  uint32_t ExpectedTicks() const { return expected_ticks_; }
  uint32_t ElapsedTicks() const { return elapsed_ticks_; }
  // discover's exit code once the dialog read it at its end.
  int ExitCode() const { return exit_code_; }

  DiscoverExecState state;

 private:
  void SetTexts();
  void StartProgram();
  void ReadProgress();
  void CheckEnd();
  bool ProgramEnded();
  bool MethodShowsElapsed() const;

  std::unique_ptr<ScopedLibrary> store_;
  plat::ProcessHandle program_;
  bool started_ = false;
  int exit_code_ = 0;
  int32_t new_devices_ = 0;
  int32_t unconfigured_devices_ = 0;
  int32_t unicast_position_ = 0;
  int32_t unicast_range_ = 0;
  uint32_t expected_ticks_ = 0;
  uint32_t elapsed_ticks_ = 0;
  bool follow_unicast_ = false;
  bool time_up_ = false;
  bool block_finished_ = false;
  int requester_ = 0;
  bool request_mode_ = false;
  int32_t requested_count_ = 0;
  std::string added_devices_file_;
  uint16_t template_id_ = kSearchTemplate;
  int32_t method_ = 0;
  bool method_known_ = false;
};

// Search Devices as the console runs it: the dialog for the stored search, then the wait
// until discover has ended.
void RunDeviceSearch();

}  // namespace fleetdesk

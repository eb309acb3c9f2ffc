// CDiscoverAgentPage: the fourth page of the discovery settings sheet. The discovery agents
// (programs on client PCs that report the printers connected to them and take part in the
// agent broadcast search), each switched on or off by its check box and shown with whether it
// answered the last status check, and the TCP port of the agent server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/discovery/settings_page.h"
#include "prefstore/prefstore_api.h"
#include "winkit/list_state.h"

class ScopedLibrary;

namespace fleetdesk {

enum AgentPageControl {
  kAgentList = 1204,
  kAgentGroup = 1212,
  kAgentPort = 2185,
  kAgentPortLabel = 2186,
  kAgentPortSpin = 2187,
};

// Agent statuses of the settings store.
enum AgentStatus : int32_t {
  kAgentNotChecked = 0,
  kAgentAnswered = 1,
  kAgentSilent = 2,
};

struct AgentEntry {
  std::string address;          // dotted IPv4, at most 15 characters
  int32_t enabled = 1;          // check box
  int32_t status = kAgentNotChecked;
  std::u16string status_text;   // MES000070041 answered, MES000010101 silent, else empty
};

// The catalog text of a status (empty for "not checked").
std::u16string AgentStatusText(int32_t status);

inline constexpr int kPortMin = 0;
inline constexpr int kPortMax = 65535;

class CDiscoverAgentPage : public SettingsPage {
 public:
  CDiscoverAgentPage(std::u16string title, bool snmp_v1v2c);
  ~CDiscoverAgentPage() override;
  std::string Kind() const override { return "discovery-agent-page"; }

  // Filled by the sheet, rebuilt from the list after every change.
  std::vector<AgentEntry> entries;
  int port = 0;               // the agent server port as the page holds it
  int loaded_port = 0;        // as the sheet loaded it
  std::u16string port_text;   // edit 2185

  // Column 0 the address, column 1 the status text; check boxes; item data the address's
  // sort key.
  winkit::ListState list;
  bool Ready() const { return ready_; }

  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnSelectAll();
  // A click in the list (the selection may have changed).
  void OnListClick();
  // A check box of the list changed.
  void OnCheckChanged();
  void OnListFocus(bool focused);
  // The port must lie in 0..65535 before the page can be left.
  bool OnKillActive() override;

 protected:
  void Open() override;

 private:
  void CheckAndRebuild();
  void RebuildWithoutCheck();
  void Sort();
  void ApplyFocusRule();
  void SelectionRule();
  int FindAddress(const std::u16string& text) const;

  bool ready_ = false;
  bool list_has_focus_ = false;
  std::unique_ptr<ScopedLibrary> store_;
  PFN_Check_AgentStatus check_status_ = nullptr;
};

}  // namespace fleetdesk

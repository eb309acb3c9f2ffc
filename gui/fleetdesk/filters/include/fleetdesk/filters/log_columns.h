// CColumnEditUI: the column groups the print log manager writes into the log of network
// devices (dialog 255). Six flags read from "./jobledger.dll" when the dialog opens and
// written back on OK; without the library all six show checked and OK stores nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/scoped_library.h"
#include "fleetdesk/dialog_texts.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

// The six groups in the print log manager's order: OutputST, OutputPC, OutputCRD,
// OutputCRC, OutputJC, OutputEH.
enum LogColumnGroup : int { kLogStatus, kLogPageCount, kLogRemainingLife, kLogReplaceCount, kLogJamCount, kLogErrorHistory };
inline constexpr int kLogColumnGroups = 6;
inline constexpr std::array<int, kLogColumnGroups> kLogColumnCheckBoxes = {2319, 2320, 2321, 2322, 2323, 2324};

struct LogColumnState {
  DialogTexts texts;
  std::array<uint8_t, kLogColumnGroups> flags{1, 1, 1, 1, 1, 1};
};

class CColumnEditUI : public winkit::DialogController {
 public:
  std::string Kind() const override { return "log-columns"; }

  // Loads the print log manager and reads the flags (all 1 when it or its settings are
  // missing).
  void OnInitDialog() override;
  // A check box was clicked.
  void OnCheck(int group, bool checked);
  // Stores the flags; a refusal is shown and keeps the dialog open.
  bool OnOk() override;

  LogColumnState state;

 private:
  std::optional<ScopedLibrary> ledger_;  // held from the opening until the dialog goes
  int32_t (*get_)(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*) = nullptr;
  int32_t (*set_)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
};

}  // namespace fleetdesk

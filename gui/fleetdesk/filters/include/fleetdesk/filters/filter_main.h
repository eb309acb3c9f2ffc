// CFilterMain: the filter condition editor (dialog 200, "Create Filter"). The fields live in
// FilterEditorState (filter_editor.h); this controller adds what the window needs: the
// enabled state of each kind's Setting button, Browse for the IP list file, the check boxes
// and OK, which checks, stores and only then closes.
#pragma once

#include <array>
#include <string>

#include "fleetdesk/dialog_texts.h"
#include "fleetdesk/filters/filter_editor.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

// Control ids of the editor, per kind in FilterKind order.
inline constexpr std::array<int, kFilterKinds> kFilterCheckBoxes = {2020, 2021, 2022, 2023, 2024, 2025, 2027};
inline constexpr std::array<int, kFilterKinds> kFilterSettingButtons = {2004, 2018, 2019, 2017, 2005, 2026, 2028};
inline constexpr size_t kMaxConditionFieldCharacters = 30000;
inline constexpr size_t kMaxFilterNameCharacters = 30;

struct FilterMainState {
  DialogTexts texts;
  std::array<bool, kFilterKinds> setting_enabled{};  // each kind's Setting button
  bool ip_list_enabled = false;                      // Browse (2001) and the file name (2062)
};

class CFilterMain : public winkit::DialogController {
 public:
  std::string Kind() const override { return "filter-main"; }

  // Opens the editor for the named filter (empty: a new one). 0 when it ran (its result in
  // *dialog_result), 2 without the store, 4 when the name begins or ends with a blank.
  int EditFilter(const std::u16string& name, int* dialog_result);
  // The steps of EditFilter before the dialog shows (the filter list dialog runs them too).
  int Prepare(const std::u16string& name) { return PrepareFilterEditor(&editor, name); }

  void OnInitDialog() override;
  // A check box was clicked (the flag in editor.checked is already the new one).
  void OnCheck(int kind);
  // A kind's Setting button: parses the kind's text into the model, opens its page with the
  // devices' current values and rewrites the text after OK with a change.
  void OnSetting(int kind);
  // Browse: chooses the IP list file, checks it and reads it.
  void OnBrowseIPListFile();
  // Checks, stores; false keeps the dialog open (the message was shown).
  bool OnOk() override;

  // Keeps the typed texts inside their limits, the MAC and node-address texts in lower case.
  void NormalizeFields();

  FilterEditorState editor;
  FilterMainState state;

 private:
  void UpdateEnabled();
  // The node-address text with the new entries of the IP list file merged in; false when
  // the text or the file is refused.
  bool MergeIpListFile(std::u16string* working);
  // Shows the kind's page over the model's list; true after OK with a change.
  bool RunPage(int kind);
};

}  // namespace fleetdesk

// CColumnUIMain: the set editor (dialog 210) of one column set: its name, which catalog
// items are shown and in which order. OK stores the set at once through SaveSet; the set
// list dialog's backup makes that undoable. InstallColumnSetEditor hands it to the set list
// dialog's Add and Edit.
#pragma once

#include <cstdint>
#include <string>

#include "fleetdesk/dialog_texts.h"
#include "fleetdesk/filters/column_sets.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

struct ColumnSetEditorState {
  DialogTexts texts;
  std::u16string name;            // 2069, at most 30 characters
  winkit::ListState list;         // 2067: one checked line per offered item, data its position
  bool note_visible = false;      // 2304 (toner and ink columns on)
  std::u16string note;
};

class CColumnUIMain : public winkit::DialogController {
 public:
  explicit CColumnUIMain(int language = 0, bool show_toner_ink = false);
  std::string Kind() const override { return "column-set-editor"; }

  // 0 shown (its result in *dialog_result, IDOK before anything else), 2 no store binding,
  // 3 a name that fails the name rules or an empty name without new_set.
  int Run(const std::u16string& name, bool new_set, int* dialog_result);
  // The steps of Run before the dialog shows: 0, 2 or 3.
  int Prepare(const std::u16string& name, bool new_set);

  void OnInitDialog() override;
  // The selected line's check went into its entry.
  void OnSelectionChanged();
  void OnUp();
  void OnDown();
  void OnReset();
  // Checks the name and the choice, asks before overwriting another set, stores; false
  // keeps the dialog open (the message was shown).
  bool OnOk() override;

  const ColumnSetRecord& Edited() const { return edited_; }
  CColumnListData& Model() { return model_; }

  ColumnSetEditorState state;

 private:
  void FillList();
  void Swap(int line, int other);

  CColumnListData model_;
  ColumnSetRecord edited_;
  std::u16string opening_name_;
  bool new_set_ = true;
  bool changed_ = false;
};

// Makes Add and Edit of the set list dialog run this editor.
void InstallColumnSetEditor(int language, bool show_toner_ink);

}  // namespace fleetdesk

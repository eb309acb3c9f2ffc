// Seam: the configurator's message boxes.
//
// ShowCatalogMessage and every other box of the toolkit-free code ends here. The window
// program puts the shared window layer's message box behind it (buttons, icons and results
// with their Windows values: MB_OK 0, MB_OKCANCEL 1, MB_YESNO 4, MB_ICONWARNING 0x30;
// IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7); tests install fakes::FakeMessageBoxes, which
// answers from a list given in advance. A box asked for on a worker thread is the
// implementation's to carry to the window thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace unitconf {

inline constexpr int kBoxOk = 1;         // IDOK
inline constexpr int kBoxCancelled = 2;  // IDCANCEL: also the answer when no box can be shown

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows `text` with the MB_ style; message_id names the catalog id the text came from
  // (empty for a made text). The button pressed.
  virtual int Show(const std::u16string& text, uint32_t style, std::string_view message_id) = 0;
};

}  // namespace unitconf

// Texts from the message catalog ("string.csv", common/message_manager.h) in the program's
// language, for strings, dialog controls and message boxes. No user-visible text is written
// into the code: a caller names a message id ("PRO000000101") and gets its text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace winkit {

// The program's language column (the registry value "Language ID"; 1 until set).
void SetLanguageId(int language_id);
int LanguageId();

// The text of a message id in the program's language (column 1 when first_language).
// A key of at most 11 characters is no message id: it comes back as it is, *found false.
// A known id gives its text (*found true; an empty text for a size of 0); an id the
// catalog cannot size comes back as it is, *found false. In the result "&nbsp;" becomes a
// blank and the two characters '\' 'n' a line break.
std::u16string GetCatalogString(std::string_view key, bool* found = nullptr,
                                bool first_language = false);
// The text of an id exactly as the catalog holds it; *found false when it does not.
std::u16string GetRawCatalogString(std::string_view key, bool* found = nullptr);

// The names of the catalog's languages for a language choice: the texts of "LNG000000001",
// "LNG000000002", ... up to the first that is missing or empty, each name once. Entry n - 1
// names language n while no name repeats.
std::vector<std::u16string> CatalogLanguageNames();

// A message box with the catalog text of the id ("\n" turned into line breaks) and the
// given MB_ flags, through the program's Interaction. The button pressed.
int ShowCatalogMessage(const char* message_id, uint32_t flags);
// The same with a text already made (a catalog text used as a format, with a suffix).
int ShowTextMessage(const std::u16string& text, uint32_t flags, const char* message_id = "");

// printf-style formatting of a catalog text used as a format ("%s : %d"): %s takes a
// 16-bit text, %d an integer, %% a percent sign; anything else is copied.
struct FormatArg {
  FormatArg(int v) : number(v), is_text(false) {}
  FormatArg(long long v) : number(v), is_text(false) {}
  FormatArg(std::u16string v) : text(std::move(v)), is_text(true) {}
  FormatArg(const char16_t* v) : text(v), is_text(true) {}
  long long number = 0;
  std::u16string text;
  bool is_text;
};
std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args);

// One pair of a dialog text table: control 0 is the dialog's own title.
struct DialogText {
  int control_id;
  const char* message_id;   // null ends a table
};

// What SetDialogTexts writes into: the view of a dialog, or a test's record.
class DialogTextTarget {
 public:
  virtual ~DialogTextTarget() = default;
  // false when the dialog has no such control.
  virtual bool SetControlText(int control_id, const std::u16string& text) = 0;
};

// Sets each control's text to the catalog text of its id (as the catalog holds it, no
// "&nbsp;" or "\n" replacement); an id the catalog does not know leaves its control as it
// was. The table ends at its end or at a pair with a null message id. true.
bool SetDialogTexts(DialogTextTarget& dialog, std::span<const DialogText> table);

// 8-bit (ANSI code page) and 16-bit text.
std::u16string Widen(std::string_view text);
std::string Narrow(std::u16string_view text);

}  // namespace winkit

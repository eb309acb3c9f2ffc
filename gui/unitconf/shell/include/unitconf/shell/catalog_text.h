// Texts and message boxes by message id, in the configurator's catalog language.
//
// The configurator's rule differs from the console's: only an id of exactly 12 characters is
// looked up; any other text, and an id the catalog does not hold, gives an empty text and a
// cleared found flag (the console hands short keys back as they are).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace unitconf {

// The program-wide catalog language column (1 until set; start-up sets it from "Language
// ID", the show-resources dialog changes it). It is winkit's language, so that the dialog
// texts of winkit's views follow it too.
void SetCatalogLanguage(int language);
int CatalogLanguage();

inline constexpr size_t kMessageIdLength = 12;

// The catalog text of a 12-character message id in the catalog language, or in language 1
// when first_language is set. In the text every "&nbsp;" becomes a blank and every
// backslash-n a line break. *found (optional) is true when the catalog holds the id, also
// when its text is empty.
std::u16string GetCatalogString(std::u16string_view id, bool* found = nullptr,
                                bool first_language = false);
std::u16string GetCatalogString(std::string_view id, bool* found = nullptr,
                                bool first_language = false);

// Shows the id's text (catalog language, line breaks made) in a message box with the style
// (Windows MB_ flags, winkit/message_box.h) through winkit's interaction and returns the
// button pressed. A missing text shows an empty box. From any thread: a worker's box is made
// on the window thread, the worker waiting for the answer (winkit::AskOnWindowThread).
int ShowCatalogMessage(std::string_view id, uint32_t style);

}  // namespace unitconf

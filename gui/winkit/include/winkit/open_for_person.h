// Files and addresses shown to the person through the desktop's opener
// (plat::ShellOpenWatched: $PELORIN_OPENER, else xdg-open). An opener may start and then
// fail (xdg-open that finds no program for the file, or no browser, ends with 3); that is
// seen only when it ends, on a thread of its own, and the person is told then, in a box
// posted to the window thread that says what could not be shown and where it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "winkit/message_box.h"

namespace winkit {

// The catalog text for a file that could not be shown, where a caller has no message of its
// own.
inline constexpr char kFileNotShownMessage[] = "PRO000000115";

// The box of a target that could not be shown: its text, then the target on a line of its
// own.
struct OpenFailureBox {
  std::u16string text;       // a "%d" in it takes the opener's exit code
  std::string message_id;    // the catalog id the text came from, when it did
  uint32_t flags = MB_OK;
};

// The catalog text of the id as such a box.
OpenFailureBox CatalogFailureBox(const char* message_id, uint32_t flags = MB_OK);
// The box of callers without a message of their own (kFileNotShownMessage).
OpenFailureBox FileNotShownBox();

// Hands the target (a file's path or an address) to the opener. false when no opener could
// be started: nothing is shown, `ended` is not called, the caller says so as it always has.
// Otherwise the opener's end is awaited; an end with an error shows `box` through the window
// thread. `ended`, when given, runs there after that, with whether the target was shown.
bool OpenForPerson(const std::string& target, OpenFailureBox box,
                   std::function<void(bool shown)> ended = {});

// The same for callers with nothing else to do on a failure: one that keeps the opener
// from starting shows the box at once.
void OpenForPersonOrTell(const std::string& target, const OpenFailureBox& box = FileNotShownBox());

// The box with the target (exit code 0: a "%d" stays as it is).
void ShowOpenFailure(const OpenFailureBox& box, const std::string& target, int exit_code = 0);

}  // namespace winkit

#include "winkit/open_for_person.h"

#include <utility>

#include "platform/files.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace winkit {

OpenFailureBox CatalogFailureBox(const char* message_id, uint32_t flags) {
  return {GetCatalogString(message_id), message_id, flags};
}

OpenFailureBox FileNotShownBox() { return CatalogFailureBox(kFileNotShownMessage, MB_OK | MB_ICONWARNING); }

void ShowOpenFailure(const OpenFailureBox& box, const std::string& target, int exit_code) {
  // The target as it is: a path may hold anything a catalog text would turn into a line break.
  MessageBoxRequest request;
  request.text = (exit_code != 0 ? FormatText(box.text, {exit_code}) : box.text) + u"\n" + Widen(target);
  request.flags = box.flags;
  request.message_id = box.message_id;
  CurrentInteraction().ShowMessageBox(request);
}

bool OpenForPerson(const std::string& target, OpenFailureBox box, std::function<void(bool shown)> ended) {
  return plat::ShellOpenWatched(target, [target, box = std::move(box), ended = std::move(ended)](int exit_code) {
    if (exit_code == 0 && !ended) return;
    // The watching thread may show nothing itself: the window thread tells the person.
    PostToWindowThread([target, box, ended, exit_code] {
      if (exit_code != 0) ShowOpenFailure(box, target, exit_code);
      if (ended) ended(exit_code == 0);
    });
  });
}

void OpenForPersonOrTell(const std::string& target, const OpenFailureBox& box) {
  if (!OpenForPerson(target, box)) ShowOpenFailure(box, target);
}

}  // namespace winkit

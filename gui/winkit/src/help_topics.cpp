#include "winkit/help_topics.h"

#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/open_for_person.h"

namespace winkit {

namespace {

constexpr char kHelpPageMissing[] = "PRO000000116";
constexpr char kHelpOpenerFailed[] = "PRO000000117";  // %d: the opener's exit code
constexpr char kNoHelpOpener[] = "PRO000000118";

// The catalog text of a help page that cannot be shown, then the page on a line of its own.
void TellPageNotShown(const char* message_id, const std::string& page) {
  ShowTextMessage(GetCatalogString(message_id) + u"\n" + Widen(page), MB_OK | MB_ICONWARNING, message_id);
}

}  // namespace

std::string HelpTopicPage(std::string_view topic) {
  if (topic.empty()) return {};
  std::string_view program = "fleetdesk";
  const size_t separator = topic.find("::");
  if (separator != std::string_view::npos) {
    program = topic.substr(0, separator);
    if (program.size() > 4 && program.substr(program.size() - 4) == ".chm") program.remove_suffix(4);
    topic.remove_prefix(separator + 2);
  }
  const size_t slash = topic.find_last_of("\\/");
  if (slash != std::string_view::npos) topic.remove_prefix(slash + 1);
  return plat::ProgramFolder() + "help/" + std::string(program) + "/" + std::string(topic);
}

bool ShowHelpTopic(std::string_view topic) {
  const std::string page = HelpTopicPage(topic);
  if (page.empty()) return false;
  if (!plat::FileExists(page)) {
    TellPageNotShown(kHelpPageMissing, page);
    return false;
  }
  // An opener that starts and then fails (xdg-open finds no browser) is told later, through
  // the window thread, with the page, while the window goes on.
  if (OpenForPerson(page, CatalogFailureBox(kHelpOpenerFailed, MB_OK | MB_ICONWARNING))) return true;
  TellPageNotShown(kNoHelpOpener, page);
  return false;
}

}  // namespace winkit

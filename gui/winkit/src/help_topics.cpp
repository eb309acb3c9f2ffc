#include "winkit/help_topics.h"

#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/open_for_person.h"

namespace winkit {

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
    MessageBox(u"The help page of this window is not installed:\n" + Widen(page), MB_OK | MB_ICONWARNING);
    return false;
  }
  // An opener that starts and then fails (xdg-open finds no browser) is told later, through
  // the window thread, with the page, while the window goes on.
  const bool started = OpenForPerson(
      page, {u"The help page could not be shown: the program that opens it (xdg-open, or "
             u"$PELORIN_OPENER) ended with code %d. Open this page in a web browser yourself:",
             "", MB_OK | MB_ICONWARNING});
  if (started) return true;
  MessageBox(u"No program to show help pages was found. The desktop opens them with xdg-open "
             u"(package xdg-utils) in the web browser; install them, or open this page yourself:\n" +
                 Widen(page),
             MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace winkit

// The help of the window programs. A topic keeps the name the design gives it,
// "fleetdesk.chm::html\LocalLogSettings.htm": the part before "::" names the program's help,
// the file name after the last '\' the page. Each page is an HTML file of the installation,
// help/<program>/<page> in the program folder ("help/fleetdesk/LocalLogSettings.htm"), shown
// in the desktop's browser through the platform's opener (xdg-open).
#pragma once

#include <string>
#include <string_view>

namespace winkit {

// The page of the topic in the installation (it may be missing); empty for an empty topic.
std::string HelpTopicPage(std::string_view topic);

// Opens the topic's page. A page that is not installed, or no program that can show it, is
// told in a message box that names the page; false then. An opener that started and then
// ended with an error is told the same way, later, through the window thread.
bool ShowHelpTopic(std::string_view topic);

}  // namespace winkit

/*
 * Fetches catalog texts by message id and turns them into display text. The narrow
 * GetCatalogString widens its id and calls the char16_t one, which asks for the size, fetches into
 * a buffer of that size and converts the result. A wrong id length or a failed lookup gives an
 * empty string, so only *found tells a missing text from an empty one.
 */
#include "unitconf/shell/catalog_text.h"

#include <string>

#include "common/message_manager.h"
#include "winkit/catalog_text.h"

namespace unitconf {

namespace {

// "&nbsp;" to a blank and the two characters '\' 'n' to a line break, in one pass.
std::u16string MakeDisplayText(std::u16string_view raw) {
  static constexpr std::u16string_view kNbsp = u"&nbsp;";
  std::u16string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    // Near the end substr returns fewer than six characters, which simply compare unequal.
    if (raw.substr(i, kNbsp.size()) == kNbsp) {
      text += u' ';
      i += kNbsp.size();
    } else if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u'n') {
      text += u'\n';
      i += 2;
    } else {
      // A backslash that is last or not followed by 'n' is copied unchanged.
      text += raw[i++];
    }
  }
  return text;
}

}  // namespace

// One language for the whole program: the configurator's own texts and winkit's dialog texts.
void SetCatalogLanguage(int language) { winkit::SetLanguageId(language); }
int CatalogLanguage() { return winkit::LanguageId(); }

std::u16string GetCatalogString(std::u16string_view id, bool* found, bool first_language) {
  if (found != nullptr) *found = false;
  if (id.size() != kMessageIdLength) return std::u16string();
  const std::u16string key(id);
  const int column = first_language ? 1 : CatalogLanguage();
  int size = 0;
  if (MessageManager_GetMessageSizeW(key.c_str(), column, &size) != 0 || size <= 0) {
    return std::u16string();
  }
  std::u16string raw(static_cast<size_t>(size), u'\0');
  if (MessageManager_GetMessageW(key.c_str(), column, size, raw.data()) != 0) {
    return std::u16string();
  }
  // Cuts at the first null, so terminators counted in the size do not become part of the text.
  raw.resize(std::char_traits<char16_t>::length(raw.c_str()));
  if (found != nullptr) *found = true;
  return MakeDisplayText(raw);
}

std::u16string GetCatalogString(std::string_view id, bool* found, bool first_language) {
  if (id.size() != kMessageIdLength) {
    if (found != nullptr) *found = false;
    return std::u16string();
  }
  std::u16string wide(id.begin(), id.end());  // a message id is plain ASCII
  return GetCatalogString(std::u16string_view(wide), found, first_language);
}

int ShowCatalogMessage(std::string_view id, uint32_t style) {
  // A string_view need not end in a null, so the id is copied before c_str() is passed on.
  const std::string message_id(id);
  return winkit::ShowTextMessage(GetCatalogString(id), style, message_id.c_str());
}

}  // namespace unitconf

/*
 * Turns message keys into text in the current language and passes it on to message boxes, format
 * strings and dialog controls. Lookup does the catalog access; GetRawCatalogString returns its
 * text untouched, while GetCatalogString also accepts literal text and replaces the escapes. The
 * language id is the state shared by the lookups, and it serves as the catalog column.
 */
#include "winkit/catalog_text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "common/message_manager.h"
#include "platform/text.h"
#include "winkit/interaction.h"

namespace winkit {

namespace {

std::atomic<int> language_id{1};

// Message ids are twelve characters; anything of at most eleven is a literal.
constexpr size_t kShortestMessageId = 12;

// Goes on searching behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty one is found at every position.
void ReplaceAll(std::u16string* text, std::u16string_view from, std::u16string_view to) {
  for (size_t at = text->find(from); at != std::u16string::npos; at = text->find(from, at)) {
    text->replace(at, from.size(), to);
    at += to.size();
  }
}

// The catalog's text; found false (and the key) when the size query fails.
std::u16string Lookup(std::string_view key, int column, bool* found) {
  const std::u16string id = Widen(key);
  int size = 0;
  if (MessageManager_GetMessageSizeW(id.c_str(), column, &size) != 0) {
    *found = false;
    return id;
  }
  *found = true;
  if (size <= 0) return {};
  std::u16string text(static_cast<size_t>(size), u'\0');
  // A failure here, after the size query succeeded, gives an empty text with `found` still true.
  if (MessageManager_GetMessageW(id.c_str(), column, size, text.data()) != 0) return {};
  // The size is only the room offered, so the text is cut at its first NUL; the string's own
  // terminator bounds the search when the buffer is full.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

}  // namespace

void SetLanguageId(int id) { language_id.store(id); }
int LanguageId() { return language_id.load(); }

std::u16string GetRawCatalogString(std::string_view key, bool* found) {
  bool known = false;
  std::u16string text = Lookup(key, LanguageId(), &known);
  if (found != nullptr) *found = known;
  return text;
}

std::vector<std::u16string> CatalogLanguageNames() {
  // The catalog numbers language rows with at most four digits.
  constexpr int kLastLanguageRow = 9999;
  std::vector<std::u16string> names;
  for (int n = 1; n <= kLastLanguageRow; ++n) {
    char id[16];
    // Three letters and nine digits make exactly twelve characters (LNG000000001), the shortest
    // key GetCatalogString looks up instead of taking literally.
    std::snprintf(id, sizeof id, "LNG%09d", n);
    bool found = false;
    const std::u16string name = GetCatalogString(id, &found);
    // The first missing or empty row ends the list, so rows behind a gap are not reached. Because
    // repeated names are dropped, a position in the result need not match its row number.
    if (!found || name.empty()) break;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::u16string GetCatalogString(std::string_view key, bool* found, bool first_language) {
  bool known = false;
  std::u16string text;
  // A literal comes back as its own text but with `found` false, so false alone does not mean a
  // failed lookup.
  if (key.size() < kShortestMessageId) {
    text = Widen(key);
  } else {
    text = Lookup(key, first_language ? 1 : LanguageId(), &known);
  }
  if (found != nullptr) *found = known;
  ReplaceAll(&text, u"&nbsp;", u" ");
  ReplaceAll(&text, u"\\n", u"\n");
  return text;
}

int ShowTextMessage(const std::u16string& text, uint32_t flags, const char* message_id) {
  MessageBoxRequest request;
  request.text = text;
  ReplaceAll(&request.text, u"\\n", u"\n");
  request.flags = flags;
  request.message_id = message_id != nullptr ? message_id : "";
  return winkit::ShowMessageBox(request);
}

int ShowCatalogMessage(const char* message_id, uint32_t flags) {
  // A null id becomes an empty key, which counts as a literal and gives an empty box text.
  return ShowTextMessage(GetCatalogString(message_id != nullptr ? message_id : ""), flags,
                         message_id);
}

std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::u16string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const char16_t spec = format[i + 1];
    if (spec == u'%') {
      out += u'%';
      ++i;
    } else if ((spec == u's' || spec == u'd') && next != args.end()) {
      out += next->is_text ? next->text : Widen(std::to_string(next->number));
      ++next;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

bool SetDialogTexts(DialogTextTarget& dialog, std::span<const DialogText> table) {
  for (const DialogText& pair : table) {
    // A null id ends the table before the span does. A control whose id is not in the catalog
    // keeps the text it has.
    if (pair.message_id == nullptr) break;
    bool found = false;
    std::u16string text = GetRawCatalogString(pair.message_id, &found);
    if (found) dialog.SetControlText(pair.control_id, text);
  }
  return true;
}

std::u16string Widen(std::string_view text) { return plat::ToUtf16(std::string(text)); }
std::string Narrow(std::u16string_view text) { return plat::FromUtf16(std::u16string(text)); }

}  // namespace winkit

/*
 * Prompts for a user name and password, checks their lengths on OK and wipes the password when the
 * dialog object is destroyed.
 */
#include "fleetdesk/discovery/user_prompt.h"

#include <string.h>

#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000210302"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kUserPromptNote, "MES000210301"},
    {kUserNameLabel, "MES000210303"},
    {kUserPasswordLabel, "MES000210304"},
};

}  // namespace

void WipeText(std::u16string* text) {
  // explicit_bzero is used because a plain memset before clear() could be optimized away. It
  // counts bytes, so 8 characters need 16.
  if (!text->empty()) explicit_bzero(text->data(), text->size() * sizeof(char16_t));
  text->clear();
}

void WipeText(std::string* text) {
  if (!text->empty()) explicit_bzero(text->data(), text->size());
  text->clear();
}

CInputUserInfo::~CInputUserInfo() { WipeText(&password); }

void CInputUserInfo::OnInitDialog() {
  winkit::SetDialogTexts(controls, kTexts);
  StateChanged();
}

bool CInputUserInfo::OnOk() {
  // The password is checked only once the user name has passed.
  return winkit::CheckTextLength(user_name, kMaxCharacters) && winkit::CheckTextLength(password, kMaxCharacters);
}

}  // namespace fleetdesk

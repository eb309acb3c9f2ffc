/*
 * Shows message boxes raised through the interaction as the program's notices, always answering
 * OK.
 */
#include "notice_interaction.h"

#include "uploader_dialog.h"
#include "winkit/catalog_text.h"

namespace uploader {

int NoticeInteraction::ShowMessageBox(const winkit::MessageBoxRequest& request) {
  TellUser(nullptr, title_, winkit::Narrow(request.text));
  return winkit::IDOK;
}

}  // namespace uploader

// The update program's Interaction: the window layer's Qt one, with every message box told
// to the user the way the program tells its notices (TellUser, so that PELORIN_NOTICE_LOG
// receives them in tests). A box of the opener that failed after the window closed comes here.
#pragma once

#include <string>

#include "winkit/qt/qt_interaction.h"

namespace uploader {

class NoticeInteraction : public winkit::qt::QtInteraction {
 public:
  explicit NoticeInteraction(std::string title) : title_(std::move(title)) {}
  int ShowMessageBox(const winkit::MessageBoxRequest& request) override;

 private:
  std::string title_;
};

}  // namespace uploader

// uploader: downloads one program update for the console and opens it when its signature
// verifies. The console starts it with the address and, when needed, the credentials; the
// password comes on standard input.
#include <unistd.h>

#include <QApplication>
#include <string>
#include <vector>

#include "notice_interaction.h"
#include "signature_check.h"
#include "update_controller.h"
#include "uploader_dialog.h"
#include "common/program_start.h"
#include "program_usage.h"

namespace {

// Reads standard input to its end, at most a little more than any password can take.
std::string ReadStandardInput() {
  constexpr size_t kMostBytes = 4096;
  std::string bytes;
  char buffer[512];
  for (ssize_t got; (got = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
    if (bytes.size() < kMostBytes) bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::vector<std::string> args(argv + 1, argv + argc);
  QApplication application(argc, argv);
  uploader::UploaderTexts texts = uploader::LoadUploaderTexts();
  uploader::UploaderCommandLine command_line;
  std::string error;
  bool usable = uploader::ParseUploaderArguments(args, &command_line, &error);
  if (usable && command_line.password_on_input)
    usable = uploader::DecodeInputPassword(ReadStandardInput(), &command_line.password);
  if (!usable) {
    uploader::TellUser(nullptr, texts.title, texts.bad_command_line);
    return 1;
  }
  // Without the installation's key no update can ever be opened: nothing is downloaded, and
  // the user learns where the key goes.
  const std::string key_file = uploader::SigningKeyPath();
  if (!uploader::SigningKeyReadable(key_file)) {
    uploader::TellUser(nullptr, texts.title, uploader::NoSigningKeyNotice(texts, key_file));
    return 1;
  }
  uploader::NoticeInteraction interaction(texts.title);
  winkit::ScopedInteraction use(interaction);
  uploader::UploaderController controller(command_line, texts);
  uploader::UploaderDialog dialog(controller);
  if (!dialog.Start()) return 0;
  dialog.exec();
  // The window has closed; an opener that started may still fail, and its box comes
  // through the window thread.
  while (controller.OpenerRunning()) application.processEvents(QEventLoop::WaitForMoreEvents);
  return 0;
}

/*
 * Puts questions to the person through Qt: message boxes, file and folder choosers and modal
 * dialogs, each of which blocks until it is answered. The window thread must do the showing, so
 * each ask first checks its thread and, if need be, repeats itself over there. The two choosers
 * share last_folder_, so a choice in one sets where the other may start. The remaining methods
 * pump events, set the busy cursor and queue work for the window thread.
 */
#include "winkit/qt/qt_interaction.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "platform/files.h"
#include "winkit/dialog_controller.h"
#include "winkit/file_filter.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace winkit::qt {

namespace {

QMessageBox::StandardButton QtButton(int result) {
  switch (result) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon QtIcon(uint32_t flags) {
  switch (flags & kIconMask) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Runs an ask that must be made on the window thread. From another thread it is refused:
// an assertion in a debug build, else a warning and the ask carried to the window thread.
template <class Ask>
auto OnGuiThread(const Ask& ask) -> decltype(ask()) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no window thread to compare with, so the ask runs where
  // it is.
  if (app == nullptr || QThread::currentThread() == app->thread()) return ask();
  Q_ASSERT_X(false, "winkit::qt::QtInteraction", "a box or dialog asked for from a worker thread");
  qWarning("winkit: a box or dialog was asked for from a worker thread; it is made on the window thread");
  decltype(ask()) result{};
  // The blocking call makes the captures by reference sound, as this frame outlives the ask. The
  // window thread must be running its event loop: if it is itself waiting for this thread without
  // pumping events, neither goes on.
  QMetaObject::invokeMethod(app, [&] { result = ask(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace

bool QtInteraction::OnWindowThread() const {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

QWidget* QtInteraction::Parent() const {
  // With no window active this is null, and the box or dialog opens without a parent.
  return parent_ != nullptr ? parent_ : QApplication::activeWindow();
}

int QtInteraction::ShowMessageBox(const MessageBoxRequest& request) {
  if (!OnWindowThread()) return OnGuiThread([&] { return ShowMessageBox(request); });
  int results[3];
  // There is room for three results, and the code below reads results[count - 1], so the count
  // must lie between 1 and 3.
  const int count = ButtonResults(request.flags, results);
  QMessageBox box(QtIcon(request.flags), ToQString(request.caption.empty() ? caption_ : request.caption),
                  ToQString(request.text), QMessageBox::NoButton, Parent());
  for (int i = 0; i < count; ++i) box.addButton(QtButton(results[i]));
  // The shift turns the flag into an index: MB_DEFBUTTON2 is 0x100, which gives 1. An index past
  // the last button falls back to the first.
  int default_index = static_cast<int>((request.flags & kDefaultButtonMask) >> 8);
  if (default_index >= count) default_index = 0;
  box.setDefaultButton(QtButton(results[default_index]));
  // Escape answers with the last button: for the results IDYES and IDNO it gives IDNO. The return
  // at the end falls back to the same one when no button matches.
  box.setEscapeButton(box.button(QtButton(results[count - 1])));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (int i = 0; i < count; ++i)
    if (clicked == box.button(QtButton(results[i]))) return results[i];
  return results[count - 1];
}

// A description without parentheses gets its patterns added: "Logs" with *.log and *.txt becomes
// "Logs (*.log *.txt)".
QStringList QtNameFilters(const std::u16string& filter) {
  QStringList out;
  for (const FileFilter& f : ParseFilterString(filter)) {
    QStringList patterns;
    for (const auto& p : f.patterns) patterns << ToQString(p);
    QString description = ToQString(f.description);
    // Qt takes the patterns from the parentheses of the text; give them when it has none.
    out << (description.contains('(') ? description
                                      : description + " (" + patterns.join(' ') + ")");
  }
  return out;
}

namespace {

// The desktop's own file dialogs, except on the offscreen platform of the tests, where only
// Qt's own dialog can be driven.
void ChooseDialogKind(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, QGuiApplication::platformName() == "offscreen");
}

}  // namespace

// An empty request is treated like the documents folder. The result can still be empty if that
// folder is, and the choosers then leave the dialog's directory alone.
std::string QtInteraction::StartFolder(const std::string& requested) const {
  const std::string documents = plat::DocumentsFolder();
  // A caller that proposes the documents folder means "the usual place": the folder used
  // last in this run stands in for it.
  if (!requested.empty() && requested != documents) return requested;
  return last_folder_.empty() ? documents : last_folder_;
}

bool QtInteraction::ChooseFile(const FileDialogRequest& request, std::string* path) {
  if (!OnWindowThread()) return OnGuiThread([&] { return ChooseFile(request, path); });
  QFileDialog dialog(Parent(), ToQString(request.title));
  ChooseDialogKind(dialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet, while opening insists on an existing file.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.prompt_overwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.default_extension.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.default_extension));
  }
  // The folder is set before the file name, so that a bare name is taken to lie in it.
  const std::string folder = StartFolder(request.folder);
  if (!folder.empty()) dialog.setDirectory(PathToQString(folder));
  if (!request.file_name.empty()) dialog.selectFile(PathToQString(request.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().front();
  // Changed only after a choice, so cancelling keeps the earlier folder. For /a/b.txt it becomes
  // /a.
  last_folder_ = PathFromQString(QFileInfo(chosen).absolutePath());
  if (path != nullptr) *path = PathFromQString(chosen);
  return true;
}

bool QtInteraction::ChooseFolder(const FolderDialogRequest& request, std::string* path) {
  if (!OnWindowThread()) return OnGuiThread([&] { return ChooseFolder(request, path); });
  QFileDialog dialog(Parent(), ToQString(request.title));
  ChooseDialogKind(dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  const std::string folder = StartFolder(request.folder);
  if (!folder.empty()) dialog.setDirectory(PathToQString(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().front();
  // The chosen folder itself is remembered, not its parent as for a file.
  last_folder_ = PathFromQString(chosen);
  if (path != nullptr) *path = PathFromQString(chosen);
  return true;
}

int QtInteraction::RunModal(DialogController& dialog) {
  if (!OnWindowThread()) return OnGuiThread([&] { return RunModal(dialog); });
  DialogView* view = MakeDialogView(dialog, Parent());
  if (view == nullptr) {
    // With no view to show, the controller is told of the cancel as well, so that its state agrees
    // with the result returned.
    dialog.OnCancel();
    return IDCANCEL;
  }
  view->Initialize();
  // A controller that already ended in OnInitDialog must not reach exec, which would open the view
  // and wait for an answer nobody needs.
  int result = dialog.Ended() ? dialog.Result() : view->exec();
  // Deleted here rather than left to the parent window, so that the observer is off the controller
  // before the caller gets it back.
  delete view;
  return result;
}

// Runs a nested event loop for at least 1 ms. Input events are held back, not dropped, and arrive
// later. Timers, painting and posted work do run, so a caller must be ready for its own code to be
// entered again meanwhile.
void QtInteraction::PumpWithoutInput(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms < 1 ? 1 : ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Qt keeps override cursors on a stack: each call with true needs one with false, and nested waits
// keep the cursor until the outermost ends.
void QtInteraction::SetBusyCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtInteraction::PostToWindowThread(std::function<void()> work) {
  // Queued even when called on the window thread, so the work never runs inside this call. An
  // application object must exist.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace winkit::qt

/*
 * Creates the document before the main window that refers to it, and takes both down in reverse
 * order.
 */
#include "unitconf/shell/program_windows.h"

#include "unitconf/shell/show_resource_dlg.h"
#include "winkit/interaction.h"

namespace unitconf::views {

bool ProgramWindows::CreateDocumentWindows() {
  CunitconfApp* app = app_.Get();
  if (app == nullptr) return false;
  doc_ = std::make_unique<CunitconfDoc>(*app);
  useDoc_ = std::make_unique<ScopedSeam<ConfiguratorDocument>>(*doc_);
  // A refused document stays in place, with its seam, until Destroy or the next attempt.
  if (!doc_->OnNewDocument()) return false;
  window_ = std::make_unique<ConfiguratorMainWindow>(*app, *doc_);
  requests_.SetWindow(window_.get());
  return true;
}

void ProgramWindows::ShowResourceDialog() {
  CShowResourceDlg dialog;
  winkit::RunModal(dialog);
}

void ProgramWindows::ShowMainWindow() { window_->show(); }

void ProgramWindows::Destroy() {
  // Detached first, so that requests made during the teardown find no window.
  requests_.SetWindow(nullptr);
  window_.reset();
  useDoc_.reset();
  doc_.reset();
}

}  // namespace unitconf::views

// The window program's part of the start-up (ConfiguratorWindows): the document, the main
// window over it with the frame's requests pointed at it, the show-resources dialog. The
// program, its screens driver and the window's tests make their windows with it.
#pragma once

#include <memory>

#include "unitconf/seam_slot.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"

namespace unitconf::views {

class ProgramWindows : public ConfiguratorWindows {
 public:
  ProgramWindows(CunitconfApp& app, PostedFrameRequests& requests) : app_(app), requests_(requests) {}
  ~ProgramWindows() override { Destroy(); }

  bool CreateDocumentWindows() override;
  void ShowResourceDialog() override;
  void ShowMainWindow() override;

  ConfiguratorMainWindow* Window() { return window_.get(); }
  CunitconfDoc* Document() { return doc_.get(); }
  // The window first, then the document (which waits for its worker and may check the
  // devices once more through the list).
  void Destroy();

 private:
  winkit::Guarded<CunitconfApp> app_;
  PostedFrameRequests& requests_;
  std::unique_ptr<CunitconfDoc> doc_;
  std::unique_ptr<ScopedSeam<ConfiguratorDocument>> useDoc_;
  std::unique_ptr<ConfiguratorMainWindow> window_;
};

}  // namespace unitconf::views

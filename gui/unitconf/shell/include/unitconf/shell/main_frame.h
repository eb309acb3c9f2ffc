// Seam: the requests that the document, its workers and the editor panes make of the
// configurator's main frame (the private messages WM_APP+110 to WM_APP+119, the tab refresh
// command 32796 and the close request). [config-frame] implements it; tests install
// fakes::FakeMainFrame.
//
// A worker's request is carried to the window thread and the worker waits for it; it is
// dropped when the window is gone or is itself waiting for that worker, so that a stop or a
// close never deadlocks.
#pragma once

#include <cstdint>

namespace unitconf {

class MainFrameRequests {
 public:
  virtual ~MainFrameRequests() = default;

  // WM_APP+110: shows the progress bar with the range, at position 0.
  virtual void ProgressStart(int32_t low, int32_t high) = 0;
  // WM_APP+111: moves the progress bar (kept inside the range, never backwards).
  virtual void ProgressPosition(int32_t position) = 0;
  // WM_APP+112: the worker has ended; the one-second steps stop, the bar hides.
  virtual void WorkerEnded() = 0;
  // WM_APP+115: reads the whole tree again (for the current device).
  virtual void ReadTree() = 0;
  // WM_APP+116: reads the current tab again (only the progress-mode flag while busy).
  virtual void ReadTab() = 0;
  // WM_APP+117: reads the current page again, after a pane cleared its values-read flags.
  virtual void ReadPage() = 0;
  // WM_APP+118: the progress bar advances one step a second.
  virtual void ProgressSteps() = 0;
  // WM_APP+119: restarts the re-authentication timer and clears the due flag.
  virtual void RearmReauthentication() = 0;
  // Command 32796 "Refresh Settings Values in the current tab".
  virtual void RefreshTabValues() = 0;
  // A posted close request (WM_CLOSE): the frame's own close checks, then the end.
  virtual void PostClose() = 0;
};

}  // namespace unitconf

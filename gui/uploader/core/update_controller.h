// The update program's dialog without its widgets: what it shows and what happens on its
// timer, on Cancel and at the end. The Qt view copies the state into its widgets, calls
// Tick every 100 ms, Finish one second after Tick asked for it, and Cancel on the button.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "download_worker.h"
#include "save_target.h"
#include "uploader_command_line.h"
#include "winkit/lifetime.h"

namespace plat { struct SharedBlock; }

namespace uploader {

// The catalog texts the dialog shows.
struct UploaderTexts {
  std::string title;            // "MES000210416"
  std::string text;             // "MES000210203"
  std::string cancel;           // "MES000161111"
  std::string file_type;        // "MES000200001"
  std::string not_verified;     // the file was saved but not opened
  std::string download_failed;  // nothing was saved
  std::string bad_command_line;
  std::string no_signing_key;   // "%s": where the installation's key goes
  std::string not_shown;        // the file could not be shown (its path follows)
};

// The texts in the catalog language of the product key's "Language ID" (column 1 without).
UploaderTexts LoadUploaderTexts();

// What the user is told when the installation has no update-signing key at key_file.
std::string NoSigningKeyNotice(const UploaderTexts& texts, const std::string& key_file);

struct UploaderState {
  int range = 0;
  int position = 0;
  bool timer_running = false;
  bool finish_pending = false;   // the view calls Finish after 1000 ms
  bool close_requested = false;
  std::string notice;            // to tell the user before the window closes
  std::string opened;            // the file handed to the shell's "open"
};

// Its window may outlive it (winkit/lifetime.h).
class UploaderController : public winkit::Lifetime {
 public:
  UploaderController(UploaderCommandLine command_line, UploaderTexts texts);
  ~UploaderController();
  UploaderController(const UploaderController&) = delete;
  UploaderController& operator=(const UploaderController&) = delete;

  const UploaderTexts& texts() const { return texts_; }
  const UploaderState& state() const { return state_; }
  SaveProposal Proposal() const;

  // After the save dialog: an empty path (cancelled) closes at once. Otherwise creates the
  // progress block (total 100), starts the timer and the download worker; false when the
  // block cannot be made (the window then closes).
  bool Begin(const std::string& save_path);
  // Timer 1001: the progress from the block; abort closes; the download's end stops the
  // timer and asks for Finish.
  void Tick();
  // Opens the file when its signature verified; otherwise a notice, and nothing is opened.
  // An opener that cannot start is a notice too; one that starts and then fails is told in a
  // box posted to the window thread once it ends.
  void Finish();
  // Whether the opener of the file still runs (its failure is yet to be told).
  bool OpenerRunning() const { return opener_running_ != nullptr && *opener_running_; }
  // Stops the timer, sets abort in the block and closes.
  void Cancel();
  // Whether the download's worker still runs (after Cancel it still removes what it saved).
  bool DownloadRunning() const { return outcome_ != nullptr && !outcome_->finished; }

 private:
  void Open();

  UploaderCommandLine command_line_;
  UploaderTexts texts_;
  UploaderState state_;
  std::string save_path_;
  plat::SharedBlock* block_ = nullptr;
  std::shared_ptr<DownloadOutcome> outcome_;
  std::shared_ptr<std::atomic<bool>> opener_running_;
};

}  // namespace uploader

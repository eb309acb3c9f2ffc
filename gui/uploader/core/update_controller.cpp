/*
 * Carries one program update from the chosen save path to the opened file, without touching a
 * widget. Begin creates a named shared progress block and starts a detached worker; Tick copies
 * the worker's numbers from the block into state_ until the worker has finished; Finish then turns
 * the outcome into an opened file or a notice. The view learns of all this through state_, whose
 * flags only ask: closing the window and waiting before Finish are left to it. Finish belongs
 * after Tick has set finish_pending, because only then is the worker's outcome complete.
 */
#include "update_controller.h"

#include <thread>

#include "common/http_download_progress.h"
#include "common/message_manager.h"
#include "common/shared_names.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/shared_block.h"
#include "signature_check.h"
#include "winkit/catalog_text.h"
#include "winkit/open_for_person.h"

namespace uploader {

namespace {

// The block's fields are plain integers that can change while this thread reads them, hence the
// atomic load. Relaxed order promises nothing between fields, so total and current may stem from
// slightly different moments.
int32_t Load(const int32_t* field) { return __atomic_load_n(field, __ATOMIC_RELAXED); }

HttpDownloadProgress* Fields(plat::SharedBlock* block) {
  return block == nullptr ? nullptr : static_cast<HttpDownloadProgress*>(plat::BlockData(block));
}

int CatalogLanguage() {
  uint32_t language = 0;
  // The value becomes a column number, so anything outside 1 to kMessageColumns counts as missing.
  // The comparison is made unsigned, before the cast, so a huge value cannot turn negative and
  // slip through.
  if (plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", &language) == plat::kRegOk &&
      language >= 1 && language <= kMessageColumns)
    return static_cast<int>(language);
  return 1;
}

}  // namespace

UploaderTexts LoadUploaderTexts() {
  const int column = CatalogLanguage();
  UploaderTexts texts;
  texts.title = Get_MessageText("MES000210416", column);
  texts.text = Get_MessageText("MES000210203", column);
  texts.cancel = Get_MessageText("MES000161111", column);
  texts.file_type = Get_MessageText("MES000200001", column);
  texts.not_verified = Get_MessageText("MES000210451", column);
  texts.download_failed = Get_MessageText("MES000210452", column);
  texts.bad_command_line = Get_MessageText("MES000210453", column);
  texts.no_signing_key = Get_MessageText("MES000210454", column);
  texts.not_shown = Get_MessageText(winkit::kFileNotShownMessage, column);
  return texts;
}

std::string NoSigningKeyNotice(const UploaderTexts& texts, const std::string& key_file) {
  std::string notice = texts.no_signing_key;
  const size_t at = notice.find("%s");
  // Replaces only the first "%s" (two characters); a text without one is returned as it is.
  if (at != std::string::npos) notice.replace(at, 2, plat::NativePath(key_file));
  return notice;
}

UploaderController::UploaderController(UploaderCommandLine command_line, UploaderTexts texts)
    : command_line_(std::move(command_line)), texts_(std::move(texts)) {}

// Closes only this side of the block. A worker still running keeps its outcome alive through its
// own shared pointer.
UploaderController::~UploaderController() {
  if (block_ != nullptr) plat::CloseSharedBlock(block_);
}

SaveProposal UploaderController::Proposal() const {
  return ProposeSaveTarget(command_line_.url, texts_.file_type);
}

bool UploaderController::Begin(const std::string& save_path) {
  if (save_path.empty()) {
    state_.close_requested = true;
    return false;
  }
  save_path_ = save_path;
  bool existed = false;
  block_ = plat::CreateSharedBlock(names::kHttpDownloadProgressBlock, sizeof(HttpDownloadProgress), &existed);
  HttpDownloadProgress* fields = Fields(block_);
  if (fields == nullptr) {
    state_.close_requested = true;
    return false;
  }
  *fields = HttpDownloadProgress{kProgressRange, 0, 0, 0};
  state_.range = kProgressRange;
  state_.timer_running = true;

  // The order is filled with copies and captured by value, so the detached worker uses nothing of
  // this controller and may outlive it.
  DownloadOrder order;
  order.url = command_line_.url;
  order.save_path = save_path;
  order.no_credentials = command_line_.no_credentials;
  order.user = command_line_.user;
  order.password = command_line_.password;
  order.key_file = SigningKeyPath();
  outcome_ = std::make_shared<DownloadOutcome>();
  // The worker ends by itself; the program does not wait for it.
  std::thread([order, outcome = outcome_] { RunDownload(order, outcome.get()); }).detach();
  return true;
}

void UploaderController::Tick() {
  const HttpDownloadProgress* fields = Fields(block_);
  // Before Begin there is no block, and once the end was seen a late tick must not raise
  // finish_pending a second time.
  if (fields == nullptr || !state_.timer_running) return;
  state_.range = Load(&fields->total);
  state_.position = Load(&fields->current);
  if (Load(&fields->abort) != 0) {
    state_.close_requested = true;
    return;
  }
  // The signature follows the file through the same block: the end is the worker's.
  if (Load(&fields->done) != 0 && outcome_->finished) {
    state_.timer_running = false;
    state_.finish_pending = true;
  }
}

void UploaderController::Finish() {
  state_.finish_pending = false;
  // verified is tested first, so the "saved" branch is reached only by a file whose signature did
  // not verify.
  if (outcome_ != nullptr && outcome_->verified) {
    Open();
  } else if (outcome_ != nullptr && outcome_->saved) {
    state_.notice = texts_.not_verified;
  } else {
    state_.notice = texts_.download_failed;
  }
  state_.close_requested = true;
}

void UploaderController::Open() {
  const std::string path = plat::NativePath(save_path_);
  const winkit::OpenFailureBox box{winkit::Widen(texts_.not_shown), winkit::kFileNotShownMessage,
                                   winkit::MB_OK | winkit::MB_ICONWARNING};
  // Set before the launch: set afterwards, it could overwrite the false of an opener that ended at
  // once. The callback shares the flag instead of capturing this, so it may run after the
  // controller is gone.
  opener_running_ = std::make_shared<std::atomic<bool>>(true);
  if (winkit::OpenForPerson(path, box, [running = opener_running_](bool) { *running = false; })) {
    state_.opened = save_path_;
  } else {
    *opener_running_ = false;
    state_.notice = texts_.not_shown + "\n" + path;
  }
}

void UploaderController::Cancel() {
  // Only asks the worker to stop and does not wait for it. With the timer flag off, later ticks
  // return at once; before Begin there is no block, and just the close request remains.
  state_.timer_running = false;
  if (HttpDownloadProgress* fields = Fields(block_)) __atomic_store_n(&fields->abort, 1, __ATOMIC_RELAXED);
  state_.close_requested = true;
}

}  // namespace uploader

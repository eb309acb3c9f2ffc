/*
 * Attaches to a progress block that another party created and scales the received bytes into the
 * range its creator set there. A block that is absent or too small leaves fields_ null, and each
 * method then returns without effect. The fields are read and written with relaxed atomics because
 * the creator uses them at the same time; no order between two fields is promised.
 */
#include "download_progress.h"

#include "common/shared_names.h"

namespace httpkit {

namespace {

int32_t Load(const int32_t* field) { return __atomic_load_n(field, __ATOMIC_RELAXED); }
void Store(int32_t* field, int32_t value) { __atomic_store_n(field, value, __ATOMIC_RELAXED); }

}  // namespace

DownloadProgress::DownloadProgress() {
  block_ = plat::OpenSharedBlock(names::kHttpDownloadProgressBlock);
  if (block_ != nullptr && plat::BlockSize(block_) >= sizeof(HttpDownloadProgress))
    fields_ = static_cast<HttpDownloadProgress*>(plat::BlockData(block_));
}

DownloadProgress::~DownloadProgress() {
  if (block_ != nullptr) plat::CloseSharedBlock(block_);
}

void DownloadProgress::Update(int64_t received, int64_t expected) {
  if (fields_ == nullptr || expected <= 0 || received < 0) return;
  const int64_t range = Load(&fields_->total);
  if (range <= 0) return;
  // With a range of 100, 24576 of 49152 bytes give 50. The product is taken in 64 bits, and bytes
  // beyond the announced size stay at the end of the range.
  const int64_t position = received >= expected ? range : range * received / expected;
  Store(&fields_->current, static_cast<int32_t>(position));
}

bool DownloadProgress::AbortRequested() const {
  return fields_ != nullptr && Load(&fields_->abort) != 0;
}

void DownloadProgress::Finish(bool saved) {
  if (fields_ == nullptr) return;
  if (saved) Store(&fields_->current, Load(&fields_->total));
  Store(&fields_->done, saved ? kDownloadSaved : kDownloadFailed);
}

}  // namespace httpkit

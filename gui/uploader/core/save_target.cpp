/*
 * Turns a download address into the save dialog's proposal, and the path chosen there into a
 * folder, made when missing, and a file name.
 */
#include "save_target.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/folders.h"

namespace uploader {

namespace {
constexpr char kDefaultTypeName[] = "All Files (*.*)";
constexpr char kDefaultExtension[] = "exe";
}  // namespace

SaveProposal ProposeSaveTarget(const std::string& url, const std::string& type_text) {
  SaveProposal proposal;
  proposal.folder = plat::DocumentsFolder();
  if (proposal.folder.empty()) proposal.folder = ".";
  const size_t slash = url.rfind('/');
  proposal.file_name = slash == std::string::npos ? url : url.substr(slash + 1);
  proposal.type_name = type_text.empty() ? kDefaultTypeName : type_text;
  proposal.default_extension = kDefaultExtension;
  return proposal;
}

void SplitSavePath(const std::string& path, std::string* folder, std::string* name) {
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) {
    *folder = "./";
    *name = path;
    return;
  }
  *folder = path.substr(0, separator + 1);
  *name = path.substr(separator + 1);
}

bool MakeFolderPath(const std::string& folder) {
  const std::string native = plat::NativePath(folder);
  // Starting at 1 skips a leading "/", and running up to the size itself covers the last part
  // without a closing slash: "/a/b" makes "/a", then "/a/b".
  for (size_t at = 1; at <= native.size(); ++at) {
    if (at < native.size() && native[at] != '/') continue;
    const std::string part = native.substr(0, at);
    if (!plat::FolderExists(part)) ::mkdir(part.c_str(), 0777);
  }
  // Results of mkdir() are not looked at; only the folder's existence at the end counts.
  return plat::FolderExists(native);
}

}  // namespace uploader

// Files shown to the user. On Windows a program that shows a report (a viewer) keeps it open
// so that nobody can open it for writing, and a writer that finds it so takes another name.
// Linux never refuses such an open, so the rule is made explicit: a viewer holds the file
// with ViewedFile for as long as it shows it, and a writer asks IsFileViewed before it
// reuses the name.
#pragma once
#include <string>

namespace plat {

// Holds an open-file-description read lock on byte 0 of the file while the object lives.
class ViewedFile {
 public:
  explicit ViewedFile(const std::string& path);
  ~ViewedFile();
  ViewedFile(const ViewedFile&) = delete;
  ViewedFile& operator=(const ViewedFile&) = delete;
  // True when the file is open and held.
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True when some viewer holds the file. The test opens it read-only, without following a
// link, without blocking and without changing it; a missing file, a link or anything other
// than a regular file is not viewed.
bool IsFileViewed(const std::string& path);

}  // namespace plat

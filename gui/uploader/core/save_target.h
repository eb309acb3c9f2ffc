// Where the downloaded update goes: what the save dialog proposes, and the chosen path split
// into the folder and the file name that the HTTP library takes.
#pragma once

#include <string>

namespace uploader {

struct SaveProposal {
  std::string folder;             // the user's documents folder, "." without one
  std::string file_name;          // the address's part after its last "/"
  std::string type_name;          // the catalog's file-type text, "All Files (*.*)" without one
  std::string default_extension;  // "exe"
};

SaveProposal ProposeSaveTarget(const std::string& url, const std::string& type_text);

// The path split at its last separator ('/' or '\') into the folder with its separator and
// the file name; a path without a separator lies in the current folder ("./").
void SplitSavePath(const std::string& path, std::string* folder, std::string* name);

// Makes the folder and its missing parents. true when it exists afterwards.
bool MakeFolderPath(const std::string& folder);

}  // namespace uploader

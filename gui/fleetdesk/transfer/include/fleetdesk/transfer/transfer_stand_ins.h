// The dialogs of the console's address-book commands and the remote-setup add-on. Until
// that area is built these are stand-ins: each keeps the fields its caller fills, shows
// them, and notes its run in the stand-ins' call log ($PELORIN_STUB_LOG) without any secret.
#pragma once

#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

// One line "<name> <details>" in the stand-ins' call log, when $PELORIN_STUB_LOG is set.
void NoteStandInCall(const std::string& line);

// Starts the remote-setup add-on for the device.
void RunRemoteSetup(const std::string& ipv4, const std::string& model, const std::string& password);

// A stand-in dialog: a title and the lines it shows.
class TransferStandInDialog : public winkit::DialogController {
 public:
  void OnInitDialog() override;
  bool OnOk() override;
  // What the dialog would work on, one line each (no secret).
  virtual std::vector<std::string> Lines() const = 0;
  // The class name the log line starts with.
  virtual const char* ClassName() const = 0;
  std::u16string title;
};

// Address book download (dialog 228).
class CAddressBookDownloadDlg : public TransferStandInDialog {
 public:
  ~CAddressBookDownloadDlg() override;
  std::string Kind() const override { return "address-book-download"; }
  const char* ClassName() const override { return "CAddressBookDownloadDlg"; }
  std::vector<std::string> Lines() const override;
  std::string ipv4, model, path, password;
  int rmd = 0;
};

struct AddressBookUploadRecord {
  std::string ipv4, node_name, model, password, device_id;
};

// Address book upload (dialog 230).
class CAddressBookUploadDlg : public TransferStandInDialog {
 public:
  ~CAddressBookUploadDlg() override;
  std::string Kind() const override { return "address-book-upload"; }
  const char* ClassName() const override { return "CAddressBookUploadDlg"; }
  std::vector<std::string> Lines() const override;
  std::string path;
  int rmd = 0;
  std::vector<AddressBookUploadRecord> records;
};

}  // namespace fleetdesk

// The address-book files of addrbookedit. An RMD file holds the device's XML as it is. An RMS
// file is a sequence of records (common/rms_records.h): first the book record (the export's
// number, a line end and the address book's start tag), then one entry record per entry (the
// entry's XML); records of other heads, such as the console's get-next record, are skipped.
#pragma once

#include <string>

namespace addrbook {

enum class FileResult { kDone, kDamaged };

// The RMS form of the device's XML; kDamaged when the XML is no address book.
FileResult MakeRmsForm(const std::string& xml, const std::string& number, std::string* rms);
// The device's XML of an RMS file's records; kDamaged for broken framing (a length running
// past the end, a record above the reader's limit), no book record, or an entry that is no XML.
FileResult ReadRmsForm(const std::string& rms, std::string* xml);
// Whether an RMD file's text is an XML document at all.
bool IsXmlDocument(const std::string& xml);

}  // namespace addrbook

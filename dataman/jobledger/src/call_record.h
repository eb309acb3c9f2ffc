// Every export of the stand-in notes its call, so that tests can see what the device list
// store and the settings store asked of the print log manager.
#pragma once

// Appends one line "<export>\t<argument>\t<argument>..." to the file named by the
// environment variable PELORIN_STUB_LOG; does nothing when it is not set.
void RecordCall(const char* export_name, int argument_count, const char* const* arguments);

// True when the identifier is listed (one per line) in the file named by the environment
// variable PELORIN_STUB_LOG_DEVICES. Without that file the log-device list is empty.
bool IsListedLogDevice(const char* device_id);

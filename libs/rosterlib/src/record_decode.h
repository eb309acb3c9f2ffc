// Turning the answers of one poll into the fields of a fresh device record.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/device_record.h"
#include "poll_view.h"

// Clears the fields fed by every requested position (a record prepared from the caller's
// current record).
void ClearRequestedFields(const PollView& poll, DeviceRecord* record);

// Position 121 into record->charsetSlot and positions 91..119 into the UTF-8 flags
// (flag_words/flag_count: the FlagArray to update). True when the device's texts are UTF-8.
bool UpdateCharsetChoice(const PollView& poll, DeviceRecord* record, uint32_t* flag_words,
                         int flag_count);

// Interface 1 is the software loopback: network-card item 552 (position 123) answered 24.
bool FirstInterfaceIsLoopback(const PollView& poll);

// The device kind from the answers (full and all-position refreshes).
uint8_t DetectDeviceKind(const PollView& poll, uint8_t kind);

// Runs every decoder in order. utf8: convert the marked texts to the ANSI code page.
void DecodeAnswers(const PollView& poll, bool utf8, uint16_t access_kind, DeviceRecord* record);

// IEEE-1284 device ID ("MFG:...;MDL:...;") into model (256 bytes): "manufacturer model",
// the model alone, or the whole value when it names no model. False when nothing was
// stored (a model without its closing ";", or longer than 255 characters).
bool ParseDeviceIdString(std::string_view value, char* model);


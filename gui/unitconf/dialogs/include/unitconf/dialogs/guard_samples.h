// The feature dialogs ready to draw, each over a small page of the catalog's guard items
// with sample values that the dialog owns: what scripts/screens and the show-resources
// dialog open.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

class InterTreeNode;

// Appends the catalog's device items (catalog 0; 1 the network-card items) of those ids to
// the page, in that order, without values.
void AddCatalogItems(InterTreeNode* page, const std::vector<uint32_t>& items, int32_t catalog = 0);

// The dialog of that kind with sample values; null for a kind this folder does not have.
std::unique_ptr<winkit::DialogController> GuardDialogSample(std::string_view kind);

}  // namespace unitconf

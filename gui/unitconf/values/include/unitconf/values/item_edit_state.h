// Whether a setting item is shown, edited and sent: worked out from its GUI type, the
// closing-item tables and the judge conditions its descriptor names, each time it is asked.
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

// ItemEditState (setting_model.h): kEditable (shown, may be checked, edited and sent),
// kReadOnly (shown, only displayed), kNotSent (shown, never written to a send command file),
// kHiddenItem (not shown).

// The item's edit state on its page. `value_key` is the row's key; only GUI type 28 uses it.
// Side effects on the item's own descriptor: the selected list (39) is rebuilt, the switch
// of 82 and 94 set, and the index data list (87) filled from its page items.
//
// A judge item is judged by its set value while it is itself Editable and marked to be
// sent, else by its read value. An item met again on its own chain of judges counts as not
// editable, so a cycle of conditions ends at the read values.
ItemEditState GetItemEditState(LeafTreeNode* leaf, InterTreeNode* page,
                               const std::u16string& value_key);

}  // namespace unitconf

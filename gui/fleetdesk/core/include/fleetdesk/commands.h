// The console's command routing: every menu entry, toolbar button, accelerator and context
// menu entry is a command id; the part of the console that owns it registers a handler and
// an enabling rule here (the frame, the view, the document, the application, and later the
// areas that add commands). An id nobody registered is disabled.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fleetdesk {

struct CommandState {
  bool enabled = false;
  bool checked = false;     // a check or radio mark
  // Set only by a rule that changes the entry's text and status-bar prompt with the
  // selection; empty keeps the menu's own.
  std::u16string text;
  std::u16string prompt;

  // A state that keeps the menu's own text and prompt.
  static CommandState Of(bool enabled, bool checked) {
    CommandState state;
    state.enabled = enabled;
    state.checked = checked;
    return state;
  }
};

class CommandTable {
 public:
  using Handler = std::function<void()>;
  using Update = std::function<CommandState()>;

  // Registers (or replaces) a command. Without an update rule it is always enabled.
  void Add(int id, Handler handler, Update update = nullptr);
  bool Has(int id) const { return commands_.count(id) != 0; }
  CommandState State(int id) const;
  // Runs the command when it is registered and enabled; false otherwise.
  bool Execute(int id) const;

 private:
  struct Entry {
    Handler handler;
    Update update;
  };
  std::map<int, Entry> commands_;
};

// One entry of a menu: a command, a separator or a sub-menu.
struct MenuEntry {
  int command = 0;                  // 0 with no submenu: a separator
  std::u16string text;
  std::vector<MenuEntry> submenu;   // not empty: a sub-menu with this text
  bool IsSeparator() const { return command == 0 && submenu.empty(); }
};

}  // namespace fleetdesk

// A list control (report view with a header) or a list box (one column, no header) that
// shows a winkit::ListState and writes the person's selection and check marks back into it.
// The state is a controller's, which may end first: the list then keeps its rows and
// writes nothing back.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "winkit/lifetime.h"
#include "winkit/list_state.h"

namespace winkit::qt {

class ListControl : public QTreeWidget {
 public:
  explicit ListControl(Guarded<ListState> state, QWidget* parent = nullptr);

  // Rebuilds the rows and columns from the state.
  void ShowState();
  // Icons for ListItem::image.
  void SetImages(std::vector<QIcon> images) { images_ = std::move(images); }
  // Called after the person changed the selection or a check mark (the state is updated).
  void SetChangeHandler(std::function<void()> handler) { on_change_ = std::move(handler); }

 private:
  void ReadBack();
  Guarded<ListState> state_;
  std::vector<QIcon> images_;
  std::function<void()> on_change_;
  bool filling_ = false;
};

}  // namespace winkit::qt

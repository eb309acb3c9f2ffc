// A list cell too narrow for its text ("...") shows the whole text as its tooltip; a cell
// that shows everything has none.
//
//   winkit::qt::InstallCutTextTips(table);
#pragma once

#include <QAbstractItemView>

namespace winkit::qt {

// True when the cell's display text is wider than the room the cell gives it.
bool CellTextIsCut(const QAbstractItemView& view, const QModelIndex& index);

// Watches the view's tooltip requests for as long as it lives.
void InstallCutTextTips(QAbstractItemView* view);

}  // namespace winkit::qt

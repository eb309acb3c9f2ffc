/*
 * Shows the whole text of a cell as a tooltip when the cell is too narrow for it. An event filter
 * on the view's viewport catches the tooltip request, finds the cell under the pointer and
 * measures its text against the room the style leaves for it.
 */
#include "winkit/qt/cut_text_tips.h"

#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace winkit::qt {

namespace {

class CutTextTips : public QObject {
 public:
  explicit CutTextTips(QAbstractItemView* view) : QObject(view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    // The filter sits on the viewport, so the position is already in the coordinates indexAt
    // expects.
    const QModelIndex index = view_->indexAt(help->pos());
    // A tooltip the model gives itself stays the model's.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    if (CellTextIsCut(*view_, index)) {
      QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view_->viewport(),
                         view_->visualRect(index));
    } else {
      // Takes away a tip that may still stand from a neighbouring cell.
      QToolTip::hideText();
    }
    (void)watched;
    // The event is used up here, so the view does not handle the request a second time.
    return true;
  }

 private:
  QAbstractItemView* view_;
};

}  // namespace

bool CellTextIsCut(const QAbstractItemView& view, const QModelIndex& index) {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return false;
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.rect = view.visualRect(index);
  option.features = QStyleOptionViewItem::HasDisplay;
  // An icon takes room from the text, so the style must know of it before it is asked for the text
  // rectangle.
  if (index.data(Qt::DecorationRole).isValid()) {
    option.features |= QStyleOptionViewItem::HasDecoration;
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
  }
  option.text = text;
  const QRect room = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
  // The style keeps a margin on each side of the text inside that rectangle.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  // With 100 pixels of room and a margin of 3, text wider than 94 counts as cut.
  return view.fontMetrics().horizontalAdvance(text) > room.width() - 2 * margin;
}

void InstallCutTextTips(QAbstractItemView* view) {
  // The view owns the filter as its parent and deletes it.
  view->viewport()->installEventFilter(new CutTextTips(view));
}

}  // namespace winkit::qt

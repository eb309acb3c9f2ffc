/*
 * Draws the program's pictures in code: the product picture, the banner pieces and the icons for
 * commands, device status and the application. Icons go through Square, which hands a drawing
 * function a painter on a transparent pixmap. DrawPrinter is shared by the large pictures and the
 * icons because it scales with its box. DrawBadge and the command icons instead use fixed
 * coordinates for a 16-pixel square.
 */
#include "fleetdesk/views/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/list_view.h"

namespace fleetdesk::views {

namespace {

// PaintProductPicture masks out exactly this colour by its own copy of the value, so the two must
// change together.
const QColor kMagenta(255, 0, 255);   // the transparent colour of the product picture
const QColor kBrandDark(22, 58, 96);
const QColor kBrandLight(64, 140, 196);

// A small printer: body, paper tray and a sheet, in the given colour.
void DrawPrinter(QPainter& p, const QRectF& box, const QColor& colour) {
  const qreal w = box.width(), h = box.height();
  p.setPen(QPen(colour.darker(160), w / 16.0));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(box.left() + w * 0.28, box.top() + h * 0.06, w * 0.44, h * 0.32));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(box.left() + w * 0.08, box.top() + h * 0.34, w * 0.84, h * 0.42), w * 0.08, w * 0.08);
  p.setBrush(colour.lighter(140));
  p.drawRect(QRectF(box.left() + w * 0.22, box.top() + h * 0.70, w * 0.56, h * 0.22));
}

QPixmap Square(int size, const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined until it is filled, and the transparent fill lets the
  // icon's background show through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return pixmap;
}

// Fills the lower right quarter of a 16-pixel icon, over whatever is already drawn there.
void DrawBadge(QPainter& p, const QColor& colour, const QString& mark) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(8, 8, 8, 8));
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(7);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRectF(8, 8, 8, 8), Qt::AlignCenter, mark);
}

}  // namespace

QPixmap ProductPicture(bool oem) {
  QPixmap pixmap(420, 300);
  // After the rounded rectangle is painted, magenta remains only outside its corners, where the
  // picture is to be see-through.
  pixmap.fill(kMagenta);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, oem ? QColor(70, 70, 80) : kBrandDark);
  sky.setColorAt(1, oem ? QColor(150, 150, 160) : kBrandLight);
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(0, 0, 420, 300), 18, 18);
  DrawPrinter(p, QRectF(328, 22, 76, 76), QColor(230, 236, 242));
  // DrawPrinter left its own pen behind, so the text colour is set after it.
  p.setPen(Qt::white);
  QFont title = p.font();
  title.setPixelSize(21);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRectF(22, 30, 300, 40), Qt::AlignLeft | Qt::AlignVCenter,
             oem ? "Printer Manager 3" : "Pelorin Professional 3");
  QFont tag = p.font();
  tag.setPixelSize(13);
  tag.setBold(false);
  p.setFont(tag);
  p.drawText(QRectF(22, 70, 280, 20), Qt::AlignLeft, "Networked printer administration");
  // A light panel for the lines the splash and About paint over it.
  p.setBrush(QColor(255, 255, 255, 215));
  p.setPen(Qt::NoPen);
  // The panel spans y 120 to 288. PaintProductPicture starts its lines at 300 - 172 = 128 with 18
  // pixels each, so eight lines end at 272 and a ninth would run over the edge. Moving the panel
  // means changing the constants there too.
  p.drawRoundedRect(QRectF(10, 300 - 180, 400, 168), 10, 10);
  return pixmap;
}

QPixmap BannerPiece(int piece, bool japanese) {
  const int widths[] = {382, 35, 100, 131};
  // The mask keeps the index within the four widths, but the switch below uses the unmasked
  // number: piece 5 would be a plain band 35 wide.
  QPixmap pixmap(widths[piece & 3], 30);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient runs only from top to bottom, so neighbouring pieces join without a seam and
  // piece 1 can be stretched sideways.
  QLinearGradient band(0, 0, 0, 30);
  band.setColorAt(0, kBrandLight);
  band.setColorAt(1, kBrandDark);
  p.fillRect(pixmap.rect(), band);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(15);
  font.setBold(true);
  p.setFont(font);
  switch (piece) {
    case 0:
      DrawPrinter(p, QRectF(6, 2, 26, 26), QColor(230, 236, 242));
      p.drawText(QRect(40, 0, 340, 30), Qt::AlignVCenter, "Pelorin Professional 3");
      break;
    case 2:
      font.setPixelSize(12);
      p.setFont(font);
      p.setBrush(QColor(255, 255, 255, 40));
      p.drawRoundedRect(QRectF(4, 4, 92, 22), 6, 6);
      p.drawText(QRect(0, 0, 100, 30), Qt::AlignCenter, japanese ? "Support (JP)" : "Support");
      break;
    case 3:
      font.setPixelSize(11);
      font.setBold(false);
      p.setFont(font);
      p.drawText(QRect(0, 0, 125, 30), Qt::AlignVCenter | Qt::AlignRight, "Quenmar");
      break;
    default:
      break;
  }
  return pixmap;
}

QIcon CommandIcon(int command) {
  return QIcon(Square(16, [command](QPainter& p) {
    const QColor blue(40, 100, 170);
    p.setPen(QPen(blue, 1.6));
    switch (command) {
      case kCmdSearchDevices:
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
      case kCmdRefreshAll: {
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
        // runs from 30 to 310 degrees and leaves a gap of 80 at the right, with the arrow head at
        // its upper end.
        p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 280 * 16);
        p.drawLine(QPointF(13, 2), QPointF(13, 6));
        p.drawLine(QPointF(13, 6), QPointF(9, 6));
        break;
      }
      case kCmdConfigureDevice:
        p.drawEllipse(QRectF(4, 4, 8, 8));
        for (int a = 0; a < 8; ++a) {
          p.save();
          // With the origin moved to the centre, the same short stroke makes all eight teeth; at a
          // = 2 it has turned 90 degrees and runs from (13, 8) to (15, 8). save and restore keep
          // the turns from adding up.
          p.translate(8, 8);
          p.rotate(a * 45);
          p.drawLine(QPointF(0, -7), QPointF(0, -5));
          p.restore();
        }
        break;
      case kCmdDeviceHomePage:
        p.drawLine(QPointF(2, 8), QPointF(8, 2));
        p.drawLine(QPointF(8, 2), QPointF(14, 8));
        p.drawRect(QRectF(4, 8, 8, 6));
        break;
      case kCmdSendFile:
        p.drawRect(QRectF(3, 2, 8, 11));
        p.drawLine(QPointF(8, 9), QPointF(14, 9));
        p.drawLine(QPointF(12, 7), QPointF(14, 9));
        p.drawLine(QPointF(12, 11), QPointF(14, 9));
        break;
      case kCmdHelpTopics:
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, "?");
        break;
      // Commands without a drawing of their own, such as the filter and column settings, get a
      // sheet with two lines.
      default:
        p.drawRect(QRectF(3, 3, 10, 10));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        p.drawLine(QPointF(5, 9), QPointF(11, 9));
        break;
    }
  }));
}

// The printer's colour and the badge tell the states apart. Any image number not listed gets the
// plain printer, slightly larger because no badge needs the corner.
QIcon StatusIcon(int image) {
  return QIcon(Square(16, [image](QPainter& p) {
    switch (image) {
      case kImageNoAnswer:
        DrawPrinter(p, QRectF(0, 0, 14, 14), QColor(170, 170, 170));
        DrawBadge(p, QColor(110, 110, 110), "x");
        break;
      case kImageUnconfigured:
        DrawPrinter(p, QRectF(0, 0, 14, 14), QColor(80, 190, 200));
        DrawBadge(p, QColor(0, 130, 150), "?");
        break;
      case kImageError:
        DrawPrinter(p, QRectF(0, 0, 14, 14), QColor(90, 140, 200));
        DrawBadge(p, QColor(210, 30, 30), "!");
        break;
      default:
        DrawPrinter(p, QRectF(0, 0, 15, 15), QColor(90, 140, 200));
        break;
    }
  }));
}

QIcon ApplicationIcon() {
  return QIcon(Square(32, [](QPainter& p) { DrawPrinter(p, QRectF(1, 1, 30, 30), kBrandLight); }));
}

}  // namespace fleetdesk::views

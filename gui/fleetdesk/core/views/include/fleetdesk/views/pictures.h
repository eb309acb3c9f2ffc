// The console's own pictures, drawn at run time: the product picture of the splash and
// About (225, or 227 for an OEM edition), the banner pieces (221 to 224, 243 for "jpn"),
// the toolbar icons and the four status icons of the device list.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace fleetdesk::views {

QPixmap ProductPicture(bool oem);
// Banner piece 0 (logo, 382 x 30), 1 (stretched middle, 35 x 30), 2 (support button, jpn
// variant), 3 (right end, 131 x 30).
QPixmap BannerPiece(int piece, bool japanese);
// The icon of a toolbar command (a plain square for commands without one).
QIcon CommandIcon(int command);
// StatusImage: 0 device, 1 not answering, 2 unconfigured, 3 critical error.
QIcon StatusIcon(int image);
QIcon ApplicationIcon();

}  // namespace fleetdesk::views

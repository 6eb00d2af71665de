#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zembora {

class SurfaceCard;

// The pieces of the details pages: their app bar buttons, the bordered info cards with their label and
// value rows, and the entries of the actions drawer.
namespace details {

// A 40 by 40 icon button: framed (a thin border with soft corners, the "More Actions" button) or round.
QToolButton *iconButton(const QString &icon, const QString &name, const QString &tooltip, bool framed);
// A one-pixel line in the theme's divider colour.
QFrame *divider();
// A full-width bordered card (radius 16, 20 inside) with a head of a blue icon and a bold title of 18;
// returns the card and sets `column` to the layout that takes its rows.
SurfaceCard *infoCard(const QString &icon, const QString &title, const QString &name, QVBoxLayout *&column);
// A row of the label (medium, grey) in a column 140 wide and the value beside it, cut with an ellipsis;
// 12 below it. objectName "row" + the label without blanks; the value is "value".
QWidget *infoRow(const QString &label, const QString &value);
// The head of an actions drawer: an icon, the title "Actions" and a close button ("closeActionsButton").
QWidget *drawerHead(QToolButton **close);
// An entry of an actions drawer: the icon in `color`, the title (red when `danger`) over the subtitle.
QPushButton *drawerEntry(const QString &name, const QString &icon, const QColor &color, const QString &title,
                         const QString &subtitle, bool danger);

} // namespace details

} // namespace zembora

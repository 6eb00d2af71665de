#pragma once

#include <QColor>
#include <QString>

class QTableWidget;
class QWidget;

namespace zembora::purchasing {

// Pieces the stock, purchase-order and invoice pages share.

// A table cell holding a pill: `text` in `color` on that colour at 10%.
QWidget *pillCell(const QString &text, const QColor &color, const QString &name);
// A plain table cell in `color` (when valid), bold when asked.
void setStyledCell(QTableWidget *table, int row, int column, const QString &text, const QColor &color, bool bold);

} // namespace zembora::purchasing

/*
 * Builds two table-cell pieces shared by the purchasing pages: a left-aligned status pill widget,
 * and a text item that can be coloured or bold.
 */
#include "screens/manager/inventory/purchasing_parts.h"

#include <QHBoxLayout>
#include <QTableWidget>

#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"

namespace zembora::purchasing {

QWidget *pillCell(const QString &text, const QColor &color, const QString &name)
{
    auto *cell = new QWidget;
    auto *h = new QHBoxLayout(cell);
    // The left margin of 12 and the trailing stretch keep the pill at the left and at its own
    // width.
    h->setContentsMargins(12, 0, 8, 0);
    auto *pill = new StatusBadge(text, color, StatusChip::Size::Wide, cell);
    pill->setObjectName(name);
    h->addWidget(pill);
    h->addStretch(1);
    return cell;
}

void setStyledCell(QTableWidget *table, int row, int column, const QString &text, const QColor &color, bool bold)
{
    TablePanel::setTextCell(table, row, column, text);
    // Relies on setTextCell having put an item in this cell; the colour and font are then changed
    // on that item.
    QTableWidgetItem *item = table->item(row, column);
    // An invalid colour, such as a default QColor(), leaves the text colour as it was set.
    if (color.isValid())
        item->setForeground(color);
    if (bold) {
        QFont font = item->font();
        font.setWeight(QFont::Bold);
        item->setFont(font);
    }
}

} // namespace zembora::purchasing

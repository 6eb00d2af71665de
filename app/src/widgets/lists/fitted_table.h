#pragma once

#include <QList>
#include <QString>
#include <QFontMetrics>
#include <QTableWidget>

#include <functional>

class QPainter;

namespace zembora {

// A table whose columns follow their content. A column asks for its widest value and its heading on one
// line. Values keep their whole width (dates, amounts, numbers, codes, phones, e-mails, chips, action
// buttons), except in the columns of long free text (names, descriptions, addresses), which are cut short
// with their full text as the cell's tooltip. When the columns do not fit, they give way in this order,
// each step only as far as needed, the widest first: free text longer than kTextCap, headings (wrapped onto
// two lines), then free text down to about kReadableChars characters. When even that does not fit, the
// table scrolls sideways and cuts nothing more: free text takes its width up to kTextCap again, headings
// stay wrapped. Width left over goes first to the columns that gave way, then to every column alike. The
// height follows the rows.
//
// A held column (the row actions) stays in view while the table scrolls sideways: it lies at the viewport's
// right edge, heading and cells, and the other columns scroll under it. It is the last column, so at the end
// of the scroll it lies where it would anyway.
//
// The cells are measured once per change of rows or contents (remeasure); a resize only lays the widths
// out again.
class FittedTable : public QTableWidget {
public:
    // The most a free-text column asks for while other columns need the room.
    static constexpr int kTextCap = 280;
    // How much of a free-text value stays readable when its column gives way: this many letters of the font
    // its cell is drawn in, before the ellipsis.
    static constexpr int kReadableChars = 12;
    // The room for kReadableChars letters of a font and the ellipsis after them.
    static int readableWidth(const QFontMetrics &fm);

    FittedTable(int columns, QWidget *parent = nullptr);

    // Marks the columns of long free text, the ones that may be cut short; every other column keeps its values whole.
    void setFreeTextColumns(const QList<bool> &freeText);
    bool isFreeTextColumn(int column) const { return column < m_freeText.size() && m_freeText.at(column); }
    // The headings' font, as the table's style sheet draws them.
    QFont headingFont() const;

    // Holds `column` at the right edge while the table scrolls sideways (-1: none), moving it last when it
    // is not. `fill` gives the colour under the held cells: what the table lies on.
    void setHeldColumn(int column, std::function<QColor()> fill);
    int heldColumn() const { return m_held; }
    // Whether the held column lies at the right edge now, over the columns that scroll under it.
    bool holdsColumn() const { return m_holding; }
    // The held column's left edge in the viewport while it is held.
    int heldLeft() const;
    // Whether some of the other columns lie under the held one now (the scroll is short of its end).
    bool coversColumns() const;
    // Paints the held column's cells where they lie now, those meeting `exposed` (viewport coordinates).
    void paintHeldCells(QPainter &painter, const QRect &exposed) const;

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;

    // Measures every cell and heading again, then fits the columns.
    void remeasure();
    // Lays the column widths out for the viewport's width from the last measures.
    void fit();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Column {
        int header = 0;        // the heading on one line, with its padding
        int headerWrapped = 0; // the heading on at most two lines
        int widgets = 0;       // the widest cell widget with the cell's inset
        int texts = 0;         // the widest text with its padding
        int readable = 0;      // readableWidth in the widest font of the column, with padding
    };

    int textWidth(QTableWidgetItem *item) const;
    QFont drawnFont(const QTableWidgetItem *item) const;
    int widgetInset() const;
    // Measures the cell widgets again; true when a column's need changed.
    bool measureWidgets();
    void markElided();
    // Hides the tooltip of a cut-short cell this table is showing.
    void hideOwnToolTip();
    void scheduleRemeasure();
    // Puts the held column's ground, shade and widgets at the right edge while it is held, else hides them.
    void placeHeld();
    // Stacks the held column's ground over the other cell widgets and its own widgets over the ground.
    void restack();

    QList<bool> m_freeText;
    QList<Column> m_columns;
    QList<int> m_textWidths; // per cell, row by row; -1 where the cell holds no text item
    int m_inset = 0;         // the cell's padding (see widgetInset)
    int m_room = -1;         // the viewport width the columns were laid out for
    bool m_stale = false;    // the contents changed since the last measures
    bool m_measuring = false;
    QString m_shownTip;      // the text of the cell tooltip this table showed last
    int m_held = -1;         // the column held at the right edge while the table scrolls
    bool m_holding = false;  // the held column lies at the right edge now
    bool m_restackPosted = false;
    QWidget *m_ground = nullptr; // under the held column's widgets, over the columns that scroll under it
    QWidget *m_shade = nullptr;  // left of the held column, while columns lie under it
};

} // namespace zembora

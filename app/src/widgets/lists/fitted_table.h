#pragma once

#include <QList>
#include <QString>
#include <QFontMetrics>
#include <QTableWidget>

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

    // Measures every cell and heading again, then fits the columns.
    void remeasure();
    // Lays the column widths out for the viewport's width from the last measures.
    void fit();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    QList<bool> m_freeText;
    QList<Column> m_columns;
    QList<int> m_textWidths; // per cell, row by row; -1 where the cell holds no text item
    int m_inset = 0;         // the cell's padding (see widgetInset)
    int m_room = -1;         // the viewport width the columns were laid out for
    bool m_stale = false;    // the contents changed since the last measures
    bool m_measuring = false;
    QString m_shownTip;      // the text of the cell tooltip this table showed last
};

} // namespace zembora

#pragma once

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

class QTableWidgetItem;
class QVBoxLayout;

namespace zembora {

// The milk collection rows that the manager's and the rider's collection lists share.

// Texts of one collection row shared by the tables and the cards.
struct CollectionRowText {
    static QString date(const QJsonObject &row);       // "MMM dd, yyyy", "N/A" when absent
    static bool isPending(const QJsonObject &row);     // "status" is exactly "pending"
    static bool isMorning(const QJsonObject &row);     // session lower-cased is "morning"
    static QString quality(const QJsonObject &row);    // "T°C", "D: x", both on two lines, or "-"
    static QString countLine(int totalItems);           // "1 record found", "N records found"
    static QString present(const QJsonObject &row, const char *key); // value text; empty when absent or null
    static QString orFallback(const QString &text, const QString &fallback); // the fallback for an empty text
};

namespace collectionrows {

inline const QColor kOrange{0xF5, 0x9E, 0x0B};
inline const QColor kIndigo{0x63, 0x66, 0xF1};
inline const QColor kBlue{0x25, 0x63, 0xEB};

// The cells of a collection table: "Date & Session" (the sun or moon, the date and, for a queued record,
// the "Pending Sync" badge), "Litres" (bold) and "Quality" (per-line tooltips; a grey "-" when empty).
QTableWidgetItem *cell(const QString &text);
QTableWidgetItem *dateCell(const QJsonObject &row);
QTableWidgetItem *litresCell(const QJsonObject &row);
QTableWidgetItem *qualityCell(const QJsonObject &row);
// The card's "Pending Sync" badge with its upload-cloud icon (objectName "pendingBadge").
QWidget *pendingBadge(QWidget *parent);
// A card's right column: the litres (bold, 18; in `litresColor` when valid) over the "Pending Sync"
// badge of a queued record.
QVBoxLayout *amountColumn(const QJsonObject &row, QWidget *card, const QColor &litresColor = QColor());
// The thin line under a card's top row (objectName "cardDivider").
QWidget *cardDivider(QWidget *card);

} // namespace collectionrows

enum CollectionCellRole {
    BadgeRole = Qt::UserRole + 1, // bool: the second line is the "Pending Sync" badge
    StrongRole,                   // bool: one bold, larger line (litres)
    LineTipsRole,                 // QStringList: a tooltip per line
    MutedRole,                    // bool: the text is a grey placeholder
};

// Paints a cell as up to two lines (a main line and a grey caption, or an orange badge), after the
// item's icon; per-line tooltips.
class CollectionCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 64;
    static constexpr int kPadding = 14;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The columns that fit their contents ask every cell for its size each time any cell changes: the
    // answers are kept per text, icon, font and width.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    static constexpr qsizetype kSizeCacheLimit = 4096;
    mutable QHash<QString, QSize> m_sizes;
};

// A collection card: a rounded surface with a full-height stripe at its left edge, orange for a record
// waiting to be sent, purple to blue otherwise.
class CollectionCard : public QWidget {
public:
    static constexpr int kStripe = 5;
    explicit CollectionCard(bool pending) : m_pending(pending) {}

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_pending;
};

} // namespace zembora

/*
 * Formats collection records (JSON rows) for the wide table and the narrow cards.
 * CollectionRowText turns fields into display text, and collectionrows builds table cells and card
 * parts from it. Cells are marked with custom roles (StrongRole, MutedRole, BadgeRole,
 * LineTipsRole). CollectionCellDelegate reads those roles to paint each cell as one or two lines
 * with an optional icon and pending pill, to size rows, and to show a tooltip per line.
 * CollectionCard paints a card's rounded box and its coloured left stripe.
 */
#include "widgets/lists/collection_rows.h"

#include <QDate>
#include <QFrame>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidgetItem>
#include <QToolTip>

#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "widgets/app_icon.h"
#include "widgets/lists/list_parts.h"
#include "widgets/text_label.h"

namespace zembora {

using collectionrows::kBlue;
using collectionrows::kIndigo;
using collectionrows::kOrange;

QString CollectionRowText::present(const QJsonObject &row, const char *key)
{
    // Undefined and null both read as empty, so callers test isEmpty for a missing field.
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    return json::valueText(v);
}

QString CollectionRowText::date(const QJsonObject &row)
{
    const QString text = present(row, "collection_date");
    if (text.isEmpty())
        return QStringLiteral("N/A");
    // Only the first 10 characters are parsed, so a full timestamp reads as its date part; text
    // that is not a date is shown as it stands.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return text;
    // A fixed US English locale keeps month names the same whatever the system locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("MMM dd, yyyy"));
}

bool CollectionRowText::isPending(const QJsonObject &row)
{
    return row.value(QLatin1String("status")).toString() == QLatin1String("pending");
}

bool CollectionRowText::isMorning(const QJsonObject &row)
{
    // Compared in lower case, so any casing of "morning" matches; anything else, empty included,
    // gets the moon icon.
    return row.value(QLatin1String("session")).toString().toLower() == QLatin1String("morning");
}

QString CollectionRowText::quality(const QJsonObject &row)
{
    QStringList parts;
    const QString t = present(row, "temperature");
    const QString d = present(row, "density");
    if (!t.isEmpty())
        parts << t + QStringLiteral("°C");
    if (!d.isEmpty())
        parts << QStringLiteral("D: ") + d;
    // Temperature 4 and density 1.03 give the two lines "4°C" and "D: 1.03"; with neither field
    // the result is "-", which qualityCell marks as muted.
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char('\n'));
}

QString CollectionRowText::countLine(int totalItems)
{
    // 1 gives "1 record found"; 0 and 2 give "0 records found" and "2 records found".
    return QString::number(totalItems) + QStringLiteral(" record") +
           (totalItems == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" found");
}

QString CollectionRowText::orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

namespace collectionrows {

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // With only the enabled flag the cell can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem *dateCell(const QJsonObject &row)
{
    const bool pending = CollectionRowText::isPending(row);
    // The second line "Pending Sync" together with BadgeRole makes the delegate paint that line as
    // a pill instead of a caption.
    auto *date = cell(CollectionRowText::date(row) + (pending ? QStringLiteral("\nPending Sync") : QString()));
    const bool morning = CollectionRowText::isMorning(row);
    date->setIcon(AppIcon::icon(morning ? QStringLiteral("sun") : QStringLiteral("moon"), morning ? kOrange : kIndigo));
    date->setData(Qt::UserRole, morning ? QStringLiteral("sun") : QStringLiteral("moon"));
    date->setData(BadgeRole, pending);
    return date;
}

QTableWidgetItem *litresCell(const QJsonObject &row)
{
    auto *litres = cell(json::valueText(row.value(QLatin1String("litres"))) + QStringLiteral(" L"));
    litres->setData(StrongRole, true);
    return litres;
}

QTableWidgetItem *qualityCell(const QJsonObject &row)
{
    const QString quality = CollectionRowText::quality(row);
    auto *qualityCell = cell(quality);
    // Tips are added in the same order as the lines of quality, so tip i names line i; helpEvent
    // relies on this to pick the tip under the pointer.
    if (quality == QLatin1String("-")) {
        qualityCell->setData(MutedRole, true);
    } else {
        QStringList tips;
        if (!CollectionRowText::present(row, "temperature").isEmpty())
            tips << QStringLiteral("Temperature");
        if (!CollectionRowText::present(row, "density").isEmpty())
            tips << QStringLiteral("Density");
        qualityCell->setData(LineTipsRole, tips);
    }
    return qualityCell;
}

QWidget *pendingBadge(QWidget *parent)
{
    auto *badge = new QWidget(parent);
    badge->setObjectName(QStringLiteral("pendingBadge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    badge->setStyleSheet(QStringLiteral("#pendingBadge{background:#FFF3E0;border-radius:9px;}"));
    auto *b = new QHBoxLayout(badge);
    b->setContentsMargins(7, 2, 8, 2);
    b->setSpacing(4);
    b->addWidget(new IconView(QStringLiteral("cloud-upload"), 12, kOrange.darker(115), badge));
    auto *text = listparts::label(QStringLiteral("Pending Sync"), QStringLiteral("pendingText"), 11, QFont::DemiBold);
    // The same darkened orange as the badge's icon, whatever the theme.
    text->setColorRole([](const AppTheme &) { return kOrange.darker(115); });
    b->addWidget(text);
    return badge;
}

QVBoxLayout *amountColumn(const QJsonObject &row, QWidget *card, const QColor &litresColor)
{
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    TextLabel *litres = listparts::label(json::valueText(row.value(QLatin1String("litres"))) + QStringLiteral(" L"),
                                         QStringLiteral("litres"), 18, QFont::Bold);
    // A default, invalid QColor leaves the label's own colour role in place.
    if (litresColor.isValid())
        litres->setColorRole([litresColor](const AppTheme &) { return litresColor; });
    right->addWidget(litres, 0, Qt::AlignRight);
    if (CollectionRowText::isPending(row))
        right->addWidget(pendingBadge(card), 0, Qt::AlignRight);
    // The stretch keeps litres and badge at the top of the column.
    right->addStretch(1);
    return right;
}

QWidget *cardDivider(QWidget *card)
{
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("cardDivider"));
    // The colour is fixed from the theme when the card is built, so a theme change needs a rebuilt
    // card.
    divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme().divider.name()));
    return divider;
}

} // namespace collectionrows

// Paints the hover fill and bottom divider, then the icon at the padded left edge, then the main
// line. When the text has a second line, it also paints either a caption or the pending pill, with
// the pair centred vertically as one block.
void CollectionCellDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const AppTheme &t = theme();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(option.rect, t.hover);
    p->setPen(QPen(t.divider, t.dataTable.dividerThickness));
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    QRect r = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        const QRect iconRect(r.left(), r.center().y() - 9, 18, 18);
        icon.paint(p, iconRect);
        r.setLeft(iconRect.right() + 10);
    }
    QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // no caption: the main line sits in the middle
    const bool strong = index.data(StrongRole).toBool();
    // The pill needs a second line, so BadgeRole on a one-line cell draws nothing extra.
    const bool badge = index.data(BadgeRole).toBool() && lines.size() > 1;
    const QFont main = t.font(strong ? 15 : t.dataTable.rowFontSize, strong ? QFont::Bold : QFont::Medium);
    const QFont caption = t.font(12);
    const QFont badgeFont = t.font(11, QFont::DemiBold);
    const int mainHeight = QFontMetrics(main).height();
    const int secondHeight = lines.size() > 1 ? (badge ? QFontMetrics(badgeFont).height() + 4 : QFontMetrics(caption).height()) : 0;
    const int gap = lines.size() > 1 ? 3 : 0;
    // Centres main line, gap and second line as one block: with the row centre at 30, a main line
    // of 20, gap 3 and caption 16, drawing starts at 30 - 39/2 = 11.
    int y = r.center().y() - (mainHeight + gap + secondHeight) / 2;

    const bool muted = index.data(MutedRole).toBool();
    // An explicit ForegroundRole colour wins over the muted or normal colour, for the main line
    // only.
    const QColor mainColor = index.data(Qt::ForegroundRole).canConvert<QColor>()
                                 ? index.data(Qt::ForegroundRole).value<QColor>()
                                 : (muted ? t.secondaryText : t.text);
    p->setFont(main);
    p->setPen(mainColor);
    p->drawText(QRect(r.left(), y, r.width(), mainHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(main).elidedText(lines.value(0), Qt::ElideRight, r.width()));
    y += mainHeight + gap;
    // restore returns void, so returning its call ends the one-line case with the painter
    // restored.
    if (lines.size() < 2)
        return p->restore();
    if (badge) {
        const QFontMetrics fm(badgeFont);
        // The pill is the text's advance plus 7 on each side, and its height matches secondHeight
        // above.
        const QRect pill(r.left(), y, fm.horizontalAdvance(lines[1]) + 14, fm.height() + 4);
        p->setPen(Qt::NoPen);
        p->setBrush(t.dark ? QColor(0x45, 0x2A, 0x06) : QColor(0xFF, 0xF3, 0xE0));
        p->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        p->setFont(badgeFont);
        p->setPen(kOrange.darker(115));
        p->drawText(pill, Qt::AlignCenter, lines[1]);
    } else {
        p->setFont(caption);
        // A caption takes the normal text colour only when the cell has line tips and is not
        // muted; every other caption is secondary.
        p->setPen(muted ? t.secondaryText : (index.data(LineTipsRole).isValid() ? t.text : t.secondaryText));
        p->drawText(QRect(r.left(), y, r.width(), secondHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(caption).elidedText(lines[1], Qt::ElideRight, r.width()));
    }
    p->restore();
}


QSize CollectionCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    const bool icon = decoration.isValid() && !decoration.value<QIcon>().isNull();
    // The key joins display text, whether an icon shows, font key, cell width and decoration width
    // with a control character; equal keys reuse the stored size.
    const QString key = index.data(Qt::DisplayRole).toString() + QChar(0x1F) + (icon ? u'i' : u'-') +
                        option.font.key() + QChar(0x1F) + QString::number(option.rect.width()) + u'x' +
                        QString::number(option.decorationSize.width());
    if (const auto hit = m_sizes.constFind(key); hit != m_sizes.constEnd())
        return *hit;
    // Only the width comes from the base delegate, padded by kPadding on both sides; the height is
    // always kRowHeight.
    const QSize size(QStyledItemDelegate::sizeHint(option, index).width() + 2 * kPadding, kRowHeight);
    // The cache is emptied whole once it reaches kSizeCacheLimit entries, so it never grows past
    // that.
    if (m_sizes.size() >= kSizeCacheLimit)
        m_sizes.clear();
    m_sizes.insert(key, size);
    return size;
}


bool CollectionCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
               const QModelIndex &index)
{
    const QStringList tips = index.data(LineTipsRole).toStringList();
    if (event->type() != QEvent::ToolTip || tips.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The line under the pointer: the upper or lower half of the cell when it has two.
    const int line = tips.size() > 1 && event->pos().y() > option.rect.center().y() ? 1 : 0;
    QToolTip::showText(event->globalPos(), tips.value(line), view);
    return true;
}


void CollectionCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel border falls on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 14, 14);
    p.fillPath(shape, t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white));
    p.setPen(QPen(t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xF0, 0xF4), 1));
    p.drawPath(shape);
    // Clipping to the rounded shape lets the stripe, a plain rectangle, follow the left corners.
    p.setClipPath(shape);
    QLinearGradient stripe(r.topLeft(), r.bottomLeft());
    // Pending records get a flat orange stripe; others get a vertical gradient from a fixed colour
    // at the top to kBlue at the bottom.
    stripe.setColorAt(0, m_pending ? kOrange : QColor(0x7C, 0x3A, 0xED));
    stripe.setColorAt(1, m_pending ? kOrange : kBlue);
    p.fillRect(QRectF(r.left(), r.top(), kStripe, r.height()), stripe);
}


} // namespace zembora

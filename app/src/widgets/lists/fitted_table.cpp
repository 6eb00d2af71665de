#include "widgets/lists/fitted_table.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <numeric>

#include "theme/app_theme.h"

namespace zembora {

namespace {

// Room after a text, so a whole value is never one rounding away from being cut.
constexpr int kTextRoom = 2;
// Room after a heading's text: its left padding is in the section's size hint already.
constexpr int kHeaderGap = 6;
// Marks the tooltips this table set itself, so it can take them back.
constexpr int kElidedTipRole = Qt::UserRole + 0x7A1;
// The width of the shade a held column casts on the columns under it.
constexpr int kHeldShade = 10;

int sum(const QList<int> &values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

// The widest line of `text` broken onto at most two lines at a blank, the break chosen to make it narrowest;
// a line of one or two characters ("PO" over "#") is not worth a break.
int twoLineWidth(const QString &text, const QFontMetrics &fm)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int best = fm.horizontalAdvance(text);
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString first = words.mid(0, i).join(QLatin1Char(' '));
        const QString second = words.mid(i).join(QLatin1Char(' '));
        if (first.size() < 3 || second.size() < 3)
            continue;
        best = std::min(best, std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)));
    }
    return best;
}

// Narrows the columns above their floors to a common level, the widest first, until they fit `room`; the
// columns that gave way share what is left of `room` (less than one pixel each). At the floors when even
// they do not fit.
QList<int> giveWay(const QList<int> &width, const QList<int> &floor, int room)
{
    const auto at = [&](int level) {
        QList<int> out = width;
        for (qsizetype c = 0; c < out.size(); ++c)
            out[c] = std::max(floor[c], std::min(width[c], level));
        return out;
    };
    if (sum(at(0)) > room)
        return at(0);
    int low = 0;
    int high = *std::max_element(width.begin(), width.end());
    while (low < high) {
        const int level = (low + high + 1) / 2;
        if (sum(at(level)) <= room)
            low = level;
        else
            high = level - 1;
    }
    QList<int> out = at(low);
    int left = room - sum(out);
    for (qsizetype c = 0; c < out.size() && left > 0; ++c) {
        if (out[c] < width[c]) {
            ++out[c];
            --left;
        }
    }
    return out;
}

// The shade left of a held column at `left`, over the columns that scroll under it.
void paintHeldShade(QPainter &painter, int left, int height)
{
    QLinearGradient shade(left - kHeldShade, 0, left, 0);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 22));
    painter.fillRect(QRect(left - kHeldShade, 0, kHeldShade, height), shade);
}

// The headings, with the held column's heading painted again at the right edge while it is held.
class HeldHeader : public QHeaderView {
public:
    explicit HeldHeader(FittedTable *table) : QHeaderView(Qt::Horizontal, table), m_table(table) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        if (!m_table->holdsColumn())
            return;
        const int column = m_table->heldColumn();
        const QRect rect(m_table->heldLeft(), 0, sectionSize(column), viewport()->height());
        QPainter painter(viewport());
        painter.save();
        paintSection(&painter, rect, column);
        painter.restore();
        if (m_table->coversColumns())
            paintHeldShade(painter, rect.left(), rect.height());
    }

private:
    FittedTable *m_table;
};

// The ground of the held column in the viewport: the colour the table lies on and the column's own cells (their
// dividers), over the cell widgets of the columns that scroll under it and under the held cells' widgets.
// Pointer events on it go on to the viewport, which takes them for the held column.
class HeldGround : public QWidget {
public:
    HeldGround(FittedTable *table, std::function<QColor()> fill)
        : QWidget(table->viewport()), m_table(table), m_fill(std::move(fill))
    {
        setObjectName(QStringLiteral("heldColumnGround"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        if (m_fill)
            painter.fillRect(rect(), m_fill());
        painter.translate(-x(), 0);
        m_table->paintHeldCells(painter, event->rect().translated(x(), 0));
    }

private:
    FittedTable *m_table;
    std::function<QColor()> m_fill;
};

// The shade the held column casts on the columns that scroll under it; the pointer passes through it.
class HeldShade : public QWidget {
public:
    explicit HeldShade(QWidget *viewport) : QWidget(viewport)
    {
        setObjectName(QStringLiteral("heldColumnShade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintHeldShade(painter, width(), height());
    }
};

} // namespace

FittedTable::FittedTable(int columns, QWidget *parent) : QTableWidget(0, columns, parent)
{
    setHorizontalHeader(new HeldHeader(this));
    // Whether columns lie under the held one changes with the scroll's range too.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeHeld(); });
    setWordWrap(false);
    viewport()->installEventFilter(this);
    // A heading wider than its column's values wraps onto a second line rather than being cut.
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    horizontalHeader()->setMinimumSectionSize(24);
    QAbstractItemModel *m = model();
    connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
        // Tooltips (set by markElided among others) change no width.
        if (roles.isEmpty() || std::any_of(roles.begin(), roles.end(), [](int r) { return r != Qt::ToolTipRole && r != kElidedTipRole; }))
            scheduleRemeasure();
    });
    connect(m, &QAbstractItemModel::rowsInserted, this, &FittedTable::scheduleRemeasure);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &FittedTable::scheduleRemeasure);
    connect(m, &QAbstractItemModel::modelReset, this, &FittedTable::scheduleRemeasure);
    connect(m, &QAbstractItemModel::headerDataChanged, this, &FittedTable::scheduleRemeasure);
}

void FittedTable::setFreeTextColumns(const QList<bool> &freeText)
{
    m_freeText = freeText;
    scheduleRemeasure();
}

QFont FittedTable::headingFont() const
{
    QFont font = horizontalHeader()->font();
    font.setPixelSize(theme().dataTable.headingFontSize + 1);
    font.setWeight(QFont::Bold);
    return font;
}

void FittedTable::setHeldColumn(int column, std::function<QColor()> fill)
{
    m_held = column;
    QHeaderView *head = horizontalHeader();
    const int last = columnCount() - 1;
    if (column >= 0 && column <= last && head->visualIndex(column) != last)
        head->moveSection(head->visualIndex(column), last);
    delete m_ground;
    delete m_shade;
    m_ground = m_shade = nullptr;
    if (column >= 0) {
        m_ground = new HeldGround(this, std::move(fill));
        m_shade = new HeldShade(viewport());
        m_ground->hide();
        m_shade->hide();
    }
    scheduleRemeasure();
}

int FittedTable::heldLeft() const
{
    return viewport()->width() - columnWidth(m_held);
}

bool FittedTable::coversColumns() const
{
    return m_holding && horizontalScrollBar()->value() < horizontalScrollBar()->maximum();
}

void FittedTable::placeHeld()
{
    if (!m_ground || (!m_holding && m_ground->isHidden()))
        return;
    horizontalHeader()->viewport()->update();
    m_ground->setVisible(m_holding);
    m_shade->setVisible(coversColumns());
    updateEditorGeometries();
    if (!m_holding)
        return;
    const int left = heldLeft();
    const int height = viewport()->height();
    m_ground->setGeometry(left, 0, columnWidth(m_held), height);
    m_shade->setGeometry(left - kHeldShade, 0, kHeldShade, height);
    m_ground->update();
}

void FittedTable::restack()
{
    m_restackPosted = false;
    if (!m_ground || !m_holding)
        return;
    m_ground->raise();
    m_shade->raise();
    for (int r = 0; r < rowCount(); ++r)
        if (QWidget *w = indexWidget(model()->index(r, m_held)))
            w->raise();
}

void FittedTable::paintHeldCells(QPainter &painter, const QRect &exposed) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex index = model()->index(r, m_held);
        option.rect = visualRect(index);
        if (option.rect.intersects(exposed))
            itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

QRect FittedTable::visualRect(const QModelIndex &index) const
{
    QRect rect = QTableWidget::visualRect(index);
    if (m_holding && index.column() == m_held && rect.isValid())
        rect.moveLeft(heldLeft());
    return rect;
}

QModelIndex FittedTable::indexAt(const QPoint &point) const
{
    if (m_holding && point.x() >= heldLeft()) {
        const int row = rowAt(point.y());
        return row < 0 ? QModelIndex() : model()->index(row, m_held);
    }
    return QTableWidget::indexAt(point);
}

void FittedTable::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    // The scroll moved the held column's ground and widgets with the rest: put them back.
    if (m_holding && dx != 0)
        placeHeld();
}

void FittedTable::scheduleRemeasure()
{
    if (m_stale || m_measuring)
        return;
    m_stale = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_stale)
            remeasure();
    }, Qt::QueuedConnection);
}

void FittedTable::remeasure()
{
    m_measuring = true;
    m_stale = false;
    hideOwnToolTip(); // the cell under it may hold something else now
    const int columns = columnCount();
    const int rows = rowCount();
    m_columns = QList<Column>(columns);
    m_textWidths = QList<int>(qsizetype(rows) * columns, -1);
    ensurePolished(); // the style sheet's padding and fonts apply from here on
    m_inset = widgetInset();
    QHeaderView *head = horizontalHeader();
    const QFontMetrics headFm(headingFont());
    QHash<QString, int> readable; // readableWidth by font
    for (int c = 0; c < columns; ++c) {
        Column &col = m_columns[c];
        const QString heading = model()->headerData(c, Qt::Horizontal).toString();
        col.header = head->sectionSizeHint(c) + kHeaderGap;
        col.headerWrapped = col.header - headFm.horizontalAdvance(heading) + twoLineWidth(heading, headFm);
        for (int r = 0; r < rows; ++r) {
            QTableWidgetItem *it = item(r, c);
            if (!it || cellWidget(r, c))
                continue;
            const int w = textWidth(it);
            m_textWidths[qsizetype(r) * columns + c] = w;
            col.texts = std::max(col.texts, w);
            // The padding around the text, and room for kReadableChars letters of its font and the ellipsis.
            const QFont font = drawnFont(it);
            const QFontMetrics fm(font);
            auto room = readable.constFind(font.key());
            if (room == readable.cend())
                room = readable.insert(font.key(), readableWidth(fm));
            col.readable = std::max(col.readable, w - fm.horizontalAdvance(it->text()) + *room);
        }
    }
    measureWidgets();
    m_measuring = false;
    m_room = -1;
    fit();
}

bool FittedTable::measureWidgets()
{
    const int inset = m_inset;
    bool changed = false;
    for (int c = 0; c < columnCount() && c < m_columns.size(); ++c) {
        int widest = 0;
        for (int r = 0; r < rowCount(); ++r) {
            if (QWidget *w = cellWidget(r, c)) {
                w->ensurePolished();
                widest = std::max(widest, w->sizeHint().width() + inset);
            }
        }
        changed = changed || widest != m_columns[c].widgets;
        m_columns[c].widgets = widest;
    }
    return changed;
}

void FittedTable::fit()
{
    const int columns = int(m_columns.size());
    if (columns != columnCount()) {
        remeasure();
        return;
    }
    m_room = viewport()->width();
    // Whole values and headings on one line, then the floors of each step of giving way.
    QList<int> width(columns), capped(columns), wrapped(columns), readable(columns);
    for (int c = 0; c < columns; ++c) {
        const Column &col = m_columns[c];
        const bool gives = isFreeTextColumn(c) && col.texts > col.widgets;
        const int value = std::max(col.widgets, col.texts);
        const int cappedValue = gives ? std::max(col.widgets, std::min(col.texts, kTextCap)) : value;
        width[c] = std::max(value, col.header);
        capped[c] = std::max(cappedValue, col.header);
        wrapped[c] = std::max(cappedValue, col.headerWrapped);
        readable[c] = gives ? std::max({col.widgets, std::min(col.texts, col.readable), col.headerWrapped}) : wrapped[c];
    }
    for (const QList<int> *floor : {&capped, &wrapped, &readable}) {
        if (sum(width) <= m_room)
            break;
        width = giveWay(width, *floor, m_room);
    }
    // A table that must scroll anyway cuts nothing more: free text takes its capped width again.
    if (sum(width) > m_room)
        width = wrapped;
    const int total = sum(width);
    const bool fits = total <= m_room;
    if (fits && columns > 0) {
        const int spare = m_room - total;
        for (int c = 0; c < columns; ++c)
            width[c] += spare / columns + (c < spare % columns ? 1 : 0);
    }
    QHeaderView *head = horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        head->setSectionResizeMode(c, QHeaderView::Fixed);
        head->resizeSection(c, width[c]);
    }
    markElided();
    // The held column stays at the right edge when the rest must scroll and it takes at most half the room.
    m_holding = !fits && m_held >= 0 && m_held < columns && 2 * width[m_held] <= m_room;
    placeHeld();
    restack();
    const int bar = fits ? 0 : horizontalScrollBar()->sizeHint().height();
    int rows = 0; // a page may set rows taller than the default
    for (int r = 0; r < rowCount(); ++r)
        rows += rowHeight(r);
    setFixedHeight(head->height() + rows + bar + 2);
}

void FittedTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    if (viewport()->width() == m_room) {
        placeHeld(); // the rows' height may have changed
        return;
    }
    hideOwnToolTip();
    fit();
}

void FittedTable::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // Fonts (the typeface registers after the first frame) and style sheets change every width.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationFontChange)
        scheduleRemeasure();
}

bool FittedTable::viewportEvent(QEvent *event)
{
    const bool handled = QTableWidget::viewportEvent(event);
    if (event->type() == QEvent::ToolTip)
        m_shownTip = QToolTip::isVisible() ? QToolTip::text() : QString();
    return handled;
}

bool FittedTable::eventFilter(QObject *watched, QEvent *event)
{
    // A cell widget set later lies over the held column's ground until the widgets are stacked again.
    if (watched == viewport() && event->type() == QEvent::ChildAdded && m_holding && !m_restackPosted) {
        m_restackPosted = true;
        QMetaObject::invokeMethod(this, [this] { restack(); }, Qt::QueuedConnection);
    }
    // A cell widget whose size hint changed asks its parent, the viewport, for a new layout.
    if (watched == viewport() && event->type() == QEvent::LayoutRequest && !m_measuring && m_columns.size() == columnCount()
        && measureWidgets())
        fit();
    return QTableWidget::eventFilter(watched, event);
}

void FittedTable::hideOwnToolTip()
{
    if (!m_shownTip.isEmpty() && QToolTip::isVisible() && QToolTip::text() == m_shownTip)
        QToolTip::hideText();
    m_shownTip.clear();
}

int FittedTable::readableWidth(const QFontMetrics &fm)
{
    // The mean advance of real letters: a font's own average width may count wide glyphs of other scripts.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    return (kReadableChars * fm.horizontalAdvance(letters) + letters.size() - 1) / letters.size()
        + fm.horizontalAdvance(QChar(0x2026));
}

// The font the item's text is drawn in: its own font over the table's.
QFont FittedTable::drawnFont(const QTableWidgetItem *it) const
{
    const QVariant own = it->data(Qt::FontRole);
    return own.isValid() ? own.value<QFont>().resolve(font()) : font();
}

// The width an item's text asks for: the delegate's size (the text, its margins and the cell's padding) and
// some room after it.
int FittedTable::textWidth(QTableWidgetItem *it) const
{
    const QModelIndex index = indexFromItem(it);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return itemDelegateForIndex(index)->sizeHint(option, index).width() + kTextRoom;
}

// The cell's padding: how much narrower than its cell the text's area is, where the delegate also puts a
// cell widget.
int FittedTable::widgetInset() const
{
    constexpr int kProbeWidth = 1000;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, kProbeWidth, verticalHeader()->defaultSectionSize());
    return std::max(0, kProbeWidth - style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).width());
}

// A text cut short by its column shows in full as the cell's tooltip.
void FittedTable::markElided()
{
    const int columns = columnCount();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const qsizetype at = qsizetype(r) * columns + c;
            if (at >= m_textWidths.size() || m_textWidths[at] < 0)
                continue;
            QTableWidgetItem *it = item(r, c);
            if (!it)
                continue;
            const bool elided = m_textWidths[at] > columnWidth(c);
            const bool ours = it->data(kElidedTipRole).toBool();
            if (elided && (ours || it->toolTip().isEmpty())) {
                if (!ours || it->toolTip() != it->text()) {
                    it->setData(kElidedTipRole, true);
                    it->setToolTip(it->text());
                }
            } else if (!elided && ours) {
                it->setData(kElidedTipRole, QVariant());
                it->setToolTip(QString());
            }
        }
    }
}

} // namespace zembora

/*
 * Shows a table's paging state in a panel holding a summary label, a rows-per-page combo box and a
 * strip of PagerButtons (previous, up to five page numbers, next), all placed in one QGridLayout.
 * setValues stores the caller's Values, and rebuild refreshes every control from them. Clicks only
 * call the caller's callbacks, so nothing changes until setValues is called again. arrangementFor
 * compares the parts' size hints with the width inside margin and padding and picks one row, two
 * rows or a centred stack. arrange re-places the parts in the grid, and resizeEvent reruns it only
 * when that choice changes. The panel is painted as a rounded card with a soft shadow.
 */
#include "widgets/unified_table_pagination.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/forms/closed_choice_wheel.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {
// Height of every pager button, the full width of each chevron, and a term in the strip's width
// estimate.
constexpr int kButtonHeight = 40;
constexpr int kGap = 16;
constexpr int kRowGap = 12;

// Shared by unselected page buttons, disabled chevrons and the combo box background, so they match
// in both themes.
QColor quietFill(const AppTheme &t)
{
    return t.dark ? QColor(0x21, 0x21, 0x21) : QColor(0xF5, 0xF5, 0xF5);
}
QColor quietBorder(const AppTheme &t)
{
    return t.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
}
} // namespace

// A page number or a chevron, painted in the pager's colours.
class PagerButton : public QAbstractButton {
public:
    enum class Kind { Page, Previous, Next };

    // Tab focus only: a click does not move focus onto the button.
    PagerButton(Kind kind, QWidget *parent) : QAbstractButton(parent), m_kind(kind)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }

    void setPage(int page, bool current)
    {
        m_page = page;
        m_current = current;
        setText(QString::number(page));
        // One name per number, e.g. pagerPage3.
        setObjectName(QStringLiteral("pagerPage%1").arg(page));
        // Clicking the current page does nothing, so it shows no hand cursor.
        setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        updateGeometry();
        update();
    }
    int page() const { return m_page; }
    bool isCurrent() const { return m_current; }
    void setCompact(bool compact)
    {
        m_compact = compact;
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        // Chevrons are 40x40, or 36 wide when compact.
        if (m_kind != Kind::Page)
            return {m_compact ? 36 : kButtonHeight, kButtonHeight};
        const QFontMetrics fm(theme().font(14, QFont::DemiBold));
        const int across = m_compact ? 10 : 16;
        // At least 40 wide (34 compact), or the text plus 16 on each side (10 compact); text 28 px
        // wide gives 60, or 48 compact.
        return {std::max(m_compact ? 34 : kButtonHeight, fm.horizontalAdvance(text()) + 2 * across), kButtonHeight};
    }
    // Layouts can never squeeze a button below its natural size.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 px border on pixel centres so it is drawn crisp.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, 8, 8);
        const bool hovered = underMouse() && isEnabled();
        if (m_kind == Kind::Page) {
            if (m_current) {
                p.fillPath(shape, QColor(0x21, 0x96, 0xF3));
            } else {
                p.fillPath(shape, quietFill(t));
                if (hovered)
                    p.fillPath(shape, t.dark ? QColor(255, 255, 255, 18) : QColor(0, 0, 0, 10));
                p.setPen(QPen(quietBorder(t), 1));
                p.drawPath(shape);
            }
            p.setFont(t.font(14, m_current ? QFont::DemiBold : QFont::Medium));
            p.setPen(m_current ? QColor(Qt::white) : (t.dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x61, 0x61, 0x61)));
            p.drawText(rect(), Qt::AlignCenter, text());
        } else {
            const bool active = isEnabled();
            QColor fill = active ? QColor(0x21, 0x96, 0xF3) : quietFill(t);
            // Enabled chevrons get a translucent blue backing that is stronger on hover.
            if (active)
                fill.setAlphaF(hovered ? 0.18 : 0.10);
            p.fillPath(shape, fill);
            const QColor chevron = active ? QColor(0x21, 0x96, 0xF3) : (t.dark ? QColor(0x61, 0x61, 0x61) : QColor(0xBD, 0xBD, 0xBD));
            const QString icon = m_kind == Kind::Previous ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right");
            const int size = 18; // the glyph of a 22 icon box
            const QPixmap pm = AppIcon::pixmap(icon, size, chevron, devicePixelRatioF());
            p.drawPixmap(QPointF((width() - size) / 2.0, (height() - size) / 2.0), pm);
        }
        // The ring is drawn only when focus arrived by Tab or Backtab.
        if (hasFocus() && m_keyboardFocus) {
            QColor ring = t.primary;
            ring.setAlphaF(0.6);
            p.setPen(QPen(ring, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
    }

    void focusInEvent(QFocusEvent *e) override
    {
        // Recorded on every focus-in, so focus given any other way clears it.
        m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(e);
    }

private:
    Kind m_kind;
    bool m_keyboardFocus = false;
    int m_page = 0;
    bool m_current = false;
    bool m_compact = false;
};

// Ten pages give 1-5 for page 2, 5-9 for page 7, and 6-10 for page 8 or 9. Zero pages give an
// empty list.
QList<int> UnifiedTablePagination::pageWindow(int currentPage, int totalPages)
{
    QList<int> pages;
    const int count = std::min(totalPages, 5);
    for (int i = 0; i < count; ++i) {
        // The window slides only past page 3 and stops sliding 2 pages before the end.
        if (totalPages <= 5 || currentPage <= 3)
            pages.append(i + 1);
        else if (currentPage < totalPages - 2)
            pages.append(currentPage - 2 + i);
        else
            pages.append(totalPages - 4 + i);
    }
    return pages;
}

QString UnifiedTablePagination::summaryText(int currentPage, int itemsPerPage, int totalItems)
{
    qint64 start = 0;
    qint64 end = 0;
    if (totalItems > 0) {
        // 64-bit products keep large page numbers from overflowing; page 3 at 10 per page of 25
        // items gives 21 to 25.
        start = qint64(currentPage - 1) * itemsPerPage + 1;
        end = std::min<qint64>(qint64(currentPage) * itemsPerPage, totalItems);
    }
    return QStringLiteral("Showing %1 to %2 of %3 entries").arg(start).arg(end).arg(totalItems);
}

const QList<int> &UnifiedTablePagination::rowsPerPageChoices()
{
    static const QList<int> choices{5, 10, 20, 50};
    return choices;
}

UnifiedTablePagination::UnifiedTablePagination(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pagination"));
    // The panel keeps its layout's height and never stretches vertically.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(kGap);
    m_grid->setVerticalSpacing(kRowGap);

    m_summary = new TextLabel(QString(), this);
    m_summary->setObjectName(QStringLiteral("pagerSummary"));
    m_summary->setWordWrap(false);
    m_summary->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) {
        return t.dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
    });

    m_rowsBox = new QWidget(this);
    auto *rows = new QHBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    m_rowsLabel = new TextLabel(QStringLiteral("Rows per page"), m_rowsBox);
    m_rowsLabel->setWordWrap(false);
    m_rowsLabel->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) {
        return t.dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
    });
    m_rows = new QComboBox(m_rowsBox);
    m_rows->setObjectName(QStringLiteral("pagerRowsPerPage"));
    m_rows->setFixedSize(64, 42);
    m_rows->setCursor(Qt::PointingHandCursor);
    // Turns the wheel over to page scrolling while the box is closed.
    passWheelWhileClosed(m_rows); // scrolling the page past the pager never changes the rows per page
    for (int n : rowsPerPageChoices())
        m_rows->addItem(QString::number(n), n);
    rows->addWidget(m_rowsLabel);
    rows->addWidget(m_rows);
    // activated fires only on a user choice. For example, with 10 shown the user picks 20: the box
    // snaps back to 10 and the callback gets 20, and the box moves to 20 only when setValues
    // brings it back.
    connect(m_rows, &QComboBox::activated, this, [this](int index) {
        const int size = m_rows->itemData(index).toInt();
        // The choice shows the caller's page size until the caller sets a new one.
        m_rows->setCurrentIndex(m_rows->findData(m_values.itemsPerPage));
        // While loading, a choice is dropped, but the box still reverts.
        if (!m_values.isLoading && m_onItemsPerPageChanged)
            m_onItemsPerPageChanged(size);
    });

    m_nav = new QWidget(this);
    auto *nav = new QHBoxLayout(m_nav);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    m_previous = new PagerButton(PagerButton::Kind::Previous, m_nav);
    m_previous->setObjectName(QStringLiteral("pagerPrevious"));
    m_previous->setToolTip(QStringLiteral("Previous Page"));
    m_next = new PagerButton(PagerButton::Kind::Next, m_nav);
    m_next->setObjectName(QStringLiteral("pagerNext"));
    m_next->setToolTip(QStringLiteral("Next Page"));
    m_pagesLayout = new QHBoxLayout();
    m_pagesLayout->setContentsMargins(0, 0, 0, 0);
    m_pagesLayout->setSpacing(0);
    nav->addWidget(m_previous);
    nav->addSpacing(8);
    nav->addLayout(m_pagesLayout);
    nav->addSpacing(8);
    nav->addWidget(m_next);
    connect(m_previous, &QAbstractButton::clicked, this, [this] {
        // These guards repeat the enabled state that rebuild sets.
        if (!m_values.isLoading && m_values.currentPage > 1 && m_onPrevious)
            m_onPrevious();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        if (!m_values.isLoading && m_values.currentPage < m_values.totalPages && m_onNext)
            m_onNext();
    });

    // Applies the default padding of 20 to the grid; restyle styles the combo box before rebuild
    // fills everything in.
    setPanelMargin(QMargins());
    restyle();
    rebuild();
}

void UnifiedTablePagination::setValues(const Values &values)
{
    // The skip needs page buttons to exist, so with zero pages every call rebuilds.
    if (values == m_values && !m_pageButtons.isEmpty())
        return;
    m_values = values;
    rebuild();
}

void UnifiedTablePagination::setShowItemsPerPage(bool show)
{
    m_showItemsPerPage = show;
    rebuild();
}

void UnifiedTablePagination::setPanelMargin(const QMargins &margin)
{
    m_margin = margin;
    m_grid->setContentsMargins(m_margin + m_padding);
    updateGeometry();
    update();
}

void UnifiedTablePagination::setPanelPadding(const QMargins &padding)
{
    m_padding = padding;
    m_grid->setContentsMargins(m_margin + m_padding);
    updateGeometry();
    update();
}

void UnifiedTablePagination::rebuild()
{
    const Values &v = m_values;
    // Hidden at one page or fewer; everything below is still refreshed so it is current when
    // shown.
    setVisible(v.totalPages > 1);
    m_summary->setPlainText(summaryText(v.currentPage, v.itemsPerPage, v.totalItems));

    const int index = m_rows->findData(v.itemsPerPage);
    if (index >= 0) {
        m_rows->setCurrentIndex(index);
    } else {
        // A page size outside the choices is appended so the box can show it, and it stays in the
        // list afterwards.
        m_rows->addItem(QString::number(v.itemsPerPage), v.itemsPerPage);
        m_rows->setCurrentIndex(m_rows->count() - 1);
    }
    m_rows->setEnabled(!v.isLoading);
    m_rowsBox->setVisible(m_showItemsPerPage);

    m_previous->setEnabled(!v.isLoading && v.currentPage > 1);
    m_next->setEnabled(!v.isLoading && v.currentPage < v.totalPages);

    const QList<int> pages = pageWindow(v.currentPage, v.totalPages);
    // Existing buttons are reused, and only the count difference is deleted or created.
    while (m_pageButtons.size() > pages.size())
        delete m_pageButtons.takeLast();
    while (m_pageButtons.size() < pages.size()) {
        auto *button = new PagerButton(PagerButton::Kind::Page, m_nav);
        m_pagesLayout->addWidget(button);
        m_pagesLayout->setAlignment(button, Qt::AlignVCenter);
        m_pageButtons.append(button);
        // Each button reports its own current number, so reuse by setPage needs no reconnect.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (m_values.isLoading || button->isCurrent() || !m_onPageSelected)
                return;
            m_onPageSelected(button->page());
        });
    }
    for (qsizetype i = 0; i < pages.size(); ++i)
        m_pageButtons[i]->setPage(pages[i], pages[i] == v.currentPage);
    // Before the first layout, width is 0, so the choice is made from the size hint instead.
    arrange(arrangementFor(width() > 0 ? width() : sizeHint().width()));
}

UnifiedTablePagination::Arrangement UnifiedTablePagination::arrangementFor(int width) const
{
    const int available = width - m_margin.left() - m_margin.right() - m_padding.left() - m_padding.right();
    const int summary = m_summary->sizeHint().width();
    const int rows = m_showItemsPerPage ? m_rowsBox->sizeHint().width() : 0;
    // Two chevrons plus the two 8 px spacings around the pages, then each page's hint plus 8; five
    // 40-wide pages give 96 + 240 = 336.
    int nav = 2 * kButtonHeight + 16;
    for (PagerButton *b : m_pageButtons)
        nav += b->sizeHint().width() + 8;
    const int controls = (rows ? rows + kGap : 0) + nav;
    // For example, summary 220, rows 150 and strip 336 need 220+16+150+16+336 = 738 for one row.
    if (summary + kGap + controls <= available)
        return Arrangement::OneRow;
    // On two rows, the wider of the top row and the strip must fit.
    if (std::max(summary + (rows ? kGap + rows : 0), nav) <= available)
        return Arrangement::TwoRows;
    return Arrangement::Stacked;
}

void UnifiedTablePagination::arrange(Arrangement arrangement)
{
    m_arrangement = arrangement;
    // Each arrangement starts from an empty grid, so no widget sits in two cells.
    for (QWidget *w : {static_cast<QWidget *>(m_summary), m_rowsBox, m_nav})
        m_grid->removeWidget(w);
    // Resets stretch set by the previous arrangement.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, 0);
    // Page buttons: 4 of space on either side, or 2 when the window is narrow.
    const int available = width() - m_margin.left() - m_margin.right() - m_padding.left() - m_padding.right();
    bool compact = false;
    // Compact sizing is used only in the stacked arrangement, and only when the full-size strip is
    // still too wide. The strip is measured with every button first set back to full size.
    if (arrangement == Arrangement::Stacked) {
        int full = 2 * kButtonHeight + 16;
        for (PagerButton *b : m_pageButtons) {
            b->setCompact(false);
            full += b->sizeHint().width() + 8;
        }
        compact = full > available;
    }
    m_previous->setCompact(compact);
    m_next->setCompact(compact);
    for (PagerButton *b : m_pageButtons)
        b->setCompact(compact);
    m_pagesLayout->setSpacing(compact ? 4 : 8);
    m_pagesLayout->setContentsMargins(compact ? 2 : 4, 0, compact ? 2 : 4, 0);

    switch (arrangement) {
    case Arrangement::OneRow:
        m_grid->addWidget(m_summary, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->setColumnStretch(0, 1);
        m_grid->addWidget(m_rowsBox, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(m_nav, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Arrangement::TwoRows:
        m_grid->addWidget(m_summary, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->setColumnStretch(0, 1);
        m_grid->addWidget(m_rowsBox, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
        // The strip spans both columns of the second row, aligned to the right.
        m_grid->addWidget(m_nav, 1, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Arrangement::Stacked:
        m_grid->addWidget(m_summary, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        m_grid->addWidget(m_rowsBox, 1, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        m_grid->addWidget(m_nav, 2, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        m_grid->setColumnStretch(0, 1);
        break;
    }
    updateGeometry();
}

QSize UnifiedTablePagination::sizeHint() const
{
    return m_grid->totalSizeHint();
}

QSize UnifiedTablePagination::minimumSizeHint() const
{
    // Zero minimum width lets the panel shrink; narrow widths are handled by switching
    // arrangement.
    return {0, m_grid->totalMinimumSize().height()};
}

void UnifiedTablePagination::resizeEvent(QResizeEvent *)
{
    // Rearranges only on a change, which avoids re-placing grid widgets on every resize.
    const Arrangement wanted = arrangementFor(width());
    if (wanted != m_arrangement)
        arrange(wanted);
}

void UnifiedTablePagination::changeEvent(QEvent *event)
{
    // The combo box style sheet holds fixed colours, so it is rebuilt when the theme changes; the
    // rest reads the theme at paint time.
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void UnifiedTablePagination::restyle()
{
    const AppTheme &t = theme();
    // The chevron is tinted into a file because the style sheet can only load it by URL.
    const QString arrow = AppIcon::tintedFile(QStringLiteral("chevron-down"), t.dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x61, 0x61, 0x61));
    m_rows->setStyleSheet(QStringLiteral("QComboBox { background: %1; border: 1px solid %2; border-radius: 8px;"
                                         " padding: 0px 0px 0px 12px; min-height: 0px; color: %3; font-size: 14px; }"
                                         "QComboBox::drop-down { width: 24px; border: none; }"
                                         "QComboBox::down-arrow { image: url(%4); width: 12px; height: 12px; }")
                              .arg(quietFill(t).name(), quietBorder(t).name(), t.text.name(QColor::HexArgb), arrow));
    update();
}

void UnifiedTablePagination::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card sits inside the outer margin, leaving the margin for the shadow.
    const QRectF panel = QRectF(rect()).marginsRemoved(m_margin.toMarginsF());
    paintSoftShadow(p, panel, 16, SoftShadow{QColor(0, 0, 0, 13), QPointF(0, 4), 10, 0}, true);
    QPainterPath path;
    path.addRoundedRect(panel, 16, 16);
    p.fillPath(path, t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
}

} // namespace zembora

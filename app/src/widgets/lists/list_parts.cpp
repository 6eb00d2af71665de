/*
 * Factory functions for the list pages' shared widgets: styled labels, round and icon buttons, the
 * count line, wide and narrow page headers, the wide page's scroll frame and a row's actions cell.
 * Each returns a new widget or layout and leaves placement to the caller. The wide page header is
 * a private widget that switches between side-by-side and stacked layouts as its width changes.
 */
#include "widgets/lists/list_parts.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/text_label.h"

namespace zembora::listparts {

TextLabel *label(const QString &text, const QString &name, int size, int weight, bool muted)
{
    auto *l = new TextLabel(text);
    l->setObjectName(name);
    l->setTextStyle(size, QFont::Weight(weight));
    if (muted)
        l->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    return l;
}

QToolButton *refreshButton(const QString &name, int size, const QString &tooltip, bool outlined)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setIcon(AppIcon::icon(QStringLiteral("arrow-clockwise"), QColor(0x25, 0x63, 0xEB)));
    b->setIconSize(QSize(size / 2, size / 2));
    b->setFixedSize(size, size);
    b->setCursor(Qt::PointingHandCursor);
    // A radius of half the size makes the button round; for size 36 the icon is 18 pixels and the
    // radius 18.
    b->setStyleSheet((outlined ? QStringLiteral("QToolButton{background:transparent;border:1px solid #BFDBFE;border-radius:%1px;}"
                                                "QToolButton:hover{background:#EFF6FF;}")
                               : QStringLiteral("QToolButton{background:#EFF6FF;border:none;border-radius:%1px;}"
                                                "QToolButton:hover{background:#DBEAFE;}"))
                         .arg(size / 2));
    return b;
}

QToolButton *iconButton(const QString &icon, const QColor &color, const QString &name, const QString &tooltip, int size)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setIcon(AppIcon::icon(icon, color));
    b->setIconSize(QSize(size / 2 + 2, size / 2 + 2));
    b->setFixedSize(size, size);
    b->setCursor(Qt::PointingHandCursor);
    QColor hover = color;
    // The hover ground is the icon's own colour at alpha 28 of 255, a faint tint; with the default
    // size 32 the icon is 18 pixels and the corner radius 8, a rounded square.
    hover.setAlpha(28);
    b->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;border-radius:%1px;}"
                                    "QToolButton:hover{background:rgba(%2,%3,%4,%5);}")
                         .arg(size / 4)
                         .arg(hover.red())
                         .arg(hover.green())
                         .arg(hover.blue())
                         .arg(hover.alpha()));
    return b;
}

QToolButton *floatingAddButton(const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setIcon(AppIcon::icon(QStringLiteral("plus-lg"), Qt::white));
    b->setIconSize(QSize(24, 24));
    // 56 pixels with a 28-pixel radius gives a circle.
    b->setFixedSize(56, 56);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton{background:#2563EB;border:none;border-radius:28px;}"
                                    "QToolButton:hover{background:#1D4ED8;}"));
    // Raised so it sits above the siblings already created in `parent`.
    b->raise();
    return b;
}

QString countLine(bool loading, int totalItems, bool empty, const QString &loadingText, const QString &noun)
{
    // The loading text replaces the count only while nothing is shown; once rows exist the count
    // shows even during a load. With noun " order": 1 gives "1 order found", 0 gives "0 orders
    // found".
    if (loading && empty)
        return loadingText;
    return QString::number(totalItems) + noun + (totalItems == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" found");
}

namespace {

// The wide pages' header: the titles at the left and the buttons at the right while the title fits beside
// them on one line; on a narrower page the buttons go under the titles. It asks for no more width than the
// wider of the two, so a narrow page never cuts its buttons.
class PageHeader : public QWidget {
public:
    PageHeader(const QString &title, const QString &subtitle, const QList<QWidget *> &buttons)
    {
        setObjectName(QStringLiteral("pageHeader"));
        m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(12);
        m_titles = new QVBoxLayout;
        m_titles->setSpacing(4);
        m_title = label(title, QStringLiteral("title"), 24, QFont::Bold);
        m_titles->addWidget(m_title);
        m_titles->addWidget(label(subtitle, QStringLiteral("subtitle"), 14, QFont::Normal, true));
        // The titles take stretch 1, so extra width goes to them and the buttons keep their
        // natural width at the right.
        m_row->addLayout(m_titles, 1);
        m_buttons = new QHBoxLayout;
        m_buttons->setSpacing(12);
        for (QWidget *b : buttons)
            m_buttons->addWidget(b, 0, Qt::AlignVCenter);
        m_row->addLayout(m_buttons);
        m_row->setAlignment(m_buttons, Qt::AlignVCenter);
    }

    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        // The wider of the two rather than their sum, because the header can stack the buttons
        // under the titles and then needs only that much.
        const int width = std::max(m_titles->minimumSize().width(), m_buttons->minimumSize().width());
        return {width + m.left() + m.right(), QWidget::minimumSizeHint().height()};
    }

    bool isStacked() const { return m_row->direction() == QBoxLayout::TopToBottom; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(event->size().width());
    }

private:
    void arrange(int width)
    {
        const QMargins m = contentsMargins();
        // The title's width on one line, plus 1 pixel; `beside` is the whole width the titles and
        // buttons need side by side. With no margins, a 300-pixel title, spacing 12 and 200 pixels
        // of buttons, `beside` is 512, so a 500-pixel header stacks.
        const int titleLine = m_title->fontMetrics().horizontalAdvance(m_title->plainText()) + 1;
        const int beside = m.left() + titleLine + m_row->spacing() + m_buttons->sizeHint().width() + m.right();
        // With no buttons the header never stacks.
        const bool stacked = m_buttons->count() > 0 && width < beside;
        // Returning when the arrangement is unchanged keeps every resize from resetting the
        // direction and asking for a new geometry.
        if (stacked == isStacked())
            return;
        m_row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_row->setAlignment(m_buttons, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
        // Stacking changes the height the header needs, so the parent layout must ask for its size
        // hints again.
        updateGeometry();
    }

    QBoxLayout *m_row = nullptr;
    QVBoxLayout *m_titles = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    TextLabel *m_title = nullptr;
};

} // namespace

QWidget *pageHeader(const QString &title, const QString &subtitle, QList<QWidget *> buttons)
{
    return new PageHeader(title, subtitle, buttons);
}

QWidget *narrowHeader(const QString &title, QWidget *button)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("pageHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 16, 6);
    row->addWidget(label(title, QStringLiteral("title"), 22, QFont::Bold), 1);
    row->addWidget(button, 0, Qt::AlignVCenter);
    return header;
}

QVBoxLayout *widePage(QWidget *owner, QWidget *header)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new QScrollArea(owner);
    page->setObjectName(QStringLiteral("pageScroll"));
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(page);
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 24, 12, 24);
    column->setSpacing(0);
    // The header lines up with the card's visible edge, inside the room kept for its shadow.
    const QMargins room = DashboardPanel::shadowRoom();
    header->setContentsMargins(room.left(), 0, room.right(), 0);
    column->addWidget(header);
    // The gap is 20 minus the top shadow room, so a panel's visible top edge lands 20 pixels under
    // the header.
    column->addSpacing(20 - room.top());
    page->setWidget(content);
    // Neither the content nor the viewport fills its background, so what lies behind the scroll
    // area shows through.
    content->setAutoFillBackground(false);
    page->viewport()->setAutoFillBackground(false);
    return column;
}

QWidget *actionCell(const QList<QToolButton *> &buttons)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("actionsCell"));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    for (QToolButton *b : buttons)
        row->addWidget(b);
    // The trailing stretch keeps the buttons packed at the cell's left, 8 pixels in from its edge.
    row->addStretch(1);
    return cell;
}

} // namespace zembora::listparts

/*
 * Shows placeholder boxes in the dashboard's layout inside a scroll area that only scrolls
 * vertically, all drawn with one shared Shine. The constructor sets the shine colours, creates the
 * content's column layout once, then calls build. The BreakpointWatcher calls build again whenever
 * the width class changes, and build tears down and recreates every box. changeEvent reruns
 * recolor on application palette changes, so the shine follows the theme's dark flag.
 */
#include "widgets/dashboard_loading_skeleton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/shine.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"

namespace zembora {

DashboardLoadingSkeleton::DashboardLoadingSkeleton(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("dashboardLoadingSkeleton"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("skeletonContent"));
    setWidget(m_content);
    m_content->setAutoFillBackground(false);
    m_shine = new Shine(m_content);
    recolor();
    // The column is created here once. build reaches it through m_content->layout() and casts it,
    // so build must not run before this line.
    new QVBoxLayout(m_content);
    build();
    // The new width class is ignored here because build classifies the widget again itself.
    m_watcher = new BreakpointWatcher(this, [this](WidthClass) { build(); });
}

void DashboardLoadingSkeleton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        recolor();
    QScrollArea::changeEvent(event);
}

void DashboardLoadingSkeleton::recolor()
{
    const bool dark = theme().dark;
    m_shine->setColors(dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0),
                       dark ? QColor(0x61, 0x61, 0x61) : QColor(0xF5, 0xF5, 0xF5));
}

void DashboardLoadingSkeleton::build()
{
    // Only Desktop and LargeDesktop put the charts side by side. Any class that is neither Mobile
    // nor desktop still gets the four-in-a-row stats, but with the charts stacked.
    const WidthClass c = Responsive::classify(this);
    const bool mobile = c == WidthClass::Mobile;
    m_sideBySide = c == WidthClass::Desktop || c == WidthClass::LargeDesktop;

    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    // takeAt(0) is repeated until it returns null, which empties the column.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        // A nested layout is its own item: deleting it once drops its items; its widgets are children of
        // m_content, deleted below.
        delete item;
    }
    // This catches the widgets that sat in nested row layouts. They are parented to m_content
    // rather than owned by a column item.
    for (QWidget *w : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete w;

    const int pad = mobile ? 16 : 24;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(0);

    // Every box is drawn with the one m_shine and gets a fixed height. Its width is left to the
    // layout.
    auto box = [this](QWidget *parent, int height, qreal radius) {
        auto *b = new ShineBox(m_shine, radius, parent);
        b->setObjectName(QStringLiteral("skeletonBox"));
        b->setFixedHeight(height);
        return b;
    };

    column->addWidget(box(m_content, mobile ? 180 : 198, 20));
    column->addSpacing(mobile ? 12 : 24);

    if (mobile) {
        // On mobile the stats sit in their own bar-less scroll area. The row holds 4 × (250 + 16)
        // = 1064 px of boxes and spacing.
        auto *strip = new QScrollArea(m_content);
        strip->setObjectName(QStringLiteral("skeletonStats"));
        strip->setFrameShape(QFrame::NoFrame);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setFixedHeight(120);
        auto *row = new QWidget();
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            QWidget *b = box(row, 120, 18);
            b->setFixedWidth(250);
            rowLayout->addWidget(b);
            rowLayout->addSpacing(16);
        }
        strip->setWidget(row);
        row->setAutoFillBackground(false);
        column->addWidget(strip);
    } else {
        auto *row = new QHBoxLayout();
        row->setSpacing(16);
        for (int i = 0; i < 4; ++i)
            row->addWidget(box(m_content, 120, 18), 1);
        column->addLayout(row);
    }
    column->addSpacing(24);

    if (m_sideBySide) {
        auto *row = new QHBoxLayout();
        row->setSpacing(24);
        // Stretches of 2 and 1 split the row's width. With 924 px available, minus 24 px spacing,
        // the charts get 600 and 300 px.
        row->addWidget(box(m_content, 300, 20), 2);
        row->addWidget(box(m_content, 300, 20), 1);
        column->addLayout(row);
    } else {
        column->addWidget(box(m_content, 300, 20));
        column->addSpacing(24);
        column->addWidget(box(m_content, 300, 20));
    }
    // The closing stretch keeps the boxes at the top when the viewport is taller than they are.
    column->addStretch(1);
}

} // namespace zembora

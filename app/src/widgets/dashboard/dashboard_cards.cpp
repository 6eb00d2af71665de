/*
 * Builds the dashboard's figure cards, round badges and recent-activity rows from small
 * self-painting widgets, TextLabel and SurfaceCard, taking colours from theme role lambdas.
 * showRecentActivities empties the list through clearListWidget and then refills it with
 * dashboardActivityRow rows, putting dashboardListSeparator gaps between them. Cards and rows take
 * over the widgets handed to them.
 */
#include "widgets/dashboard/dashboard_cards.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

QColor tintedColor(QColor color, qreal alpha)
{
    // The colour comes by value, so the caller's colour keeps its own alpha; alpha runs from 0 to
    // 1.
    color.setAlphaF(alpha);
    return color;
}

QWidget *roundBadge(QWidget *parent, int size, const QColor &fill, const QString &icon, const QColor &ink,
                    const QString &text)
{
    // Paints one ellipse over its whole rect, so the fixed square size set below makes it a
    // circle.
    struct Badge : QWidget {
        QColor fill;
        QString text;
        QColor ink;
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(QRectF(rect()));
            if (!text.isEmpty()) {
                p.setPen(ink);
                // The font is looked up from the theme at each paint.
                p.setFont(theme().font(13, QFont::Bold));
                p.drawText(rect(), Qt::AlignCenter, text);
            }
        }
    };
    auto *badge = new Badge(parent);
    badge->fill = fill;
    badge->text = text;
    badge->ink = ink;
    badge->setFixedSize(size, size);
    if (!icon.isEmpty()) {
        auto *glyph = new IconView(icon, size / 2, ink, badge);
        // Centring uses the glyph's own size, so it stays centred whatever size IconView settles
        // on.
        glyph->move((size - glyph->width()) / 2, (size - glyph->height()) / 2);
    }
    return badge;
}

SurfaceCard *dashboardStatCard(const QString &name, const QString &title, const QString &icon, const QColor &accent,
                               const QString &caption, QWidget *value)
{
    auto *card = new SurfaceCard();
    card->setObjectName(name);
    card->setRadius(18);
    // The role lambdas take the theme as an argument, choosing the dark or light fill and border
    // from its `dark` flag.
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xF0, 0xF4); });
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(4);
    // The shadow keeps dashboardStatRoom around the card; DashboardHero subtracts that room from
    // its insets so the visible cards line up.
    card->setShadow(SoftShadow{QColor(15, 23, 42, 24), QPointF(0, 6), 14, 0}, dashboardStatRoom());

    auto *top = new QHBoxLayout();
    top->setSpacing(10);
    auto *titleLabel = new TextLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("statTitle"));
    titleLabel->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    top->addWidget(titleLabel, 1, Qt::AlignVCenter);
    top->addWidget(roundBadge(card, 40, tintedColor(accent, 0.12), icon, accent), 0, Qt::AlignVCenter);
    column->addLayout(top);

    // Reparenting makes the card own `value`, which is deleted with it.
    value->setParent(card);
    column->addWidget(value);

    auto *captionRow = new QHBoxLayout();
    captionRow->setSpacing(6);
    struct Bar : QWidget {
        QColor color;
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            // A radius of 2 on a 4-high bar rounds both ends fully.
            p.drawRoundedRect(QRectF(rect()), 2, 2);
        }
    };
    auto *bar = new Bar(card);
    bar->color = accent;
    bar->setFixedSize(14, 4);
    captionRow->addWidget(bar, 0, Qt::AlignVCenter);
    auto *captionLabel = new TextLabel(caption, card);
    captionLabel->setObjectName(QStringLiteral("statCaption"));
    captionLabel->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    captionRow->addWidget(captionLabel, 1, Qt::AlignVCenter);
    column->addLayout(captionRow);
    return card;
}

void clearListWidget(QWidget *list)
{
    QLayout *layout = list->layout();
    // takeAt(0) until it returns null empties the layout; the list must have a layout. Widgets go
    // through deleteLater, so they stay in place until the event loop runs, while each layout item
    // is freed at once.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

QWidget *dashboardActivityRow(const QString &description, const QString &time, const QString &icon, const QColor &accent,
                              QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("activityRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    // Top alignment keeps the badge level with the first line when the description wraps onto
    // several.
    h->addWidget(roundBadge(row, 40, tintedColor(accent, 0.12), icon, accent), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *text = new TextLabel(description, row);
    text->setObjectName(QStringLiteral("activityDescription"));
    text->setTextStyle(13, QFont::Medium);
    text->setWordWrap(true);
    texts->addWidget(text);
    auto *when = new TextLabel(time, row);
    when->setObjectName(QStringLiteral("activityTime"));
    when->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    texts->addWidget(when);
    h->addLayout(texts, 1);
    return row;
}

void showRecentActivities(QWidget *list, const QList<RecentActivity> &activities,
                          const std::function<ActivityLook(const RecentActivity &)> &look)
{
    clearListWidget(list);
    // The cast relies on the list's layout being a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(list->layout());
    if (activities.isEmpty()) {
        auto *empty = new DashboardEmptyState(QStringLiteral("clock-history"), QStringLiteral("No recent activities."), 160, list);
        empty->setObjectName(QStringLiteral("recentActivitiesEmpty"));
        layout->addWidget(empty);
        return;
    }
    for (int i = 0; i < activities.size(); ++i) {
        const RecentActivity &a = activities[i];
        // Separators go only before rows after the first, so n activities get n - 1 gaps.
        if (i > 0)
            layout->addWidget(dashboardListSeparator(i));
        // `look` runs once for each activity to choose its icon and accent.
        const ActivityLook tile = look(a);
        layout->addWidget(dashboardActivityRow(a.description, activityTimestampText(a.timestamp), tile.icon, tile.accent, list));
    }
}

} // namespace zembora

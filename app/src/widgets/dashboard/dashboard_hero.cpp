#include "widgets/dashboard/dashboard_hero.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "theme/app_theme.h"
#include "widgets/animated_counter.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

constexpr int kStatWidth = 250;
const QMargins kStatRoom(12, 6, 12, 22);

} // namespace

QColor tintedColor(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QWidget *roundBadge(QWidget *parent, int size, const QColor &fill, const QString &icon, const QColor &ink,
                    const QString &text)
{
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
        glyph->move((size - glyph->width()) / 2, (size - glyph->height()) / 2);
    }
    return badge;
}

void clearListWidget(QWidget *list)
{
    QLayout *layout = list->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

DashboardHero::DashboardHero(const QString &subtitle, const QList<DashboardStat> &stats, const QList<QColor> &gradient,
                             QWidget *parent)
    : QWidget(parent), m_gradient(gradient)
{
    setObjectName(QStringLiteral("dashboardHero"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *text = new QWidget(this);
    auto *textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(kInset + 28, 28, kInset + 28, 0);
    textColumn->setSpacing(6);
    m_greeting = new TextLabel(QString(), text);
    m_greeting->setObjectName(QStringLiteral("greetingLabel"));
    m_greeting->setTextStyle(26, QFont::Bold)->setColorRole([](const AppTheme &) { return QColor(Qt::white); });
    m_greeting->setWordWrap(true);
    textColumn->addWidget(m_greeting);
    auto *subtitleLabel = new TextLabel(subtitle, text);
    subtitleLabel->setObjectName(QStringLiteral("greetingSubtitle"));
    subtitleLabel->setTextStyle(14)->setColorRole([](const AppTheme &) { return QColor(255, 255, 255, 215); });
    subtitleLabel->setWordWrap(true);
    textColumn->addWidget(subtitleLabel);
    column->addWidget(text);
    column->addSpacing(26);

    for (const DashboardStat &stat : stats)
        m_cards.append(buildCard(stat));
    m_holder = new QWidget(this);
    m_holder->setObjectName(QStringLiteral("dashboardStats"));
    auto *holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_holder);
}

void DashboardHero::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int bottom = m_holder->y() + m_holder->height() / 2;
    const QRectF banner(kInset, 0, width() - 2 * kInset, bottom);
    QLinearGradient g(banner.topLeft(), banner.bottomRight());
    for (qsizetype i = 0; i < m_gradient.size(); ++i)
        g.setColorAt(m_gradient.size() == 1 ? 0 : qreal(i) / qreal(m_gradient.size() - 1), m_gradient[i]);
    QPainterPath path;
    path.addRoundedRect(banner, 22, 22);
    p.fillPath(path, g);
    // Soft rings for depth.
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(banner.right() - 70, banner.top() + 10), 150, 150);
    p.setBrush(QColor(255, 255, 255, 12));
    p.drawEllipse(QPointF(banner.right() - 250, banner.bottom() + 40), 120, 120);
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawEllipse(QPointF(banner.left() + 40, banner.bottom() - 10), 60, 60);
}

void DashboardHero::setGreeting(const QString &text)
{
    m_greeting->setPlainText(text);
}

void DashboardHero::setFigures(const QList<double> &figures)
{
    for (qsizetype i = 0; i < m_cards.size() && i < figures.size(); ++i) {
        const double v = std::isfinite(figures[i]) ? figures[i] : 0.0;
        m_cards[i].counter->setValue(QString::number(qRound64(v)));
    }
}

DashboardHero::Card DashboardHero::buildCard(const DashboardStat &stat)
{
    auto *card = new SurfaceCard();
    card->setObjectName(stat.name);
    card->setRadius(18);
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xF0, 0xF4); });
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(4);
    card->setShadow(SoftShadow{QColor(15, 23, 42, 24), QPointF(0, 6), 14, 0}, kStatRoom);

    auto *top = new QHBoxLayout();
    top->setSpacing(10);
    auto *titleLabel = new TextLabel(stat.title, card);
    titleLabel->setObjectName(QStringLiteral("statTitle"));
    titleLabel->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    top->addWidget(titleLabel, 1, Qt::AlignVCenter);
    top->addWidget(roundBadge(card, 40, tintedColor(stat.accent, 0.12), stat.icon, stat.accent), 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto *counter = new AnimatedCounter(QStringLiteral("0"), 2000, stat.prefix, stat.suffix, card);
    counter->setObjectName(stat.name + QStringLiteral("Value"));
    counter->setTextStyle(26, QFont::Bold);
    column->addWidget(counter);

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
            p.drawRoundedRect(QRectF(rect()), 2, 2);
        }
    };
    auto *bar = new Bar(card);
    bar->color = stat.accent;
    bar->setFixedSize(14, 4);
    captionRow->addWidget(bar, 0, Qt::AlignVCenter);
    auto *captionLabel = new TextLabel(stat.caption, card);
    captionLabel->setObjectName(QStringLiteral("statCaption"));
    captionLabel->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    captionRow->addWidget(captionLabel, 1, Qt::AlignVCenter);
    column->addLayout(captionRow);
    return {card, counter};
}

void DashboardHero::arrange(bool oneRow, bool mobile)
{
    m_greeting->setTextStyle(mobile ? 22 : 26, QFont::Bold);
    for (const Card &c : m_cards)
        c.card->setParent(nullptr);
    if (m_statsStrip)
        delete m_statsStrip; // and the row inside it
    else
        delete m_statsRow;
    m_statsStrip = nullptr;
    m_statsRow = nullptr;
    QLayout *holder = m_holder->layout();
    m_statsRow = new QWidget();
    m_statsRow->setObjectName(QStringLiteral("dashboardStatsRow"));
    auto *row = new QHBoxLayout(m_statsRow);
    row->setSpacing(0);
    // Cards 18 inside the banner's edges (less their shadow room).
    const int cardInset = kInset + 18 - kStatRoom.left();
    row->setContentsMargins(cardInset, 0, cardInset, 0);
    if (oneRow) {
        for (const Card &c : m_cards) {
            c.card->setMinimumWidth(0);
            c.card->setMaximumWidth(QWIDGETSIZE_MAX);
            row->addWidget(c.card, 1);
        }
        m_statsRow->setParent(m_holder);
        holder->addWidget(m_statsRow);
    } else {
        for (const Card &c : m_cards) {
            c.card->setFixedWidth(kStatWidth + kStatRoom.left() + kStatRoom.right());
            row->addWidget(c.card);
        }
        row->addStretch(1);
        m_statsStrip = new QScrollArea(m_holder);
        m_statsStrip->setObjectName(QStringLiteral("dashboardStatsStrip"));
        m_statsStrip->setFrameShape(QFrame::NoFrame);
        m_statsStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_statsStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_statsStrip->setWidgetResizable(true);
        m_statsStrip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_statsStrip->setWidget(m_statsRow);
        m_statsStrip->viewport()->setAutoFillBackground(false);
        m_statsRow->setAutoFillBackground(false);
        m_statsStrip->setFixedHeight(m_statsRow->sizeHint().height());
        holder->addWidget(m_statsStrip);
    }
    for (const Card &c : m_cards)
        c.card->show();
}

void showRecentActivities(QWidget *list, const QList<RecentActivity> &activities,
                          const std::function<ActivityLook(const RecentActivity &)> &look)
{
    clearListWidget(list);
    auto *layout = static_cast<QVBoxLayout *>(list->layout());
    if (activities.isEmpty()) {
        auto *empty = new DashboardEmptyState(QStringLiteral("clock-history"), QStringLiteral("No recent activities."), 160, list);
        empty->setObjectName(QStringLiteral("recentActivitiesEmpty"));
        layout->addWidget(empty);
        return;
    }
    for (int i = 0; i < activities.size(); ++i) {
        const RecentActivity &a = activities[i];
        if (i > 0)
            layout->addWidget(dashboardListSeparator(i));
        auto *row = new QWidget(list);
        row->setObjectName(QStringLiteral("activityRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(14);
        const ActivityLook tile = look(a);
        h->addWidget(roundBadge(row, 40, tintedColor(tile.accent, 0.12), tile.icon, tile.accent), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *description = new TextLabel(a.description, row);
        description->setObjectName(QStringLiteral("activityDescription"));
        description->setTextStyle(13, QFont::Medium);
        description->setWordWrap(true);
        texts->addWidget(description);
        auto *when = new TextLabel(activityTimestampText(a.timestamp), row);
        when->setObjectName(QStringLiteral("activityTime"));
        when->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
        texts->addWidget(when);
        h->addLayout(texts, 1);
        layout->addWidget(row);
    }
}

} // namespace zembora

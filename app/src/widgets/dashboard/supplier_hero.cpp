/*
 * Builds a dashboard header: a text column with the greeting and subtitle over a painted gradient
 * banner, followed by a holder for the stat cards. The constructor builds the cards from their
 * specs but does not place them; arrange() rebuilds a row for them on each width-class change and
 * puts it into m_holder directly or inside a sideways scroll area. paintEvent ends the banner at
 * the middle of m_holder, so the cards overlap its lower edge. setFigure and counter index m_cards
 * in the order of the specs.
 */
#include "widgets/dashboard/supplier_hero.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/animated_counter.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Margins reserved around each card for its shadow; they size the shadow and offset the card
// insets in arrange.
const QMargins kStatRoom(12, 6, 12, 22);

} // namespace

SupplierHero::SupplierHero(QList<QColor> bannerColors, const QString &subtitle, const QList<StatCardSpec> &cards,
                             QWidget *parent)
    : QWidget(parent), m_bannerColors(std::move(bannerColors))
{
    setObjectName(QStringLiteral("dashboardHero"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *text = new QWidget(this);
    auto *textColumn = new QVBoxLayout(text);
    // Text sits 28 pixels inside the banner, which itself starts kInset from each side.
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

    // Cards are built without a parent and stay unplaced until arrange adds them to a row.
    for (const StatCardSpec &spec : cards)
        m_cards.append(buildCard(spec));
    m_holder = new QWidget(this);
    m_holder->setObjectName(QStringLiteral("dashboardStats"));
    auto *holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_holder);
}

void SupplierHero::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: holder at y 200 and 120 high puts the banner's bottom at 260, halfway down the
    // cards.
    const int bottom = m_holder->y() + m_holder->height() / 2;
    const QRectF banner(kInset, 0, width() - 2 * kInset, bottom);
    QLinearGradient g(banner.topLeft(), banner.bottomRight());
    for (int i = 0; i < m_bannerColors.size(); ++i)
        g.setColorAt(m_bannerColors.size() == 1 ? 0 : double(i) / (m_bannerColors.size() - 1), m_bannerColors[i]);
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

void SupplierHero::setGreeting(const QString &text)
{
    m_greeting->setPlainText(text);
}

void SupplierHero::setFigure(int index, qint64 value)
{
    // The figure is handed to the counter as text; index follows the order of the constructor's
    // specs.
    m_cards.at(index).counter->setValue(QString::number(value));
}

SupplierHero::Card SupplierHero::buildCard(const StatCardSpec &spec)
{
    auto *card = new SurfaceCard();
    card->setObjectName(spec.name);
    card->setRadius(18);
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xF0, 0xF4); });
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(4);
    // The shadow is given kStatRoom as its room, matching the margins arrange allows for.
    card->setShadow(SoftShadow{QColor(15, 23, 42, 24), QPointF(0, 6), 14, 0}, kStatRoom);

    auto *top = new QHBoxLayout();
    top->setSpacing(10);
    auto *titleLabel = new TextLabel(spec.title, card);
    titleLabel->setObjectName(QStringLiteral("statTitle"));
    titleLabel->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    top->addWidget(titleLabel, 1, Qt::AlignVCenter);
    QColor ground = spec.accent;
    // The badge ground is the accent at 12 % opacity, under an icon in the full accent.
    ground.setAlphaF(0.12);
    top->addWidget(roundBadge(card, 40, ground, spec.icon, spec.accent), 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto *counter = new AnimatedCounter(QStringLiteral("0"), 2000, spec.prefix, spec.suffix, card);
    counter->setObjectName(spec.name + QStringLiteral("Value"));
    counter->setTextStyle(26, QFont::Bold);
    column->addWidget(counter);

    auto *captionRow = new QHBoxLayout();
    captionRow->setSpacing(6);
    // A small local widget that paints the rounded accent bar before the caption.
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
    bar->color = spec.accent;
    bar->setFixedSize(14, 4);
    captionRow->addWidget(bar, 0, Qt::AlignVCenter);
    auto *captionLabel = new TextLabel(spec.caption, card);
    captionLabel->setObjectName(QStringLiteral("statCaption"));
    captionLabel->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    captionRow->addWidget(captionLabel, 1, Qt::AlignVCenter);
    column->addLayout(captionRow);
    return {card, counter};
}

void SupplierHero::arrange(WidthClass widthClass)
{
    // m_arranged forces the first call to build even when the class equals the default Mobile.
    if (m_arranged && m_class == widthClass)
        return;
    m_arranged = true;
    m_class = widthClass;
    m_inOneRow = widthClass == WidthClass::Desktop || widthClass == WidthClass::LargeDesktop;
    m_greeting->setTextStyle(widthClass == WidthClass::Mobile ? 22 : 26, QFont::Bold);

    // Cards are detached first so deleting the old strip or row does not delete them with it.
    for (const Card &c : m_cards)
        c.card->setParent(nullptr);
    // The scroll area owns its row through setWidget, so deleting the strip removes both; without
    // a strip, the row is deleted on its own.
    if (m_strip)
        delete m_strip; // and the row inside it
    else
        delete m_row;
    m_strip = nullptr;
    m_row = nullptr;
    QLayout *holder = m_holder->layout();
    m_row = new QWidget();
    m_row->setObjectName(QStringLiteral("dashboardStatsRow"));
    auto *row = new QHBoxLayout(m_row);
    row->setSpacing(0);
    // Cards 18 inside the banner's edges (less their shadow room).
    const int cardInset = kInset + 18 - kStatRoom.left();
    row->setContentsMargins(cardInset, 0, cardInset, 0);
    if (m_inOneRow) {
        for (const Card &c : m_cards) {
            // Clears the fixed width a narrower layout may have set, so the stretch can resize the
            // cards.
            c.card->setMinimumWidth(0);
            c.card->setMaximumWidth(QWIDGETSIZE_MAX);
            // Equal stretch factors give each card the same share of the row.
            row->addWidget(c.card, 1);
        }
        m_row->setParent(m_holder);
        holder->addWidget(m_row);
    } else {
        for (const Card &c : m_cards) {
            // 250 plus 12 on each side for the shadow gives 274.
            c.card->setFixedWidth(kStatWidth + kStatRoom.left() + kStatRoom.right());
            row->addWidget(c.card);
        }
        // The trailing stretch keeps the cards packed at the left when the strip is wider than
        // they are.
        row->addStretch(1);
        m_strip = new QScrollArea(m_holder);
        m_strip->setObjectName(QStringLiteral("dashboardStatsStrip"));
        m_strip->setFrameShape(QFrame::NoFrame);
        m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_strip->setWidgetResizable(true);
        m_strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_strip->setWidget(m_row);
        m_strip->viewport()->setAutoFillBackground(false);
        m_row->setAutoFillBackground(false);
        // With vertical scrolling off, the strip is fixed to the row's height so the cards are not
        // cut off.
        m_strip->setFixedHeight(m_row->sizeHint().height());
        holder->addWidget(m_strip);
    }
    // setParent(nullptr) hid the cards, so they must be shown again in their new row.
    for (const Card &c : m_cards)
        c.card->show();
}

} // namespace zembora

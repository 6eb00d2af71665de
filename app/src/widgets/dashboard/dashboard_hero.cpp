/*
 * Builds the gradient banner at the head of a role dashboard: greeting and subtitle, then figure
 * cards overlapping its lower edge. The constructor builds each card once, with an AnimatedCounter
 * or a FittedFigure value by Figures mode, but only arrange() makes the row (or scroll strip) that
 * holds them, so it must run before they show; each call replaces that container. setFigures and
 * setFigureTexts update the values, each ignored in the other mode. paintEvent reads the last
 * arrangement and the holder's geometry.
 */
#include "widgets/dashboard/dashboard_hero.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

#include "theme/app_theme.h"
#include "utils/compact_number.h"
#include "widgets/animated_counter.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Width of each card's visible part in the strip, before its shadow room.
constexpr int kStatWidth = 250;

// A text figure that keeps to its card's share: when its whole text is wider than the label, its compact
// form shows (when it has one), with the whole text as tooltip.
class FittedFigure : public TextLabel {
public:
    using TextLabel::TextLabel;

    void setTexts(const QString &whole, const QString &compact)
    {
        m_whole = whole;
        m_compact = compact;
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        TextLabel::resizeEvent(event);
        // A new width can change whether the whole text fits.
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        TextLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        // Compact only when a compact form exists and the whole text, measured in the current
        // font, is wider than the contents rect.
        const bool compact = !m_compact.isEmpty() && QFontMetrics(font()).horizontalAdvance(m_whole) > contentsRect().width();
        const QString shown = compact ? m_compact : m_whole;
        // fit runs on every resize and font change, so the text is only set again when the shown
        // form changes.
        if (plainText() != shown)
            setPlainText(shown);
        // The tooltip with the whole text shows only while the compact form is shown.
        setToolTip(compact ? m_whole : QString());
    }

    QString m_whole;
    QString m_compact;
};

} // namespace

DashboardHero::DashboardHero(const QString &subtitle, const QList<DashboardStat> &stats, const QGradientStops &gradient,
                             QWidget *parent, Figures figures)
    : QWidget(parent), m_gradient(gradient), m_figures(figures), m_stats(stats)
{
    setObjectName(QStringLiteral("dashboardHero"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *text = new QWidget(this);
    m_textColumn = new QVBoxLayout(text);
    // The text sits 28 inside the banner, which paintEvent draws kInset in from each side.
    m_textColumn->setContentsMargins(kInset + 28, 28, kInset + 28, 0);
    m_textColumn->setSpacing(6);
    // The greeting stays empty until setGreeting.
    m_greeting = new TextLabel(QString(), text);
    m_greeting->setObjectName(QStringLiteral("greetingLabel"));
    m_greeting->setTextStyle(26, QFont::Bold)->setColorRole([](const AppTheme &) { return QColor(Qt::white); });
    m_greeting->setWordWrap(true);
    m_textColumn->addWidget(m_greeting);
    auto *subtitleLabel = new TextLabel(subtitle, text);
    subtitleLabel->setObjectName(QStringLiteral("greetingSubtitle"));
    subtitleLabel->setTextStyle(14)->setColorRole([](const AppTheme &) { return QColor(255, 255, 255, 215); });
    subtitleLabel->setWordWrap(true);
    m_textColumn->addWidget(subtitleLabel);
    column->addWidget(text);
    // The gap and tail spacers are kept so that arrange() can resize them.
    m_gap = new QSpacerItem(0, 26, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_gap);

    // dashboardStatCard makes cards without a parent, so they belong to no widget until arrange()
    // puts them in a row.
    for (const DashboardStat &stat : stats)
        m_cards.append(buildCard(stat));
    m_holder = new QWidget(this);
    m_holder->setObjectName(QStringLiteral("dashboardStats"));
    auto *holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_holder);
    m_tail = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_tail);
}

void DashboardHero::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The cards overlap the banner's lower edge, except in a column, which the banner holds whole.
    const int bottom = m_cardsArranged == Cards::Column ? height() : m_holder->y() + m_holder->height() / 2;
    const QRectF banner(kInset, 0, width() - 2 * kInset, bottom);
    // The gradient runs diagonally from the banner's top-left to its bottom-right corner.
    QLinearGradient g(banner.topLeft(), banner.bottomRight());
    g.setStops(m_gradient);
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
    // In Text mode the values are FittedFigures, so this guard keeps the AnimatedCounter cast
    // below matched to the real type.
    if (m_figures != Figures::Counting)
        return;
    // Extra figures, or cards with no figure, are left alone.
    for (qsizetype i = 0; i < m_cards.size() && i < figures.size(); ++i) {
        static_cast<AnimatedCounter *>(m_cards[i].value)->setValue(QString::number(roundClamped(figures[i])));
    }
}

void DashboardHero::setFigureTexts(const QStringList &texts, const QStringList &compactTexts)
{
    if (m_figures != Figures::Text)
        return;
    for (qsizetype i = 0; i < m_cards.size() && i < texts.size(); ++i) {
        // m_stats and m_cards share the constructor's order, so index i is the same stat; a
        // missing compact entry gives an empty compact text, so that card never goes compact.
        const QString compact = i < compactTexts.size() ? m_stats[i].prefix + compactTexts[i] + m_stats[i].suffix : QString();
        static_cast<FittedFigure *>(m_cards[i].value)->setTexts(m_stats[i].prefix + texts[i] + m_stats[i].suffix, compact);
    }
}

DashboardHero::Card DashboardHero::buildCard(const DashboardStat &stat)
{
    QWidget *value = nullptr;
    if (m_figures == Figures::Counting) {
        auto *counter = new AnimatedCounter(QStringLiteral("0"), 2000, stat.prefix, stat.suffix);
        counter->setTextStyle(26, QFont::Bold);
        // The card keeps its share of the row whatever the figure: a figure too wide for it goes compact.
        counter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value = counter;
    } else {
        auto *label = new FittedFigure();
        label->setWordWrap(false);
        label->setTextStyle(26, QFont::Bold);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Text cards start at "0" within their prefix and suffix, with no compact form.
        label->setTexts(stat.prefix + QStringLiteral("0") + stat.suffix, {});
        value = label;
    }
    value->setObjectName(stat.name + QStringLiteral("Value"));
    SurfaceCard *card = dashboardStatCard(stat.name, stat.title, stat.icon, stat.accent, stat.caption, value);
    // The title is found by the "statTitle" name dashboardStatCard gives it; arrange() checks it
    // for null.
    return {card, value, card->findChild<TextLabel *>(QStringLiteral("statTitle"))};
}

void DashboardHero::arrange(Cards cards, bool mobile)
{
    m_cardsArranged = cards;
    const bool column = cards == Cards::Column;
    // `mobile` changes only the greeting's size.
    m_greeting->setTextStyle(mobile ? 22 : 26, QFont::Bold);
    const int textInset = kInset + (column ? 20 : 28);
    m_textColumn->setContentsMargins(textInset, column ? 22 : 28, textInset, 0);
    m_gap->changeSize(0, column ? 18 : 26, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A column closes 18 below its last card (less that card's shadow room).
    m_tail->changeSize(0, column ? 18 - dashboardStatRoom().bottom() : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Invalidating makes the spacer size changes take effect.
    layout()->invalidate();

    // Each card moves once, straight into the new row made inside the holder (every move of a built widget
    // restyles its whole tree under the application's style sheet); the old row goes once it is empty.
    for (const Card &c : m_cards) {
        // Removing a card from its old layout does not reparent it; the new row's addWidget does
        // that, and it must happen before `delete old`, or the cards would be deleted with the old
        // row.
        if (QWidget *owner = c.card->parentWidget(); owner && owner->layout())
            owner->layout()->removeWidget(c.card);
        if (m_figures == Figures::Text)
            static_cast<TextLabel *>(c.value)->setTextStyle(column ? 22 : 26, QFont::Bold);
        else
            static_cast<AnimatedCounter *>(c.value)->setTextStyle(column ? 22 : 26, QFont::Bold);
        if (c.title)
            c.title->setElideMode(column ? Qt::ElideRight : Qt::ElideNone);
    }
    // A strip holds the row in its viewport, so deleting the strip deletes the row too; on the
    // first call both are null and the delete does nothing.
    QWidget *old = m_statsStrip ? static_cast<QWidget *>(m_statsStrip) : m_statsRow; // with the row inside it
    m_statsStrip = nullptr;
    QLayout *holder = m_holder->layout();
    if (cards == Cards::Strip) {
        m_statsStrip = new QScrollArea(m_holder);
        m_statsStrip->setObjectName(QStringLiteral("dashboardStatsStrip"));
        m_statsStrip->setFrameShape(QFrame::NoFrame);
        m_statsStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_statsStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_statsStrip->setWidgetResizable(true);
        m_statsStrip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_statsStrip->viewport()->setAutoFillBackground(false);
    }
    // In strip mode the row starts under the viewport, and setWidget below takes it over.
    m_statsRow = new QWidget(m_statsStrip ? m_statsStrip->viewport() : m_holder);
    m_statsRow->setObjectName(QStringLiteral("dashboardStatsRow"));
    // A column stacks the cards vertically; a row or strip lines them up horizontally.
    QBoxLayout *row = column ? static_cast<QBoxLayout *>(new QVBoxLayout(m_statsRow)) : new QHBoxLayout(m_statsRow);
    row->setSpacing(0);
    // Cards 18 inside the banner's edges (less their shadow room).
    const int cardInset = kInset + 18 - dashboardStatRoom().left();
    row->setContentsMargins(cardInset, 0, cardInset, 0);
    if (cards != Cards::Strip) {
        for (const Card &c : m_cards) {
            // Clearing the strip's fixed width lets the cards share the row equally through their
            // stretch of 1.
            c.card->setMinimumWidth(0);
            c.card->setMaximumWidth(QWIDGETSIZE_MAX);
            row->addWidget(c.card, 1);
        }
        holder->addWidget(m_statsRow);
    } else {
        const QMargins room = dashboardStatRoom();
        for (const Card &c : m_cards) {
            // Each strip card is fixed at 250 + 12 + 12 = 274, its shadow room included.
            c.card->setFixedWidth(kStatWidth + room.left() + room.right());
            row->addWidget(c.card);
        }
        // The stretch keeps the cards packed to the left when the viewport is wider than they are.
        row->addStretch(1);
        m_statsStrip->setWidget(m_statsRow);
        m_statsRow->setAutoFillBackground(false);
        // The strip is fixed to the row's height, since it never scrolls vertically.
        m_statsStrip->setFixedHeight(m_statsRow->sizeHint().height());
        holder->addWidget(m_statsStrip);
    }
    delete old;
    // A reparented widget is hidden until shown, so every card is shown again after the move.
    for (const Card &c : m_cards)
        c.card->show();
    // Repaints the banner, whose bottom edge depends on the new arrangement.
    update();
}

} // namespace zembora

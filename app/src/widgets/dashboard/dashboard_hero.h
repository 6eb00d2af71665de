#pragma once

#include <QColor>
#include <QBrush>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/dashboard/dashboard_cards.h"

class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace zembora {

class AnimatedCounter;
class TextLabel;

// One figure card of a dashboard's hero: objectName, title, icon, accent, caption, and the figure's
// prefix and suffix. The figure is named objectName + "Value".
struct DashboardStat {
    QString name;
    QString title;
    QString icon;
    QColor accent;
    QString caption;
    QString prefix;
    QString suffix;
};

// The head of a role dashboard: a rounded gradient banner with soft rings, the greeting (objectName
// "greetingLabel") and a subtitle, and the figure cards (dashboardStatCard).
class DashboardHero : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 12; // DashboardPanel::shadowRoom() left and right

    // Where the figure cards sit: one row of equal parts over the banner's lower edge; a sideways strip of
    // 250-wide cards over it (objectName "dashboardStatsStrip"); or a column inside the banner, tighter,
    // with smaller figures and elided titles.
    enum class Cards { Row, Strip, Column };
    // How the figures show: counting up to a whole number (AnimatedCounter), or as text (TextLabel).
    enum class Figures { Counting, Text };

    // `gradient`: the banner's colour stops from its top left to its bottom right.
    DashboardHero(const QString &subtitle, const QList<DashboardStat> &stats, const QGradientStops &gradient,
                  QWidget *parent = nullptr, Figures figures = Figures::Counting);

    void setGreeting(const QString &text);
    // Counting figures, in card order; each rounded to a whole number (not finite: 0). A figure too wide
    // for its card shows compact (AnimatedCounter); the card keeps its share of the row.
    void setFigures(const QList<double> &figures);
    // Text figures, in card order: each shown between its card's prefix and suffix. A figure whose whole
    // text is wider than its card shows its compact text (when given) instead, the whole one as tooltip;
    // either way the card keeps its share of the row.
    void setFigureTexts(const QStringList &texts, const QStringList &compactTexts = {});
    // Lays the cards out; `mobile` takes the smaller greeting.
    void arrange(Cards cards, bool mobile);
    bool cardsInOneRow() const { return m_cardsArranged == Cards::Row; }
    QScrollArea *statsStrip() const { return m_statsStrip; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Card {
        QWidget *card = nullptr;
        QWidget *value = nullptr; // an AnimatedCounter or a TextLabel
        TextLabel *title = nullptr;
    };
    Card buildCard(const DashboardStat &stat);

    QGradientStops m_gradient;
    Figures m_figures;
    QList<DashboardStat> m_stats;
    TextLabel *m_greeting = nullptr;
    QVBoxLayout *m_textColumn = nullptr;
    QSpacerItem *m_gap = nullptr;  // between the subtitle and the cards
    QSpacerItem *m_tail = nullptr; // below the cards
    QWidget *m_holder = nullptr;
    QScrollArea *m_statsStrip = nullptr;
    QWidget *m_statsRow = nullptr;
    QList<Card> m_cards;
    Cards m_cardsArranged = Cards::Strip;
};

} // namespace zembora

#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "models/data_point.h"

class QScrollArea;

namespace zembora {

class AnimatedCounter;
class TextLabel;

// One figure card of a dashboard's hero: objectName, title, icon, accent, caption, and the counter's
// prefix and suffix. The counter is named objectName + "Value".
struct DashboardStat {
    QString name;
    QString title;
    QString icon;
    QColor accent;
    QString caption;
    QString prefix;
    QString suffix;
};

// The head of a role dashboard: a rounded gradient banner with the greeting and a subtitle, and the figure
// cards overlapping its lower edge, in one row of equal parts or (narrow) a sideways strip of 250-wide
// cards (objectName "dashboardStatsStrip").
class DashboardHero : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 12; // DashboardPanel::shadowRoom() left and right

    // `gradient`: the banner's colours from its top left to its bottom right.
    DashboardHero(const QString &subtitle, const QList<DashboardStat> &stats, const QList<QColor> &gradient,
                  QWidget *parent = nullptr);

    void setGreeting(const QString &text);
    // The figures, in card order; each rounded to a whole number (not finite: 0).
    void setFigures(const QList<double> &figures);
    // One row (wide windows) or a sideways strip; `mobile` takes the smaller greeting.
    void arrange(bool oneRow, bool mobile);
    QScrollArea *statsStrip() const { return m_statsStrip; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Card {
        QWidget *card = nullptr;
        AnimatedCounter *counter = nullptr;
    };
    Card buildCard(const DashboardStat &stat);

    QList<QColor> m_gradient;
    TextLabel *m_greeting = nullptr;
    QWidget *m_holder = nullptr;
    QScrollArea *m_statsStrip = nullptr;
    QWidget *m_statsRow = nullptr;
    QList<Card> m_cards;
};

// A colour at the given opacity.
QColor tintedColor(QColor color, qreal alpha);

// A round tile of the given fill with an icon (or a short bold text) in `ink`, centred.
QWidget *roundBadge(QWidget *parent, int size, const QColor &fill, const QString &icon, const QColor &ink,
                    const QString &text = {});

// Deletes every item of a list widget's layout.
void clearListWidget(QWidget *list);

// The icon tile of an activity row.
struct ActivityLook {
    QString icon;
    QColor accent;
};

// Fills a list widget (with a QVBoxLayout) with one row per activity (objectName "activityRow": the tile,
// the description and the time under it), 12 apart; "No recent activities." (objectName
// "recentActivitiesEmpty") when there is none.
void showRecentActivities(QWidget *list, const QList<RecentActivity> &activities,
                          const std::function<ActivityLook(const RecentActivity &)> &look);

} // namespace zembora

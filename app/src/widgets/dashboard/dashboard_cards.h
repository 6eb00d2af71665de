#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

#include "models/data_point.h"

namespace zembora {

class SurfaceCard;

// The pieces the role dashboards share besides the hero and the panels: the figure cards, the round
// badges and the activity rows.

// A colour at the given opacity.
QColor tintedColor(QColor color, qreal alpha);

// A round tile of the given fill with an icon (half as wide) or a short bold text in `ink`, centred.
QWidget *roundBadge(QWidget *parent, int size, const QColor &fill, const QString &icon, const QColor &ink,
                    const QString &text = {});

// The room a figure card keeps around itself for its shadow.
inline QMargins dashboardStatRoom()
{
    return {12, 6, 12, 22};
}

// A figure card (objectName `name`): the title ("statTitle") with the icon's badge on the accent at 12 %,
// then `value` (taken over), then a short accent bar and the caption ("statCaption").
SurfaceCard *dashboardStatCard(const QString &name, const QString &title, const QString &icon, const QColor &accent,
                               const QString &caption, QWidget *value);

// Deletes every item of a list widget's layout.
void clearListWidget(QWidget *list);

// One row of a recent-activity list (objectName "activityRow"): the icon's 40-wide badge on the accent at
// 12 %, the description ("activityDescription", 13, medium, wrapping) over the time text as given
// ("activityTime", muted).
QWidget *dashboardActivityRow(const QString &description, const QString &time, const QString &icon, const QColor &accent,
                              QWidget *parent);

// The icon tile of an activity row.
struct ActivityLook {
    QString icon;
    QColor accent;
};

// Fills a list widget (with a QVBoxLayout) with one row per activity (its time through
// activityTimestampText), with a separator between rows; "No recent activities." (objectName
// "recentActivitiesEmpty") when there is none.
void showRecentActivities(QWidget *list, const QList<RecentActivity> &activities,
                          const std::function<ActivityLook(const RecentActivity &)> &look);

} // namespace zembora

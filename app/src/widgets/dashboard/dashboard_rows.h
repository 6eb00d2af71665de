#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace zembora {

// One row of a dashboard's recent activities (objectName "activityRow"): a 40-wide badge of the icon on
// the accent at 12 %, the description (13, medium, wrapping; "activityDescription") over the time
// (activityTimestampText, muted; "activityTime").
QWidget *dashboardActivityRow(const QString &icon, const QColor &accent, const QString &description,
                              const QString &timestamp, QWidget *parent);

} // namespace zembora

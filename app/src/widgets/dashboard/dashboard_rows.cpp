/*
 * Builds one recent-activity row: a round badge tinted from the accent beside a column with the
 * wrapping description over the formatted time. The badge and both labels are children of the row,
 * and the row is created under the given parent.
 */
#include "widgets/dashboard/dashboard_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/text_label.h"

namespace zembora {

QWidget *dashboardActivityRow(const QString &icon, const QColor &accent, const QString &description,
                              const QString &timestamp, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("activityRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    QColor ground = accent;
    // The badge ground keeps the accent's hue at 12% opacity, while the icon itself gets the full
    // accent.
    ground.setAlphaF(0.12);
    // Aligning the badge to the top keeps it beside the first line when the description wraps onto
    // several.
    h->addWidget(roundBadge(row, 40, ground, icon, accent), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *text = new TextLabel(description, row);
    text->setObjectName(QStringLiteral("activityDescription"));
    text->setTextStyle(13, QFont::Medium);
    text->setWordWrap(true);
    texts->addWidget(text);
    auto *when = new TextLabel(activityTimestampText(timestamp), row);
    when->setObjectName(QStringLiteral("activityTime"));
    when->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    texts->addWidget(when);
    // Stretch 1 gives the text column all remaining width, which is the width the description
    // wraps within.
    h->addLayout(texts, 1);
    return row;
}

} // namespace zembora

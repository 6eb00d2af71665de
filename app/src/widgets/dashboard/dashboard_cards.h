#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

namespace zembora {

class SurfaceCard;

// The pieces the role dashboards share besides the panels: the greeting banner, the figure cards, the
// round badges and the activity rows.

// The greeting banner: a blue diagonal gradient with soft rings, inset like the panels' cards so their
// edges line up; the figure cards set with setOverlap sit over its lower edge.
class HeroBackdrop : public QWidget {
public:
    static constexpr int kInset = 12; // DashboardPanel::shadowRoom() left and right
    explicit HeroBackdrop(QWidget *parent = nullptr) : QWidget(parent) {}
    void setOverlap(QWidget *cards) { m_cards = cards; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_cards = nullptr;
};

// `c` at the given opacity.
QColor dashboardTint(QColor c, qreal alpha);
// The room a figure card keeps around itself for its shadow.
inline QMargins dashboardStatRoom()
{
    return {12, 6, 12, 22};
}
// A round badge of `size`: the fill with the icon (half the size) or a short bold text in `iconColor`.
QWidget *dashboardRoundBadge(QWidget *parent, int size, const QColor &fill, const QString &icon, const QColor &iconColor,
                             const QString &text = {});
// A figure card (objectName `name`): the title ("statTitle") with the icon's badge, then `value` (taken
// over), then a small accent bar and the caption ("statCaption").
SurfaceCard *dashboardStatCard(const QString &name, const QString &title, const QString &icon, const QColor &accent,
                               const QString &caption, QWidget *value);
// One row of a recent-activity list (objectName "activityRow"): the icon's badge, the description
// ("activityDescription", medium weight, wrapping) over the time ("activityTime", grey).
QWidget *dashboardActivityRow(const QString &description, const QString &time, const QString &icon, const QColor &accent,
                              QWidget *parent);
// Removes and deletes every row of a list widget's layout.
void clearDashboardList(QWidget *list);

} // namespace zembora

#pragma once

#include <QString>
#include <QWidget>

#include "widgets/surface_card.h"

class QHBoxLayout;
class QVBoxLayout;

namespace zembora {

class TextLabel;

// Gives a card the panels' look: radius, fill, border and soft shadow (kept in DashboardPanel::shadowRoom()).
void stylePanelCard(SurfaceCard *card);

// A dashboard panel: a rounded card with a soft shadow, its title (and an optional control at the right
// of the title, such as a range pill) and the content below.
class DashboardPanel : public SurfaceCard {
    Q_OBJECT
public:
    explicit DashboardPanel(const QString &title, QWidget *parent = nullptr);

    void setHeaderControl(QWidget *control);
    // A short line under the title (a legend or a note).
    void setSubtitle(QWidget *subtitle);
    QVBoxLayout *body() const { return m_body; }
    // The room kept around the card for its shadow: neighbours line up with the card, not the widget.
    static QMargins shadowRoom() { return {12, 6, 12, 20}; }
    TextLabel *titleLabel() const { return m_title; }

private:
    TextLabel *m_title;
    QHBoxLayout *m_header;
    QVBoxLayout *m_column;
    QVBoxLayout *m_body;
};

// What an empty panel shows: a soft icon tile and a short text, centred.
class DashboardEmptyState : public QWidget {
    Q_OBJECT
public:
    DashboardEmptyState(const QString &icon, const QString &text, int minimumHeight, QWidget *parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// A small legend entry: a coloured dot and its name.
QWidget *dashboardLegendItem(const QColor &color, const QString &name);

// A recent activity's time in local time, by default as "MMM d, h:mm AM" (an ISO-8601 date and time; a
// text that does not read as one is shown as it is).
QString activityTimestampText(const QString &isoTimestamp, const QString &format = QStringLiteral("MMM d, h:mm AP"));

} // namespace zembora

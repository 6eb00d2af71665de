/*
 * Builds the shared pieces of a role dashboard: the card look that stylePanelCard gives, the
 * DashboardPanel column of a header row over a body, the empty-state block, legend entries and the
 * time text of activity rows. A panel's outer column holds the header first, then a 14 spacing,
 * then the body, and setSubtitle inserts into that column so the subtitle lands right under the
 * header. The panel's padding and the shadow handed to setShadow both start from
 * DashboardPanel::shadowRoom(), so content is measured from the visible card edge rather than the
 * widget's edge.
 */
#include "widgets/dashboard/dashboard_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

SoftShadow panelShadow()
{
    // A faint shadow with alpha 16 out of 255, offset 4 pixels downward.
    return SoftShadow{QColor(15, 23, 42, 16), QPointF(0, 4), 14, 0};
}

class Dot : public QWidget {
public:
    // The fixed 10 by 10 size keeps every legend dot the same whatever the label's font.
    Dot(const QColor &color, QWidget *parent = nullptr) : QWidget(parent), m_color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // A corner radius of 3 on a 10-wide square draws a rounded square, not a circle.
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    QColor m_color;
};

} // namespace

void stylePanelCard(SurfaceCard *card)
{
    card->setRadius(18);
    // Fill and border are given as functions of the theme, so t.dark picks between the dark and
    // the light colour.
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xF0, 0xF4); });
    card->setShadow(panelShadow(), DashboardPanel::shadowRoom());
}

DashboardPanel::DashboardPanel(const QString &title, QWidget *parent) : SurfaceCard(parent)
{
    stylePanelCard(this);
    m_column = new QVBoxLayout(this);
    // Shadow room plus inner padding: left 12+20=32, top 6+18=24, right 12+20=32, bottom 20+20=40,
    // so the 20/18/20/20 padding is measured from the card's visible edge.
    m_column->setContentsMargins(shadowRoom() + QMargins(20, 18, 20, 20));
    m_column->setSpacing(0);
    m_header = new QHBoxLayout();
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(12);
    m_title = new TextLabel(title, this);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    m_title->setTextStyle(16, QFont::DemiBold);
    // Stretch 1 lets the title take the spare width, which pushes a later header control to the
    // right edge.
    m_header->addWidget(m_title, 1, Qt::AlignVCenter);
    m_column->addLayout(m_header);
    m_column->addSpacing(14);
    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_column->addLayout(m_body, 1);
}

void DashboardPanel::setHeaderControl(QWidget *control)
{
    // Each call appends to the right of the title; several controls line up in call order.
    m_header->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
}

void DashboardPanel::setSubtitle(QWidget *subtitle)
{
    // Index 1 is right after the header; inserting the spacing at 1 afterwards pushes the subtitle
    // to 2, giving header, 6 spacing, subtitle, then the 14 spacing and the body. A second call
    // would put its subtitle above the first.
    m_column->insertWidget(1, subtitle);
    m_column->insertSpacing(1, 6);
}

DashboardEmptyState::DashboardEmptyState(const QString &icon, const QString &text, int minimumHeight, QWidget *parent)
    : QWidget(parent), m_text(text)
{
    setMinimumHeight(minimumHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(10);
    // The stretches above and below centre the tile and text within the minimum height.
    column->addStretch(1);
    auto *tile = new IconView(icon, 26, QColor(0x9E, 0xA6, 0xB5), this);
    tile->setFixedSize(52, 52);
    tile->setObjectName(QStringLiteral("emptyIcon"));
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto *label = new TextLabel(text, this);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    label->setCentered(true);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QWidget *dashboardLegendItem(const QColor &color, const QString &name)
{
    auto *item = new QWidget();
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new Dot(color, item), 0, Qt::AlignVCenter);
    auto *label = new TextLabel(name, item);
    label->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    row->addWidget(label, 0, Qt::AlignVCenter);
    return item;
}

QString activityTimestampText(const QString &isoTimestamp, const QString &format)
{
    // Tries ISO with milliseconds first, then plain ISO; both parse the trimmed text.
    QDateTime when = QDateTime::fromString(isoTimestamp.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(isoTimestamp.trimmed(), Qt::ISODate);
    if (!when.isValid())
        return isoTimestamp;
    // The US English locale keeps month names and AM/PM fixed whatever the system locale;
    // toLocalTime turns a timestamp with an offset into the machine's local time.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when.toLocalTime(), format);
}

} // namespace zembora

/*
 * Builds the titled card that groups a form's fields. The constructor sets the card's look through
 * SurfaceCard (radius, theme-dependent fill and border, shadow), then lays out a header row over
 * the body widget that the form fills. The header row holds an IconTile, which paints its own
 * translucent rounded square behind a centred icon, followed by the title. setCompact later
 * replaces the column's margins, adding to the padding the same 4, 2, 4, 6 margins that the
 * constructor hands to setShadow.
 */
#include "widgets/form_section_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// The icon on a light tile of the primary colour.
class IconTile : public QWidget {
public:
    IconTile(const QString &icon, QWidget *parent) : QWidget(parent)
    {
        setFixedSize(36, 36);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new IconView(icon, 20, theme().primary, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme().primary;
        // The tile is the primary colour at 22% opacity on a dark theme and 10% on a light one,
        // under an icon drawn in full primary.
        fill.setAlphaF(theme().dark ? 0.22 : 0.10);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

FormSectionCard::FormSectionCard(const QString &title, const QString &icon, QWidget *parent)
    : SurfaceCard(parent), m_body(new QWidget(this))
{
    setObjectName(QStringLiteral("formSectionCard"));
    setRadius(12);
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white); });
    // The border is white or black at low alpha (26 of 255 on dark, 20 on light), so it stays a
    // faint line on either fill.
    setBorderRole([](const AppTheme &t) { return t.dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    auto *header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(new IconTile(icon, this));
    auto *titleLabel = new TextLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("formSectionTitle"));
    titleLabel->setTextStyle(16, QFont::DemiBold);
    header->addWidget(titleLabel, 1);
    column->addLayout(header);
    column->addWidget(m_body);
    // The shadow's alpha is read from the theme at construction: 60 on dark, 14 on light.
    setShadow(SoftShadow{QColor(0, 0, 0, theme().dark ? 60 : 14), QPointF(0, 2), 10, 0}, QMargins(4, 2, 4, 6));
}

void FormSectionCard::setCompact(bool compact)
{
    const int pad = compact ? 16 : 20;
    // Padding plus the shadow's margins: compact gives 20, 18, 20, 22 (left, top, right, bottom);
    // not compact gives 24, 22, 24, 26.
    layout()->setContentsMargins(QMargins(pad, pad, pad, pad) + QMargins(4, 2, 4, 6));
}

} // namespace zembora

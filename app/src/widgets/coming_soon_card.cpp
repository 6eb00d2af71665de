/*
 * Builds the centred placeholder card: a SurfaceCard with a wrench icon, a wrapped title and a
 * grey note, centred by stretches on every side. A BreakpointWatcher re-applies padding and title
 * size for the width class, and the card's preferred and maximum widths bound it horizontally.
 */
#include "widgets/coming_soon_card.h"

#include <QVBoxLayout>

#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

ComingSoonCard::ComingSoonCard(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setObjectName(QStringLiteral("comingSoonCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Stretches above and below (and left and right in the row) centre the card in both
    // directions.
    outer->addStretch(1);

    auto *card = new SurfaceCard(this);
    card->setRadius(12);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(0);
    // 24 of space around the card, which also holds its shadow (elevation 4).
    card->setShadow(SoftShadow{QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, QMargins(24, 24, 24, 24));
    card->setMaximumWidth(560);
    card->setPreferredWidth(480);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    column->addWidget(new IconView(QStringLiteral("wrench"), 64, QColor(0x21, 0x96, 0xF3), card), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto *titleLabel = new TextLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("comingSoonTitle"));
    titleLabel->setCentered(true);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addSpacing(16);
    auto *text = new TextLabel(QStringLiteral("This feature is currently under development."), card);
    text->setObjectName(QStringLiteral("comingSoonText"));
    // The note's grey is fixed and ignores the theme argument.
    text->setTextStyle(15)->setColorRole([](const AppTheme &) { return QColor(0x9E, 0x9E, 0x9E); })->setCentered(true);
    text->setWordWrap(true);
    column->addWidget(text);

    // Phone widths keep the title on as few lines as they can: less padding, a smaller headline.
    auto fit = [card, column, titleLabel](WidthClass c) {
        const bool narrow = c == WidthClass::Mobile;
        const int pad = narrow ? 28 : 48;
        // The extra 24 on each side is the shadow room given to setShadow, so content sits pad +
        // 24 in; e.g. on mobile 28 + 24 = 52.
        column->setContentsMargins(QMargins(pad, pad, pad, pad) + QMargins(24, 24, 24, 24));
        titleLabel->setTextStyle(narrow ? 26 : 30, QFont::Normal);
        // Padding and font changes alter the card's size hint, so the layout is asked to re-read
        // it.
        card->updateGeometry();
    };
    // Running fit now replaces the 48 margins set above with the shadow-inclusive ones before the
    // first layout; the watcher repeats it on later width-class changes.
    fit(Responsive::classify(parent));
    new BreakpointWatcher(this, fit);

    auto *row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(card, 0);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

} // namespace zembora

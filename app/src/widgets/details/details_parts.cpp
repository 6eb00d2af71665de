/*
 * Builds the shared widgets of the details pages: app bar icon buttons, divider lines, bordered
 * info cards holding label and value rows, and the head and entries of an actions drawer. Each
 * function creates a fresh widget with no parent and returns it, so it belongs to whatever layout
 * or parent the caller adds it to. Stylesheet colours are read from AppTheme::current() once, when
 * the string is built. TextLabel and SurfaceCard instead take role functions that receive the
 * theme. infoCard hands back its content layout through the reference, and drawerHead hands back
 * its close button through the pointer, so callers can add rows or connect the close click.
 */
#include "widgets/details/details_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora::details {

namespace {

// Fixed accent colours for the card and drawer head icons and for a danger title; they are not
// taken from the theme.
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kRed(0xE5, 0x39, 0x35);

// Makes a TextLabel with no parent, in the given size and weight. With muted, its colour role
// becomes the theme's secondary text; otherwise it keeps its default role.
TextLabel *text(const QString &value, int size, QFont::Weight weight, bool muted = false)
{
    auto *label = new TextLabel(value);
    label->setTextStyle(size, weight);
    if (muted)
        label->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    return label;
}

} // namespace

QToolButton *iconButton(const QString &icon, const QString &name, const QString &tooltip, bool framed)
{
    auto *button = new QToolButton();
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setIcon(AppIcon::icon(icon, AppTheme::current().text));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    // A radius of 20 on the fixed 40 by 40 size makes the unframed button a circle. The framed
    // border uses the divider colour of the theme current at creation.
    button->setStyleSheet(framed ? QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; }")
                                       .arg(AppTheme::current().divider.name())
                                 : QStringLiteral("QToolButton { border: none; border-radius: 20px; }"));
    return button;
}

QFrame *divider()
{
    auto *line = new QFrame();
    line->setObjectName(QStringLiteral("divider"));
    // A fixed height of 1 keeps the line one pixel tall in any layout. Its colour is the theme's
    // divider colour at the time it is built.
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(AppTheme::current().divider.name()));
    return line;
}

SurfaceCard *infoCard(const QString &icon, const QString &title, const QString &name, QVBoxLayout *&column)
{
    auto *card = new SurfaceCard();
    card->setObjectName(name);
    card->setRadius(16);
    card->setBorderRole([](const AppTheme &t) { return t.divider; });
    // The layout is created on the card, so it becomes the card's layout. Callers add their rows
    // to `column` after the head and the 16-pixel gap.
    column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto *head = new QHBoxLayout();
    head->setSpacing(10);
    head->addWidget(new IconView(icon, 22, kBlue));
    TextLabel *heading = text(title, 18, QFont::Bold);
    heading->setObjectName(QStringLiteral("cardTitle"));
    // Stretch 1 gives the title all the width the icon leaves.
    head->addWidget(heading, 1);
    column->addLayout(head);
    column->addSpacing(16);
    return card;
}

QWidget *infoRow(const QString &label, const QString &value)
{
    auto *line = new QWidget();
    // QString(label) copies the label before remove() changes it in place; a label "Created At"
    // gives the object name "rowCreatedAt".
    line->setObjectName(QStringLiteral("row") + QString(label).remove(QLatin1Char(' ')));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 12);
    TextLabel *l = text(label, 14, QFont::Medium, true);
    // The fixed 140 width lines up the values of every row in a card, whatever the label length.
    // AlignTop keeps the label at the top when the value is taller.
    l->setFixedWidth(140);
    h->addWidget(l, 0, Qt::AlignTop);
    TextLabel *v = text(value, 14, QFont::Normal);
    v->setObjectName(QStringLiteral("value"));
    v->setElideMode(Qt::ElideRight);
    h->addWidget(v, 1);
    return line;
}

QWidget *drawerHead(QToolButton **close)
{
    auto *head = new QWidget();
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(16, 16, 8, 12);
    h->addWidget(new IconView(QStringLiteral("three-dots-vertical"), 20, kBlue));
    TextLabel *title = text(QStringLiteral("Actions"), 18, QFont::Bold);
    title->setObjectName(QStringLiteral("actionsTitle"));
    h->addWidget(title, 1);
    *close = iconButton(QStringLiteral("x-lg"), QStringLiteral("closeActionsButton"), QString(), false);
    h->addWidget(*close);
    return head;
}

QPushButton *drawerEntry(const QString &name, const QString &icon, const QColor &color, const QString &title,
                         const QString &subtitle, bool danger)
{
    auto *button = new QPushButton();
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    QColor hover = color;
    // The hover background is the entry colour at alpha 20 of 255, written as rgba parts: a colour
    // (33, 150, 243) gives rgba(33, 150, 243, 20).
    hover.setAlpha(20);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 0; background: transparent;"
                                         " min-height: 64px; padding: 0; }"
                                         "QPushButton:hover { background: rgba(%1, %2, %3, %4); }")
                              .arg(hover.red())
                              .arg(hover.green())
                              .arg(hover.blue())
                              .arg(hover.alpha()));
    auto *h = new QHBoxLayout(button);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(14);
    auto *iconView = new IconView(icon, 22, color);
    // The icon and both labels let mouse events through. A press anywhere on the entry then
    // reaches the button, so it clicks and hovers as a whole.
    iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(iconView);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    TextLabel *t = text(title, 15, QFont::DemiBold);
    if (danger)
        t->setColorRole([](const AppTheme &) { return kRed; });
    TextLabel *s = text(subtitle, 12, QFont::Normal, true);
    for (QWidget *w : {static_cast<QWidget *>(t), static_cast<QWidget *>(s)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    texts->addWidget(s);
    h->addLayout(texts, 1);
    return button;
}

} // namespace zembora::details

/*
 * Builds the shared widgets of the details pages: titled cards with label-value rows, top-bar
 * buttons, the actions drawer's panel and the whole page frame. Each function creates fresh
 * widgets and returns them; most have no parent until the caller adds them to a layout.
 * actionsPanel and buildDetailsFrame reuse detailsBarButton, drawerAction and the local text
 * helper. Divider lines and button outlines take the current theme's colour once, in a style
 * sheet, when they are built. Labels instead get theme roles through lambdas.
 */
#include "widgets/lists/details_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/spinner.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/lists/failed_state.h"
#include "widgets/side_drawer.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Blue tints the card and panel head icons and the edit entry; red tints the delete entry's icon,
// its title and its hover.
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kRed(0xE5, 0x39, 0x35);

// Makes a label in the given pixel size and weight. A muted label follows the theme's secondary
// text colour through a role lambda rather than a fixed colour.
TextLabel *text(const QString &value, int size, QFont::Weight weight, bool muted = false)
{
    auto *label = new TextLabel(value);
    label->setTextStyle(size, weight);
    if (muted)
        label->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    return label;
}

} // namespace

// The returned card's own layout (margins 20, spacing 12) is handed back through `column`, so the
// caller's rows land below the head. `column` must point at a writable pointer; it is written on
// every call.
SurfaceCard *detailsCard(const QString &name, const QString &icon, const QString &title, const QString &titleName,
                         bool divider, QVBoxLayout **column)
{
    auto *card = new SurfaceCard();
    card->setObjectName(name);
    card->setRadius(12);
    card->setBorderRole([](const AppTheme &t) { return t.divider; });
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(20, 20, 20, 20);
    inner->setSpacing(12);
    auto *head = new QHBoxLayout();
    head->setSpacing(10);
    head->addWidget(new IconView(icon, 22, kBlue));
    auto *heading = new TextLabel(title);
    heading->setTextStyle(18, QFont::Bold);
    heading->setObjectName(titleName);
    head->addWidget(heading, 1);
    inner->addLayout(head);
    // Without a divider, 4 px of extra space sits between the head and the first row in its place.
    if (divider) {
        auto *line = new QFrame();
        line->setObjectName(QStringLiteral("divider"));
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(AppTheme::current().divider.name()));
        inner->addWidget(line);
    } else {
        inner->addSpacing(4);
    }
    *column = inner;
    return card;
}

QWidget *detailsRow(const QString &label, const QString &value)
{
    auto *line = new QWidget();
    // QString(label) copies the label because remove() changes the string in place, e.g. "Milk
    // Type" gives "rowMilkType".
    line->setObjectName(QStringLiteral("row") + QString(label).remove(QLatin1Char(' ')));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto *name = new TextLabel(label);
    name->setTextStyle(14, QFont::Medium);
    name->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    // The fixed label width lines up the values of every row in a card, whatever the label's
    // length.
    name->setFixedWidth(140);
    h->addWidget(name, 0, Qt::AlignTop);
    auto *text = new TextLabel(value);
    text->setObjectName(QStringLiteral("value"));
    text->setTextStyle(14);
    // Two lines at most, cut with an ellipsis: a long value never widens the card.
    text->setMaximumLines(2);
    h->addWidget(text, 1, Qt::AlignTop);
    return line;
}

// Unframed buttons get radius 20, half their 40 px side, so they are round; framed ones get an 8
// px rounded outline in the divider colour.
QToolButton *detailsBarButton(const QString &icon, const QString &name, const QString &tooltip, bool framed)
{
    auto *button = new QToolButton();
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setIcon(AppIcon::icon(icon, AppTheme::current().text));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(framed ? QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; }")
                                       .arg(AppTheme::current().divider.name())
                                 : QStringLiteral("QToolButton { border: none; border-radius: 20px; }"));
    return button;
}

QPushButton *drawerAction(const QString &name, const QString &icon, const QColor &color, const QString &title,
                          const QString &subtitle, bool redTitle)
{
    auto *button = new QPushButton();
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // The hover tint is `color` at alpha 20 of 255, e.g. kRed gives rgba(229, 57, 53, 20).
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 0; background: transparent;"
                                         " min-height: 64px; padding: 0; }"
                                         "QPushButton:hover { background: rgba(%1, %2, %3, 20); }")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    // The layout sits inside the button itself, so an icon and two text lines fill the whole 64 px
    // tall clickable area.
    auto *h = new QHBoxLayout(button);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(14);
    auto *iconView = new IconView(icon, 22, color);
    // The icon and labels pass the pointer through, so a press anywhere on the entry reaches the
    // button instead of a child.
    iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(iconView);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    TextLabel *t = text(title, 15, QFont::DemiBold);
    if (redTitle)
        t->setColorRole([](const AppTheme &) { return kRed; });
    TextLabel *s = text(subtitle, 12, QFont::Normal, true);
    // Both casts give the braced list a single element type (QWidget *), so the range-for can
    // deduce it.
    for (QWidget *w : {static_cast<QWidget *>(t), static_cast<QWidget *>(s)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    texts->addWidget(s);
    h->addLayout(texts, 1);
    return button;
}

ActionsPanel actionsPanel(const QString &name, const QString &icon, const QString &title, const DetailsAction &edit,
                          const DetailsAction &remove)
{
    ActionsPanel out;
    out.panel = new QWidget();
    out.panel->setObjectName(name);
    // A plain QWidget paints a style-sheet background only with this attribute. The `#name`
    // selector keeps that background off the child widgets.
    out.panel->setAttribute(Qt::WA_StyledBackground);
    out.panel->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, AppTheme::current().surface.name()));
    auto *column = new QVBoxLayout(out.panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new QHBoxLayout();
    head->setContentsMargins(16, 16, 8, 12);
    head->setSpacing(10);
    head->addWidget(new IconView(icon, 20, kBlue));
    TextLabel *heading = text(title, 18, QFont::Bold);
    heading->setObjectName(QStringLiteral("actionsTitle"));
    head->addWidget(heading, 1);
    // The close button is unframed and has no tooltip, unlike the frame's "More Actions" button.
    out.close = detailsBarButton(QStringLiteral("x-lg"), QStringLiteral("closeActionsButton"), QString(), false);
    head->addWidget(out.close);
    column->addLayout(head);
    auto *line = new QFrame();
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(AppTheme::current().divider.name()));
    column->addWidget(line);
    out.edit = drawerAction(edit.name, QStringLiteral("pencil-square"), kBlue, edit.title, edit.subtitle, false);
    out.remove = drawerAction(remove.name, QStringLiteral("trash3"), kRed, remove.title, remove.subtitle, true);
    column->addWidget(out.edit);
    column->addWidget(out.remove);
    // The stretch keeps both entries under the head, however tall the drawer is.
    column->addStretch(1);
    return out;
}

// Sets the page's layout, so `page` must not have one yet.
DetailsFrame buildDetailsFrame(QWidget *page, const DetailsFrameTexts &texts)
{
    DetailsFrame f;
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    f.appBar = new QWidget();
    f.appBar->setObjectName(QStringLiteral("detailsAppBar"));
    auto *bar = new QHBoxLayout(f.appBar);
    bar->setContentsMargins(8, 8, 12, 8);
    f.back = detailsBarButton(QStringLiteral("arrow-left"), QStringLiteral("backButton"), QString(), false);
    bar->addWidget(f.back);
    f.title = text(texts.title, 20, QFont::DemiBold);
    f.title->setObjectName(QStringLiteral("detailsTitle"));
    bar->addWidget(f.title, 1);
    f.more = detailsBarButton(QStringLiteral("three-dots-vertical"), QStringLiteral("moreActionsButton"),
                              QStringLiteral("More Actions"), true);
    bar->addWidget(f.more);
    outer->addWidget(f.appBar);

    // The order of the addWidget calls below gives the stack's indices: Loading 0, NotFound 1,
    // Content 2, Failed 3. Callers switch pages by DetailsFrame::Page, so the two must change
    // together.
    f.stack = new QStackedWidget();
    f.stack->setObjectName(QStringLiteral("detailsStack"));
    auto *loading = new QWidget();
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new Spinner(loading);
    spinner->setObjectName(QStringLiteral("detailsSpinner"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    f.stack->addWidget(loading);

    auto *notFound = new QWidget();
    notFound->setObjectName(texts.notFoundName);
    auto *nfColumn = new QVBoxLayout(notFound);
    nfColumn->addStretch(1);
    nfColumn->addWidget(new IconView(texts.notFoundIcon, 64, QColor(0x9E, 0x9E, 0x9E)), 0, Qt::AlignHCenter);
    TextLabel *nfText = text(texts.notFoundText, 18, QFont::Medium, true);
    nfText->setObjectName(QStringLiteral("notFoundText"));
    nfText->setCentered(true);
    nfColumn->addWidget(nfText);
    // This Retry belongs to the not-found view only. The failed state below has its own Retry
    // button.
    f.retry = new AppButton(QStringLiteral("Retry"), AppButton::Variant::Filled);
    f.retry->setObjectName(QStringLiteral("retryButton"));
    nfColumn->addWidget(f.retry, 0, Qt::AlignHCenter);
    nfColumn->addStretch(1);
    f.stack->addWidget(notFound);

    f.scroll = new QScrollArea();
    f.scroll->setObjectName(QStringLiteral("detailsScroll"));
    // The scroll area gets no content here; the caller sets it. Being resizable, that content
    // takes the area's width, so it scrolls only vertically when it fits.
    f.scroll->setWidgetResizable(true);
    f.scroll->setFrameShape(QFrame::NoFrame);
    f.stack->addWidget(f.scroll);
    // The failed state gets an empty action and no minimum height. Its button does nothing until
    // the caller connects failed->retryButton() itself.
    f.failed = new ListFailedState({}, 0);
    f.stack->addWidget(f.failed);
    outer->addWidget(f.stack, 1);

    // The drawer is parented to the page but not added to the outer layout, so it stays outside
    // the column of app bar and stack.
    f.drawer = new SideDrawer(page, SideDrawer::Side::Trailing, 300);
    f.drawer->setObjectName(QStringLiteral("actionsDrawer"));
    return f;
}

} // namespace zembora

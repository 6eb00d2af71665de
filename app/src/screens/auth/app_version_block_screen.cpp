/*
 * Builds a centred card that explains why the app version is blocked and offers two buttons,
 * filling its message and latest-version labels from the AppVersionController found in the
 * Registry. The controller is held through a QPointer; without one the buttons stay unconnected
 * and the labels stay empty. refresh fills the labels once at construction and again on each
 * policyChanged, so the screen follows the policy while it stays open.
 */
#include "screens/auth/app_version_block_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controllers/app_version_controller.h"
#include "platform/registry.h"
#include "screens/auth/auth_widgets.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

AppVersionBlockScreen::AppVersionBlockScreen(QWidget *parent)
    : QWidget(parent), m_version(Registry::instance().find<AppVersionController>())
{
    setObjectName(QStringLiteral("appVersionBlockScreen"));
    // Paints the whole page with the palette background so nothing behind it shows through.
    setAutoFillBackground(true);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto *card = new SurfaceCard(this);
    card->setRadius(16);
    // Fill and border are given as theme functions, so the card follows a dark or light theme.
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x33, 0x33, 0x33) : QColor(0xE5, 0xE7, 0xEB); });
    const QMargins room(32, 32, 32, 32); // the shadow reaches its offset plus its blur
    card->setShadow(SoftShadow{QColor(0, 0, 0, 20), QPointF(0, 8), 24, 0}, room);
    auto *column = new QVBoxLayout(card);
    // The content sits 28 in from the visible card edge; adding the 32 of shadow room gives 60 on
    // each side of the card widget.
    column->setContentsMargins(QMargins(28, 28, 28, 28) + room);
    column->setSpacing(0);
    column->addWidget(new auth_ui::IconBadge(QStringLiteral("cloud-arrow-down"), QColor(0xF5, 0x7C, 0x00), 64, 30,
                                             auth_ui::IconBadge::Fill::Tint, card),
                      0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto *title = new TextLabel(QStringLiteral("Update Required"), card);
    title->setObjectName(QStringLiteral("blockTitle"));
    title->setTextStyle(22, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(12);
    m_message = new TextLabel(QString(), card);
    m_message->setObjectName(QStringLiteral("blockMessage"));
    m_message->setTextStyle(15)->setColorRole([](const AppTheme &t) { return t.secondaryText; })->setCentered(true);
    m_message->setLineHeight(1.4);
    column->addWidget(m_message);
    column->addSpacing(8);
    m_latest = new TextLabel(QString(), card);
    m_latest->setObjectName(QStringLiteral("blockLatestVersion"));
    m_latest->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; })->setCentered(true);
    column->addWidget(m_latest);
    column->addSpacing(24);
    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    auto *update = new AppButton(QStringLiteral("Update now"), AppButton::Variant::Filled, card);
    update->setObjectName(QStringLiteral("updateNowButton"));
    auto *retry = new AppButton(QStringLiteral("Retry check"), AppButton::Variant::Outlined, card);
    retry->setObjectName(QStringLiteral("retryCheckButton"));
    // Both buttons get the same height, radius and stretch factor 1, so they split the row into
    // equal halves.
    for (AppButton *b : {update, retry}) {
        b->setFixedButtonHeight(46);
        b->setRadius(12);
        b->setPressedByEnter(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
    }
    column->addLayout(row);
    page->addStretch(1);
    // 64 is the 32 of shadow room on each side, so the visible card is at most 460 wide inside a
    // 524-wide box, centred by the stretches above and below.
    page->addWidget(new auth_ui::MaxWidthBox(card, 460 + 64, this)); // the card and its shadow's room
    page->addStretch(1);

    // Copied into a plain pointer so the lambdas capture the controller itself; using version as
    // the connection context ends the connections when the controller is destroyed.
    if (AppVersionController *version = m_version) {
        connect(version, &AppVersionController::policyChanged, this, &AppVersionBlockScreen::refresh);
        connect(update, &QPushButton::clicked, version, [version] { version->openDownloadPage(); });
        connect(retry, &QPushButton::clicked, version, [version] { version->refreshPolicy(); });
    }
    // Fills the labels from a policy that may already be known before any policyChanged arrives.
    refresh();
}

void AppVersionBlockScreen::refresh()
{
    // With no controller or no policy yet, the labels keep their previous text, which is empty at
    // first.
    if (!m_version || !m_version->policy())
        return;
    const AppVersionPolicy &policy = *m_version->policy();
    m_message->setPlainText(AppVersionController::buildUserMessage(policy));
    // The latest-version line is hidden both when the policy has no latest version and when its
    // version text is empty.
    const bool hasLatest = policy.latestVersion && !policy.latestVersion->version.isEmpty();
    m_latest->setVisible(hasLatest);
    if (hasLatest)
        m_latest->setPlainText(QStringLiteral("Latest version: ") + policy.latestVersion->version);
}

} // namespace zembora

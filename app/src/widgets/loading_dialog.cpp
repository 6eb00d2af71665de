/*
 * Builds the loading card: a rounded card, 300 wide, with a themed fill and a blue spinner centred
 * over the message in 15px medium text. The message is also kept for message(); the label holds
 * its own copy and nothing updates it later.
 */
#include "widgets/loading_dialog.h"

#include <QVBoxLayout>

#include "platform/spinner.h"
#include "theme/app_theme.h"
#include "widgets/text_label.h"

namespace zembora {

CustomLoadingDialog::CustomLoadingDialog(const QString &message, QWidget *parent) : SurfaceCard(parent), m_message(message)
{
    setObjectName(QStringLiteral("loadingCard"));
    setRadius(20);
    setPreferredWidth(300);
    // The fill is given as a function of the theme rather than as a fixed colour.
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(0);
    auto *spinner = new Spinner(this, 44, QColor(0x21, 0x96, 0xF3), 1200);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto *label = new TextLabel(message, this);
    label->setObjectName(QStringLiteral("loadingMessage"));
    label->setTextStyle(15, QFont::Medium)
        ->setColorRole([](const AppTheme &t) { return t.dark ? QColor(Qt::white) : QColor::fromRgba(0xDE000000u); })
        ->setCentered(true);
    column->addWidget(label);
}

} // namespace zembora

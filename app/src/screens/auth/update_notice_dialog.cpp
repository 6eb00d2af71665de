/*
 * Builds a small card with a title, a message and a button row, shown through DialogHost with the
 * settings from dialogOptions. Later closes the route holding the card. Update exists only when an
 * action is passed, and it runs that action without closing. The options let a tap outside dismiss
 * the notice and mark it as outliving the session.
 */
#include "screens/auth/update_notice_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

namespace zembora {

UpdateNoticeDialog::UpdateNoticeDialog(const QString &title, const QString &message, std::function<void()> onUpdate,
                                       QWidget *parent)
    : SurfaceCard(parent)
{
    setObjectName(QStringLiteral("updateNoticeDialog"));
    setRadius(16);
    setPreferredWidth(440);
    // Near-black fill in dark themes, white otherwise.
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    auto *heading = new TextLabel(title, this);
    heading->setObjectName(QStringLiteral("updateNoticeTitle"));
    heading->setTextStyle(20, QFont::Bold);
    column->addWidget(heading);
    column->addSpacing(14);
    auto *text = new TextLabel(message, this);
    text->setObjectName(QStringLiteral("updateNoticeMessage"));
    text->setTextStyle(14)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    text->setLineHeight(1.4);
    column->addWidget(text);
    column->addSpacing(20);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    auto *later = new AppButton(QStringLiteral("Later"), AppButton::Variant::Text, this);
    later->setObjectName(QStringLiteral("updateNoticeLater"));
    later->setPressedByEnter(false);
    row->addWidget(later);
    connect(later, &QPushButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
    });
    // An empty std::function means no Update button, leaving Later alone at the right.
    if (onUpdate) {
        auto *update = new AppButton(QStringLiteral("Update"), AppButton::Variant::Filled, this);
        update->setObjectName(QStringLiteral("updateNoticeUpdate"));
        update->setPressedByEnter(false);
        row->addSpacing(8);
        row->addWidget(update);
        // onUpdate is captured by value, so the action lives as long as the connection.
        connect(update, &QPushButton::clicked, this, [onUpdate] { onUpdate(); });
    }
    column->addLayout(row);
}

DialogOptions UpdateNoticeDialog::dialogOptions()
{
    DialogOptions o;
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 46), QPointF(0, 12), 32, 0};
    o.cornerRadius = 16;
    o.name = QStringLiteral("updateNoticeLayer");
    o.outlivesSession = true; // about the installed version, not the user
    return o;
}

} // namespace zembora

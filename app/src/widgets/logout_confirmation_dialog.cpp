/*
 * Builds the logout confirmation card: a red icon in a pale red disc, a title, a message, and a
 * row of two equal buttons, Cancel and Log Out. Both buttons close the enclosing DialogRoute when
 * the card sits in one. Log Out then calls the onConfirm callback given at construction.
 * dialogOptions gives the settings of the layer the card is shown in: it can be dismissed from the
 * barrier, it has a soft shadow, and its corner radius matches the card's.
 */
#include "widgets/logout_confirmation_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// The red icon in its soft red circle.
class IconDisc : public QWidget {
public:
    IconDisc(const QString &icon, int iconSize, int padding, QColor color, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_iconSize(iconSize), m_color(color)
    {
        // The disc is the icon plus padding on both sides: 40 + 2 * 20 = 80 px square.
        setFixedSize(iconSize + 2 * padding, iconSize + 2 * padding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor disc = m_color;
        // The disc is the icon colour at 10%, painted under the full-strength icon.
        disc.setAlphaF(0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(rect()));
        const QPixmap pm = AppIcon::pixmap(m_icon, m_iconSize, m_color, devicePixelRatioF());
        // The icon is centred in the disc: (80 - 40) / 2 = 20 px from each edge.
        p.drawPixmap(QPointF((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0), pm);
    }

private:
    QString m_icon;
    int m_iconSize;
    QColor m_color;
};

} // namespace

LogoutConfirmationDialog::LogoutConfirmationDialog(std::function<void()> onConfirm, QWidget *parent)
    : SurfaceCard(parent), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("logoutDialog"));
    setRadius(24);
    setPreferredWidth(450);
    setFillRole([](const AppTheme &t) { return t.scaffoldBackground; });
    setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE); });

    const QColor red(0xF4, 0x43, 0x36);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    column->addWidget(new IconDisc(QStringLiteral("box-arrow-right"), 40, 20, red, this), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto *title = new TextLabel(QStringLiteral("Log Out"), this);
    title->setObjectName(QStringLiteral("logoutTitle"));
    title->setTextStyle(24, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(16);
    auto *text = new TextLabel(QStringLiteral("Are you sure you want to log out of your account?"), this);
    text->setObjectName(QStringLiteral("logoutMessage"));
    text->setTextStyle(16)->setColorRole([](const AppTheme &) { return QColor(0x75, 0x75, 0x75); })->setCentered(true);
    text->setLineHeight(1.5);
    column->addWidget(text);
    column->addSpacing(32);

    auto *row = new QHBoxLayout();
    row->setSpacing(16);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Outlined, this);
    cancel->setObjectName(QStringLiteral("logoutCancel"));
    // The button colours are chosen once from the theme at construction; unlike the card's fill
    // and border, they are fixed values, not theme functions.
    const bool dark = theme().dark;
    cancel->setColors(Qt::transparent, dark ? QColor(Qt::white) : QColor(Qt::black),
                      dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0));
    cancel->setRadius(14);
    cancel->setTextStyle(16, QFont::DemiBold);
    cancel->setFixedButtonHeight(54);
    auto *confirm = new AppButton(QStringLiteral("Log Out"), AppButton::Variant::Filled, this);
    confirm->setObjectName(QStringLiteral("logoutConfirm"));
    confirm->setColors(red, Qt::white);
    confirm->setRadius(14);
    confirm->setTextStyle(16, QFont::DemiBold);
    confirm->setFixedButtonHeight(54);
    for (AppButton *b : {cancel, confirm}) {
        b->setPadding({8, 0, 8, 0});
        // An ignored horizontal policy plus stretch 1 makes the two buttons split the row evenly
        // whatever their text width, never narrower than 80 px.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumWidth(80);
    }
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    column->addLayout(row);

    connect(cancel, &QPushButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
    });
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
        if (m_onConfirm)
            m_onConfirm();
    });
}

DialogOptions LogoutConfirmationDialog::dialogOptions()
{
    DialogOptions o;
    // A tap on the barrier outside the card dismisses it, without calling onConfirm.
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 38), QPointF(0, 15), 30, 0};
    // This matches setRadius(24), so the layer's shadow follows the card's rounded shape.
    o.cornerRadius = 24;
    o.name = QStringLiteral("logoutDialogLayer");
    return o;
}

} // namespace zembora

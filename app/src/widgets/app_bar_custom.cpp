/*
 * Builds the top bar as one horizontal row: an optional drawer button, the title, a stretch, the
 * bell and the avatar button, each painted with theme colours. refreshLayout switches margins,
 * spacing and the avatar's arrow between the narrow layout, which shows the menu button, and the
 * wide one. The profile menu is built on the first avatar click; each row is a QWidgetAction whose
 * painted widget triggers the action, and the menu's triggered handler passes the action's data to
 * onProfileMenuSelected.
 */
#include "widgets/app_bar_custom.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "widgets/app_icon.h"
#include "widgets/focus_ring_button.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// The ink of the Logout row's icon and label.
const QColor kLogoutRed(0xF4, 0x43, 0x36);

// A round icon button with a soft hover disc.
class BarIconButton : public FocusRingButton {
public:
    // The tip doubles as the accessible name, since the button shows only an icon.
    BarIconButton(const QString &icon, const QString &tip, QWidget *parent) : FocusRingButton(parent), m_icon(icon)
    {
        setToolTip(tip);
        setAccessibleName(tip);
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        // The disc appears when pressed, hovered or focused from the keyboard; pressing darkens it
        // from 6% to 12%, and keyboard focus adds a 1.5 px primary outline.
        if (isDown() || underMouse() || showsFocusRing()) {
            QColor disc = t.appBarForeground;
            disc.setAlphaF(isDown() ? 0.12 : 0.06);
            p.setPen(showsFocusRing() ? QPen(t.primary, 1.5) : Qt::NoPen);
            p.setBrush(disc);
            // Inset by 1 so the antialiased edge and outline stay inside the 40 by 40 button.
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        const int s = 22;
        QColor ink = t.appBarForeground;
        ink.setAlphaF(0.8);
        // The 22 px icon is centred, (40 - 22) / 2 = 9 on each side; the device pixel ratio keeps
        // it sharp on high-density screens.
        p.drawPixmap(QPointF((width() - s) / 2.0, (height() - s) / 2.0), AppIcon::pixmap(m_icon, s, ink, devicePixelRatioF()));
    }

private:
    QString m_icon;
};

// The circular avatar with a person icon, followed by a small down arrow except on narrow windows.
class AvatarButton : public FocusRingButton {
public:
    explicit AvatarButton(QWidget *parent) : FocusRingButton(parent)
    {
        setToolTip(QStringLiteral("Profile Settings"));
        setAccessibleName(QStringLiteral("Profile Settings"));
        setShowArrow(true);
    }
    void setShowArrow(bool show)
    {
        m_arrow = show;
        // 66 wide leaves room for the arrow: the disc ends at 39 and the arrow runs from 47 to 59.
        setFixedSize(show ? 66 : 44, 44);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        if (isDown() || underMouse() || showsFocusRing()) {
            QColor hover = t.appBarForeground;
            hover.setAlphaF(isDown() ? 0.10 : 0.05);
            p.setPen(showsFocusRing() ? QPen(t.primary, 1.5) : Qt::NoPen);
            p.setBrush(hover);
            // Radius 21 against the 42-high inset rectangle rounds the ends fully into a pill.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 21, 21);
        }
        // A 34 px disc with 5 px on each side centres it in the 44 px height.
        const QRectF disc(5, 5, 34, 34);
        QLinearGradient g(disc.topLeft(), disc.bottomRight());
        g.setColorAt(0, QColor(0x42, 0xA5, 0xF5));
        g.setColorAt(1, QColor(0x19, 0x76, 0xD2));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(disc);
        const int s = 18;
        p.drawPixmap(QPointF(disc.center().x() - s / 2.0, disc.center().y() - s / 2.0),
                     AppIcon::pixmap(QStringLiteral("person-fill"), s, Qt::white, devicePixelRatioF()));
        if (m_arrow) {
            const int a = 12;
            QColor ink = t.appBarForeground;
            ink.setAlphaF(0.6);
            p.drawPixmap(QPointF(disc.right() + 8, (height() - a) / 2.0),
                         AppIcon::pixmap(QStringLiteral("chevron-down"), a, ink, devicePixelRatioF()));
        }
    }

private:
    bool m_arrow = true;
};

// One row of the profile menu: icon and label, highlighted under the pointer; a click triggers the action.
class MenuRow : public QWidget {
public:
    MenuRow(QWidgetAction *action, const QString &icon, const QString &label, const QColor &color, QWidget *parent)
        : QWidget(parent), m_action(action), m_icon(icon), m_label(label), m_color(color)
    {
        setMouseTracking(true);
        setMinimumSize(200, 44);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.hover);
            p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
        }
        // An invalid colour, as the My Profile row passes, falls back to the theme text colour.
        const QColor ink = m_color.isValid() ? m_color : t.text;
        const int s = 18;
        p.drawPixmap(QPointF(16, (height() - s) / 2.0), AppIcon::pixmap(m_icon, s, ink, devicePixelRatioF()));
        p.setFont(t.font(14, QFont::Medium));
        p.setPen(ink);
        // The label starts after the 16 px inset, the 18 px icon and a 12 px gap, at x = 46, and
        // keeps 12 px free on the right.
        p.drawText(QRect(16 + s + 12, 0, width() - 16 - s - 12 - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts only when the left button is released inside the row, so dragging off before
        // release cancels.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action->trigger();
    }

private:
    QWidgetAction *m_action;
    QString m_icon;
    QString m_label;
    QColor m_color;
};

QWidgetAction *addRow(QMenu *menu, const QString &value, const QString &icon, const QString &label, const QColor &color)
{
    auto *action = new QWidgetAction(menu);
    // The object name is the value plus "Action", as in "logoutAction"; the data carries the value
    // the triggered handler reads.
    action->setObjectName(value + QStringLiteral("Action"));
    action->setData(value);
    action->setText(label);
    action->setDefaultWidget(new MenuRow(action, icon, label, color, menu));
    menu->addAction(action);
    return action;
}

} // namespace

AppBarCustom::AppBarCustom(bool showMenuButton, QWidget *parent) : QWidget(parent), m_showMenuButton(showMenuButton)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kPreferredHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(4);

    m_menuButton = new BarIconButton(QStringLiteral("list"), QStringLiteral("Open navigation menu"), this);
    m_menuButton->setObjectName(QStringLiteral("drawerButton"));
    connect(m_menuButton, &QAbstractButton::clicked, this, &AppBarCustom::menuButtonPressed);
    row->addWidget(m_menuButton);

    m_title = new TextLabel(QStringLiteral("Zembora"), this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextStyle(20, QFont::Bold)->setColorRole([](const AppTheme &t) { return t.appBarForeground; });
    row->addWidget(m_title);
    row->addStretch(1);

    auto *bell = new BarIconButton(QStringLiteral("bell"), QStringLiteral("Notifications"), this);
    bell->setObjectName(QStringLiteral("notificationsButton"));
    row->addWidget(bell);

    auto *avatar = new AvatarButton(this);
    avatar->setObjectName(QStringLiteral("profileButton"));
    m_profileButton = avatar;
    connect(avatar, &QAbstractButton::clicked, this, &AppBarCustom::openProfileMenu);
    row->addWidget(avatar);

    // Called last because it touches the menu button, the avatar and the title, which must all
    // exist by then.
    refreshLayout();
}

QSize AppBarCustom::sizeHint() const
{
    return {QWidget::sizeHint().width(), kPreferredHeight};
}

void AppBarCustom::setShowMenuButton(bool show)
{
    if (show == m_showMenuButton)
        return;
    m_showMenuButton = show;
    refreshLayout();
}

void AppBarCustom::refreshLayout()
{
    m_menuButton->setVisible(m_showMenuButton);
    // The cast holds because m_profileButton is only ever the AvatarButton made in the
    // constructor; the arrow shows only in the wide layout.
    static_cast<AvatarButton *>(m_profileButton)->setShowArrow(!m_showMenuButton);
    // The content is 50 high on narrow windows and 56 otherwise, inside the bar's 56.
    const int vertical = m_showMenuButton ? 3 : 6;
    // Narrow: 8 px left and right; wide: 24 left and 16 right.
    layout()->setContentsMargins(m_showMenuButton ? 8 : 24, vertical, m_showMenuButton ? 8 : 16, vertical);
    static_cast<QHBoxLayout *>(layout())->setSpacing(m_showMenuButton ? 2 : 6);
    // In the narrow layout the title sits 6 px further from the menu button.
    m_title->setContentsMargins(m_showMenuButton ? 6 : 0, 0, 0, 0);
}

void AppBarCustom::buildUserProfileMenu()
{
    // Parented to the bar; m_menu is a QPointer, so if the menu is destroyed it reads null and the
    // next click builds a new one.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("profileMenu"));
    addRow(menu, QStringLiteral("profile"), QStringLiteral("person"), QStringLiteral("My Profile"), QColor());
    menu->addSeparator();
    addRow(menu, QStringLiteral("logout"), QStringLiteral("box-arrow-right"), QStringLiteral("Logout"), kLogoutRed);
    connect(menu, &QMenu::triggered, this, [menu](QAction *action) {
        // The menu is closed before the value is handled, so any dialog the choice opens appears
        // with the menu gone.
        menu->close();
        onProfileMenuSelected(action->data().toString());
    });
    m_menu = menu;
}

void AppBarCustom::openProfileMenu()
{
    if (!m_menu)
        buildUserProfileMenu();
    // Just below the button, its right edge on the button's.
    const QSize size = m_menu->sizeHint();
    // Example: a 66 wide avatar and a menu 200 wide give x = -134, lining up both right edges; y
    // is 4 px under the button's bottom.
    const QPoint below = m_profileButton->mapToGlobal(QPoint(m_profileButton->width() - size.width(), m_profileButton->height() + 4));
    m_menu->popup(below);
}

void AppBarCustom::onProfileMenuSelected(const QString &value)
{
    // Only "logout" acts; "profile" and any other value are ignored.
    if (value == QLatin1String("logout"))
        DialogUtils::showLogoutConfirmationDialog();
}

void AppBarCustom::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const AppTheme &t = theme();
    p.fillRect(rect(), t.appBarBackground);
    // No elevation: a hairline keeps the bar apart from the page.
    QColor line = t.divider;
    // The hairline is the divider colour at 60% in the dark theme and 50% in the light one, drawn
    // in the bar's last pixel row.
    line.setAlphaF(t.dark ? 0.6 : 0.5);
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace zembora

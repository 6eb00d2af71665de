#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
#include <QMenu>

namespace zembora {

class TextLabel;

// The shell's top bar, 56 high: the drawer's menu button (narrow layouts only), the title "Zembora", a
// bell and the profile menu ("My Profile"; "Logout", which asks for confirmation and signs out).
class AppBarCustom : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreferredHeight = 56;

    explicit AppBarCustom(bool showMenuButton = false, QWidget *parent = nullptr);

    void setShowMenuButton(bool show);
    bool showsMenuButton() const { return m_showMenuButton; }
    // The profile menu; built when the avatar button is first pressed.
    QMenu *profileMenu() const { return m_menu; }
    QSize sizeHint() const override;

    // The menu's values: "profile" does nothing, "logout" opens the logout confirmation.
    static void onProfileMenuSelected(const QString &value);

signals:
    void menuButtonPressed();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void buildUserProfileMenu();
    void openProfileMenu();
    void refreshLayout();

    bool m_showMenuButton;
    QAbstractButton *m_menuButton = nullptr;
    QAbstractButton *m_profileButton = nullptr;
    TextLabel *m_title = nullptr;
    QPointer<QMenu> m_menu;
};

} // namespace zembora

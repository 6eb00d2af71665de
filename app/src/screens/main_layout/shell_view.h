#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace zembora {

class AppBarCustom;
class NavigationController;
class RouterOutlet;
class SessionManager;
class SideDrawer;
class SideBar;

// The signed-in shell: the app bar, the side bar (at the left, or in a drawer below 600 wide) and the
// nested outlet showing the page of the current location, or of the user's home route when the location
// is "/", "/login" or empty. Every navigation builds a fresh page; a change of width does not. Pointer
// moves over the shell and taps no control inside it claims are the user's activity.
class ShellView : public QWidget {
    Q_OBJECT
public:
    explicit ShellView(QWidget *parent = nullptr);
    ~ShellView() override;

    // The location the outlet shows for a router location.
    static QString targetFor(const QString &location, const QString &homeRoute);

    QString target() const { return m_target; }
    RouterOutlet *outlet() const { return m_outlet; }
    SideBar *sideBar() const { return m_sideBar; }
    AppBarCustom *appBar() const { return m_appBar; }
    bool isNarrow() const { return m_narrow; }
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followLocation();
    void setNarrow(bool narrow);
    void recordActivity();

    AppBarCustom *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    SideBar *m_sideBar = nullptr;
    RouterOutlet *m_outlet = nullptr;
    SideDrawer *m_drawer = nullptr;
    QPointer<NavigationController> m_navigation;
    QPointer<SessionManager> m_session;
    QString m_target;
    bool m_narrow = false;
};

} // namespace zembora

#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zembora {

class NavigationController;
class SideBar;
class ValueTween;

// One entry of a side-bar menu; an entry with children is a branch.
struct MenuEntry {
    QString icon;
    QString label;
    QString route;
    QList<MenuEntry> children;
    bool hasChildren() const { return !children.isEmpty(); }
};

// One entry on screen: the entry itself; its children live in the SideBarChildren below it.
class SideBarItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString route READ route CONSTANT)
    Q_PROPERTY(bool selected READ isSelected)
    Q_PROPERTY(bool open READ isOpen)
    Q_PROPERTY(bool hovered READ isHovered)
public:
    SideBarItem(SideBar *bar, MenuEntry entry, int index, int depth, QWidget *parent);

    const MenuEntry &entry() const { return m_entry; }
    QString route() const { return m_entry.route; }
    QString label() const { return m_entry.label; }
    int index() const { return m_index; }
    int depth() const { return m_depth; }
    bool isSelected() const { return m_selected; }
    bool isOpen() const { return m_open; }
    bool isNamedByExpandedBranch() const { return m_named; }
    bool isHovered() const;
    // Icon only (the bar is collapsed).
    bool isCompact() const { return m_compact; }

    void setState(bool selected, bool named, bool open, bool compact);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintTopLevel(QPainter &p);
    void paintChild(QPainter &p);

    SideBar *m_bar;
    MenuEntry m_entry;
    int m_index;
    int m_depth;
    bool m_selected = false;
    bool m_named = false;
    bool m_open = false;
    bool m_compact = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};

// The children of a branch, opening and closing with an animated change of height.
class SideBarChildren : public QWidget {
    Q_OBJECT
public:
    explicit SideBarChildren(QWidget *parent);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }

private:
    void applyHeight(double progress);

    bool m_open = false;
    ValueTween *m_tween;
};

// The navigation menu of the signed-in shell: the menu of the user's type, the account-type badge and,
// on windows from 600 wide, a button that collapses the bar to icons (250 wide expanded, 64 collapsed).
// Holds no state of its own: it follows NavigationController and AuthController.
class SideBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 250;
    static constexpr int kCollapsedWidth = 64;
    static constexpr int kAnimationMs = 300;
    static constexpr QRgb kBackground = 0xFF1E1E2D;
    static constexpr QRgb kSelectedChild = 0xFF60A5FA;

    explicit SideBar(QWidget *parent = nullptr);

    static QList<MenuEntry> getMenuItems(const QString &userType);
    static QString getAccountTypeLabel(const QString &userType);
    static QColor getAccountTypeColor(const QString &userType);
    static bool isRouteSelected(const QString &activeRoute, const QString &route);
    static bool branchContainsActiveRoute(const QString &activeRoute, const MenuEntry &entry);
    // Hover index of the child at `position` of the top-level entry `parentIndex`.
    static int childIndex(int parentIndex, int position) { return parentIndex * 100 + position + 1; }

    // The signed-in user's type ("manager" without one; "platform_admin" read as "super_admin").
    QString userType() const;
    // Collapsed as shown: never on mobile widths.
    bool isCollapsed() const;
    bool isMobile() const;
    NavigationController *navigation() const { return m_navigation; }

    SideBarItem *item(const QString &route) const;
    QList<SideBarItem *> items() const;

    // A tap on an entry (also the keyboard's).
    void activate(SideBarItem *item);

signals:
    // An entry navigated on a mobile width: the drawer holding the bar closes.
    void closeDrawerRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuildMenu();
    void refreshState();
    void refreshHeader();
    void refreshWidth();
    void addEntry(const MenuEntry &entry, int index, int depth, QWidget *host, QVBoxLayout *into);

    QPointer<NavigationController> m_navigation;
    QString m_menuType;
    QWidget *m_header = nullptr;
    QWidget *m_wideHeader = nullptr;
    QWidget *m_narrowHeader = nullptr;
    QWidget *m_collapseButton = nullptr;
    QWidget *m_badgeWidget = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_menu = nullptr;
    QList<SideBarItem *> m_items;
    QList<QPair<SideBarItem *, SideBarChildren *>> m_branches;
    ValueTween *m_widthTween = nullptr;
    bool m_mobile = false;
};

} // namespace zembora

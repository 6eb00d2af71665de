#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace zembora {

// The bottom tab bar of a section on narrow windows: one destination per tab, labels always shown, the
// selected one in the primary colour and heavier. A tap navigates to the tab's location (Router::push);
// a tap on the selected tab does so too only when `retapNavigates` is set.
class SectionTabBar : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QString icon;
        QString selectedIcon; // empty: the same icon
        QString label;
        QString route;
    };
    struct Options {
        int height = 0;    // 0: from the contents
        int labelSize = 12;
        bool retapNavigates = false;
        QString buttonName; // objectName of each tab: buttonName + index
        QColor accent;      // the selected tab's colour (invalid: the primary blue), on a 10 % tint of it
        int radius = 8;     // of the selected tab's tint
    };

    SectionTabBar(QList<Tab> tabs, int selectedIndex, Options options, QWidget *parent = nullptr);
    int selectedIndex() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_selected;
};

// A section page's tab bar below 600 wide: built by `make` and added at the bottom of `page`'s layout when
// the window is narrow, dropped when it is wide; `bar` holds the one shown (or null).
void syncSectionTabs(QWidget *page, QWidget *&bar, const std::function<QWidget *()> &make);

// The location a section page shows: `location`, else the router's, else `home`. When it is the bare
// `section` path, the router replaces it by `home` after the first frame while it still shows.
QString sectionLocation(QObject *page, const QString &location, const QString &section, const QString &home);

} // namespace zembora

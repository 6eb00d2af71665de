/*
 * Builds the section tab bar as a row of checkable tool buttons, one per tab with equal stretch,
 * each styled through its own style sheet. The bar paints its background and top divider itself.
 * syncSectionTabs adds or removes such a bar in a page's layout as the page crosses the mobile
 * width. sectionLocation picks the location a section page shows and schedules a redirect from the
 * bare section path to its home.
 */
#include "widgets/section_tab_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "platform/router.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"

namespace zembora {

SectionTabBar::SectionTabBar(QList<Tab> tabs, int selectedIndex, Options options, QWidget *parent)
    : QWidget(parent), m_selected(selectedIndex)
{
    if (options.height > 0)
        setFixedHeight(options.height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    for (int i = 0; i < tabs.size(); ++i) {
        const Tab &tab = tabs[i];
        const bool on = i == selectedIndex;
        // With no accent, the selected tab uses a fixed blue on a fixed light fill. With an
        // accent, the fill is that accent at 20 % alpha in the dark theme and 10 % in the light
        // theme.
        const QColor accent = options.accent.isValid() ? options.accent : QColor(0x25, 0x63, 0xEB);
        const QColor color = on ? accent : QColor(0x64, 0x74, 0x8B);
        QColor tint = accent;
        tint.setAlphaF(theme().dark ? 0.2 : 0.1);
        const QString fill = options.accent.isValid() ? tint.name(QColor::HexArgb) : QStringLiteral("#DBEAFE");
        auto *b = new QToolButton(this);
        b->setObjectName(options.buttonName + QString::number(i));
        b->setText(tab.label);
        b->setIcon(AppIcon::icon(on && !tab.selectedIcon.isEmpty() ? tab.selectedIcon : tab.icon, color));
        b->setIconSize(QSize(20, 20));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setChecked(on);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Only the selected tab gets a background and a corner radius; its label weight is 600
        // against 500 for the others.
        b->setStyleSheet(QStringLiteral("QToolButton{color:%1;font-size:%2px;font-weight:%3;border:none;%4}")
                             .arg(color.name())
                             .arg(options.labelSize)
                             .arg(on ? 600 : 500)
                             .arg(on ? QStringLiteral("background:%1;border-radius:%2px;").arg(fill).arg(options.radius)
                                     : QString()));
        const QString route = tab.route;
        const bool navigates = !on || options.retapNavigates;
        connect(b, &QToolButton::clicked, this, [b, route, navigates, on] {
            // A click toggles a checkable button, so it is set back at once: every button keeps
            // the checked state it was built with, and the selection shown changes only with a new
            // bar.
            b->setChecked(on);
            if (navigates)
                Router::instance().push(route);
        });
        row->addWidget(b, 1);
    }
}

void SectionTabBar::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.bottomNavBackground.isValid() ? t.bottomNavBackground : t.surface);
    p.setPen(t.divider);
    p.drawLine(0, 0, width(), 0);
}

void syncSectionTabs(QWidget *page, QWidget *&bar, const std::function<QWidget *()> &make)
{
    const bool mobile = Responsive::isMobile(page);
    // Nothing to do when the bar already matches the width: mobile with a bar, or wide without
    // one.
    if (mobile == (bar != nullptr))
        return;
    if (bar) {
        // A tab's own tap may have started this change.
        bar->hide();
        // Hidden at once and renamed, so a lookup by object name does not find the old bar before
        // deleteLater removes it.
        bar->setObjectName(QString());
        bar->deleteLater();
        bar = nullptr;
        return;
    }
    bar = make();
    // `page` must have a layout; the new bar goes to its end, below the content.
    page->layout()->addWidget(bar);
}

QString sectionLocation(QObject *page, const QString &location, const QString &section, const QString &home)
{
    QString at = location.isEmpty() ? Router::instance().location() : location;
    if (at.isEmpty() || at == QLatin1String("/"))
        at = home;
    if (at == section) {
        // Deferred with `page` as the context object, so it is dropped if the page is destroyed
        // first. It checks the router again before replacing, so a navigation made in the meantime
        // wins.
        QTimer::singleShot(0, page, [section, home] {
            if (Router::instance().location() == section)
                Router::instance().replace(home);
        });
    }
    return at;
}

} // namespace zembora

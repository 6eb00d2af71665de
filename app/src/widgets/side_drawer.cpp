/*
 * Overlays the parent with a dimming scrim and a fixed-width panel that slides in from one edge.
 * open and close set the open flag, emitting openChanged only when it changes, then tween a
 * progress value between 0 and 1. Each tween step calls apply, which positions the panel, updates
 * visibility and repaints the scrim.
 */
#include "widgets/side_drawer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/value_tween.h"

namespace zembora {

SideDrawer::SideDrawer(QWidget *parent, Side side, int panelWidth) : QWidget(parent), m_side(side)
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel->setFixedWidth(panelWidth);
    m_tween = new ValueTween(this, kSlideMs, QEasingCurve(QEasingCurve::OutCubic), [this](double v) { apply(v); });
    hide();
}

void SideDrawer::setContent(QWidget *content)
{
    // Adds the content only when it is not already in the panel, so repeated calls do not re-add
    // it.
    if (content->parentWidget() != m_panel)
        m_panel->layout()->addWidget(content);
    content->show();
}

void SideDrawer::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    emit openChanged(open);
}

void SideDrawer::open()
{
    setOpen(true);
    show();
    raise();
    // Focus lets Escape reach keyPressEvent.
    setFocus(Qt::OtherFocusReason);
    m_tween->animateTo(1.0);
}

void SideDrawer::close()
{
    setOpen(false);
    m_tween->animateTo(0.0);
}

void SideDrawer::closeNow()
{
    setOpen(false);
    m_tween->jumpTo(0.0);
}

void SideDrawer::fit()
{
    setGeometry(parentWidget()->rect());
    apply(m_tween->value());
}

void SideDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Scrim alpha scales with progress: 138 when fully open, 69 at 0.5.
    p.fillRect(rect(), QColor(0, 0, 0, int(138 * m_tween->value())));
}

void SideDrawer::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
    event->accept();
}

void SideDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideDrawer::apply(double progress)
{
    const int w = m_panel->width();
    // With w = 250 and progress 0.4, hidden is 150, so a leading panel sits at x = -150.
    const int hidden = int(w * (1.0 - progress));
    const int x = m_side == Side::Leading ? -hidden : width() - w + hidden;
    m_panel->setGeometry(x, 0, w, height());
    // The flag is cleared before the close animation runs, so the drawer hides only once progress
    // reaches 0.
    setVisible(progress > 0.0 || m_open);
    update();
}

} // namespace zembora

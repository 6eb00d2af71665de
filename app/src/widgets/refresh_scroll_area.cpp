/*
 * Adds pull-to-refresh to a scroll area: wheel steps at the top and left-button drags on the
 * viewport build up a pull distance that setPull clamps and turns into the position of a spinner
 * chip. A pull that reaches kTrigger calls refresh, which runs the stored coroutine action while
 * m_refreshing blocks further pulls. A shorter wheel pull springs back through a single-shot
 * settle timer, and a shorter drag springs back on release.
 */
#include "widgets/refresh_scroll_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "platform/spinner.h"
#include "theme/app_theme.h"

namespace zembora {

namespace {

// The round chip that holds the spinner.
class RefreshChip : public QWidget {
public:
    explicit RefreshChip(QWidget *parent) : QWidget(parent)
    {
        // Mouse events pass through the chip to the viewport, so a press on it can still start a
        // drag.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xE5, 0xE7, 0xEB), 1));
        p.setBrush(theme().dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

RefreshScrollArea::RefreshScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_indicator = new RefreshChip(this);
    m_indicator->setObjectName(QStringLiteral("refreshIndicator"));
    m_spinner = new Spinner(m_indicator, 26, theme().primary);
    // (44 - 26) / 2 = 9 centres the spinner in the chip.
    m_spinner->move(9, 9);
    m_indicator->hide();
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(250);
    // Each partial wheel step restarts the timer, so the pull retracts 250 ms after the last step
    // unless a drag or refresh is running.
    connect(m_settle, &QTimer::timeout, this, [this] {
        if (!m_dragging && !m_refreshing)
            setPull(0);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit userScrolled(); });
}

bool RefreshScrollArea::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

void RefreshScrollArea::refresh()
{
    if (m_refreshing || !m_action)
        return;
    run();
}

QCoro::Task<> RefreshScrollArea::run()
{
    // The area may be destroyed while the action is awaited; after the await only `self` is used,
    // and only if it still exists.
    QPointer<RefreshScrollArea> self(this);
    m_refreshing = true;
    setPull(kTrigger);
    emit refreshingChanged(true);
    emit userScrolled();
    // Any exception is swallowed so the refreshing state is always reset afterwards.
    try {
        QCoro::Task<> action = m_action();
        co_await std::move(action);
    } catch (...) {
        // The action reports its own failures.
    }
    if (!self)
        co_return;
    self->m_refreshing = false;
    self->setPull(0);
    emit self->refreshingChanged(false);
}

void RefreshScrollArea::setPull(qreal pull)
{
    // The pull is clamped to 0..100.8 (kTrigger × 1.4).
    m_pull = std::clamp<qreal>(pull, 0, kTrigger * 1.4);
    placeIndicator();
}

void RefreshScrollArea::placeIndicator()
{
    // Example with the 44 px chip: travel 0 puts y at -44 (hidden above), 36 puts it at -44 +
    // 36×60/72 = -14, and 72 or more puts it at 16.
    const bool show = m_refreshing || m_pull > 4;
    m_indicator->setVisible(show);
    if (!show)
        return;
    const qreal travel = std::min(m_pull, kTrigger);
    const int y = int(-m_indicator->height() + travel * (m_indicator->height() + 16) / kTrigger);
    m_indicator->move((width() - m_indicator->width()) / 2, y);
    m_indicator->raise();
}

void RefreshScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

bool RefreshScrollArea::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Without pixel deltas a standard 120-unit wheel notch counts as 40 px of pull.
        const int dy = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 3;
        if (!m_refreshing && atTop() && dy > 0) {
            setPull(m_pull + dy);
            if (m_pull >= kTrigger)
                refresh();
            else
                m_settle->start();
            // Consuming the event keeps the content from scrolling while it is being pulled.
            return true;
        }
        if (dy < 0 && m_pull > 0 && !m_refreshing)
            setPull(0);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton && atTop() && !m_refreshing) {
            m_dragging = true;
            m_dragStart = press->position().y();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (m_dragging && (move->buttons() & Qt::LeftButton))
            setPull((move->position().y() - m_dragStart) * 0.6);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            if (m_pull >= kTrigger)
                refresh();
            else
                setPull(0);
        }
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

} // namespace zembora

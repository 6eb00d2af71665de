/*
 * Builds the animated error or success card: a column with the badge, the centred title and
 * message, and a filled OK button. For an error the column sits in a scroll area capped at 70 % of
 * the window height; for success it sits straight in the card. Two FrameAnimation objects drive
 * the badge: the scale-in starts on the first show, and its finished signal starts the second,
 * which shakes the error badge or draws the success check mark. When that second animation ends,
 * m_done is set and animationsFinished is emitted. Pressing OK closes the enclosing dialog route,
 * if there is one, and then runs the caller's callback.
 */
#include "widgets/result_dialog.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "platform/frame_animation.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/check_mark_painter.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {
constexpr int kBadge = 100;
constexpr int kGlowRoom = 22; // room for the glow around the badge
constexpr int kCardWidth = 400;
constexpr int kPadding = 32;
} // namespace

// The round badge: gradient, glow, and a close icon or the check mark. Scaled, shaken or drawn by the
// dialog's animations.
class ResultBadge : public QWidget {
public:
    ResultBadge(ResultDialog::Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
    {
        // The widget is larger than the circle by kGlowRoom on every side, so the glow has room to
        // paint without being clipped.
        setFixedSize(kBadge + 2 * kGlowRoom, kBadge + 2 * kGlowRoom);
        setObjectName(QStringLiteral("resultBadge"));
    }
    // Written by the scale animation through an elastic curve, so it can overshoot past 1 while
    // the badge springs in. It starts at 0, so nothing is drawn until the animation runs.
    qreal scale = 0;
    qreal shake = 0; // the shake animation's value v; offset sin(2πv)·5
    // Progress of the check-mark stroke handed to CheckMarkPainter; an error badge leaves it at 0.
    qreal check = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool error = m_kind == ResultDialog::Kind::Error;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the origin to the widget's centre, shifted sideways by the shake. At v = 0.25 the
        // offset is sin(π/2)·5 = 5 px right, and at v = 0.75 it is 5 px left. Everything below is
        // drawn around this origin and scaled together.
        p.translate(width() / 2.0 + std::sin(2 * M_PI * shake) * 5, height() / 2.0);
        p.scale(scale, scale);
        const QRectF circle(-kBadge / 2.0, -kBadge / 2.0, kBadge, kBadge);
        QColor glow = error ? QColor(0xF4, 0x43, 0x36) : QColor(0x4C, 0xAF, 0x50);
        glow.setAlphaF(0.4);
        // The glow is painted before the gradient circle, so the circle is drawn over it.
        paintSoftShadow(p, circle, kBadge / 2.0, SoftShadow{glow, QPointF(0, 0), 20, 5});
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        g.setColorAt(0, error ? QColor(0xEF, 0x53, 0x50) : QColor(0x66, 0xBB, 0x6A));
        g.setColorAt(1, error ? QColor(0xE5, 0x39, 0x35) : QColor(0x43, 0xA0, 0x47));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(circle);
        if (error) {
            // The close glyph of a 60 icon: two strokes across its 35-unit-wide cross.
            QPen pen(Qt::white, 5.5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            const qreal a = 17.5;
            p.drawLine(QPointF(-a, -a), QPointF(a, a));
            p.drawLine(QPointF(-a, a), QPointF(a, -a));
        } else {
            // CheckMarkPainter draws in the circle's own box, so the origin moves from the centre
            // to the circle's top-left corner; the scale set above still applies.
            p.translate(circle.topLeft());
            CheckMarkPainter(check).paint(p, circle.size());
        }
    }

private:
    ResultDialog::Kind m_kind;
};

ResultDialog::ResultDialog(Kind kind, const QString &title, const QString &message, std::function<void()> onPressed,
                           QWidget *parent)
    : SurfaceCard(parent), m_kind(kind), m_title(title), m_message(message), m_onPressed(std::move(onPressed))
{
    const bool error = kind == Kind::Error;
    setObjectName(error ? QStringLiteral("errorDialog") : QStringLiteral("successDialog"));
    setRadius(20);
    setPreferredWidth(kCardWidth);
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });

    // Created without a parent; below it is either handed to the scroll area or reparented to the
    // card, depending on the kind.
    m_column = new QWidget();
    auto *column = new QVBoxLayout(m_column);
    // The top margin subtracts the glow room that the badge widget already adds: 32 − 22 = 10, so
    // the circle itself still sits 32 from the card's top.
    column->setContentsMargins(kPadding, kPadding - kGlowRoom, kPadding, kPadding);
    column->setSpacing(0);
    m_badge = new ResultBadge(kind, m_column);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);
    // Leaves 28 px between the circle and the title, less the glow room below the circle: 28 − 22
    // = 6.
    column->addSpacing(28 - kGlowRoom);
    auto *titleLabel = new TextLabel(title, m_column);
    titleLabel->setObjectName(QStringLiteral("resultTitle"));
    titleLabel->setTextStyle(24, QFont::Bold)
        ->setColorRole([](const AppTheme &t) { return t.dark ? QColor(Qt::white) : QColor::fromRgba(0xDE000000u); })
        ->setCentered(true);
    column->addWidget(titleLabel);
    column->addSpacing(12);
    auto *messageLabel = new TextLabel(message, m_column);
    messageLabel->setObjectName(QStringLiteral("resultMessage"));
    messageLabel->setTextStyle(15)
        ->setColorRole([](const AppTheme &) { return QColor(0x75, 0x75, 0x75); })
        ->setCentered(true);
    messageLabel->setLineHeight(1.5);
    // Lets the user select the message with the mouse, for example to copy a long error text.
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(messageLabel);
    column->addSpacing(28);
    auto *ok = new AppButton(QStringLiteral("OK"), AppButton::Variant::Filled, m_column);
    ok->setObjectName(QStringLiteral("resultOkButton"));
    ok->setColors(error ? QColor(0xF4, 0x43, 0x36) : QColor(0x4C, 0xAF, 0x50), Qt::white);
    ok->setRadius(12);
    ok->setTextStyle(16, QFont::Bold);
    ok->setPadding({16, 16, 16, 16});
    ok->setDefault(true);
    column->addWidget(ok);
    // pressOk closes the route first and then runs the callback.
    connect(ok, &QPushButton::clicked, this, &ResultDialog::pressOk);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (error) {
        // The error text may be long: the content scrolls within 70 % of the window height.
        auto *scroll = m_scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // Resizable, so the column takes the viewport's width and the labels wrap to it; the
        // horizontal bar stays off.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(m_column);
        m_column->setAutoFillBackground(false); // the card paints the background, with its corners
        outer->addWidget(scroll);
        setMaxWindowHeightFraction(0.7);
    } else {
        m_column->setParent(this);
        outer->addWidget(m_column);
    }

    // Scale in (elastic out), then shake (elastic in) or draw the check mark (ease in-out), on the window's
    // frame clock.
    m_scaleCurve = QEasingCurve(QEasingCurve::OutElastic);
    m_scaleCurve.setAmplitude(1.0);
    m_scaleCurve.setPeriod(0.4);
    // Runs for 600 ms. value() goes from 0 to 1, and the handler maps it through the elastic curve
    // into the badge's scale.
    m_scale = new FrameAnimation(this, 600);
    connect(m_scale, &FrameAnimation::advanced, this, [this] {
        m_badge->scale = m_scaleCurve.valueForProgress(m_scale->value());
        m_badge->update();
    });
    if (error) {
        m_secondCurve = QEasingCurve(QEasingCurve::InElastic);
        m_secondCurve.setAmplitude(1.0);
        m_secondCurve.setPeriod(0.4);
        m_second = new FrameAnimation(this, 500);
    } else {
        m_secondCurve = QEasingCurve(QEasingCurve::BezierSpline);
        m_secondCurve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        m_second = new FrameAnimation(this, 800);
    }
    // One handler serves both kinds. The captured `error` picks which badge field receives the
    // eased value: shake for an error, check for success.
    connect(m_second, &FrameAnimation::advanced, this, [this, error] {
        const qreal v = m_secondCurve.valueForProgress(m_second->value());
        (error ? m_badge->shake : m_badge->check) = v;
        m_badge->update();
    });
    // Chains the two animations: the shake or check starts only once the scale-in has finished.
    connect(m_scale, &FrameAnimation::finished, this, [this] { m_second->start(); });
    connect(m_second, &FrameAnimation::finished, this, [this] {
        m_done = true;
        emit animationsFinished();
    });
}

DialogOptions ResultDialog::dialogOptions()
{
    DialogOptions o;
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 26), QPointF(0, 10), 20, 0};
    o.cornerRadius = 20;
    o.name = QStringLiteral("resultDialogLayer");
    return o;
}

QSize ResultDialog::sizeHint() const
{
    // The hinted height is the wrapped height at the card's 400 px width, so it includes the same
    // error cap.
    return {kCardWidth, heightForWidth(kCardWidth)};
}

int ResultDialog::heightForWidth(int width) const
{
    // Measures the column's own layout, not the scroll area. For an error inside a larger window
    // the height is capped at 70 % of that window: a 1000 px window with 900 px of content gives
    // 700. The cap does not apply when the card is its own window.
    int h = m_column->layout()->totalHeightForWidth(width);
    if (m_kind == Kind::Error && window() && window() != this)
        h = std::min(h, int(window()->height() * 0.7));
    return h;
}

void ResultDialog::resizeEvent(QResizeEvent *event)
{
    SurfaceCard::resizeEvent(event);
    // A scroll bar only when the text does not fit (the wrapped labels' minimum sizes would ask for one).
    if (m_scroll)
        m_scroll->setVerticalScrollBarPolicy(m_column->layout()->totalHeightForWidth(width()) > height()
                                                 ? Qt::ScrollBarAsNeeded
                                                 : Qt::ScrollBarAlwaysOff);
}

void ResultDialog::showEvent(QShowEvent *event)
{
    SurfaceCard::showEvent(event);
    // Only the first show starts the animations; hiding and showing the card again does not replay
    // them.
    if (!m_started)
        startAnimations();
}

void ResultDialog::startAnimations()
{
    m_started = true;
    m_scale->start();
}

void ResultDialog::pressOk()
{
    // With no route the close step is skipped, but the callback still runs.
    if (DialogRoute *route = DialogRoute::of(this))
        route->close();
    if (m_onPressed)
        m_onPressed();
}

} // namespace zembora

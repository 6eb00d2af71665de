/*
 * Builds the code-entry dialog shown while AuthController awaits a multi-factor code, and keeps it
 * in step with that controller. The constructor stacks an optional title bar over a scroll area.
 * That area holds a card whose column carries the badge, texts, code field and buttons. It then
 * binds the field to the controller's code controller and connects the controller's change signals
 * to refresh, which rewrites the explanation and the enabled, busy and visible states of the
 * buttons. A BreakpointWatcher drives applyWidthClass, which restyles the card for the width class
 * and pushes fresh full-screen and inset settings to the hosting route; sizeHint, heightForWidth
 * and paintEvent all read the stored class. When no AuthController is registered, none of the
 * controller wiring is made and refresh returns at once.
 */
#include "screens/auth/mfa_verification_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "lang/app_translations.h"
#include "platform/registry.h"
#include "screens/auth/auth_widgets.h"
#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "widgets/app_button.h"
#include "widgets/surface_card.h"
#include "widgets/text_binding.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {
// Caps the card's content width on desktop and mobile classes, and is the width sizeHint asks for
// on desktop classes.
constexpr int kContentWidth = 450;
// Fixed height of the title bar; heightForWidth adds it only while the bar is visible.
constexpr int kTitleBarHeight = 56;
// Used both as the route's corner radius and for the rounded shape paintEvent fills on desktop
// classes, so the two outlines agree.
constexpr int kDialogRadius = 20;

// Surface colour of the dialog: near-black in dark themes, white otherwise; paintEvent and the
// medium-width card both use it.
QColor dialogFill(const AppTheme &t)
{
    return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white);
}
} // namespace

// m_auth is looked up once; as a QPointer it turns null if the controller is destroyed, which is
// why each handler below checks it again.
MfaVerificationDialog::MfaVerificationDialog(QWidget *parent)
    : QWidget(parent), m_auth(Registry::instance().find<AuthController>()), m_class(WidthClass::Desktop)
{
    setObjectName(QStringLiteral("mfaVerificationDialog"));
    const AppTheme &t = theme();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("mfaTitleBar"));
    m_titleBar->setFixedHeight(kTitleBarHeight);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(16, 0, 16, 0);
    // This bar repeats the card title; applyWidthClass shows it only on Mobile.
    auto *barTitle = new TextLabel(trKey(QStringLiteral("verification_required")), m_titleBar);
    barTitle->setTextStyle(16, QFont::Bold);
    barTitle->setWordWrap(false);
    bar->addWidget(barTitle);
    root->addWidget(m_titleBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget below hands it to the scroll area.
    m_body = new QWidget();
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setSpacing(0);
    m_card = new SurfaceCard();
    m_card->setObjectName(QStringLiteral("mfaCard"));
    m_cardColumn = new QVBoxLayout(m_card);
    m_cardColumn->setSpacing(0);
    // The box caps the card's width, and the stretches above and below centre it vertically when
    // the body is taller than the content.
    m_cardBox = new auth_ui::MaxWidthBox(m_card, kContentWidth, m_body);
    bodyLayout->addStretch(1);
    bodyLayout->addWidget(m_cardBox);
    bodyLayout->addStretch(1);
    m_scroll->setWidget(m_body);
    m_body->setAutoFillBackground(false); // the scroll area turned it on
    root->addWidget(m_scroll, 1);

    // Content, top to bottom.
    m_cardColumn->addWidget(new auth_ui::IconBadge(QStringLiteral("shield-lock"), t.primary, 80, 36,
                                                   auth_ui::IconBadge::Fill::Gradient, m_card),
                            0, Qt::AlignHCenter);
    m_cardColumn->addSpacing(24);
    m_title = new TextLabel(trKey(QStringLiteral("verification_required")), m_card);
    m_title->setObjectName(QStringLiteral("mfaTitle"));
    m_title->setTextStyle(24, QFont::Bold)->setCentered(true);
    m_cardColumn->addWidget(m_title);
    m_cardColumn->addSpacing(12);
    m_explanation = new TextLabel(QString(), m_card);
    m_explanation->setObjectName(QStringLiteral("mfaExplanation"));
    m_explanation->setTextStyle(14)->setColorRole([](const AppTheme &th) { return th.secondaryText; })->setCentered(true);
    m_explanation->setLineHeight(1.5);
    m_cardColumn->addWidget(m_explanation);
    m_cardColumn->addSpacing(28);

    m_code = new QLineEdit(m_card);
    m_code->setObjectName(QStringLiteral("mfaCodeField"));
    // Limits the field to digits, six at most; the submit-on-sixth-digit logic below relies on the
    // text never growing past six.
    m_code->setValidator(new auth_ui::DigitsValidator(6, m_code));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setPlaceholderText(QStringLiteral("000000"));
    QFont codeFont = t.font(32, QFont::Bold);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    m_code->setFont(codeFont);
    m_code->setMinimumHeight(72);
    // Only colour and corner radius come from the style sheet; size and letter spacing come from
    // the font set above.
    m_code->setStyleSheet(QStringLiteral("QLineEdit { color: %1; border-radius: 12px; }").arg(t.primary.name()));
    m_cardColumn->addWidget(m_code);
    m_cardColumn->addSpacing(24);

    m_verify = auth_ui::primaryButton(trKey(QStringLiteral("verify_code")), 55, m_card);
    m_verify->setObjectName(QStringLiteral("verifyCodeButton"));
    m_cardColumn->addWidget(m_verify);
    m_cardColumn->addSpacing(16);

    m_countdown = new TextLabel(QString(), m_card);
    m_countdown->setObjectName(QStringLiteral("resendCountdownLabel"));
    m_countdown->setTextStyle(14)->setColorRole([](const AppTheme &) { return QColor(0x9E, 0x9E, 0x9E); })->setCentered(true);
    m_cardColumn->addWidget(m_countdown);
    m_resend = new AppButton(trKey(QStringLiteral("resend_code")), AppButton::Variant::Text, m_card);
    m_resend->setObjectName(QStringLiteral("resendCodeButton"));
    m_resend->setColors(Qt::transparent, t.primary, Qt::transparent);
    m_resend->setTextStyle(14, QFont::Bold);
    m_resend->setPressedByEnter(false);
    m_cardColumn->addWidget(m_resend, 0, Qt::AlignHCenter);
    m_cardColumn->addSpacing(8);
    m_cancel = auth_ui::greyTextButton(trKey(QStringLiteral("cancel")), m_card);
    m_cancel->setObjectName(QStringLiteral("mfaCancelButton"));
    m_cardColumn->addWidget(m_cancel, 0, Qt::AlignHCenter);

    if (m_auth) {
        AuthController *auth = m_auth;
        // The field is tied to mfaCodeController, the same controller that the resend and cancel
        // handlers clear.
        bindText(m_code, auth->mfaCodeController());
        // The sixth digit submits (typed or pasted); the controller ignores it while a verification runs.
        // A keystroke the field refuses (a seventh digit) leaves the text as it was and submits nothing.
        m_lastCode = m_code->text();
        connect(m_code, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Example: the field holds 12345 and the user types 6, so 123456 differs from
            // m_lastCode, has six characters and triggers verifyMfa once. A later textChanged
            // carrying the same 123456 is not a change and submits nothing.
            const bool changed = text != m_lastCode;
            m_lastCode = text;
            if (changed && m_auth && text.size() == 6 && !m_auth->isVerifyingMfa())
                m_auth->verifyMfa();
        });
        // The button submits whatever the field holds, with no length check here.
        connect(m_verify, &QPushButton::clicked, this, [this] {
            if (m_auth)
                m_auth->verifyMfa();
        });
        connect(m_resend, &QPushButton::clicked, this, [this] {
            if (!m_auth)
                return;
            // The stored code is cleared before asking for a new one, so a stale code is not left
            // in the field.
            m_auth->mfaCodeController()->clear();
            m_auth->resendMfa();
        });
        // These five signals match the five values refresh reads, so any change rebuilds every
        // text and button state.
        for (auto signal : {&AuthController::mfaEmailChanged, &AuthController::isVerifyingMfaChanged,
                            &AuthController::isResendingMfaChanged, &AuthController::canResendChanged,
                            &AuthController::resendCountdownChanged})
            connect(auth, signal, this, &MfaVerificationDialog::refresh);
    }
    // Connected outside the m_auth check, so Cancel still closes the dialog when no controller is
    // registered.
    connect(m_cancel, &QPushButton::clicked, this, &MfaVerificationDialog::cancel);

    // The watcher's callback handles later width changes; the direct call applies the class in
    // effect now.
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { applyWidthClass(c); });
    applyWidthClass(m_watcher->widthClass());
    // Fills the texts and button states before any controller signal arrives.
    refresh();
}

// Route settings for this dialog: a fixed corner radius and shadow, and full-screen and inset
// taken from the host window's current layout. A tap outside the dialog does not close it.
DialogOptions MfaVerificationDialog::dialogOptions()
{
    DialogHost *host = DialogHost::current();
    // With no current host, the layout is computed for a null window.
    const AdaptiveFormDialogLayout layout = DialogUtils::adaptiveFormLayout(host ? host->window() : nullptr);
    DialogOptions o;
    o.barrierDismissible = false;
    o.fullScreen = layout.fullScreen;
    o.insetPadding = layout.insetPadding;
    o.cornerRadius = kDialogRadius;
    o.shadow = SoftShadow{QColor(0, 0, 0, 46), QPointF(0, 12), 32, 0};
    o.name = QStringLiteral("mfaDialogLayer");
    // Looked up in the registry each time it is asked rather than captured. A pop is refused only
    // while a controller exists and reports mfaPending.
    o.canPop = [] {
        Registry &r = Registry::instance();
        return !r.hasInstance<AuthController>() || !r.find<AuthController>()->mfaPending();
    };
    return o;
}

// Desktop classes and Mobile render the card flat and transparent with width capped at
// kContentWidth, differing only in body margins. Every other class gets a filled rounded card with
// a shadow, uncapped width and shadow room added to the inner margins. Example: that middle class
// gives card-column margins of 40 + 16 = 56 on each side; Mobile gives 20.
void MfaVerificationDialog::applyWidthClass(WidthClass c)
{
    m_class = c;
    const bool mobile = c == WidthClass::Mobile;
    const bool desktop = c == WidthClass::Desktop || c == WidthClass::LargeDesktop;
    m_titleBar->setVisible(mobile);
    m_title->setTextStyle(mobile ? 18 : 24, QFont::Bold);
    const int inner = mobile ? 20 : 40;
    // Stays zero except in the middle class, where it reserves space around the card for its
    // shadow.
    QMargins room;
    // The static_cast holds because the constructor gave m_body a QVBoxLayout.
    auto *body = static_cast<QVBoxLayout *>(m_body->layout());
    if (desktop) {
        body->setContentsMargins(0, 0, 0, 0);
        m_card->setFillRole([](const AppTheme &) { return QColor(Qt::transparent); });
        m_card->setShadow(SoftShadow{}, QMargins());
        m_cardBox->setMaxContentWidth(kContentWidth);
    } else if (mobile) {
        body->setContentsMargins(16, 16, 16, 16);
        m_card->setFillRole([](const AppTheme &) { return QColor(Qt::transparent); });
        m_card->setShadow(SoftShadow{}, QMargins());
        m_cardBox->setMaxContentWidth(kContentWidth);
    } else {
        body->setContentsMargins(8, 8, 8, 8);
        m_card->setFillRole([](const AppTheme &th) { return dialogFill(th); });
        m_card->setRadius(16);
        room = QMargins(16, 16, 16, 16);
        m_card->setShadow(SoftShadow{QColor(0, 0, 0, theme().dark ? 120 : 26), QPointF(0, 8), 24, 0}, room);
        m_cardBox->setMaxContentWidth(QWIDGETSIZE_MAX);
    }
    m_cardColumn->setContentsMargins(QMargins(inner, inner, inner, inner) + room);
    // Only when already hosted in a route. Its full-screen flag and inset are re-derived from this
    // widget, so they follow width changes.
    if (DialogRoute *route = DialogRoute::of(this)) {
        const AdaptiveFormDialogLayout layout = DialogUtils::adaptiveFormLayout(this);
        route->setFullScreen(layout.fullScreen);
        route->setInsetPadding(layout.insetPadding);
    }
    // updateGeometry makes the layout ask sizeHint and heightForWidth again, and both depend on
    // m_class and the title bar's visibility.
    updateGeometry();
    update();
}

// Rebuilds the explanation, countdown and button states from the controller's current values and
// keeps no state of its own, so repeated calls give the same result.
void MfaVerificationDialog::refresh()
{
    if (!m_auth)
        return;
    const AuthController *auth = m_auth;
    m_explanation->setPlainText(trKey(QStringLiteral("we_have_sent_a_6_digit_verification_code_to")) + QLatin1Char('\n')
                                + auth->mfaEmail() + QLatin1Char('\n')
                                + trKey(QStringLiteral("mfa_code_expires_in_two_minutes")));
    // busy covers both operations. During a verify the resend link is disabled too; during a
    // resend the verify button is disabled but not shown busy.
    const bool busy = auth->isVerifyingMfa() || auth->isResendingMfa();
    m_verify->setEnabled(!busy);
    m_verify->setBusy(auth->isVerifyingMfa());
    // The countdown and the resend link never show together, since both follow canResend. Example:
    // resendCountdown 42 with canResend false shows the countdown text ending in 42s.
    m_countdown->setVisible(!auth->canResend());
    m_countdown->setPlainText(trKey(QStringLiteral("resend_code_in")) + QLatin1Char(' ')
                              + QString::number(auth->resendCountdown()) + QLatin1Char('s'));
    m_resend->setVisible(auth->canResend());
    m_resend->setEnabled(!busy);
    m_resend->setBusy(auth->isResendingMfa());
}

// Clears mfaPending before closing, which also lets dialogOptions' canPop allow a pop afterwards,
// and empties the typed code.
void MfaVerificationDialog::cancel()
{
    if (m_auth) {
        m_auth->setMfaPending(false);
        m_auth->mfaCodeController()->clear();
    }
    if (DialogRoute *route = DialogRoute::of(this))
        route->close();
}

// Example: Desktop asks for 450 wide and any other class for 600, with the height taken from
// heightForWidth at that width.
QSize MfaVerificationDialog::sizeHint() const
{
    const bool wide = m_class == WidthClass::Desktop || m_class == WidthClass::LargeDesktop;
    const int width = wide ? kContentWidth : 600;
    return {width, heightForWidth(width)};
}

// Subtracts the body's side margins before asking the card box, then adds the vertical margins and
// the title bar. Example on Mobile at 600: the box is asked for 568, and the result is its height
// + 32 + 56.
int MfaVerificationDialog::heightForWidth(int width) const
{
    const QMargins body = m_body->layout()->contentsMargins();
    int h = m_cardBox->heightForWidth(width - body.left() - body.right()) + body.top() + body.bottom();
    // isVisibleTo reflects the bar's own visibility relative to this widget, so the answer holds
    // even before the dialog itself is shown.
    if (m_titleBar->isVisibleTo(this))
        h += kTitleBarHeight;
    return h;
}

// Desktop classes paint a rounded shape matching kDialogRadius and leave the corners unpainted.
// Mobile paints the dialog surface colour. The middle class paints the scaffold background behind
// its filled card.
void MfaVerificationDialog::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool wide = m_class == WidthClass::Desktop || m_class == WidthClass::LargeDesktop;
    if (wide) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kDialogRadius, kDialogRadius);
        p.fillPath(shape, dialogFill(t));
    } else {
        p.fillRect(rect(), m_class == WidthClass::Mobile ? dialogFill(t) : t.scaffoldBackground);
    }
}

void MfaVerificationDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape never reaches the base class; all other keys do.
    if (event->key() == Qt::Key_Escape) {
        DialogHost::back(); // refused while a code is awaited
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zembora

/*
 * Builds the login page in one of two layouts, chosen by whether the window counts as wide, and
 * rebuilds it when that flips, carrying the typed email and password across. The wide layout puts
 * a dark animated brand panel with the logo beside a scrolling form card. The narrow layout stacks
 * the logo over a glass form card, which is overlapped by a placeholder that the welcome card
 * later replaces. Three FrameAnimations drive a staged entry: logo, wait, welcome, wait, form.
 * runStep guards each step and jumps everything to its end if a step throws. Language-dependent
 * text is registered through keyed() and re-applied on every locale change.
 */
#include "screens/auth/login_page.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QtDebug>

#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "controllers/language_controller.h"
#include "lang/app_translations.h"
#include "platform/banded_image.h"
#include "platform/frame_animation.h"
#include "platform/package_info.h"
#include "platform/registry.h"
#include "platform/startup_trace.h"
#include "platform/soft_shadow.h"
#include "responsive/responsive.h"
#include "screens/auth/auth_widgets.h"
#include "screens/auth/forgot_password_dialog.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/auth/animated_mesh_background.h"
#include "widgets/auth/glass_card.h"
#include "widgets/auth/login_animation_math.h"
#include "widgets/auth/modern_welcome_animation.h"
#include "widgets/glyph_pictures.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace la = login_animation;

namespace {

// A process-wide hook that stays empty until setStagedEntryProbe fills it; runStep calls it with
// the step number, 1 to 4, before each step's body.
std::function<void(int)> &stagedEntryProbe()
{
    static std::function<void(int)> probe;
    return probe;
}

// These colours stay fixed whatever the theme; the language buttons and the dialogs use
// theme().primary instead.
const QColor kPrimary(0x21, 0x96, 0xF3);
const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kNavy(0x0B, 0x0F, 0x19);
const QString kSampleEmail = QStringLiteral("name@dairy.example");

bool isDarkTheme()
{
    return theme().dark;
}

// Replaces the alpha channel rather than multiplying it: alpha(c, 0.35) is 35 % opaque whatever
// c's own alpha was.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Makes a subtree take no tap, key or focus (the narrow form before its staged entry ends), and back.
void setInert(QWidget *root, bool inert)
{
    if (!root)
        return;
    root->setAttribute(Qt::WA_TransparentForMouseEvents, inert);
    // findChildren searches recursively by default, so every descendant is covered, not only the
    // direct children.
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (inert) {
            // The original policy is saved once in a dynamic property, so a second inert call
            // keeps the first saved value instead of saving NoFocus.
            if (!w->property("zemboraFocusPolicy").isValid())
                w->setProperty("zemboraFocusPolicy", int(w->focusPolicy()));
            // Setting the policy to NoFocus does not take focus away from a widget that already
            // has it, so focus is cleared explicitly.
            if (w->hasFocus())
                w->clearFocus();
            w->setFocusPolicy(Qt::NoFocus);
        } else if (w->property("zemboraFocusPolicy").isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(w->property("zemboraFocusPolicy").toInt()));
            w->setProperty("zemboraFocusPolicy", QVariant());
        }
    }
}

void setOpacity(QWidget *w, qreal opacity)
{
    if (!w)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    // At full opacity the effect is removed rather than set to 1, so the widget paints directly
    // again.
    if (opacity >= 1.0) {
        if (effect)
            w->setGraphicsEffect(nullptr);
        return;
    }
    // One effect is created per widget and reused for every later opacity value.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// A widget's painting kept in a pixmap and painted afresh only when the widget's size or pixel ratio or the
// caller's key changes: the animated background under the login page repaints what lies on it many
// times a second.
class PaintCache {
public:
    template <class Paint>
    void draw(QWidget *widget, QPainter &painter, const QString &key, Paint paint)
    {
        const qreal dpr = widget->devicePixelRatioF();
        // The key folds in size and pixel ratio: a 120×38 widget at ratio 2 with key "1|…" gives
        // "120x38@2|1|…". A resize, a move to another screen or a changed caller key therefore
        // repaints.
        const QString full = QStringLiteral("%1x%2@%3|").arg(widget->width()).arg(widget->height()).arg(dpr) + key;
        // m_image is null before the first draw, which forces the first paint whatever the key.
        if (full != m_key || m_image.isNull()) {
            // The image is sized in device pixels and tagged with the ratio, so drawing it at its
            // device-independent size maps one image pixel to one screen pixel.
            QImage image(widget->size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter c(&image);
            paint(c);
            c.end();
            m_image = image;
            m_key = full;
        }
        drawImageInBands(painter, QRectF(QPointF(0, 0), m_image.deviceIndependentSize()), m_image);
    }

private:
    QString m_key;
    QImage m_image;
};

// A plain panel in one colour (a palette would lose to the application's style sheet).
class FilledPanel : public QWidget {
public:
    FilledPanel(QColor fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_fill); }

private:
    QColor m_fill;
};

// Paints a soft glow behind its one child (the narrow login button), when on.
class GlowFrame : public QWidget {
public:
    // The margins leave 10 pixels on each side, 2 above and 20 below the button, giving room for
    // the shadow, which is offset 8 pixels down.
    GlowFrame(QWidget *child, qreal radius, QWidget *parent = nullptr) : QWidget(parent), m_child(child), m_radius(radius)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(10, 2, 10, 20);
        l->addWidget(child);
    }
    void setGlow(bool on)
    {
        m_on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // m_child is a QPointer; once the button has been deleted, the frame paints nothing.
        if (!m_on || !m_child)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The shadow follows the child's geometry in this frame's coordinates, so it tracks
        // wherever the layout places the button.
        paintSoftShadow(p, QRectF(m_child->geometry()), m_radius, SoftShadow{alpha(kPrimary, 0.35), QPointF(0, 8), 12, -4});
    }

private:
    QPointer<QWidget> m_child;
    qreal m_radius;
    bool m_on = true;
};

// The languages of the switch: flag, label, code.
const struct {
    const char *flag;
    const char *label;
    // code is passed to LanguageController::changeLanguage and compared with its current code to
    // mark the selected button; the order of the array is the order of the buttons.
    const char *code;
} kLanguages[] = {{"\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", "English", "en_US"}, {"\xF0\x9F\x87\xB0\xF0\x9F\x87\xAA", "Swahili", "sw_KE"}};

// One language of the switch: a flag and a fixed English label, filled with the primary colour when it
// is the current language.
class LanguageButton : public AppButton {
public:
    LanguageButton(const QString &flag, const QString &label, bool desktop, QWidget *parent)
        : AppButton(QString(), AppButton::Variant::Text, parent), m_flag(flag), m_label(label), m_desktop(desktop)
    {
        setPressedByEnter(false);
        setAccessibleName(label);
        setText(label);
    }
    void setSelected(bool on)
    {
        m_selected = on;
        update();
    }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override
    {
        const QFontMetricsF label(labelFont());
        // Width is the flag's advance, a 6-pixel gap, the label's advance and padding (32 wide, 24
        // narrow). For example, a 22-pixel flag and a 50-pixel label give 22 + 6 + 50 + 32 = 110
        // on desktop.
        const qreal w = flagAdvance() + 6 + label.horizontalAdvance(m_label) + (m_desktop ? 32 : 24);
        return {int(std::ceil(w)), heightFor(m_desktop)};
    }
    static int heightFor(bool desktop) { return desktop ? 38 : 32; }
    // The flag's font does not wait for the theme: its pictures are started before the theme is applied.
    static QFont flagFontFor(bool desktop)
    {
        QFont f;
        f.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Poppins")});
        f.setPixelSize(desktop ? 18 : 16);
        return f;
    }
    // The minimum equals the hint, so the pill never squeezes a button below its content.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The flag is a colour bitmap glyph that the font engine decodes afresh for every measure and draw: it
    // comes from glyph_pictures, made ahead on a helper thread.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The key holds everything the painting reads besides size and ratio: the selection, the
        // theme's primary colour and the label font, which itself changes with the selection.
        const QString key = QStringLiteral("%1|%2|%3").arg(m_selected).arg(theme().primary.rgba()).arg(labelFont().key());
        m_cache.draw(this, p, key, [this](QPainter &c) { paintContent(c); });
    }

private:
    qreal flagAdvance() const
    {
        // The advance is read from the prepared picture, so measuring never makes the font engine
        // decode the glyph.
        return glyph_pictures::picture(m_flag, flagFontFor(m_desktop), heightFor(m_desktop), devicePixelRatioF()).advance;
    }

    void paintContent(QPainter &p)
    {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme().primary);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        const QFontMetricsF lm(labelFont());
        const qreal flag = flagAdvance();
        const qreal total = flag + 6 + lm.horizontalAdvance(m_label);
        // The flag and the label are centred as one run: width 110 with a total of 78 starts the
        // flag at x = 16.
        qreal x = (width() - total) / 2;
        p.drawImage(QPointF(x, 0), glyph_pictures::picture(m_flag, flagFontFor(m_desktop), height(), devicePixelRatioF()).image);
        x += flag + 6;
        p.setFont(labelFont());
        p.setPen(m_selected ? QColor(Qt::white) : QColor(0x75, 0x75, 0x75));
        // The text box gets 2 pixels more than the measured advance.
        p.drawText(QRectF(x, 0, lm.horizontalAdvance(m_label) + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    // The label turns bold when selected, which widens it; this is why refreshLanguage calls
    // updateGeometry after setSelected.
    QFont labelFont() const { return theme().font(m_desktop ? 14 : 12, m_selected ? QFont::Bold : QFont::Medium); }

    QString m_flag;
    QString m_label;
    bool m_desktop;
    bool m_selected = false;
    PaintCache m_cache;
};

// The pill holding the two language buttons.
class LanguagePill : public QWidget {
public:
    explicit LanguagePill(bool onDark, QWidget *parent) : QWidget(parent), m_onDark(onDark) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel border on whole pixels at ratio 1; a radius of
        // half the height gives fully round ends.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_onDark ? alpha(Qt::white, 0.14) : QColor(0xE0, 0xE0, 0xE0), 1));
        p.setBrush(m_onDark ? alpha(QColor(0x1E, 0x1E, 0x1E), 0.85) : alpha(Qt::white, 0.92));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    bool m_onDark;
};

// Runs `step` once `page` has been shown for another `ms`: like the animations of the staged entry, its
// waits stand still while the window is hidden or minimised.
void afterShownFor(QWidget *page, int ms, std::function<void()> step)
{
    // The wait is parented to the page, so if the page is deleted first, the wait goes with it and
    // step never runs.
    auto *wait = new FrameAnimation(page, ms);
    // The page is also the connection's context. The wait deletes itself after firing, so each
    // call fires at most once.
    QObject::connect(wait, &FrameAnimation::finished, page, [wait, step = std::move(step)] {
        wait->deleteLater();
        step();
    });
    wait->start();
}

// The application icon for drawing `deviceSide` pixels wide. The file is 512 pixels; the logo is drawn
// well under 256 on most screens, and the 256-pixel copy keeps a quarter of the memory.
QImage appIconImage(qreal deviceSide)
{
    constexpr int kSmall = 256;
    // Both copies are loaded on first need and kept for the life of the process, shared by every
    // LogoBlock.
    static QImage full, small;
    const auto load = [] { return QImage(PackageInfo::assetPath(QStringLiteral("images/app_icon.png"))); };
    // Above 256 device pixels the full file is used: a 140-pixel logo at ratio 2 asks for 280 and
    // gets it.
    if (deviceSide > kSmall) {
        if (full.isNull())
            full = load();
        return full;
    }
    if (small.isNull()) {
        // The small copy reuses the full image when that is already loaded, instead of reading the
        // file again.
        small = full.isNull() ? load() : full;
        // Images are only ever scaled down; a file already within 256 pixels is kept as loaded.
        if (small.width() > kSmall || small.height() > kSmall)
            small = small.scaled(kSmall, kSmall, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return small;
}

} // namespace

namespace login_page_detail {

// The logo block: the application icon in a white circle set in a gradient ring with a blue glow, the
// product name and the subtitle pill. Drawn only once the staged entry shows it, scaled and faded by
// the logo's entry tweens.
class LogoBlock : public QWidget {
public:
    LogoBlock(bool dark, bool mobile, QWidget *parent) : QWidget(parent), m_dark(dark), m_mobile(mobile)
    {
        setObjectName(QStringLiteral("logoBlock"));
        // The block takes no mouse input, so clicks reach the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setEntry(bool shown, double scale, double opacity)
    {
        // refreshStagedEntry calls this on every frame of every animation, so an unchanged state
        // skips the repaint.
        if (shown == m_shown && scale == m_scale && opacity == m_opacity)
            return;
        m_shown = shown;
        m_scale = scale;
        m_opacity = opacity;
        update();
    }
    bool isShownNow() const { return m_shown; }
    QSize sizeHint() const override
    {
        const QFontMetricsF name(nameFont());
        const QFontMetricsF sub(subtitleFont());
        const int w = int(std::max({ringDiameter() + 40.0, name.horizontalAdvance(QStringLiteral("ZEMBORA")) + 20,
                                    sub.horizontalAdvance(subtitle()) + 48}));
        return {w, totalHeight()};
    }
    // The minimum is only as wide as the ring plus 40, so a narrow column can squeeze the block;
    // paintContent shrinks the name to fit and elides the subtitle.
    QSize minimumSizeHint() const override { return {int(ringDiameter()) + 40, totalHeight()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Before the logo step the block is blank but keeps its full size in the layout, so
        // nothing shifts when it appears.
        if (!m_shown || m_opacity <= 0)
            return;
        QPainter p(this);
        if (m_scale == 1.0 && m_opacity >= 1.0) {
            // The entry's layer is released once the block has come to rest.
            m_layer = QImage();
            // At rest the block does not change while the background under it moves: drawn once.
            m_cache.draw(this, p, QStringLiteral("%1|%2|%3").arg(subtitle(), nameFont().key(), subtitleFont().key()),
                         [this](QPainter &c) { paintContent(c); });
            return;
        }
        // The block fades as one: it is painted at full opacity into a layer, and the layer is drawn
        // faded. Painted faded, the ring's gradient would also leave one colour table per step of the fade
        // in the raster engine's cache.
        const qreal dpr = devicePixelRatioF();
        // The layer is reallocated only when the size or ratio changes; every frame clears and
        // repaints it.
        if (m_layer.size() != size() * dpr) {
            m_layer = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            m_layer.setDevicePixelRatio(dpr);
        }
        m_layer.fill(Qt::transparent);
        {
            QPainter c(&m_layer);
            // The whole block springs from its centre.
            c.translate(width() / 2.0, height() / 2.0);
            c.scale(m_scale, m_scale);
            c.translate(-width() / 2.0, -height() / 2.0);
            paintContent(c);
        }
        // The opacity is clamped to 0..1 whatever the fade curve returns.
        p.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
        drawImageInBands(p, QRectF(QPointF(0, 0), m_layer.deviceIndependentSize()), m_layer);
    }

private:
    void paintContent(QPainter &p)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal ring = ringDiameter();
        // The ring starts 18 pixels down so that the glow above it stays inside the widget.
        const qreal top = kGlowRoom;
        const QRectF ringRect((width() - ring) / 2.0, top, ring, ring);
        paintSoftShadow(p, ringRect, ring / 2, SoftShadow{alpha(kPrimary, 0.45), QPointF(0, 8), 26, 2});
        QLinearGradient g(ringRect.topLeft(), ringRect.bottomRight());
        g.setColorAt(0, QColor(0x90, 0xCA, 0xF9));
        g.setColorAt(1, QColor(0xCE, 0x93, 0xD8));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(ringRect);
        // The ring is the white circle plus 16 pixels, leaving an 8-pixel band: a 120-pixel circle
        // on desktop sits in a 136-pixel ring.
        const qreal circle = m_mobile ? 90 : 120;
        const QRectF white(ringRect.center().x() - circle / 2, ringRect.center().y() - circle / 2, circle, circle);
        p.setBrush(Qt::white);
        p.drawEllipse(white);
        const QRectF inner = white.adjusted(4, 4, -4, -4);
        // 1.25 times the fitted size, centred.
        const qreal side = inner.width() * 1.25;
        // The request is in device pixels and includes the entry's scale, since m11 carries both
        // the ratio and the spring scale.
        const QImage icon = appIconImage(side * p.deviceTransform().m11());
        if (!icon.isNull()) {
            QPainterPath clip;
            clip.addEllipse(inner);
            p.save();
            p.setClipPath(clip);
            p.drawImage(QRectF(inner.center().x() - side / 2, inner.center().y() - side / 2, side, side), icon);
            p.restore();
        }

        qreal y = ringRect.bottom() + 24;
        const QFont nf = nameFont();
        const QFontMetricsF nm(nf);
        const QString name = QStringLiteral("Zembora");
        const qreal nameWidth = nm.horizontalAdvance(name);
        // The name shrinks only when it is wider than the block less 4 pixels on each side: width
        // 200 and a 240-pixel name give (200 − 8) / 240 = 0.8. The max(1, …) guards against a zero
        // advance.
        const qreal shrink = std::min(1.0, (width() - 8) / std::max(1.0, nameWidth));
        p.save();
        // The origin moves to the block's horizontal centre at the baseline, so the scale shrinks
        // the name about its middle.
        p.translate(width() / 2.0, y + nm.ascent() * shrink);
        p.scale(shrink, shrink);
        p.setFont(nf);
        p.setPen(alpha(Qt::black, m_dark ? 0.35 : 0.12));
        // A faint copy of the name is drawn 1 pixel right and 3 pixels down as its shadow, before
        // the name itself.
        p.drawText(QPointF(-nameWidth / 2 + 1, 3), name);
        p.setPen(m_dark ? QColor(Qt::white) : QColor(0x0D, 0x47, 0xA1));
        p.drawText(QPointF(-nameWidth / 2, 0), name);
        p.restore();
        y += nm.height() * shrink + 8;

        const QFont sf = subtitleFont();
        const QFontMetricsF sm(sf);
        // The pill is capped at the block's width, and the text is elided to leave 8 pixels of
        // padding on each side.
        const qreal pillW = std::min(qreal(width()), sm.horizontalAdvance(subtitle()) + 32);
        const QRectF pill((width() - pillW) / 2, y, pillW, sm.height() + 12);
        p.setPen(QPen(m_dark ? alpha(Qt::white, 0.18) : alpha(QColor(0x0D, 0x47, 0xA1), 0.15), 1));
        p.setBrush(m_dark ? alpha(Qt::white, 0.08) : alpha(QColor(0x21, 0x96, 0xF3), 0.08));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setFont(sf);
        p.setPen(m_dark ? QColor(Qt::white) : QColor(0x1A, 0x23, 0x7E));
        p.drawText(pill, Qt::AlignCenter, sm.elidedText(subtitle(), Qt::ElideRight, pill.width() - 16));
    }

private:
    static constexpr qreal kGlowRoom = 18;
    static QString subtitle() { return QStringLiteral("Brantoc Dairy Management System"); }
    qreal ringDiameter() const { return (m_mobile ? 90 : 120) + 16; }
    QFont nameFont() const
    {
        QFont f = theme().font(m_mobile ? 32 : 42, QFont::Black);
        f.setLetterSpacing(QFont::AbsoluteSpacing, m_mobile ? 2 : 4);
        return f;
    }
    QFont subtitleFont() const { return theme().font(m_mobile ? 12 : 14, QFont::DemiBold); }
    int totalHeight() const
    {
        const QFontMetricsF nm(nameFont());
        const QFontMetricsF sm(subtitleFont());
        // The height sums the glow room, the ring, a 24-pixel gap, the unscaled name height, 8
        // pixels, the pill (text height + 12) and 8 pixels below it.
        return int(std::ceil(kGlowRoom + ringDiameter() + 24 + nm.height() + 8 + sm.height() + 12 + 8));
    }

    bool m_dark;
    bool m_mobile;
    bool m_shown = false;
    // Starting at scale and opacity 0 means the first real setEntry call always differs and
    // repaints.
    double m_scale = 0;
    double m_opacity = 0;
    PaintCache m_cache;
    QImage m_layer; // the entry's frames
};

// Lays its children over one another from the same top-left corner, each as wide as the box; the box is
// as high as the highest child. It does not clip.
class OverlapBox : public QWidget {
public:
    explicit OverlapBox(QWidget *parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); }
    void add(QWidget *child)
    {
        // setParent leaves the widget hidden, so it is shown explicitly.
        child->setParent(this);
        m_children.append(child);
        child->show();
        relayout();
        updateGeometry();
    }
    void replace(QWidget *oldChild, QWidget *newChild)
    {
        // An oldChild not held by the box leaves everything unchanged.
        const qsizetype i = m_children.indexOf(oldChild);
        if (i < 0)
            return;
        newChild->setParent(this);
        m_children[i] = newChild;
        newChild->show();
        oldChild->hide();
        // The old child is deleted later, and its QPointer entries elsewhere turn null then.
        oldChild->deleteLater();
        // Raising each child in list order puts later entries on top, so the replacement takes the
        // old child's place in the stacking order.
        for (QWidget *c : m_children)
            if (c)
                c->raise();
        relayout();
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        int h = 0;
        // Hidden children are skipped, so a welcome card that has been hidden stops adding to the
        // height.
        for (QWidget *c : m_children)
            if (c && !c->isHidden())
                h = std::max(h, childHeight(c, w));
        return h;
    }
    QSize sizeHint() const override { return {420, heightForWidth(420)}; }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(); }
    bool event(QEvent *e) override
    {
        // A child's geometry change posts LayoutRequest here, because the box has no layout;
        // re-placing the children and updateGeometry pass the new height up to the enclosing
        // MaxWidthBox.
        if (e->type() == QEvent::LayoutRequest) {
            relayout();
            updateGeometry();
        }
        return QWidget::event(e);
    }

private:
    static int childHeight(QWidget *c, int w)
    {
        return c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height();
    }
    void relayout()
    {
        // Every child gets the full width and its own height for that width, starting from the
        // top-left corner.
        for (QWidget *c : m_children)
            if (c)
                c->setGeometry(0, 0, width(), childHeight(c, width()));
    }

    // Entries are QPointers, so deleted children read as null and are skipped everywhere.
    QList<QPointer<QWidget>> m_children;
};

} // namespace login_page_detail

using login_page_detail::LogoBlock;
using login_page_detail::OverlapBox;

// ---- Construction ----

LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent), m_auth(Registry::instance().find<AuthController>()),
      m_version(Registry::instance().find<AppVersionController>()), m_theme(Registry::instance().find<ThemeController>()),
      m_language(Registry::instance().find<LanguageController>()),
      m_welcomeAnimation(new FrameAnimation(this, la::kWelcomeEntryMs)),
      m_logoAnimation(new FrameAnimation(this, la::kLogoEntryMs)), m_formAnimation(new FrameAnimation(this, la::kFormEntryMs))
{
    setObjectName(QStringLiteral("loginPage"));
    // The page never holds the window wider or taller than it is: it switches layouts and scrolls instead.
    setMinimumSize(1, 1);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Every frame of any of the three animations re-applies the whole entry state.
    connect(m_logoAnimation, &FrameAnimation::advanced, this, [this] { refreshStagedEntry(); });
    connect(m_welcomeAnimation, &FrameAnimation::advanced, this, [this] { refreshStagedEntry(); });
    connect(m_formAnimation, &FrameAnimation::advanced, this, [this] { refreshStagedEntry(); });
    // The steps chain: when the logo finishes, a wait, then step 2; when the welcome finishes, a
    // wait, then step 3; when the form finishes, step 4.
    connect(m_logoAnimation, &FrameAnimation::finished, this, [this] {
        afterShownFor(this, la::kWaitAfterLogoMs, [this] {
            runStep(2, "Welcome animation error: ", [this] {
                m_showWelcome = true;
                m_welcomeAnimation->start();
                refreshStagedEntry();
            });
        });
    });
    connect(m_welcomeAnimation, &FrameAnimation::finished, this, [this] {
        afterShownFor(this, la::kWaitAfterWelcomeMs, [this] {
            runStep(3, "Form animation error: ", [this] { m_formAnimation->start(); });
        });
    });
    // Step 4 has no wait; it marks the entry complete, which makes the form usable.
    connect(m_formAnimation, &FrameAnimation::finished, this, [this] {
        runStep(4, "Form animation error: ", [this] {
            m_animationComplete = true;
            m_showLoginForm = true;
            refreshStagedEntry();
        });
    });

    // The button's enabled and busy state depends on loading here and on blocking updates below.
    if (AuthController *auth = m_auth)
        connect(auth, &AuthController::isLoadingChanged, this, &LoginPage::refreshButton);
    if (AppVersionController *version = m_version) {
        connect(version, &AppVersionController::hasBlockingUpdateChanged, this, &LoginPage::refreshButton);
        connect(version, &AppVersionController::policyChanged, this, &LoginPage::refreshNotice);
    }
    if (LanguageController *language = m_language)
        connect(language, &LanguageController::currentLocaleChanged, this, &LoginPage::refreshLanguage);
    // Text is retranslated on the Translator's signal; the LanguageController's signal only
    // re-marks the selected language button.
    connect(&Translator::instance(), &Translator::localeChanged, this, &LoginPage::retranslate);

    // m_desktop records which layout is built; the watcher rebuilds only when wide-ness flips, not
    // on every change of width class.
    m_desktop = Responsive::isWide(this);
    m_watcher = new BreakpointWatcher(this, [this](WidthClass) {
        if (Responsive::isWide(this) != m_desktop) {
            m_desktop = !m_desktop;
            build();
        }
    });
    // Building first means step 1's refreshStagedEntry finds the logo blocks to show.
    build();
    startAnimationSequence();
}

LoginPage::~LoginPage()
{
    // No step of the staged entry runs after this: the animations stop and the timers die with the page.
    m_showWelcome = m_showLogo = m_showLoginForm = m_animationComplete = false;
    for (FrameAnimation *a : {m_welcomeAnimation, m_logoAnimation, m_formAnimation})
        a->stop();
}

void LoginPage::setStagedEntryProbe(std::function<void(int)> probe)
{
    // The probe is shared by every page and replaces any previous one; an empty function turns it
    // off.
    stagedEntryProbe() = std::move(probe);
}

void LoginPage::keyed(std::function<void()> apply)
{
    // The function is applied at once and stored, so retranslate runs it again. build clears the
    // list, because its widgets die with the old layout.
    apply();
    m_retranslators.append(std::move(apply));
}

TextLabel *LoginPage::keyedLabel(const QString &key, const QString &name, QWidget *parent)
{
    auto *label = new TextLabel(QString(), parent);
    label->setObjectName(name);
    // The QPointer makes the stored closure harmless once the label is gone.
    keyed([l = QPointer<TextLabel>(label), key] {
        if (l)
            l->setPlainText(trKey(key));
    });
    return label;
}

void LoginPage::addFormHeading(QVBoxLayout *column, QWidget *card, int titleSize, int gap)
{
    TextLabel *title = keyedLabel(QStringLiteral("user_login"), QStringLiteral("loginTitle"), card);
    title->setTextStyle(titleSize, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(gap);
    TextLabel *subtitle = keyedLabel(QStringLiteral("enter_your_credentials_to_access_your_account"),
                                     QStringLiteral("loginSubtitle"), card);
    // The subtitle is a fixed grey, whichever theme is active.
    subtitle->setTextStyle(14)->setColorRole([](const AppTheme &) { return QColor(0x9E, 0x9E, 0x9E); })->setCentered(true);
    column->addWidget(subtitle);
}

AppButton *LoginPage::buildForgotLink(int textSize, QWidget *parent)
{
    auto *forgot = new AppButton(QString(), AppButton::Variant::Text, parent);
    forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    forgot->setColors(Qt::transparent, kPrimary, Qt::transparent);
    forgot->setTextStyle(textSize, QFont::Bold);
    forgot->setPressedByEnter(false);
    keyed([b = QPointer<AppButton>(forgot)] {
        if (b) {
            b->setText(trKey(QStringLiteral("forgot_password")));
            b->updateGeometry();
        }
    });
    // The link only opens the dialog; the dialog reads its state from the AuthController, not from
    // this page.
    connect(forgot, &QPushButton::clicked, this, [] { ForgotPasswordDialog::open(); });
    return forgot;
}

void LoginPage::retranslate()
{
    // Error texts and the version notice are rebuilt from their keys and policy, so they are
    // retranslated as well.
    for (const auto &apply : m_retranslators)
        apply();
    showValidation();
    refreshNotice();
}

void LoginPage::build()
{
    startup_trace::mark(Responsive::isWide(this) ? "login page build started wide" : "login page build started narrow");
    // State first: the fields of the old layout hold the latest text.
    if (m_email)
        m_emailText = m_email->text();
    if (m_password)
        m_passwordText = m_password->text();
    // The old layout's closures and pointers are dropped here; its widgets are deleted later,
    // after this event.
    m_retranslators.clear();
    m_logos.clear();
    m_languageButtons.clear();
    if (m_layout) {
        // The old layout is hidden right away so it does not show while waiting for deletion.
        m_layout->hide();
        m_layout->deleteLater();
    }
    if (m_languageOverlay) {
        m_languageOverlay->hide();
        m_languageOverlay->deleteLater();
    }
    // These are set again only by the narrow builder, so in the wide layout they stay null and the
    // narrow-only code skips them.
    m_welcome = nullptr;
    m_welcomeSlot = nullptr;
    m_stack = nullptr;
    m_notice = nullptr;
    m_loginGlow = nullptr;

    // Nothing to do when start-up prepared them already.
    prepareFlags(devicePixelRatioF());
    m_layout = m_desktop ? buildDesktopLayout() : buildMobileLayout();
    layout()->addWidget(m_layout);
    if (m_desktop) {
        // Only the wide layout gets the floating switch; the narrow switch sits inside the form
        // card.
        m_languageOverlay = buildLanguageToggle(true);
        m_languageOverlay->setParent(this);
        m_languageOverlay->show();
        placeLanguageToggle();
    }
    // Each refresh runs once so the new widgets match the current state: errors, button, notice,
    // selected language, echo mode and entry stage.
    showValidation();
    refreshButton();
    refreshNotice();
    refreshLanguage();
    refreshPasswordVisibility();
    refreshStagedEntry();
    update();
}

void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLanguageToggle();
}

void LoginPage::placeLanguageToggle()
{
    if (!m_languageOverlay)
        return;
    const QSize s = m_languageOverlay->sizeHint();
    // The switch keeps 20 pixels from the top and right edges: a 1200-wide page with a 180-wide
    // pill puts it at x = 1000.
    m_languageOverlay->setGeometry(width() - s.width() - 20, 20, s.width(), s.height());
    // Raising keeps the switch above the layout, including a layout added after it by a rebuild.
    m_languageOverlay->raise();
}

void LoginPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), isDarkTheme() ? QColor(0x12, 0x12, 0x12) : QColor(0xF5, 0xF5, 0xF5));
}

// ---- Layouts ----

QWidget *LoginPage::buildDesktopLayout()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("loginDesktopLayout"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    // Brand panel: always dark.
    auto *brand = new AnimatedMeshBackground(true, row);
    brand->setObjectName(QStringLiteral("brandPanel"));
    auto *brandColumn = new QVBoxLayout(brand);
    brandColumn->setContentsMargins(48, 48, 48, 48);
    brandColumn->setSpacing(0);
    brandColumn->addStretch(1);
    // The wide logo is always drawn for a dark background, since the brand panel is always dark.
    auto *logo = new LogoBlock(true, false, brand);
    m_logos.append(logo);
    brandColumn->addWidget(logo, 0, Qt::AlignHCenter);
    brandColumn->addSpacing(60);
    auto *glass = new GlassCard(alpha(Qt::white, 0.06), alpha(Qt::white, 0.14), 24, brand);
    glass->setObjectName(QStringLiteral("brandGlassCard"));
    auto *glassColumn = new QVBoxLayout(glass);
    glassColumn->setContentsMargins(36, 32, 36, 32);
    glassColumn->setSpacing(14);
    auto *heading = new TextLabel(QStringLiteral("Welcome to the future of\ndairy management."), glass);
    heading->setTextStyle(32, QFont::ExtraBold)->setColorRole([](const AppTheme &) { return QColor(Qt::white); })->setCentered(true);
    heading->setLineHeight(1.2);
    glassColumn->addWidget(heading);
    auto *tagline = new TextLabel(QStringLiteral("Empowering farmers, riders, and managers with\nseamless, real-time tracking."), glass);
    tagline->setTextStyle(18)->setColorRole([](const AppTheme &) { return alpha(Qt::white, 0.7); })->setCentered(true);
    tagline->setLineHeight(1.4);
    glassColumn->addWidget(tagline);
    // The glass card is at most 620 pixels wide and centred in the brand column.
    brandColumn->addWidget(new auth_ui::MaxWidthBox(glass, 620, brand));
    brandColumn->addStretch(1);
    // The brand panel takes 5 parts and the form panel 4: at 1800 wide that is 1000 and 800.
    h->addWidget(brand, 5);

    // Form panel.
    auto *panel = new FilledPanel(isDarkTheme() ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white), row);
    panel->setObjectName(QStringLiteral("formPanel"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the body follow the viewport's width; with the horizontal bar off,
    // only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrollBody = new QWidget();
    auto *centre = new QVBoxLayout(scrollBody);
    centre->setContentsMargins(40, 40, 40, 40);
    centre->addStretch(1);
    // The form is at most 450 pixels wide. The two stretches centre it vertically when there is
    // room; otherwise the area scrolls.
    centre->addWidget(new auth_ui::MaxWidthBox(buildDesktopLoginForm(), 450, scrollBody));
    centre->addStretch(1);
    scroll->setWidget(scrollBody);
    scrollBody->setAutoFillBackground(false); // the scroll area turned it on
    panelLayout->addWidget(scroll);
    h->addWidget(panel, 4);
    return row;
}

QWidget *LoginPage::buildMobileLayout()
{
    // The narrow background is drawn dark or light according to the theme at build time.
    auto *background = new AnimatedMeshBackground(isDarkTheme(), this);
    background->setObjectName(QStringLiteral("loginMobileLayout"));
    auto *outer = new QVBoxLayout(background);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(background);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 28, 20, 28);
    column->setSpacing(0);
    column->addStretch(1);
    auto *logo = new LogoBlock(isDarkTheme(), true, body);
    m_logos.append(logo);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    // The box places the form and the welcome card at the same spot, so the welcome card can cover
    // the form and later fade away.
    m_stack = new OverlapBox(body);
    m_stack->setObjectName(QStringLiteral("loginStack"));
    m_formCard = buildLoginForm();
    m_stack->add(m_formCard);
    // Until the welcome card shows: an invisible box 400 high that lets input through.
    auto *slot = new QWidget();
    slot->setObjectName(QStringLiteral("welcomePlaceholder"));
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The placeholder holds the box at least 400 pixels high before the welcome card arrives; it
    // lies over the form but lets clicks through.
    slot->setFixedHeight(400);
    m_welcomeSlot = slot;
    m_stack->add(slot);
    // The stack is at most 480 pixels wide and centred.
    column->addWidget(new auth_ui::MaxWidthBox(m_stack, 480, body));
    column->addSpacing(20);
    column->addStretch(1);
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // the scroll area turned it on; the moving background shows
    outer->addWidget(scroll);
    return background;
}

QLabel *LoginPage::buildErrorLabel(const QString &name)
{
    auto *label = new QLabel();
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFont(theme().font(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0xD3, 0x2F, 0x2F));
    label->setPalette(pal);
    // The label stays hidden until showValidation finds an error key for its field.
    label->hide();
    return label;
}

QLineEdit *LoginPage::buildEmailField(bool compact)
{
    auto *edit = new QLineEdit();
    edit->setObjectName(QStringLiteral("emailField"));
    edit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The text of the previous layout is restored, so a rebuild keeps what was typed.
    edit->setText(m_emailText);
    edit->setMinimumHeight(50);
    if (compact) {
        // The compact field carries an icon and a translated placeholder; the wide field has a
        // label above it and shows a sample address.
        edit->addAction(AppIcon::icon(QStringLiteral("envelope"), QColor(0x75, 0x75, 0x75)), QLineEdit::LeadingPosition);
        keyed([e = QPointer<QLineEdit>(edit)] {
            if (e)
                e->setPlaceholderText(trKey(QStringLiteral("email")));
        });
    } else {
        edit->setPlaceholderText(kSampleEmail);
    }
    // Every edit is stored and pushed to the controller as typed; submit later sends the email
    // trimmed.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_emailText = text;
        if (m_auth)
            m_auth->setEmail(text);
    });
    m_email = edit;
    return edit;
}

QLineEdit *LoginPage::buildPasswordField(bool compact)
{
    auto *edit = new QLineEdit();
    edit->setObjectName(QStringLiteral("passwordField"));
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    edit->setText(m_passwordText);
    edit->setMinimumHeight(50);
    if (compact) {
        edit->addAction(AppIcon::icon(QStringLiteral("lock"), QColor(0x75, 0x75, 0x75)), QLineEdit::LeadingPosition);
        keyed([e = QPointer<QLineEdit>(edit)] {
            if (e)
                e->setPlaceholderText(trKey(QStringLiteral("password")));
        });
    } else {
        edit->setPlaceholderText(QString(12, QChar(0x2022)));
    }
    // The eye action starts without an icon; refreshPasswordVisibility sets one. m_passwordVisible
    // outlives rebuilds, while m_eye is replaced each time.
    m_eye = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("passwordVisibilityToggle"));
    connect(m_eye, &QAction::triggered, this, [this] {
        m_passwordVisible = !m_passwordVisible;
        refreshPasswordVisibility();
    });
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_passwordText = text;
        if (m_auth)
            m_auth->setPassword(text);
    });
    m_password = edit;
    return edit;
}

AppButton *LoginPage::buildLoginButton(bool desktop)
{
    auto *button = new AppButton(QString(), AppButton::Variant::Filled);
    button->setObjectName(QStringLiteral("loginButton"));
    button->setPressedByEnter(false);
    // The button expands across the form's width at a fixed height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setTextStyle(16, QFont::DemiBold);
    if (desktop) {
        button->setColors(kPrimary, Qt::white);
        button->setRadius(10);
        button->setFixedButtonHeight(48);
    } else {
        button->setColors(kPrimary, Qt::white);
        button->setGradient(kPrimary, kIndigo);
        button->setRadius(14);
        button->setFixedButtonHeight(55);
    }
    keyed([b = QPointer<AppButton>(button)] {
        if (b)
            b->setText(trKey(QStringLiteral("login")));
    });
    // A click runs submit, which validates the fields before any login is attempted.
    connect(button, &QPushButton::clicked, this, &LoginPage::submit);
    m_loginButton = button;
    return button;
}

QWidget *LoginPage::buildDesktopLoginForm()
{
    auto *card = new SurfaceCard();
    card->setObjectName(QStringLiteral("loginFormCard"));
    card->setRadius(20);
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(0xEE, 0xEE, 0xEE); });
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 36, 32, 36);
    column->setSpacing(0);

    addFormHeading(column, card, 28, 8);
    column->addSpacing(32);

    auto smallLabel = [this, card](const QString &key, const QString &name) {
        TextLabel *l = keyedLabel(key, name, card);
        l->setTextStyle(13, QFont::DemiBold);
        return l;
    };
    column->addWidget(smallLabel(QStringLiteral("email"), QStringLiteral("emailLabel")));
    column->addSpacing(8);
    column->addWidget(buildEmailField(false));
    m_emailError = buildErrorLabel(QStringLiteral("emailError"));
    column->addWidget(m_emailError);
    column->addSpacing(20);
    column->addWidget(smallLabel(QStringLiteral("password"), QStringLiteral("passwordLabel")));
    column->addSpacing(8);
    column->addWidget(buildPasswordField(false));
    m_passwordError = buildErrorLabel(QStringLiteral("passwordError"));
    column->addWidget(m_passwordError);
    column->addSpacing(16);

    auto *row = new QHBoxLayout();
    auto *remember = new QCheckBox(card);
    remember->setObjectName(QStringLiteral("rememberMeCheckBox"));
    remember->setFont(theme().font(13));
    keyed([c = QPointer<QCheckBox>(remember)] {
        if (c)
            c->setText(trKey(QStringLiteral("remember_me")));
    });
    // Always unchecked: nothing is remembered.
    connect(remember, &QCheckBox::toggled, remember, [remember](bool on) {
        // Checking the box is undone inside its own toggled signal, so it cannot stay checked.
        if (on)
            remember->setChecked(false);
    });
    row->addWidget(remember);
    row->addStretch(1);
    AppButton *forgot = buildForgotLink(12, card);
    forgot->setPadding({6, 4, 6, 4});
    row->addWidget(forgot);
    column->addLayout(row);
    column->addSpacing(24);
    column->addWidget(buildLoginButton(true));
    return card;
}

QWidget *LoginPage::buildLoginForm()
{
    const bool dark = isDarkTheme();
    // The glass colours are chosen from the theme once, when the card is built.
    auto *card = new GlassCard(dark ? alpha(QColor(0x1E, 0x29, 0x3B), 0.72) : alpha(Qt::white, 0.78),
                               dark ? alpha(Qt::white, 0.12) : alpha(Qt::white, 0.9), 24);
    card->setObjectName(QStringLiteral("loginFormCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 28, 24, 24);
    column->setSpacing(0);
    addFormHeading(column, card, 22, 6);
    column->addSpacing(24);
    column->addWidget(buildEmailField(true));
    m_emailError = buildErrorLabel(QStringLiteral("emailError"));
    column->addWidget(m_emailError);
    column->addSpacing(14);
    column->addWidget(buildPasswordField(true));
    m_passwordError = buildErrorLabel(QStringLiteral("passwordError"));
    column->addWidget(m_passwordError);
    column->addSpacing(20);
    AppButton *button = buildLoginButton(false);
    // The button sits inside the glow frame; refreshButton turns the glow off while an update
    // blocks login.
    auto *glow = new GlowFrame(button, 14, card);
    m_loginGlow = glow;
    column->addWidget(glow);
    column->addSpacing(10);
    // The version notice exists only in the narrow layout; in the wide layout m_notice stays null
    // and refreshNotice returns early.
    m_notice = buildVersionNotice();
    m_notice->setParent(card);
    column->addWidget(m_notice);
    column->addSpacing(6);
    column->addWidget(buildForgotLink(13, card), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    // The narrow language switch is added to m_languageButtons like the desktop one, so
    // refreshLanguage marks both kinds.
    column->addWidget(buildLanguageToggle(false), 0, Qt::AlignHCenter);
    return card;
}

QWidget *LoginPage::buildVersionNotice()
{
    auto *box = new QWidget();
    box->setObjectName(QStringLiteral("versionNotice"));
    box->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *icon = new IconView(QStringLiteral("info-circle"), 18, kPrimary, box);
    icon->setObjectName(QStringLiteral("versionNoticeIcon"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(box);
    text->setObjectName(QStringLiteral("versionNoticeText"));
    text->setWordWrap(true);
    // Plain text keeps the policy message from being read as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme().font(12, QFont::Medium));
    row->addWidget(text, 1);
    m_noticeText = text;
    // The notice stays hidden until refreshNotice finds a soft notice to show.
    box->hide();
    return box;
}

void LoginPage::prepareFlags(qreal dpr)
{
    QStringList flags;
    // The flag pictures are prepared at both sizes for the current ratio, so either layout finds
    // them ready.
    for (const auto &l : kLanguages)
        flags.append(QString::fromUtf8(l.flag));
    for (const bool desktop : {true, false})
        glyph_pictures::prepare(flags, LanguageButton::flagFontFor(desktop), LanguageButton::heightFor(desktop), dpr);
}

QWidget *LoginPage::buildLanguageToggle(bool desktop)
{
    // The pill is built without a parent: the desktop caller reparents it to the page, and the
    // narrow card's layout adopts it.
    auto *pill = new LanguagePill(isDarkTheme(), nullptr);
    pill->setObjectName(desktop ? QStringLiteral("languageToggleDesktop") : QStringLiteral("languageToggle"));
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (const auto &l : kLanguages) {
        const QString code = QString::fromLatin1(l.code);
        auto *button = new LanguageButton(QString::fromUtf8(l.flag), QString::fromLatin1(l.label), desktop, pill);
        button->setObjectName(QStringLiteral("languageButton_") + code);
        button->setProperty("languageCode", code);
        // The code is captured by value, so each button keeps its own language after the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [this, code] {
            if (m_language)
                m_language->changeLanguage(code);
        });
        row->addWidget(button);
        m_languageButtons.append(button);
    }
    return pill;
}

// ---- Refreshes ----

void LoginPage::refreshLanguage()
{
    // Without a language controller, the button whose code is en_US is shown as selected.
    const QString current = m_language ? m_language->getCurrentLanguageCode() : QStringLiteral("en_US");
    for (const QPointer<AppButton> &b : m_languageButtons)
        if (auto *button = static_cast<LanguageButton *>(b.data())) {
            button->setSelected(button->property("languageCode").toString() == current);
            button->updateGeometry();
        }
    if (m_languageOverlay) {
        // adjustSize refits the floating pill, since a selected bold label is wider, and
        // placeLanguageToggle then re-anchors it.
        m_languageOverlay->adjustSize();
        placeLanguageToggle();
    }
}

void LoginPage::refreshButton()
{
    if (!m_loginButton)
        return;
    // The button is enabled only when it is neither loading nor blocked, but shows busy only for
    // loading; the glow goes off only when blocked.
    const bool loading = m_auth && m_auth->isLoading();
    const bool blocked = m_version && m_version->hasBlockingUpdate();
    m_loginButton->setEnabled(!loading && !blocked);
    m_loginButton->setBusy(loading);
    if (auto *glow = static_cast<GlowFrame *>(m_loginGlow.data()))
        glow->setGlow(!blocked);
}

void LoginPage::refreshNotice()
{
    if (!m_notice || !m_noticeText)
        return;
    // The notice shows only with a controller, a policy and a soft notice; in every other case it
    // is hidden.
    const bool show = m_version && m_version->policy() && m_version->hasSoftNotice();
    m_notice->setVisible(show);
    if (!show)
        return;
    const VersionPolicy &policy = m_version->policy()->policy;
    // A status of "warning" turns the notice orange; any other status keeps it in the primary
    // blue.
    const bool warning = policy.status == QLatin1String("warning");
    const QColor accent = warning ? QColor(0xF5, 0x7C, 0x00) : kPrimary;
    m_noticeText->setText(policy.message);
    QPalette pal = m_noticeText->palette();
    pal.setColor(QPalette::WindowText, warning ? QColor(0xE6, 0x51, 0x00) : QColor(0x15, 0x65, 0xC0));
    m_noticeText->setPalette(pal);
    if (auto *icon = m_notice->findChild<IconView *>())
        icon->setColor(accent);
    m_notice->setProperty("tone", warning ? QStringLiteral("warning") : QStringLiteral("info"));
    // The id selector styles only the box and not its children. Colours are written as #AARRGGBB:
    // 10 % of the accent for the fill and 35 % for the border.
    m_notice->setStyleSheet(QStringLiteral("QWidget#versionNotice { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(alpha(accent, 0.10).name(QColor::HexArgb), alpha(accent, 0.35).name(QColor::HexArgb)));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    m_notice->setAttribute(Qt::WA_StyledBackground, true);
}

void LoginPage::refreshPasswordVisibility()
{
    if (m_password)
        m_password->setEchoMode(m_passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
    if (m_eye) {
        // An eye while the password shows, a crossed-out eye while it is hidden.
        m_eye->setIcon(AppIcon::icon(m_passwordVisible ? QStringLiteral("eye") : QStringLiteral("eye-slash"),
                                     QColor(0x75, 0x75, 0x75)));
        m_eye->setToolTip(m_passwordVisible ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    }
}

void LoginPage::showValidation()
{
    // The label shows the translated key or is hidden. The edit gets a dynamic "error" property
    // and is repolished, because the style does not re-read a changed property on its own.
    auto apply = [](QLabel *label, QLineEdit *edit, const std::optional<QString> &key) {
        if (label) {
            label->setVisible(key.has_value());
            label->setText(key ? trKey(*key) : QString());
        }
        if (edit) {
            edit->setProperty("error", key.has_value());
            edit->style()->unpolish(edit);
            edit->style()->polish(edit);
        }
    };
    apply(m_emailError, m_email, m_emailErrorKey);
    apply(m_passwordError, m_password, m_passwordErrorKey);
}

void LoginPage::refreshStagedEntry()
{
    // Every logo of the current layout receives the same progress of the logo animation.
    const double logoP = m_logoAnimation->value();
    for (const QPointer<LogoBlock> &logo : m_logos)
        if (logo)
            logo->setEntry(m_showLogo, la::logoScale(logoP), la::logoFade(logoP));

    if (m_desktop) {
        // The form is usable at once; the welcome and form flags have no visible effect.
        return;
    }
    // The welcome card.
    if (m_stack && m_welcomeSlot) {
        // The welcome card is created once, at step 2 or at a jump to the end; after that
        // m_welcome is set and this branch is skipped.
        if ((m_showWelcome || m_animationComplete) && !m_welcome) {
            auto *card = new ModernWelcomeAnimation(isDarkTheme());
            card->setObjectName(QStringLiteral("welcomeCard"));
            card->setTexts(trKey(QStringLiteral("welcome_to_workspace")), trKey(QStringLiteral("experience_the_future")),
                           trKey(QStringLiteral("getting_ready")));
            keyed([c = QPointer<ModernWelcomeAnimation>(card)] {
                if (c)
                    c->setTexts(trKey(QStringLiteral("welcome_to_workspace")), trKey(QStringLiteral("experience_the_future")),
                                trKey(QStringLiteral("getting_ready")));
            });
            // The card takes the placeholder's place, and m_welcomeSlot is pointed at it so later
            // calls still pass the check above.
            m_stack->replace(m_welcomeSlot, card);
            m_welcomeSlot = card;
            m_welcome = card;
        }
        if (m_welcome) {
            const double p = m_welcomeAnimation->value();
            m_welcome->setEntryFade(la::welcomeFade(p));
            m_welcome->setEntryScale(la::welcomeScale(p));
            m_welcome->setExiting(m_animationComplete);
            m_welcome->setExitFade(la::welcomeFadeOut(p));
            // Once it has faded out for good it takes no room either.
            const bool gone = m_animationComplete && m_welcome->cardOpacity() <= 0.0;
            // Visibility changes only when the state flips, and the stack is told to shrink back
            // to the form's height.
            if (gone != m_welcome->isHidden()) {
                m_welcome->setVisible(!gone);
                m_stack->updateGeometry();
            }
        }
    }
    // The compact form: transparent and inert until the entry has finished.
    if (m_formCard) {
        // The form stays fully transparent until m_showLoginForm is set; after that its opacity
        // follows the form tween.
        setOpacity(m_formCard, m_showLoginForm ? la::formFade(m_formAnimation->value()) : 0.0);
        const bool inert = !m_animationComplete;
        // setInert runs only on a change, using the mouse attribute as the record of the current
        // state.
        if (m_formCard->testAttribute(Qt::WA_TransparentForMouseEvents) != inert)
            setInert(m_formCard, inert);
    }
}

// ---- Staged entry ----

void LoginPage::startAnimationSequence()
{
    // Step 1 runs from the constructor, right after the first build.
    runStep(1, "Logo animation error: ", [this] {
        m_showLogo = true;
        m_logoAnimation->start();
        refreshStagedEntry();
    });
}

void LoginPage::runStep(int step, const char *failureLine, const std::function<void()> &body)
{
    if (m_animationComplete)
        return; // reached its end already (a jump); a late timer changes nothing
    try {
        if (stagedEntryProbe())
            stagedEntryProbe()(step);
        body();
        // stagedEntryFinished is emitted once, whether it comes from step 4 or from
        // jumpToFinalState; m_finishedSignalled guards both paths.
        if (step == 4 && !m_finishedSignalled) {
            m_finishedSignalled = true;
            emit stagedEntryFinished();
        }
    } catch (const std::exception &e) {
        // A throwing step is logged with its line and then everything is finished at once.
        qDebug().noquote() << failureLine << e.what();
        jumpToFinalState();
    } catch (...) {
        qDebug().noquote() << failureLine << "unknown error";
        jumpToFinalState();
    }
}

void LoginPage::jumpToFinalState()
{
    // A failing step must not leave the form hidden: everything goes to its end.
    for (FrameAnimation *a : {m_logoAnimation, m_welcomeAnimation, m_formAnimation}) {
        a->stop();
        // Setting the elapsed time to the duration makes value() read the end of every tween.
        a->setElapsedMs(a->durationMs());
    }
    // With every flag set, refreshStagedEntry creates the welcome card if it is missing, marks it
    // as exiting and makes the form usable.
    m_showLogo = m_showWelcome = m_showLoginForm = m_animationComplete = true;
    refreshStagedEntry();
    if (!m_finishedSignalled) {
        m_finishedSignalled = true;
        emit stagedEntryFinished();
    }
}

void LoginPage::finishStagedEntry()
{
    // The public way to skip the staged entry; it follows the same path as a failing step.
    jumpToFinalState();
}

// ---- Submission ----

void LoginPage::submit()
{
    // The live fields are read when they exist; otherwise the text saved from the last layout is
    // used.
    const QString email = m_email ? m_email->text() : m_emailText;
    const QString password = m_password ? m_password->text() : m_passwordText;
    // Each key is an optional translation key: empty means the value passed, and a key is shown
    // under its field.
    m_emailErrorKey = Validators::loginEmailErrorKey(email);
    m_passwordErrorKey = Validators::loginPasswordErrorKey(password);
    showValidation();
    // Nothing is sent when either field fails or when no AuthController is registered.
    if (m_emailErrorKey || m_passwordErrorKey || !m_auth)
        return;
    // The email is sent trimmed; the password is sent exactly as typed.
    m_auth->setEmail(email.trimmed());
    m_auth->setPassword(password);
    m_auth->login();
}

} // namespace zembora

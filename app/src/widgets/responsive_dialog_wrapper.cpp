#include "widgets/responsive_dialog_wrapper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

constexpr int kMaxHeight = 800;

class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), theme().dark ? QColor(255, 255, 255, 31) : QColor(0xEE, 0xEE, 0xEE));
    }
};

AppButton *closeIcon(int size, QWidget *parent)
{
    auto *b = new AppButton(QString(), AppButton::Variant::Text, parent);
    b->setObjectName(QStringLiteral("dialogClose"));
    b->setIconName(QStringLiteral("x-lg"), size);
    b->setColors(Qt::transparent, theme().dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x61, 0x61, 0x61));
    b->setPadding({8, 8, 8, 8});
    b->setRadius(20);
    b->setToolTip(QStringLiteral("Close"));
    return b;
}

// A scroll area whose height follows its content's height for its width.
class FormScroll : public QScrollArea {
public:
    explicit FormScroll(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Neither a Tab stop nor a target of a press on the margin around the fields: the field keeps the focus.
        setFocusPolicy(Qt::NoFocus);
        viewport()->installEventFilter(this);
    }
    // The form's height changed (messages under its fields): the dialog grows with it, up to the cap.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == viewport() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // A scroll bar only when the form does not fit (wrapped labels' minimum sizes would ask for one).
        setVerticalScrollBarPolicy(naturalHeight(width()) > height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QScrollArea::resizeEvent(event);
    }
    // The frame's layout gives the area what is left between the header and the footer: it never asks the
    // layout for the form's full height (a height-for-width item's height would become its minimum and
    // squeeze the footer). The frame's own height for a width adds the form's natural height instead.
    QSize sizeHint() const override { return {400, naturalHeight(400)}; }
    QSize minimumSizeHint() const override { return {0, 80}; }

    int naturalHeight(int width) const
    {
        QWidget *w = widget();
        if (!w || !w->layout())
            return 0;
        return w->layout()->hasHeightForWidth() ? w->layout()->totalHeightForWidth(width) : w->layout()->totalSizeHint().height();
    }
};

} // namespace

ResponsiveDialogWrapper::ResponsiveDialogWrapper(const QString &title, QWidget *form, QList<QWidget *> actions,
                                                 std::function<void()> onCancel, int width, QWidget *parent)
    : QWidget(parent), m_title(title), m_form(form), m_onCancel(std::move(onCancel)), m_width(width)
{
    setObjectName(QStringLiteral("responsiveDialog"));
    for (QWidget *a : actions) {
        m_actions.append(a);
        m_actionPolicies.append(a ? a->sizePolicy() : QSizePolicy());
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    build(Responsive::isMobile(parent));
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) {
        const bool mobile = c == WidthClass::Mobile;
        if (mobile == m_mobile)
            return;
        build(mobile);
        if (DialogRoute *route = DialogRoute::of(this))
            route->setFullScreen(mobile);
        // The rebuilt form starts at the top: the host brings the focused field back into view.
        if (DialogHost *host = DialogHost::current())
            host->revealFocusLater();
    });
}

DialogOptions ResponsiveDialogWrapper::dialogOptions(bool mobile)
{
    DialogOptions o;
    o.barrierDismissible = false;
    o.fullScreen = mobile;
    o.insetPadding = QMargins(40, 24, 40, 24);
    o.cornerRadius = 16;
    o.shadow = SoftShadow{QColor(0, 0, 0, 60), QPointF(0, 8), 28, 0};
    o.name = QStringLiteral("formDialogLayer");
    return o;
}

DialogRoute *ResponsiveDialogWrapper::open()
{
    DialogHost *host = DialogHost::current();
    const bool mobile = host && Responsive::isMobile(host->window());
    if (mobile != m_mobile)
        build(mobile);
    return DialogHost::open(this, dialogOptions(mobile));
}

void ResponsiveDialogWrapper::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void ResponsiveDialogWrapper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResponsiveDialogWrapper::build(bool mobile)
{
    m_mobile = mobile;
    // The focus stays in the dialog meanwhile: a focused widget that is hidden by its move would hand the
    // focus on along the chain, out of the dialog (and the dialog host then keeps every key from it).
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    const bool hadFocus = focused || hasFocus();
    if (focused)
        setFocus(Qt::OtherFocusReason);
    // Keep the caller's widgets; drop the old frame around them.
    if (m_form)
        m_form->setParent(this);
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        if (QWidget *a = m_actions[i]) {
            a->setParent(this);
            a->setSizePolicy(m_actionPolicies[i]);
        }
    delete m_frame;

    m_frame = new QWidget(this);
    m_frame->setObjectName(mobile ? QStringLiteral("dialogFrameMobile") : QStringLiteral("dialogFrameDesktop"));
    layout()->addWidget(m_frame);
    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(m_frame);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *headerRow = new QHBoxLayout(header);
    auto *title = new TextLabel(m_title, header);
    title->setObjectName(QStringLiteral("dialogTitle"));
    auto *close = closeIcon(20, header);
    connect(close, &QPushButton::clicked, this, &ResponsiveDialogWrapper::cancel);

    auto *scroll = new FormScroll(m_frame);
    scroll->setObjectName(QStringLiteral("dialogScroll"));
    m_formHolder = new QWidget();
    auto *holder = new QVBoxLayout(m_formHolder);
    holder->setSpacing(0);
    if (m_form)
        holder->addWidget(m_form);

    auto *cancelButton = new AppButton(QStringLiteral("Cancel"), mobile ? AppButton::Variant::Outlined : AppButton::Variant::Text, m_frame);
    cancelButton->setObjectName(QStringLiteral("dialogCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &ResponsiveDialogWrapper::cancel);

    QWidget *last = nullptr;
    for (const auto &a : m_actions)
        if (a)
            last = a;

    if (mobile) {
        headerRow->setContentsMargins(8, 8, 16, 8);
        headerRow->setSpacing(8);
        title->setTextStyle(18, QFont::DemiBold);
        title->setWordWrap(false);
        headerRow->addWidget(close);
        headerRow->addWidget(title, 1);
        header->setAutoFillBackground(false);
        column->addWidget(header);
        holder->setContentsMargins(16, 16, 16, 16);
        holder->addStretch(1);
        scroll->setWidget(m_formHolder);
        m_formHolder->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
        if (last) {
            // The button row stays under the scrolling form, at its own height.
            auto *footer = new QWidget(m_frame);
            footer->setObjectName(QStringLiteral("dialogFooter"));
            footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            auto *row = new QHBoxLayout(footer);
            row->setContentsMargins(16, 8, 16, 16);
            row->setSpacing(12);
            cancelButton->setColors(Qt::transparent, theme().text,
                                    theme().dark ? QColor(255, 255, 255, 61) : QColor(0xE0, 0xE0, 0xE0));
            cancelButton->setPadding({12, 16, 12, 16});
            // Both take the row's height, which the taller of them sets.
            cancelButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            last->setParent(footer);
            last->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            cancelButton->setParent(footer);
            row->addWidget(cancelButton, 1);
            row->addWidget(last, 2);
            last->show();
            for (const auto &a : m_actions)
                if (a && a != last)
                    a->hide();
            column->addWidget(new Divider(m_frame));
            column->addWidget(footer);
        } else {
            cancelButton->hide();
        }
    } else {
        headerRow->setContentsMargins(24, 20, 16, 16);
        headerRow->setSpacing(12);
        title->setTextStyle(20, QFont::DemiBold);
        headerRow->addWidget(title, 1);
        headerRow->addWidget(close, 0, Qt::AlignTop);
        column->addWidget(header);
        column->addWidget(new Divider(m_frame));
        holder->setContentsMargins(24, 24, 24, 24);
        scroll->setWidget(m_formHolder);
        m_formHolder->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
        column->addWidget(new Divider(m_frame));
        auto *footer = new QWidget(m_frame);
        footer->setObjectName(QStringLiteral("dialogFooter"));
        footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(footer);
        row->setContentsMargins(24, 16, 24, 16);
        row->setSpacing(12);
        row->addStretch(1);
        row->addWidget(cancelButton);
        for (const auto &a : m_actions) {
            if (!a)
                continue;
            a->setParent(footer);
            row->addWidget(a);
            a->show();
        }
        column->addWidget(footer);
    }
    m_frame->show();
    updateGeometry();
    update();
    if (focused && focused->isVisibleTo(this))
        focused->setFocus(Qt::OtherFocusReason);
    else if (hadFocus)
        focusFirst();
}

void ResponsiveDialogWrapper::focusFirst()
{
    for (QWidget *root : {m_form.data(), m_frame}) {
        if (!root)
            continue;
        QWidget *w = root->nextInFocusChain();
        for (int i = 0; w && w != root && i < 1000; ++i, w = w->nextInFocusChain())
            if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
    }
}

QSize ResponsiveDialogWrapper::sizeHint() const
{
    if (m_mobile)
        return {400, 800};
    return {m_width, heightForWidth(m_width)};
}

int ResponsiveDialogWrapper::heightForWidth(int width) const
{
    if (m_mobile)
        return 800;
    // The header and the footer as they are laid out, and the form at its own height for this width.
    int natural = 0;
    QLayout *column = m_frame->layout();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        if (auto *scroll = dynamic_cast<FormScroll *>(item->widget()))
            natural += scroll->naturalHeight(width);
        else
            natural += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    return std::min(kMaxHeight, natural);
}

void ResponsiveDialogWrapper::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_mobile) {
        p.fillRect(rect(), t.scaffoldBackground);
        // The top bar in the app bar's colour.
        if (m_frame && m_frame->layout() && m_frame->layout()->count() > 0)
            if (QWidget *header = m_frame->layout()->itemAt(0)->widget())
                p.fillRect(QRect(0, 0, width(), header->geometry().bottom() + 1), t.appBarBackground);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(path, t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
}

} // namespace zembora

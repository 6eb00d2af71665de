/*
 * Builds the form that sets a new milk price and runs its two asynchronous paths, the date picker
 * and the save. The constructor lays out a note, a decimal price field and a read-only date field
 * set to today, then passes itself and the submit button to a ResponsiveDialogWrapper, which
 * open() shows. Taps and Space, Return or Enter on the date field are caught by eventFilter and
 * passed through pickDateOf to pickDate, and m_picking keeps that to one picker at a time.
 * submit() validates both fields, marks the form busy and awaits the controller's setNewPrice;
 * only a true result closes the form and shows the success message.
 */
#include "screens/manager/pricing/update_price_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "controllers/manager/manager_pricing_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/session_outcome.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// The note at the top of the form, on a soft blue tint.
class NoteBox : public QWidget {
public:
    // The icon is top-aligned so it stays level with the first line when the text wraps, and the
    // label takes stretch 1 so it gets all the remaining width.
    NoteBox(const QString &text, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("updatePriceNote"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(10);
        row->addWidget(new IconView(QStringLiteral("info-circle"), 18, theme().custom.infoTextColor, this), 0, Qt::AlignTop);
        auto *label = new TextLabel(text, this);
        label->setTextStyle(13)->setColorRole([](const AppTheme &t) { return t.custom.infoTextColor; });
        label->setWordWrap(true);
        row->addWidget(label, 1);
    }

protected:
    // The tint comes from this paint rather than from the palette: a rounded rectangle with
    // 10-pixel corners filled with the theme's info container color, with no outline.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().custom.infoContainerColor);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Called from eventFilter without being awaited. The QPointer makes it return at once when the
// dialog is already gone instead of calling pickDate on a dead object.
QCoro::Task<> pickDateOf(QPointer<UpdatePriceDialog> dialog)
{
    if (!dialog)
        co_return;
    QCoro::Task<> pick = dialog->pickDate();
    co_await std::move(pick);
}

} // namespace

// Empty text is tested before readDecimal, so a blank field gets its own message and never the
// number error.
std::optional<QString> UpdatePriceDialog::validatePrice(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Enter the new price");
    if (!readDecimal(text))
        return QStringLiteral("Must be a number");
    return std::nullopt;
}

UpdatePriceDialog::UpdatePriceDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updatePriceDialog"));
    // m_controller is set only when a ManagerPricingController is registered. Otherwise it stays
    // null, and submit reports that the pricing page is no longer open.
    Registry &registry = Registry::instance();
    if (registry.isRegistered<ManagerPricingController>())
        m_controller = registry.find<ManagerPricingController>();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new NoteBox(QStringLiteral("Setting a new active price will automatically archive the previous price."), this));
    m_price = new CustomTextField(QStringLiteral("Price per Litre (KES)"), CustomTextField::KeyboardType::Decimal,
                                  validatePrice, QStringLiteral("cash-coin"), 1, this);
    m_price->setObjectName(QStringLiteral("priceField"));
    column->addWidget(m_price);
    m_date = new CustomTextField(
        QStringLiteral("Effective From (YYYY-MM-DD)"), CustomTextField::KeyboardType::DateTime,
        [](const QString &text) -> std::optional<QString> {
            if (text.isEmpty())
                return QStringLiteral("Select effective date");
            return std::nullopt;
        },
        QStringLiteral("calendar"), 1, this);
    m_date->setObjectName(QStringLiteral("effectiveDateField"));
    // A fixed English/US locale keeps the yyyy-MM-dd text independent of the system locale;
    // pickDate formats its result the same way.
    m_date->setText(QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd")));
    // Read-only, so the picker is the only way to change the date. The filter goes on both the
    // line edit and the field, so a tap on either part opens the picker.
    m_date->lineEdit()->setReadOnly(true);
    m_date->lineEdit()->setCursor(Qt::PointingHandCursor);
    m_date->setCursor(Qt::PointingHandCursor);
    m_date->lineEdit()->installEventFilter(this);
    m_date->installEventFilter(this);
    column->addWidget(m_date);

    m_submit = new AppButton(QStringLiteral("Update Price"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("updatePriceSubmit"));
    m_submit->setMinimumWidth(140);
    // The returned task is dropped. Reentry is stopped inside submit by m_submitting and by the
    // disabled button.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });

    // The wrapper's close callback may run after this widget is destroyed, so it goes through a
    // QPointer instead of a raw this.
    QPointer<UpdatePriceDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(QStringLiteral("Update Milk Price"), this, {m_submit}, [self] {
        if (self)
            self->close();
    }, 400);
}

DialogRoute *UpdatePriceDialog::open()
{
    auto *dialog = new UpdatePriceDialog();
    // The dialog is created without a parent. The caller gets the route the wrapper opens.
    return dialog->m_wrapper->open();
}

void UpdatePriceDialog::close()
{
    // When the wrapper is in no route, DialogRoute::of gives null and nothing happens.
    if (DialogRoute *route = DialogRoute::of(m_wrapper))
        route->close();
}

bool UpdatePriceDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only release is taken as a tap, so a click opens one picker rather than two. Returning true
    // consumes the event, so the read-only line edit never sees it. Other events pass on to
    // QWidget.
    if (watched == m_date->lineEdit() || watched == m_date) {
        const bool tap = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (tap || key) {
            pickDateOf(QPointer<UpdatePriceDialog>(this));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> UpdatePriceDialog::pickDate()
{
    // A second tap while the picker is open does nothing.
    if (m_picking)
        co_return;
    m_picking = true;
    QPointer<UpdatePriceDialog> self(this);
    const QDate today = QDate::currentDate();
    // The picker opens on today, with days limited to 2000-01-01 through 2101-01-01.
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(today, QDate(2000, 1, 1), QDate(2101, 1, 1));
    const std::optional<QDate> chosen = co_await std::move(picking);
    // The dialog may be destroyed while the picker is open, so after the await every access goes
    // through self. If the dialog is gone, m_picking is left as it was.
    if (!self)
        co_return;
    // The flag is reset on cancel as well; a nullopt result leaves the date text unchanged.
    self->m_picking = false;
    if (chosen)
        self->m_date->setText(QLocale(QLocale::English, QLocale::UnitedStates).toString(*chosen, QStringLiteral("yyyy-MM-dd")));
}

void UpdatePriceDialog::setSubmitting(bool submitting)
{
    // The flag blocks a second submit, and the button shows busy and stays disabled until the
    // request ends.
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> UpdatePriceDialog::submit()
{
    if (m_submitting)
        co_return;
    // Both fields are validated before the results are combined, so a single click shows the
    // errors of both. A short-circuit would hide the date error while the price is bad.
    const bool priceValid = m_price->validate();
    const bool dateValid = m_date->validate();
    if (!priceValid || !dateValid)
        co_return;
    const std::optional<double> price = readDecimal(m_price->text());
    // If the text fails to read despite passing validation, submit returns silently before the
    // form is marked busy.
    if (!price)
        co_return;
    QPointer<UpdatePriceDialog> self(this);
    QPointer<ManagerPricingController> controller = m_controller;
    const QString date = m_date->text();
    setSubmitting(true);
    bool done = false;
    // The ticket is taken before the request. shownOutcome uses it with the exception to decide
    // whether the error dialog is still shown; only a Failure result shows it, under the title
    // "Error".
    const quint64 session = DialogUtils::sessionTicket();
    try {
        if (!controller)
            throw AppError::general(QStringLiteral("Failed to set new price: the pricing page is no longer open."));
        QCoro::Task<bool> request = controller->setNewPrice(date, *price);
        // done stays false when the request throws, so the form stays open with its values.
        done = co_await std::move(request);
    } catch (...) {
        if (shownOutcome(session, std::current_exception()) == ShownOutcome::Failure)
            ErrorUtils::showError(std::current_exception(), QStringLiteral("Error"));
    }
    // The form may have been closed or destroyed during the await, so it is reset only through
    // self. The success message below still appears when the form is gone.
    if (self) {
        self->setSubmitting(false);
        if (done)
            self->close();
    }
    if (done)
        SuccessUtils::showSuccess(QStringLiteral("Price updated successfully."));
}

} // namespace zembora

#include "widgets/forms/form_save.h"

#include "platform/dialog_host.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"

namespace zembora {

QCoro::Task<bool> finishFormSave(QCoro::Task<> saving, QPointer<DialogRoute> route, QString successMessage,
                                 SaveErrorText errorText, std::function<void()> afterClose)
{
    std::exception_ptr failure;
    try {
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!route || !route->isOpen())
        co_return !failure; // closed meanwhile: nothing to show
    if (failure) {
        QString text = AppError::textOf(failure);
        if (errorText == SaveErrorText::WithoutExceptionPrefix)
            text.remove(QStringLiteral("Exception: "));
        DialogUtils::openErrorDialog(MessageText(text), TitleText(QStringLiteral("Error")));
        co_return false;
    }
    route->close();
    if (afterClose)
        afterClose();
    DialogUtils::openSuccessDialog(MessageText(successMessage), TitleText(QStringLiteral("Success")));
    co_return true;
}

QCoro::Task<> failedSave(QString message)
{
    throw AppError::general(message);
    co_return;
}

} // namespace zembora

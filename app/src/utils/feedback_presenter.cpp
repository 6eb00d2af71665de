#include "utils/feedback_presenter.h"

#include <QDebug>

namespace zembora {

namespace {

// Prints the user-facing text (never a token or an answer body: those never reach these messages).
class ConsolePresenter : public FeedbackPresenter {
public:
    QCoro::Task<void> showError(QString message, QString title) override
    {
        qInfo().noquote() << title + QStringLiteral(": ") + message;
        co_return;
    }
    QCoro::Task<void> showSuccess(QString message, QString title) override
    {
        qInfo().noquote() << title + QStringLiteral(": ") + message;
        co_return;
    }
};

FeedbackPresenter *g_presenter = nullptr;

} // namespace

FeedbackPresenter &FeedbackPresenter::current()
{
    static ConsolePresenter console;
    return g_presenter ? *g_presenter : console;
}

void FeedbackPresenter::install(FeedbackPresenter *presenter)
{
    g_presenter = presenter;
}

} // namespace zembora

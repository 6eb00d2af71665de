#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace zembora {

// Where ErrorUtils and SuccessUtils show their result dialogs. The dialog utilities implement it (an
// adapter over their error and success dialogs) and install it; until then a console line stands in.
// Both operations complete when the dialog has been closed.
class FeedbackPresenter {
public:
    virtual ~FeedbackPresenter() = default;

    virtual QCoro::Task<void> showError(QString message, QString title) = 0;
    virtual QCoro::Task<void> showSuccess(QString message, QString title) = 0;

    // The installed presenter, else the console one.
    static FeedbackPresenter &current();
    // Installs a presenter (not owned); nullptr goes back to the console one.
    static void install(FeedbackPresenter *presenter);
};

} // namespace zembora

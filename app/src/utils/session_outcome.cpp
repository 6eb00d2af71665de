#include "utils/session_outcome.h"

#include <QtDebug>

#include "utils/app_error.h"
#include "utils/dialog_utils.h"

namespace zembora {

bool endsSession(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        return e.kind() == AppError::Kind::Http && e.httpStatus() == 401;
    } catch (...) {
    }
    return false;
}

ShownOutcome shownOutcome(quint64 session, std::exception_ptr failure, const QString &done, const QString &failedPrefix)
{
    const bool current = DialogUtils::isCurrentSession(session);
    // A 401 that finds the window signed out has ended its session (the sign-out comes before the answer);
    // a refused sign-in reports through the sign-in controller, never here.
    const bool ended = endsSession(failure) && DialogUtils::canShowDialog() && DialogUtils::sessionTicket() == 0;
    if (current && !ended)
        return failure ? ShownOutcome::Failure : ShownOutcome::Success;
    qDebug().noquote() << (current ? "A request that ended its session:" : "A request that ended after its session:")
                       << (failure ? failedPrefix + AppError::textOf(failure) : done);
    return ShownOutcome::Nothing;
}

} // namespace zembora

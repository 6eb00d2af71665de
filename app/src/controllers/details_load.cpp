/*
 * Loads one details record at a time. load takes a generation and a session ticket, clears the
 * record and sets the busy flag, and after the request keeps the result only if no newer load or
 * clear came meanwhile. A failure is recorded in the LoadFailureState and may open an error
 * dialog.
 */
#include "controllers/details_load.h"

#include <QPointer>

#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/session_outcome.h"

namespace zembora {

DetailsLoad::DetailsLoad(QString errorPrefix, QObject *parent) : QObject(parent), m_errorPrefix(std::move(errorPrefix))
{
    connect(&m_failure, &LoadFailureState::changed, this, &DetailsLoad::failureChanged);
}

void DetailsLoad::set(std::optional<QJsonObject> details, bool loading)
{
    if (details != m_details) {
        m_details = std::move(details);
        emit detailsChanged();
    }
    if (loading != m_loading) {
        m_loading = loading;
        emit isLoadingChanged();
    }
}

void DetailsLoad::clear()
{
    // Makes any load still awaiting its reply end without touching the record.
    ++m_generation;
    m_failure.record(nullptr);
    set(std::nullopt, false);
}

QCoro::Task<> DetailsLoad::load(QCoro::Task<QJsonObject> request)
{
    QPointer<DetailsLoad> self(this);
    const quint64 generation = ++m_generation;
    const quint64 session = DialogUtils::sessionTicket();
    set(std::nullopt, true);
    std::exception_ptr failure;
    QJsonObject details;
    try {
        details = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_generation)
        co_return; // a newer load (or none at all) owns the page
    // The server saying the record does not exist (404) is an answer, shown as "not found".
    bool missing = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AppError &e) {
            missing = e.httpStatus() == 404;
        } catch (...) {
        }
    }
    // A 404 records no failure, so failed() is false and the empty record reads as not found.
    self->m_failure.record(missing ? nullptr : failure);
    if (failure) {
        self->set(std::nullopt, false);
        // The dialog opens only when shownOutcome returns Failure; it is given the ticket taken
        // before the request and the failure.
        if (shownOutcome(session, failure, {}, self->m_errorPrefix) == ShownOutcome::Failure)
            DialogUtils::openErrorDialog(MessageText(self->m_errorPrefix + AppError::textOf(failure)), TitleText(QStringLiteral("Error")));
        co_return;
    }
    self->set(std::move(details), false);
}

} // namespace zembora

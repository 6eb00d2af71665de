#pragma once

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace zembora {

class DialogRoute;

// How a form's save error reads: the error's full text form, or that text without its "Exception: " prefixes
// (see withoutExceptionPrefixes).
enum class SaveErrorText { FullText, WithoutExceptionPrefix };

// `text` without each "Exception: " that starts it or follows ": " (a wrapping's prefix); one inside a word
// ("SocketException: ...") stays, so no word is cut.
QString withoutExceptionPrefixes(const QString &text);

// The end of a register form's save. Awaits `saving`; then on failure opens the error dialog "Error" with
// the error's text (`errorText`), also when the form was closed meanwhile, then behind `failedPrefix` (such as
// "Failed to create route: ") so the dialog names the write it reports (a save whose session has ended goes
// to the console only); on success, when the form's own dialog route `route` is still open, closes that
// route (never "the topmost dialog") and opens "Success" with `successMessage` (a form closed meanwhile shows
// nothing). `afterClose` runs when the save succeeded while the form was open, after it closed. True when the
// save succeeded for the session signed in (successShown).
QCoro::Task<bool> finishFormSave(QCoro::Task<> saving, QPointer<DialogRoute> route, QString successMessage,
                                 SaveErrorText errorText = SaveErrorText::FullText,
                                 std::function<void()> afterClose = {}, QString failedPrefix = {});

// A save that fails at once with a general error of this message (the form's page has gone).
QCoro::Task<> failedSave(QString message);

} // namespace zembora

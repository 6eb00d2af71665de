#pragma once

#include <QString>

#include <exception>

namespace zembora {

// What the caller of a request shows of its outcome.
enum class ShownOutcome {
    Success, // the request succeeded: the caller shows its success
    Failure, // the request failed: the caller shows the failure
    Nothing, // its session has ended, or it ended it: nothing is shown, the console has been told
};

// Decides what the caller of a request, load or write, shows of its outcome (`failure`; null for a
// success). `session`: DialogUtils::sessionTicket() taken when the request began (0: begun signed out).
// When that session has ended, or the request ended it (a 401 answer that finds the window signed out: the
// sign-out comes before the answer), the outcome goes to the console, once, as `done` for a success or as
// `failedPrefix` and the failure's text form, and nothing is shown over the login page or the next user's
// session. Every caller acts on the answer alone, and a write that answers its own caller with a flag
// answers successShown().
ShownOutcome shownOutcome(quint64 session, std::exception_ptr failure, const QString &done = {},
                          const QString &failedPrefix = {});

// What a write tells the form or page that awaits it: whether it succeeded for the session signed in, so
// that the form may close and add its own notice. False for a failure and for any outcome after the session.
inline bool successShown(ShownOutcome shown)
{
    return shown == ShownOutcome::Success;
}

// Whether `failure` is a 401 answer: the request ended its session, or was sent in one that has ended.
bool endsSession(std::exception_ptr failure);

} // namespace zembora

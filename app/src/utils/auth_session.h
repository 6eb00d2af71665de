#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace zembora {

// What the HTTP helpers need of the signed-in session. The sign-in controller implements it and installs
// itself; until then there is no session (no token, nobody signed in).
class AuthSession {
public:
    virtual ~AuthSession() = default;

    // The current access token; empty when signed out.
    virtual QString accessToken() const = 0;
    virtual bool isLoggedIn() const = 0;
    // Signs the user out. Must tolerate being called again while a sign-out runs (the second call returns
    // at once), because concurrent 401 answers each start one.
    virtual QCoro::Task<void> signOut() = 0;

    // The installed session, or nullptr.
    static AuthSession *current();
    // Installs a session (not owned); nullptr removes it.
    static void install(AuthSession *session);
};

} // namespace zembora

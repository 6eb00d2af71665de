/*
 * Keeps the one installed session as an unowned global pointer; install replaces it and current
 * reads it.
 */
#include "utils/auth_session.h"

namespace zembora {

namespace {
AuthSession *g_session = nullptr;
}

AuthSession *AuthSession::current()
{
    return g_session;
}

void AuthSession::install(AuthSession *session)
{
    g_session = session;
}

} // namespace zembora

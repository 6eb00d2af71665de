/*
 * record() saves the outcome of a load and follows the connectivity checker only while a failure
 * is held. onConnectivity turns "out of reach, then reachable" into serverBack.
 */
#include "controllers/load_failure_state.h"

#include <optional>

#include "platform/connectivity_checker.h"
#include "utils/failure_text.h"

namespace zembora {

void LoadFailureState::record(std::exception_ptr failure)
{
    const bool failed = bool(failure);
    const QString text = failed ? (m_fallback.isEmpty() ? failureShortText(failure) : failureShortText(failure, m_fallback))
                                : QString();
    if (failed) {
        ConnectivityChecker &checker = ConnectivityChecker::instance();
        const std::optional<bool> status = checker.lastStatus();
        // A last status of false counts as out of reach. No status yet counts too, but only with
        // catch-up at start on. A status of true adds nothing, though an earlier sighting is kept.
        m_offlineSeen = m_offlineSeen || status == std::optional<bool>(false) || (m_catchUpAtStart && !status);
        if (!m_connectivity)
            m_connectivity = connect(&checker, &ConnectivityChecker::statusChanged, this, &LoadFailureState::onConnectivity);
    } else {
        m_offlineSeen = false;
        disconnect(m_connectivity);
        m_connectivity = {};
    }
    // changed fires only when the failed flag or the text differs, so the same failure twice emits
    // once.
    if (failed == m_failed && text == m_text)
        return;
    m_failed = failed;
    m_text = text;
    emit changed();
}

void LoadFailureState::onConnectivity(bool online)
{
    if (!online) {
        m_offlineSeen = true;
        return;
    }
    if (!m_offlineSeen)
        return;
    m_offlineSeen = false;
    emit serverBack();
}

} // namespace zembora

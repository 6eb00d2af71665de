#pragma once

#include <QObject>
#include <QString>

#include <exception>

namespace zembora {

// What a page with a list, figures or charts keeps of its last load: whether it failed and the failure's
// short plain text (failureShortText, with the page's own fallback), until a load succeeds. While it holds
// a failure it follows the connectivity checker and reports serverBack when the checker says the server is
// reachable after saying it was out of reach (at the failure or since), not on a report of "reachable"
// alone; the page decides whether to load again.
class LoadFailureState : public QObject {
    Q_OBJECT
public:
    explicit LoadFailureState(QObject *parent = nullptr) : QObject(parent) {}
    // `fallback`: the short text of a failure without a message of its own.
    explicit LoadFailureState(QString fallback, QObject *parent = nullptr) : QObject(parent), m_fallback(std::move(fallback)) {}

    // A page loaded at start (a dashboard, the reports) catches up: a failure before the checker's first
    // report counts as one while the server was out of reach.
    void setCatchUpAtStart(bool on) { m_catchUpAtStart = on; }

    bool failed() const { return m_failed; }
    const QString &text() const { return m_text; }

    // A load has ended: with `failure`, or successfully (nullptr).
    void record(std::exception_ptr failure);

signals:
    void changed();
    void serverBack();

private:
    void onConnectivity(bool online);

    QString m_fallback;
    bool m_failed = false;
    QString m_text;
    bool m_offlineSeen = false;
    bool m_catchUpAtStart = false;
    QMetaObject::Connection m_connectivity;
};

} // namespace zembora

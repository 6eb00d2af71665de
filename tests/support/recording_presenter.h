/*
 * Each showError or showSuccess call appends a Shown entry and returns a task that stays suspended
 * on a new Latch, so a caller awaiting the dialog only resumes once closeAll opens the latches.
 * The shown list and the latch vector grow together and are never trimmed. Construction installs
 * the presenter and destruction installs null in its place.
 */
#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

#include "platform/latch.h"
#include "utils/feedback_presenter.h"

namespace zembora::test {

// Records the error and success dialogs that ErrorUtils and SuccessUtils would show; each stays open
// until closeAll(). Installs itself for its lifetime.
class RecordingPresenter : public FeedbackPresenter {
public:
    struct Shown {
        QString kind; // "error" or "success"
        QString title;
        QString message;
    };

    RecordingPresenter() { FeedbackPresenter::install(this); }
    ~RecordingPresenter() override { FeedbackPresenter::install(nullptr); }

    QCoro::Task<void> showError(QString message, QString title) override
    {
        return record(QStringLiteral("error"), std::move(title), std::move(message));
    }
    QCoro::Task<void> showSuccess(QString message, QString title) override
    {
        return record(QStringLiteral("success"), std::move(title), std::move(message));
    }

    QList<Shown> shown;

    // Counts entries whose kind equals the argument; the comparison's bool adds 0 or 1 per entry.
    int count(const QString &kind) const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.kind == kind;
        return n;
    }
    QString lastMessage() const { return shown.isEmpty() ? QString() : shown.last().message; }
    void closeAll()
    {
        // Latches are never removed, so each call reaches every latch made so far, including those
        // of dialogs already closed.
        for (const auto &latch : m_latches)
            latch->open();
    }

private:
    // The entry is appended before suspending, so tests see a dialog in shown while its caller
    // still waits.
    QCoro::Task<void> record(QString kind, QString title, QString message)
    {
        shown.append({kind, title, message});
        m_latches.push_back(std::make_unique<Latch>());
        // The Latch lives on the heap behind a unique_ptr, so this pointer stays valid when later
        // push_backs move the vector's storage.
        Latch *latch = m_latches.back().get();
        QCoro::Task<void> wait = latch->wait();
        co_await std::move(wait);
    }

    std::vector<std::unique_ptr<Latch>> m_latches;
};

} // namespace zembora::test

#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

#include <QCoro/QCoroTask>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

class QAbstractButton;

namespace zembora {

// The caller's words of a confirmation: its title and its confirm button's text and colour.
struct ConfirmLabels {
    QString title = QStringLiteral("Confirm Delete");
    QString confirmText = QStringLiteral("Delete");
    QColor confirmColor = QColor(0xDC, 0x26, 0x26);
};

// "Confirm Delete" with a centred message, "Cancel" and a red "Delete" (or the caller's labels). It only
// answers: the confirm button closes it with true, "Cancel" and a tap outside with false; the first answer
// counts, a second press does nothing. The caller acts.
class DeleteConfirmationDialog : public SurfaceCard {
    Q_OBJECT
public:
    explicit DeleteConfirmationDialog(const QString &message, const ConfirmLabels &labels = {}, QWidget *parent = nullptr);

    // Opens the confirmation and completes with the answer (false without a dialog host). `owner`: the route
    // scope of the page it belongs to (0: none); leaving that page closes it, answering false.
    static QCoro::Task<bool> ask(QString message, ConfirmLabels labels = {}, ScopeId owner = 0);
    static DialogOptions dialogOptions();
    // The confirmed write of a page's action `starter`, one at a time per page (PageWrites): nothing while a
    // write of the page is claimed; the confirmation belongs to the page; on the confirm button `write`
    // runs with the page's write actions disabled and `starter`'s key showing the busy sign, and shows its
    // own result, completing with whether it succeeded. After a success the page goes to `leaveTo` (when
    // given) only while it is still shown: a write that ends after the user has left moves nobody.
    static QCoro::Task<> confirmAndRun(QPointer<QAbstractButton> starter, QString message,
                                       std::function<QCoro::Task<bool>()> write, QString leaveTo = {},
                                       ConfirmLabels labels = {});
    // confirmAndRun for a `remove` that throws on failure: then the success dialog "Success" with
    // `successMessage`, not awaited, or the error dialog "Error" with `failurePrefix` and the error's text
    // form, wherever the user is by then.
    static QCoro::Task<> confirmAndDelete(QPointer<QAbstractButton> starter, QString message,
                                          std::function<QCoro::Task<>()> remove, QString successMessage,
                                          QString failurePrefix, QString leaveTo = {});

private:
    void answer(bool confirmed);

    bool m_answered = false;
};

} // namespace zembora

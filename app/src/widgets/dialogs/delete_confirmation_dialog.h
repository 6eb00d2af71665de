#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include <QCoro/QCoroTask>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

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

    // Opens the confirmation and completes with the answer (false without a dialog host).
    static QCoro::Task<bool> ask(QString message, ConfirmLabels labels = {});
    static DialogOptions dialogOptions();
    // Asks; on "Delete" awaits `remove` and then opens the success dialog "Success" with
    // `successMessage`, or the error dialog "Error" with `failurePrefix` and the error's text form.
    static QCoro::Task<> confirmAndDelete(QString message, std::function<QCoro::Task<>()> remove,
                                          QString successMessage, QString failurePrefix);

private:
    void answer(bool confirmed);

    bool m_answered = false;
};

} // namespace zembora

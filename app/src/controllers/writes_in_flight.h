#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <type_traits>

#include "utils/app_error.h"

namespace zembora {

// The writes of the signed-in session that have not had their outcome yet, by record: a kind ("farmer",
// "employee", "route", ...) and the record's id, or the id 0 for a create of that kind. The controllers
// that own a kind claim a record before they send its write and release it at the outcome, so one write
// per record runs at a time whatever page started it, also after that page or its form has closed. Pages
// read it through PageWrites (their write actions of a held record, or the control that opens a form
// whose create runs, are disabled with a busy sign). A claim belongs to the session it was taken in
// (DialogUtils::sessionTicket): once that session has ended it holds nothing, and the write that ends
// later releases nothing of the next one. A registry service, made on first use.
class WritesInFlight : public QObject {
    Q_OBJECT
public:
    static constexpr bool kRegistryService = true;
    static constexpr qint64 kCreate = 0;

    static WritesInFlight *instance();

    // The action of the write that holds the record ("delete", "edit", "create"); empty when none does.
    QString actionOf(const QString &kind, qint64 id) const;
    bool isHeld(const QString &kind, qint64 id) const { return !actionOf(kind, id).isEmpty(); }

    // Claims the record for a write of `action`: the claim's number, or 0, with nothing changed, while
    // another write of the session holds it.
    quint64 claim(const QString &kind, qint64 id, const QString &action);
    // Ends a claim; nothing for one that has ended (or was replaced after its session ended).
    void release(quint64 claim);

    // A claim held by a coroutine across its awaits, released when it goes.
    class Claim {
    public:
        Claim(QString kind, qint64 id, QString action);
        ~Claim();
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        bool isTaken() const { return m_claim != 0; }

    private:
        QPointer<WritesInFlight> m_writes;
        quint64 m_claim = 0;
    };

    // The error of a write refused because another write of the record runs.
    static AppError heldError();

signals:
    // A claim of the record was taken or has ended.
    void changed(const QString &kind, qint64 id);

private:
    struct Entry {
        QString action;
        quint64 claim = 0;
        quint64 session = 0;
    };
    static QString keyOf(const QString &kind, qint64 id) { return kind + QLatin1Char('/') + QString::number(id); }

    QHash<QString, Entry> m_entries;
    QHash<quint64, QString> m_keys; // claim -> record key
    quint64 m_lastClaim = 0;
};

// The kinds of record with writes, and of the creates without one.
namespace writekind {
inline const QString kFarmer = QStringLiteral("farmer");
inline const QString kEmployee = QStringLiteral("employee"); // staff and riders alike
inline const QString kRoute = QStringLiteral("route");
inline const QString kCenter = QStringLiteral("center");
inline const QString kProduct = QStringLiteral("product");
inline const QString kSupplier = QStringLiteral("supplier");
inline const QString kStaff = QStringLiteral("staff"); // creates of staff accounts
inline const QString kRider = QStringLiteral("rider"); // creates of riders
inline const QString kLoan = QStringLiteral("loan");
inline const QString kDeduction = QStringLiteral("deduction");
inline const QString kPurchaseOrder = QStringLiteral("purchase-order");
inline const QString kPrice = QStringLiteral("price");
inline const QString kProductRequest = QStringLiteral("product-request");
inline const QString kDelete = QStringLiteral("delete");
inline const QString kEdit = QStringLiteral("edit");
inline const QString kCreate = QStringLiteral("create");
} // namespace writekind

// Runs the write that `start` sends as the write of `action` on the record (`id` 0: a create of `kind`).
// `start` is called only once the claim is taken; while another write holds the record nothing is sent:
// a write without a result fails with WritesInFlight::heldError, one with a result gives T{}.
template <class T>
QCoro::Task<T> runClaimed(QString kind, qint64 id, QString action, std::function<QCoro::Task<T>()> start)
{
    WritesInFlight::Claim claim(std::move(kind), id, std::move(action));
    if constexpr (std::is_void_v<T>) {
        if (!claim.isTaken())
            throw WritesInFlight::heldError();
        QCoro::Task<> running = start();
        co_await std::move(running);
    } else {
        if (!claim.isTaken())
            co_return T{};
        QCoro::Task<T> running = start();
        T result = co_await std::move(running);
        co_return result;
    }
}

} // namespace zembora

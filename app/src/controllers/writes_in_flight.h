#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <type_traits>

#include "utils/app_error.h"

namespace zembora {

// The writes that have not had their outcome yet, by record: a kind ("farmer", "employee", "route", ...)
// and the record's id, or the id 0 for a create of that kind. The controllers that own a kind claim a
// record before they send its write and release it at the outcome (an answer, a failure or the request's
// time-out), so one write per record runs at a time whatever page started it, also after that page or its
// form has closed and across a sign-out: the next session sees the record held until the write of the
// session before has its outcome. Pages read it through PageWrites (their write actions of a held record,
// or the control that opens a form whose create runs, are disabled with a busy sign) and follow the
// outcomes (finished): a deleted record's page leaves it, an edited one loads again, a list reloads.
// A registry service, made on first use.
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
    // another write holds it, whichever session began that one. `origin`: what already follows the
    // outcome on its own (the list that reloads after its write); finished names it while it lives.
    quint64 claim(const QString &kind, qint64 id, const QString &action, QObject *origin = nullptr);
    // Ends a claim with its write's outcome; nothing for one that has ended.
    void release(quint64 claim, bool succeeded = false);

    // A claim held by a coroutine across its awaits, released when it goes: as succeeded once succeed()
    // was called, as failed otherwise (an exception, or no result).
    class Claim {
    public:
        Claim(QString kind, qint64 id, QString action, QObject *origin = nullptr);
        ~Claim();
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        bool isTaken() const { return m_claim != 0; }
        void succeed() { m_succeeded = true; }
        // Ends the claim now (the outcome is known before the coroutine goes on to report it).
        void release();

    private:
        QPointer<WritesInFlight> m_writes;
        quint64 m_claim = 0;
        bool m_succeeded = false;
    };

    // The error of a write refused because another write of the record runs.
    static AppError heldError();

signals:
    // A claim of the record was taken or has ended.
    void changed(const QString &kind, qint64 id);
    // A write of the record has had its outcome (its claim has ended). `origin`: the claim's origin, null
    // when none was given or it has gone.
    void finished(const QString &kind, qint64 id, const QString &action, bool succeeded, QObject *origin);

private:
    struct Entry {
        QString action;
        quint64 claim = 0;
        QPointer<QObject> origin;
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
inline const QString kProductRequest = QStringLiteral("product-request"); // a farmer's agro-vet request
inline const QString kCollection = QStringLiteral("collection"); // creates of milk collections
inline const QString kDelete = QStringLiteral("delete");
inline const QString kEdit = QStringLiteral("edit");
inline const QString kCreate = QStringLiteral("create");
inline const QString kStatus = QStringLiteral("status"); // a request's decision
inline const QString kFulfil = QStringLiteral("fulfil"); // a purchase order's fulfilment
} // namespace writekind

// Runs the write that `start` sends as the write of `action` on the record (`id` 0: a create of `kind`).
// `start` is called only once the claim is taken; while another write holds the record nothing is sent:
// a write without a result fails with WritesInFlight::heldError, one with a result gives T{}.
// `origin`: as for WritesInFlight::claim.
template <class T>
QCoro::Task<T> runClaimed(QString kind, qint64 id, QString action, std::function<QCoro::Task<T>()> start,
                          QObject *origin = nullptr)
{
    WritesInFlight::Claim claim(std::move(kind), id, std::move(action), origin);
    if constexpr (std::is_void_v<T>) {
        if (!claim.isTaken())
            throw WritesInFlight::heldError();
        QCoro::Task<> running = start();
        co_await std::move(running);
        claim.succeed();
    } else {
        if (!claim.isTaken())
            co_return T{};
        QCoro::Task<T> running = start();
        T result = co_await std::move(running);
        claim.succeed();
        co_return result;
    }
}

// Runs `reload` on `follower` whenever a write of one of `kinds` succeeds that `follower` did not start itself
// (its claim's origin is another object): the follower shows what another page wrote.
void followWritesOf(QObject *follower, QStringList kinds, std::function<void()> reload);

} // namespace zembora

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "platform/registry.h"

class QAbstractButton;
class QWidget;

namespace zembora {

class DialogRoute;

// The writes (a delete, a save) that one page starts, one at a time. While one is claimed, every control
// of the page marked as a write action is disabled, also one built meanwhile (when it shows), and once the
// write has started the controls marked with its key show a busy sign; releasing gives each control the
// state it had. The tracker belongs to the route scope current when it is made, the page's: dialogs tied
// to it close when the page is left, and a write that ends after that finds the page no longer shown.
//
// Beyond the page, a control can be marked with the record it writes (markRecord) or with the kind whose
// create form it opens (markCreate): whatever page it is on, it is disabled while the session's write of
// that record, or create of that kind, runs (WritesInFlight), and shows the busy sign for the marked
// action.
class PageWrites : public QObject {
    Q_OBJECT
public:
    // The tracker of `page`, made on first use (a page makes it while it is being built).
    static PageWrites *of(QWidget *page);
    // The tracker of the page holding `widget` (its nearest ancestor with one); null when none.
    static PageWrites *find(const QWidget *widget);
    // Marks a control as a write action of its page; `key` names what it writes (a record's id, "delete").
    static void markAction(QAbstractButton *action, const QString &key = {});
    static QString keyOf(const QWidget *action);
    // Marks a control as a write of `action` ("delete", "edit"; empty: any) on the record `id` of `kind`.
    static void markRecord(QAbstractButton *control, const QString &kind, qint64 id, const QString &action = {});
    // Marks the control that opens the create form of `kind`.
    static void markCreate(QAbstractButton *control, const QString &kind);
    // Makes `page`, which shows the record `id` of `kind`, follow the writes of that record that succeed
    // while it is shown and that it did not start itself (those it follows on its own): after a delete it
    // leaves for `listLocation`, after an edit `reload` runs unless a dialog tied to the page is still open
    // (the page's own form, which reloads it as it closes).
    static void followRecord(QWidget *page, const QString &kind, qint64 id, const QString &listLocation,
                             std::function<void()> reload);
    // Whether the record (or create) a control is marked with has a write running.
    static bool isRecordHeld(const QWidget *control);
    // Whether a control shows the busy sign.
    static bool showsBusySign(const QAbstractButton *action);

    ScopeId scope() const { return m_scope; }
    // The page is still shown: its scope has not ended.
    bool isShown() const;
    bool isClaimed() const { return m_claim != 0; }
    QString claimedKey() const { return m_claim ? m_key : QString(); }

    // Claims the page for a write of `key`: the claim's number, or 0, with nothing changed, while another
    // claim holds.
    quint64 claim(const QString &key);
    // The claimed write has started: the controls of its key show the busy sign.
    void showBusy(quint64 claim);
    // Ends the claim; nothing for a claim that has ended already (a later one is not touched).
    void release(quint64 claim);
    // Ties a dialog the page opened to the page (it closes when the page is left); null does nothing.
    void tie(DialogRoute *route) const;
    // Whether a dialog tied to the page is open.
    bool hasOpenDialog() const;

    // A claim held by a coroutine across its awaits; released when it goes, also after the page has gone.
    class Claim {
    public:
        Claim(PageWrites *writes, const QString &key);
        ~Claim() { release(); }
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        bool isTaken() const { return m_claim != 0; }
        quint64 number() const { return m_claim; }
        void showBusy();
        void release();

    private:
        QPointer<PageWrites> m_writes;
        quint64 m_claim = 0;
    };

private:
    friend class WriteActionWatcher;
    explicit PageWrites(QWidget *page);
    void applyAll();
    static void apply(QAbstractButton *action);

    QWidget *m_page;
    ScopeId m_scope;
    QString m_key;
    quint64 m_claim = 0; // the claim holding the page, 0 when none
    quint64 m_lastClaim = 0;
    bool m_busy = false;
};

} // namespace zembora

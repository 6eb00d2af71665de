#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "controllers/manager/manager_finance_controller.h"
#include "widgets/lists/status_chip.h"

class QToolButton;

namespace zembora {

class CardList;
class TablePanel;
class WidthSwitch;

// What differs between the payments, deductions and loans pages. Rows are read by key: a text value as
// received (its text form when it is not text; the fall-back when missing or null), an amount as the JSON
// value's text form ("0" when missing or null).
struct FinanceFamily {
    enum class Kind { Text, Amount, Status };
    enum class Style { Plain, Medium, BoldRed, BoldBlue };
    struct Column {
        QString head{};
        QString key{};
        Kind kind = Kind::Text;
        QString fallback{};
        QString suffix{};
        Style style = Style::Plain;
        bool capitals = false;
        bool freeText = false; // a name or description, cut short before the table scrolls
    };
    struct CardLine {
        QString icon{};
        QString label{};
        Column value{};
    };

    ManagerFinanceController::Family family{};
    QString name{}; // "Payments", "Deductions", "Loans": the layouts are Manager<name>Desktop and ...Mobile
    QString title{};
    QString subtitle{};
    QString addLabel{}; // empty: no add button
    QString noun{};
    QString loadingText{};
    QString emptyText{};
    QString statusKey{};
    QString statusFallback{};
    std::function<StatusChip::Tone(const QString &lowerStatus)> statusTone{};
    QString loaderKey{};
    QColor accentTop{};
    QColor accentBottom{};
    QString icon{};
    QList<Column> columns{};
    Column cardTitle{};
    std::function<QString(const QJsonObject &row)> cardSubtitle{};
    QList<CardLine> cardLines{};
    CardLine emphasis{};
    std::function<void()> openForm{}; // null without an add button

    static const FinanceFamily &of(ManagerFinanceController::Family family);

    // A cell or card value of a row by its column's rule (suffix and capitals included).
    static QString valueOf(const QJsonObject &row, const Column &column);
    QString statusOf(const QJsonObject &row) const;
    // The chip of a row's status: upper-cased, in the family's tone.
    StatusChip *statusChip(const QJsonObject &row, StatusChip::Size size) const;
    // "Loading payments..." while the first load runs, else "<total> payment(s) found".
    QString summary(const ManagerFinanceController *controller) const;
};

// The finance section's controller: the registered one, registered first when none is (null only when
// the registry cannot build one).
ManagerFinanceController *financeController();

// The table with its pager (the desktop class: 1025 to 1919 wide).
class FinanceListDesktop : public QWidget {
    Q_OBJECT
public:
    explicit FinanceListDesktop(const FinanceFamily &family, QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    TablePanel *m_panel = nullptr;
};

// The cards with pull-to-refresh, further pages as the end comes into view and, for deductions and loans,
// a floating add button (every other width).
class FinanceListMobile : public QWidget {
    Q_OBJECT
public:
    explicit FinanceListMobile(const FinanceFamily &family, QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard(const QJsonObject &row) const;

    const FinanceFamily &m_family;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// One finance list page: the table on desktop widths, the cards on all others, swapped on a resize
// without a load. A new page restarts its family at page 1 with page size 5 (ManagerFinanceController::
// restart).
class FinanceListScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinanceListScreen(ManagerFinanceController::Family family, QWidget *parent = nullptr);
    // The layout shown now.
    QWidget *current() const;

private:
    WidthSwitch *m_switch = nullptr;
};

class ManagerPaymentsScreen : public FinanceListScreen {
    Q_OBJECT
public:
    explicit ManagerPaymentsScreen(QWidget *parent = nullptr);
};

class ManagerDeductionsScreen : public FinanceListScreen {
    Q_OBJECT
public:
    explicit ManagerDeductionsScreen(QWidget *parent = nullptr);
};

class ManagerLoansScreen : public FinanceListScreen {
    Q_OBJECT
public:
    explicit ManagerLoansScreen(QWidget *parent = nullptr);
};

} // namespace zembora

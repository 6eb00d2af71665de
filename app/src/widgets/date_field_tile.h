#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

namespace zembora {

class IconView;

// The date box of the forms: an outlined tile as tall as the fields beside it, with a calendar icon, the
// caption above the date written "MMM dd, yyyy" in English (May 01, 2024). A tap or Enter/Space emits
// clicked.
class DateFieldTile : public QWidget {
    Q_OBJECT
public:
    explicit DateFieldTile(const QString &caption = QStringLiteral("Date"), QWidget *parent = nullptr);

    void setDate(const QDate &date);
    QDate date() const { return m_date; }
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QString m_caption;
    QDate m_date;
    IconView *m_icon;
};

// A calendar in a dialog over the window: the days from `first` to `last` can be picked. Completes with
// the picked day, or none when the dialog is closed without one.
class DatePickerDialog : public QWidget {
    Q_OBJECT
public:
    DatePickerDialog(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent = nullptr);

    static QCoro::Task<std::optional<QDate>> pick(QDate initial, QDate first, QDate last);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace zembora

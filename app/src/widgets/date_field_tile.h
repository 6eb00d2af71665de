#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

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

} // namespace zembora

#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>

#include <functional>

#include "widgets/dashboard/range_options.h"

#include <QMenu>

namespace zembora {

// The range chip of a dashboard panel: the chosen option's label and a down arrow. A click opens a menu
// of the options under the chip (rangeMenuItem entries); choosing one calls back with its key. The chip
// changes nothing itself: its owner sets the selected key when the range has changed.
class RangePill : public QAbstractButton {
    Q_OBJECT
public:
    explicit RangePill(QList<RangeOption> options, QWidget *parent = nullptr);

    void setSelectedKey(const QString &key);
    // Replaces the options (the selected key stays).
    void setOptions(QList<RangeOption> options);
    QString selectedKey() const { return m_selectedKey; }
    // The label shown (labelForOption of the selected key).
    QString label() const { return text(); }
    const QList<RangeOption> &options() const { return m_options; }
    void setOnSelected(std::function<void(const QString &)> onSelected) { m_onSelected = std::move(onSelected); }

    // The open menu, if any (objectName "rangeMenu").
    QMenu *menu() const { return m_menu; }
    void openMenu();

    // The style of every range menu: 13-pixel entries, 48 high.
    static QString menuStyleSheet();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void changeEvent(QEvent *) override;

private:
    QList<RangeOption> m_options;
    QString m_selectedKey;
    std::function<void(const QString &)> m_onSelected;
    QPointer<QMenu> m_menu;
    bool m_hovered = false;
};

} // namespace zembora

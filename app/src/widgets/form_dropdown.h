#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace zembora {

class IconView;

// The labelled dropdown of the collection forms, drawn like CustomTextField beside it: an outlined box
// with a leading icon (primary when choosing is enabled, grey when not), the label resting inside or
// floating on the outline once a value shows, a chevron, and the validator's message under the box after
// validate(). Items carry a text and a value; a placeholder item has no value, and choosing it changes
// nothing. While choosing is disabled the box has a darker fill, no item can be chosen, and a tap anywhere
// on it runs the disabled-tap action. A closed box ignores the wheel (the form around it scrolls); the
// value changes only by a click or the keyboard while focused. With a hint and no item shown, the label sits
// on the outline and the hint shows in grey inside the box.
class FormDropdown : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString text;
        std::optional<QString> value;
        bool operator==(const Item &) const = default;
    };
    using Validator = std::function<std::optional<QString>(const std::optional<QString> &)>;

    FormDropdown(const QString &label, const QString &icon, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setItems(const QList<Item> &items);
    const QList<Item> &items() const { return m_items; }
    // Shows the item whose value equals `value` (none when no item has it).
    void setValue(const std::optional<QString> &value);
    std::optional<QString> value() const { return m_value; }
    // The text shown in the box, empty when no item shows.
    QString shownText() const;

    // The grey hint shown while no item shows (empty: none).
    void setHint(const QString &hint);
    QString hint() const;

    void setChoiceEnabled(bool enabled);
    bool isChoiceEnabled() const { return m_choiceEnabled; }
    void setOnDisabledTap(std::function<void()> action) { m_onDisabledTap = std::move(action); }

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    bool validate();
    QString errorText() const { return m_error; }
    void clearError();

    // Chooses the item at `index` as a user would (ignored while choosing is disabled).
    void choose(int index);
    QComboBox *comboBox() const { return m_combo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user chose an item: its value, none for a placeholder.
    void chosen(std::optional<QString> value);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCombo();
    void restyle();
    QRectF boxRect() const;

    QString m_label;
    QList<Item> m_items;
    std::optional<QString> m_value;
    bool m_choiceEnabled = true;
    std::function<void()> m_onDisabledTap;
    Validator m_validator;
    QString m_error;
    QComboBox *m_combo;
    IconView *m_icon;
    bool m_syncing = false;
    bool m_hintColoured = false; // the box's colour is the hint's grey
};

} // namespace zembora

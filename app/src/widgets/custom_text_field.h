#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>


namespace zembora {

class IconView;
class FrameAnimation;

// The outlined, labelled text field of the forms: a one-pixel outline with corner radius 4 (two pixels in
// the primary colour while focused), the label resting inside the field and floating onto the outline when
// the field is focused or holds text, an optional prefix icon, and the validator's message under the
// field after validate(). No counter; obscured only in masked mode (passwords). A field with a hint keeps
// its label on the outline and shows the hint in grey inside while it is empty; so does a field whose
// label does not fit inside it at rest, so a label is never cut where it could float.
class CustomTextField : public QWidget {
    Q_OBJECT
public:
    enum class KeyboardType { Text, Number, Decimal, DateTime };
    // Returns the error message, or nothing when the text is valid.
    using Validator = std::function<std::optional<QString>(const QString &)>;

    CustomTextField(const QString &label, KeyboardType keyboardType = KeyboardType::Text, Validator validator = {},
                    const QString &prefixIcon = {}, int maxLines = 1, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setText(const QString &text);
    // The grey hint shown inside the empty field (the line edit's placeholder; empty: none).
    void setHint(const QString &hint);
    QString hint() const { return m_edit->placeholderText(); }
    QString label() const { return m_label; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    // Masked: every character typed is hidden, and the text can be neither copied nor dragged out.
    void setMasked(bool masked);
    bool isMasked() const { return m_edit->echoMode() != QLineEdit::Normal; }

    // Runs the validator and shows its message (or clears it); true when valid.
    bool validate();
    QString errorText() const { return m_error; }
    void clearError();
    // Validates every field inside `form`; true when all are valid.
    static bool validateAll(QWidget *form);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool shouldFloat() const;
    bool restingLabelFits() const;
    void animateLabel();
    void restyle();
    QRectF boxRect() const;
    int textLeft() const;

    QString m_label;
    KeyboardType m_keyboardType;
    Validator m_validator;
    QString m_error;
    QLineEdit *m_edit;
    IconView *m_icon = nullptr;
    FrameAnimation *m_float;
    qreal m_floatFrom = 0;
    qreal m_floatTo = 0;
    qreal m_floatProgress = 0;
    bool m_hovered = false;
};

} // namespace zembora

#pragma once

#include <QObject>
#include <QString>

namespace zembora {

// The text of one form field, owned by a controller so that it outlives the view that edits it. Views
// bind an editor to it both ways (see widgets/text_binding.h).
class TextFieldController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged(m_text);
    }
    void clear() { setText(QString()); }

signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};

} // namespace zembora

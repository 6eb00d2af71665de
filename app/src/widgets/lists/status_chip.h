#pragma once

#include <QColor>
#include <QLabel>

namespace zembora {

// A status chip: the text on a pale ground of its tone with the text in a dark shade of it (in the dark
// theme the tone at 20% and a light shade), a border of the text colour at 30%, semi-bold, fully rounded.
// Follows the theme (light/dark).
class StatusChip : public QLabel {
    Q_OBJECT
public:
    enum class Size { Wide, Narrow };
    enum class Tone { Green, Red, Orange, Blue, Grey, Purple };
    struct Colors {
        QColor ground;
        QColor text;
        QColor border;
    };

    StatusChip(const QString &text, Tone tone, Size size, QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }
    void setStatus(const QString &text, Tone tone);
    static Colors colorsOf(Tone tone, bool dark);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    Tone m_tone;
    Size m_size;
};

// The status chip of the staff, riders and farmers lists: the status text as received; "active" green,
// "inactive" and "suspended" red, anything else orange (lower-cased).
class PeopleStatusChip : public StatusChip {
    Q_OBJECT
public:
    using Family = Tone;
    PeopleStatusChip(const QString &status, Size size, QWidget *parent = nullptr);

    Family family() const { return tone(); }
    static Family familyOf(const QString &status);
};

// A badge in one colour: the text in `color` on that colour at 10% with a border of it at 30%.
class StatusBadge : public QLabel {
    Q_OBJECT
public:
    StatusBadge(const QString &text, const QColor &color, StatusChip::Size size, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setStatus(const QString &text, const QColor &color);

private:
    QColor m_color;
    StatusChip::Size m_size;
};

// The agro-vet request statuses, lower-cased: "pending" orange, "approved" blue, "issued" green,
// "rejected" and "cancelled" red, anything else grey. The badge shows the status upper-cased.
QColor requestStatusColor(const QString &status);
StatusBadge *requestStatusBadge(const QString &status, StatusChip::Size size, QWidget *parent = nullptr);

} // namespace zembora

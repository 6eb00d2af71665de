#pragma once

#include <QColor>
#include <QLabel>

namespace zembora {

// The status chip of the staff and riders lists: the status text as received, semi-bold, on a ground of
// its colour family with a border of the text colour at 30%. The family follows the lower-cased status:
// "active" green, "inactive" and "suspended" red, anything else orange. Follows the theme (light/dark).
class PeopleStatusChip : public QLabel {
    Q_OBJECT
public:
    enum class Size { Wide, Narrow };
    enum class Family { Green, Red, Orange };
    struct Colors {
        QColor ground;
        QColor text;
        QColor border;
    };

    PeopleStatusChip(const QString &status, Size size, QWidget *parent = nullptr);

    Family family() const { return familyOf(text()); }
    static Family familyOf(const QString &status);
    static Colors colorsOf(Family family, bool dark);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    Size m_size;
};

} // namespace zembora

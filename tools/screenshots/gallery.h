#pragma once

#include <QWidget>

// A page that shows every shared component in its usual states, for review in both themes and at the
// desktop and phone widths.
class GalleryPage : public QWidget {
    Q_OBJECT
public:
    explicit GalleryPage(QWidget *parent = nullptr);
};

// A sample add/edit form for the dialog frame.
QWidget *buildSampleForm();

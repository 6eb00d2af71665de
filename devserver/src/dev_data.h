#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace devserver {

// The development backend's in-memory sample data.
struct DevData {
    DevData();
};

} // namespace devserver

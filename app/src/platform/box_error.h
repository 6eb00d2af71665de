#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace zembora {

// A failure of the box store: opening, encoding or writing a box.
class BoxError : public std::runtime_error {
public:
    explicit BoxError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Another process (or another store) holds the lock of the box.
class BoxLockedError : public BoxError {
public:
    using BoxError::BoxError;
};

} // namespace zembora

/*
 * Loads the application library from data/libapp.so under the program folder, resolves its entry
 * point and calls it with the arguments as UTF-8 C strings. The result carries either the view the
 * entry returned or an error text. locked is set when the entry reported ZEMBORA_START_LOCKED.
 */
#include "app_loader.h"

#include <QLibrary>

#include <vector>

#include <zembora/app_entry.h>

AppStart startApplication(const QString &programDir, const QStringList &arguments)
{
    AppStart result;
    // Kept loaded for the whole run: the view and its code live in it.
    auto *library = new QLibrary(programDir + QStringLiteral("/data/libapp.so"));
    if (!library->load()) {
        result.error = QStringLiteral("Cannot load the application library: %1").arg(library->errorString());
        delete library;
        return result;
    }
    auto entry = reinterpret_cast<ZemboraAppMain>(library->resolve(ZEMBORA_APP_ENTRY_SYMBOL));
    if (!entry) {
        result.error = QStringLiteral("The application library has no entry point.");
        return result;
    }

    // utf8 owns the bytes that argv points into, so it must live until entry returns. argv ends
    // with a null, like the argv of a C main.
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const QString &a : arguments)
        utf8.push_back(a.toUtf8());
    std::vector<const char *> argv;
    for (const QByteArray &a : utf8)
        argv.push_back(a.constData());
    argv.push_back(nullptr);

    ZemboraStart start{};
    entry(static_cast<int>(utf8.size()), argv.data(), &start);
    if (start.status == ZEMBORA_START_OK && start.view) {
        result.view = static_cast<QWidget *>(start.view);
        return result;
    }
    result.locked = start.status == ZEMBORA_START_LOCKED;
    result.error = QString::fromUtf8(start.error);
    // An entry that gave no error text still yields a message.
    if (result.error.isEmpty())
        result.error = QStringLiteral("The application did not start.");
    return result;
}

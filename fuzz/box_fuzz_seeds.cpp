// Writes valid box data files into the folder given, as the fuzzer's starting corpus.
#include <QDir>
#include <QFile>

#include "platform/box_frame.h"

using namespace zembora;

int main(int argc, char **argv)
{
    // The program takes exactly one argument, the output folder; anything else exits with 2.
    if (argc != 2)
        return 2;
    // Creates the folder and any missing parent folders.
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    // The instant is fixed so that every run writes the same seeds. The same instant is also
    // written below in local time.
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    const BoxValue record = BoxValue::map({{QStringLiteral("farmer_id"), 12},
                                           {QStringLiteral("litres"), 7.5},
                                           {QStringLiteral("temperature"), BoxValue()},
                                           {QStringLiteral("session"), QStringLiteral("early_morning")},
                                           {QStringLiteral("ok"), true}});
    const QList<BoxValue> values{
        record,
        BoxValue::list({record, BoxValue::list({1, 2.5, "x"})}),
        BoxValue::bytes("\x01\x02\xFF"),
        BoxValue::integerList({1, -2}),
        BoxValue::realList({0.5}),
        BoxValue::boolList({true, false}),
        BoxValue::textList({QStringLiteral("a"), QStringLiteral("hé")}),
        BoxValue(when),
        BoxValue(when.toLocalTime()),
        BoxValue::bigInteger("-123456789012345678901234567890"),
    };
    // Each seed file holds three frames for one value: one under a text key, one under an integer
    // key equal to the index, and one under the text key again with no value.
    for (int i = 0; i < values.size(); ++i) {
        QByteArray file = boxformat::encodeFrame(BoxKey(QStringLiteral("k%1").arg(i)), &values[i]);
        file += boxformat::encodeFrame(BoxKey(quint32(i)), &values[i]);
        file += boxformat::encodeFrame(BoxKey(QStringLiteral("k%1").arg(i)), nullptr);
        QFile out(QStringLiteral("%1/seed-%2").arg(QString::fromLocal8Bit(argv[1])).arg(i));
        // A failed open or a short write exits with 1, and the files already written stay.
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return 1;
    }
    return 0;
}

#pragma once

// The write sequence of the crash test, shared by the writer process and the test that checks it.
#include <QString>

#include "platform/box_value.h"

namespace zembora::test {

struct CrashOp {
    QString key;
    bool removes = false;
    BoxValue value;
};

// Operation i: 37 keys written over and over (so compactions come often), every fifth operation a removal,
// records of varying size.
inline CrashOp crashOp(int i)
{
    CrashOp op;
    op.key = QStringLiteral("c%1").arg(i % 37, 2, 10, QLatin1Char('0'));
    op.removes = i % 5 == 4;
    if (!op.removes)
        op.value = BoxValue::map({{QStringLiteral("i"), i},
                                  {QStringLiteral("litres"), 0.5 * i},
                                  {QStringLiteral("farmer_name"), QStringLiteral("Farmer %1").arg(i)},
                                  {QStringLiteral("note"), QString(i % 300, QLatin1Char('n'))}});
    return op;
}

} // namespace zembora::test

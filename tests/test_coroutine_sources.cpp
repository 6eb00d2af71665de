// g++ 12 destroys a temporary closure twice when a lambda with by-value captures is written inside a co_await
// (or co_return) expression: the captures' destructors run twice and corrupt the heap. Such lambdas go into a
// named local first. This test keeps the sources free of the pattern.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "test_support.h"

namespace {

// Drops comments and string literals so that neither can look like code.
QString codeOnly(const QString &source)
{
    // Alternatives in order: line comments, block comments, raw string literals whose closing
    // delimiter is matched by the backreference, ordinary string literals with escapes, and
    // character literals. Matching dot across lines lets block comments and raw strings span
    // lines.
    static const QRegularExpression noise(QStringLiteral("//[^\\n]*|/\\*.*?\\*/|R\"(\\w*)\\(.*?\\)\\1\"|\"(?:\\\\.|[^\"\\\\\\n])*\"|'(?:\\\\.|[^'\\\\\\n])*'"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString out = source;
    QRegularExpressionMatchIterator it = noise.globalMatch(source);
    QList<QRegularExpressionMatch> matches;
    // Matches are applied last first; each blank has the match's length and keeps its newlines, so
    // offsets and line numbers in the result equal those in the source.
    while (it.hasNext())
        matches.prepend(it.next());
    for (const QRegularExpressionMatch &m : std::as_const(matches)) {
        QString blank = m.captured();
        for (QChar &c : blank)
            if (c != QLatin1Char('\n'))
                c = QLatin1Char(' ');
        out.replace(m.capturedStart(), m.capturedLength(), blank);
    }
    return out;
}

// Lines (from 1) of co_await / co_return expressions that hold a lambda capturing anything by value but `this`.
QList<int> capturingLambdasInAwaits(const QString &source)
{
    static const QRegularExpression keyword(QStringLiteral("\\bco_(await|return)\\b"));
    // A capture list with no nested brackets, then optional parameters, mutable and trailing
    // return type, then an opening brace. A subscript such as rows[i] is not followed by a brace,
    // so it never matches.
    static const QRegularExpression lambda(QStringLiteral("\\[([^\\[\\]]*)\\]\\s*(\\([^()]*\\)\\s*)?(mutable\\s*)?(->[^{;]*)?\\{"));
    const QString code = codeOnly(source);
    QList<int> lines;
    QRegularExpressionMatchIterator it = keyword.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Walks forward from the keyword, counting brackets, until an unmatched closer or a
        // semicolon at depth 0. In "co_await run([self] { f(); });" the inner semicolon is at
        // depth 2 and the scan ends at the last one.
        int depth = 0;
        qsizetype end = m.capturedEnd();
        for (; end < code.size(); ++end) {
            const QChar c = code.at(end);
            if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
                ++depth;
            else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth < 0)
                break;
            else if (c == QLatin1Char(';') && depth == 0)
                break;
        }
        const QString expression = code.mid(m.capturedEnd(), end - m.capturedEnd());
        QRegularExpressionMatchIterator lambdas = lambda.globalMatch(expression);
        while (lambdas.hasNext()) {
            // Captures are split on commas; an init capture such as "p = std::move(q)" stays one
            // entry and counts as by value, as does "=".
            const QStringList captures = lambdas.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            const bool byValue = std::any_of(captures.begin(), captures.end(), [](const QString &capture) {
                const QString c = capture.trimmed();
                // Only "this" and entries starting with & are allowed.
                return !c.isEmpty() && c != QLatin1String("this") && !c.startsWith(QLatin1Char('&'));
            });
            if (byValue) {
                // The line is the number of newlines before the keyword plus one; the break
                // reports each keyword once however many lambdas it holds.
                lines.append(int(code.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1);
                break;
            }
        }
    }
    return lines;
}

} // namespace

class TestCoroutineSources : public QObject {
    Q_OBJECT
private slots:
    void scanner_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("lines");
        // Each row pairs a source with the expected line numbers; the last rows check that
        // comments, strings and naming the lambda first are not reported.
        QTest::newRow("value capture") << QStringLiteral("co_await run(std::move(t), [self] {\n f(); });") << QList<int>{1};
        QTest::newRow("init capture") << QStringLiteral("x;\nco_return wrap([p = std::move(q)](int) { });") << QList<int>{2};
        QTest::newRow("this and refs") << QStringLiteral("co_await run([this, &a] { });") << QList<int>{};
        QTest::newRow("empty capture") << QStringLiteral("co_await run([] { });") << QList<int>{};
        QTest::newRow("named first") << QStringLiteral("auto f = [self] { };\nco_await run(std::move(f));") << QList<int>{};
        QTest::newRow("subscript") << QStringLiteral("co_await get(rows[i]);") << QList<int>{};
        QTest::newRow("in a comment") << QStringLiteral("// co_await run([self] { });\nco_await x;") << QList<int>{};
        QTest::newRow("in a string") << QStringLiteral("log(\"co_await run([self] {\");") << QList<int>{};
    }
    void scanner()
    {
        QFETCH(QString, source);
        QFETCH(QList<int>, lines);
        QCOMPARE(capturingLambdasInAwaits(source), lines);
    }

    void sourcesAreFree()
    {
        QStringList found;
        for (const char *folder : {"app", "devserver", "host", "tools", "tests", "bench"}) {
            QDirIterator it(QStringLiteral(ZEMBORA_SOURCE_DIR "/") + QLatin1String(folder),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                // Every header and source under the listed folders is scanned, and each finding is
                // listed as path:line.
                for (int line : capturingLambdasInAwaits(QString::fromUtf8(file.readAll())))
                    found.append(path + QLatin1Char(':') + QString::number(line));
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("capturing lambda inside a co_await: ") + found.join(QStringLiteral(", "))));
    }
};

ZEMBORA_TEST_MAIN(TestCoroutineSources)
#include "test_coroutine_sources.moc"

// The program's "today" and every day it shows are Beijing's (`CalendarDate`), whatever the
// machine's zone. This scan reads the sources of the program and the stand-in for the ways of
// reading the machine's own date (its today, its midnight, the local day of an instant) and
// fails on any outside the short list of real instants below.

#include "tests/support/test_registry.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Hit {
    QString where; // "path:line"
    QString text;  // what matched
};

// The machine's date: its today, its now (the system's or the process clock's) used as a day, a conversion into its zone, the local
// day of epoch milliseconds or their text (read without a zone), the machine's midnight of a day.
QList<Hit> machineDatesIn(const QString &source, const QString &file)
{
    // Alternatives are tried from left to right at each position, and the text matched is what the
    // allow list compares. The epoch form wants one argument: a comma at the top level of the
    // parentheses ends the match, so a call that also passes a zone is no hit. Commas inside
    // nested parentheses are accepted, down to two levels, as in `f(g(a, b))`. `startOfDay` and
    // `endOfDay` match only with empty parentheses, since an argument there names the zone.
    // `currentDateTime` must be followed by its parenthesis, which leaves `currentDateTimeUtc`
    // out.
    static const QRegularExpression form(QStringLiteral(
        R"(QDate::currentDate\s*\(\s*\))"
        R"(|QDateTime::currentDateTime\s*\(\s*\))"
        R"(|\bnow\s*\(\s*\)\s*\.\s*date\s*\(\s*\))"
        R"(|\btoLocalTime\s*\(\s*\))"
        R"(|\bfromM?S?ecsSinceEpoch\s*\((?:[^(),]|\((?:[^()]|\([^()]*\))*\))*\)\s*\.\s*(?:date|toString)\s*\()"
        R"(|(?:\.|->)\s*(?:startOfDay|endOfDay)\s*\(\s*\))"));
    QList<Hit> out;
    auto it = form.globalMatch(source);
    while (it.hasNext()) {
        const auto m = it.next();
        // On the first line no newline is found, and -1 + 1 gives 0, the start of the text.
        const qsizetype lineStart = source.lastIndexOf(u'\n', m.capturedStart()) + 1;
        // Only the part of the line before the match is searched, so a call followed by a trailing
        // comment still counts.
        if (QStringView(source).mid(lineStart, m.capturedStart() - lineStart).contains(QLatin1String("//")))
            continue; // a comment naming the call
        const int line = int(QStringView(source).left(m.capturedStart()).count(u'\n')) + 1;
        out.append({file + u':' + QString::number(line), m.captured(0)});
    }
    return out;
}

// One exception to the scan. Path and text must both fit, so another form in a listed file still
// fails the test. `why` is read by no code; it tells the maintainer what makes the entry
// acceptable.
struct Allowed {
    const char *path; // a file, or a folder ending in '/'
    const char *text; // what may match there; nullptr: anything
    const char *why;
};

// `text` has to equal the match character for character, including the leading dot of
// `.startOfDay()`; `->startOfDay()` in the same file would need its own entry.
const Allowed kAllowed[] = {
    {"shared/core/time/clock.cpp", "QDateTime::currentDateTime()",
     "the system clock itself: an instant, whose day every reader takes through CalendarDate"},
    {"shared/core/net/net_diagnosis.cpp", "QDateTime::currentDateTime()",
     "the diagnosis report's moment on the machine's own clock, beside the machine's other logs"},
    {"shared/domain/common/json_read.cpp", "toLocalTime()",
     "an instant written back as zoneless text in the zone its reader reads such text in"},
    {"shared/domain/overview/overview_models.cpp", "toLocalTime()",
     "an event's instant, compared as an instant (the home's day bounds are Beijing's)"},
    {"shared/domain/treatment/treatment_readers.cpp", "toLocalTime()",
     "a treatment moment's instant; the desk's days are Beijing's (TreatmentDates)"},
    {"shared/domain/treatment/treatment_readers.cpp", ".startOfDay()",
     "a zoneless moment past 24:00 carried over on the wall clock it was read in"},
    {"shared/domain/storefront/readers/beijing_dates.cpp", ".startOfDay()", "Beijing's own midnight (BjDateTime)"},
};

bool allowed(const QString &file, const QString &text)
{
    // A file may have several entries, as treatment_readers.cpp does, so an entry whose text
    // differs must not end the search.
    for (const Allowed &a : kAllowed) {
        const QLatin1String path(a.path);
        // A folder entry covers its subfolders too, being a plain prefix; a file entry needs the
        // whole relative path.
        const bool here = path.endsWith(u'/') ? file.startsWith(path) : file == path;
        if (here && (!a.text || text == QLatin1String(a.text)))
            return true;
    }
    return false;
}

} // namespace

class TestBusinessDaySources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanReadsEveryForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("found"); // empty: no hit
        QTest::newRow("today") << u"const QDate d = QDate::currentDate();"_qs << u"QDate::currentDate()"_qs;
        // `found` is the matched text alone: the match ends with the call's own parentheses, and
        // the `.date().year()` after it is not part of it.
        QTest::newRow("now") << u"f(QDateTime::currentDateTime().date().year());"_qs
                             << u"QDateTime::currentDateTime()"_qs;
        QTest::newRow("the clock's now as a day") << u"Clock::instance().now().date().toString()"_qs << u"now().date()"_qs;
        QTest::newRow("into the machine's zone") << u"t->toLocalTime().date()"_qs << u"toLocalTime()"_qs;
        // The argument has parentheses of its own, which the pattern must step over to reach
        // `.date(`. The match ends at that opening parenthesis, so the expected text does too.
        QTest::newRow("local day of milliseconds")
            << u"QDateTime::fromMSecsSinceEpoch(t.value(\"ms\").toInteger()).date() == today"_qs
            << u"fromMSecsSinceEpoch(t.value(\"ms\").toInteger()).date("_qs;
        QTest::newRow("local day of seconds") << u"QDateTime::fromSecsSinceEpoch(s).date()"_qs
                                              << u"fromSecsSinceEpoch(s).date("_qs;
        QTest::newRow("local text of milliseconds") << u"QDateTime::fromMSecsSinceEpoch(ms).toString(u\"yyyy-MM-dd\"_qs)"_qs
                                                    << u"fromMSecsSinceEpoch(ms).toString("_qs;
        QTest::newRow("the machine's midnight") << u"picked->first.startOfDay().toMSecsSinceEpoch()"_qs
                                                << u".startOfDay()"_qs;
        QTest::newRow("the machine's day end") << u"d.endOfDay()"_qs << u".endOfDay()"_qs;
        QTest::newRow("in UTC") << u"QDateTime::currentDateTimeUtc().toOffsetFromUtc(28800)"_qs << QString();
        QTest::newRow("a zone's midnight") << u"d.startOfDay(QTimeZone(8 * 3600))"_qs << QString();
        // The comma before `QTimeZone` stands at the top level and stops the match; the
        // parentheses of `f(ms)` alone would not.
        QTest::newRow("the day in a zone") << u"QDateTime::fromMSecsSinceEpoch(f(ms), QTimeZone(8 * 3600)).date()"_qs
                                           << QString();
        // The milliseconds are read but neither a day nor a text is taken from them, so the
        // machine's zone plays no part.
        QTest::newRow("an instant kept") << u"QDateTime::fromMSecsSinceEpoch(ms)"_qs << QString();
        QTest::newRow("Beijing's day") << u"CalendarDate::beijingDay(ms)"_qs << QString();
        QTest::newRow("a comment") << u"x = 1; // never QDate::currentDate()"_qs << QString();
    }
    void scanReadsEveryForm()
    {
        QFETCH(QString, line);
        QFETCH(QString, found);
        const QList<Hit> hits = machineDatesIn(u"int a;\n"_qs + line, u"f.cpp"_qs);
        if (found.isEmpty()) {
            // `value(0)` gives an empty `Hit` for an empty list, so the message can be built even
            // when there is nothing to report.
            QVERIFY2(hits.isEmpty(), qPrintable(hits.value(0).text));
            return;
        }
        // Exactly one hit: two alternatives reporting the same call would fail here.
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].text, found);
        QCOMPARE(hits[0].where, u"f.cpp:2"_qs);
    }

    void noSourceReadsTheMachinesDate()
    {
        QStringList found;
        int files = 0;
        // The tests folder is not scanned; the samples above would be hits themselves.
        for (const char *top : {"desktop", "shared", "tools"}) {
            QDirIterator it(QStringLiteral(MEWSTEAD_SOURCE_DIR "/") + QLatin1String(top),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile src(it.next());
                // A file that cannot be opened fails the test at once, so it cannot pass unread.
                QVERIFY(src.open(QIODevice::ReadOnly));
                ++files;
                // Cuts the source folder and the slash after it, leaving a path such as
                // "shared/core/time/clock.cpp", the form the allow list uses.
                const QString rel = src.fileName().mid(int(qstrlen(MEWSTEAD_SOURCE_DIR)) + 1);
                for (const Hit &h : machineDatesIn(QString::fromUtf8(src.readAll()), rel))
                    if (!allowed(rel, h.text))
                        found << h.where + u' ' + h.text;
            }
        }
        // A wrong source folder yields no files and so no hits; without this check the test would
        // pass having read nothing.
        QVERIFY(files > 0);
        for (const QString &f : found)
            qWarning("reads the machine's date (use CalendarDate): %s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};
MEWSTEAD_TEST(TestBusinessDaySources)
#include "test_business_day_sources.moc"

// What names the program to the desktop: --help and --version answered in the program's language
// (and Qt's own options left to Qt), the icon in its sizes, and the installed desktop entry and
// metainfo naming the same program, icon and window as the code.

#include "desktop/shell/program_identity.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// The suffix carries its own dot: ".desktop" gives <source>/packaging/<kDesktopId>.desktop.
// MEWSTEAD_SOURCE_DIR has to be a string literal, since it is joined to "/packaging/" at compile
// time. The files read are those of the source tree, not copies installed on the machine.
QString packagingFile(const QString &suffix)
{
    return QStringLiteral(MEWSTEAD_SOURCE_DIR "/packaging/") + QLatin1String(identity::kDesktopId) + suffix;
}

// The [Desktop Entry] group's keys, read as the freedesktop format has them (UTF-8, no escapes used).
QHash<QString, QString> desktopEntry()
{
    QFile file(packagingFile(QStringLiteral(".desktop")));
    // A file that can't be opened gives an empty hash, so the caller's first comparison fails on
    // an empty value.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Any other group header switches reading off again, so a Name or Exec in a later group
        // can't replace the main entry's.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}
} // namespace

class TestProgramIdentity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the program starts
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Compared whole, line end included, so a change of version or wording has to be made here
        // too.
        const QString version = QStringLiteral("栖爪工坊 3.8.20(内部版本 38200)\n");
        QTest::newRow("nothing") << QStringList{"mewstead"} << -1 << "" << "";
        QTest::newRow("--version") << QStringList{"mewstead", "--version"} << 0 << version << "";
        QTest::newRow("-v") << QStringList{"mewstead", "-v"} << 0 << version << "";
        QTest::newRow("Qt's options") << QStringList{"mewstead", "-platform", "offscreen", "-style", "Fusion"} << -1
                                      << "" << "";
        // The value after -platform must not be taken for the end of the options: --version behind
        // it is still answered.
        QTest::newRow("Qt's option and --version")
            << QStringList{"mewstead", "-platform", "offscreen", "--version"} << 0 << version << "";
        // An error goes to err with exit code 2 and leaves out empty, so a script reading the
        // output gets no error text in it.
        QTest::newRow("unknown") << QStringList{"mewstead", "--frobnicate"} << 2 << ""
                                 << "不认识的选项:--frobnicate\n用 --help 查看可用的选项。\n";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const auto answer = identity::answerCommandLine(arguments);
        // No answer counts as -1, so a row that expects the program to start fails if an exit code
        // such as 0 comes back.
        QCOMPARE(answer ? answer->exitCode : -1, exitCode);
        if (answer) {
            QCOMPARE(answer->out, out);
            QCOMPARE(answer->err, err);
        }
    }

    void helpIsInChinese()
    {
        // Called by its full path, yet the usage line below must name plain "mewstead".
        const auto answer = identity::answerCommandLine({QStringLiteral("/usr/bin/mewstead"), QStringLiteral("-h")});
        QVERIFY(answer);
        QCOMPARE(answer->exitCode, 0);
        QVERIFY2(answer->out.startsWith(QStringLiteral("用法:mewstead [选项]\n")), qPrintable(answer->out));
        for (const char *text : {"选项:", "-h, --help", "显示这份帮助", "-v, --version", "显示版本号"})
            QVERIFY2(answer->out.contains(QString::fromUtf8(text)), text);
        // Words of QCommandLineParser's own English help; finding one means that part of the text
        // was left untranslated.
        QVERIFY(!answer->out.contains(QLatin1String("Usage")));
        QVERIFY(!answer->out.contains(QLatin1String("Displays")));
    }

    void iconHasTheDesktopsSizes()
    {
        // Made without guessing formats: guessing loaded every image plugin at the program's start.
        const auto imagePlugins = [] {
            // Linux lists the files mapped into the process here. Where the list can't be opened,
            // both sets are empty and the comparison holds without testing anything.
            QFile maps(QStringLiteral("/proc/self/maps"));
            if (!maps.open(QIODevice::ReadOnly))
                return QSet<QByteArray>{};
            QSet<QByteArray> found;
            for (const QByteArray &line : maps.readAll().split('\n'))
                if (line.contains("/imageformats/"))
                    found.insert(line.mid(line.lastIndexOf(' ') + 1));
            return found;
        };
        // Taken just before the icon is made, so plugins loaded earlier in the run are in both
        // sets. The second reading comes before any pixmap is asked for, so only the making of the
        // icon is measured.
        const QSet<QByteArray> before = imagePlugins();
        const QIcon icon = identity::programIcon();
        QCOMPARE(imagePlugins(), before);
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QPixmap pixmap = icon.pixmap(QSize(size, size));
            // QIcon may hand back a smaller pixmap than asked for, so the size is checked as well
            // as the paint.
            QCOMPARE(pixmap.size(), QSize(size, size));
            // The mascot, not a blank: the middle of the tile is painted.
            QVERIFY(pixmap.toImage().pixelColor(size / 2, size / 2).alpha() == 255);
        }
    }

    void desktopEntryNamesTheProgram()
    {
        const QHash<QString, QString> entry = desktopEntry();
        QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
        QCOMPARE(entry.value("Name"), QStringLiteral("栖爪工坊"));
        QCOMPARE(entry.value("Exec"), QStringLiteral("mewstead"));
        QVERIFY(!entry.value("Comment").isEmpty());
        QCOMPARE(entry.value("Icon"), QString::fromLatin1(identity::kDesktopId));
        // The list may end in a semicolon: "Office;Finance;" would otherwise give an empty third
        // part.
        const QStringList categories = entry.value("Categories").split(u';', Qt::SkipEmptyParts);
        QVERIFY(categories.contains("Office"));
        QVERIFY(categories.contains("Finance"));
        // The X11 window's class, as Qt 6.4 names it: the application's name ("mewstead", set by
        // main), as xprop reads it on the program's window (WM_CLASS "mewstead", "mewstead").
        QCOMPARE(entry.value("StartupWMClass"), QStringLiteral("mewstead"));
    }

    void metainfoNamesTheSameEntry()
    {
        QFile file(packagingFile(QStringLiteral(".metainfo.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QHash<QString, QString> found;
        while (!xml.atEnd()) {
            // Translated elements are passed over, so a name in another language can't replace the
            // untranslated one.
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.attributes().hasAttribute("xml:lang"))
                continue;
            const QString name = xml.name().toString();
            if (name == QLatin1String("id") || name == QLatin1String("launchable") || name == QLatin1String("name") ||
                name == QLatin1String("binary"))
                found.insert(name, xml.readElementText());
        }
        // atEnd() is also true after a parse error, so a broken file ends the loop just as a whole
        // one does.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(found.value("id"), QString::fromLatin1(identity::kDesktopId));
        QCOMPARE(found.value("launchable"), QString::fromLatin1(identity::kDesktopId) + QStringLiteral(".desktop"));
        QCOMPARE(found.value("name"), QStringLiteral("栖爪工坊"));
        QCOMPARE(found.value("binary"), QStringLiteral("mewstead"));
    }
};
MEWSTEAD_TEST(TestProgramIdentity)
#include "test_program_identity.moc"

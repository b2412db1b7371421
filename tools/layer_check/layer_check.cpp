// Reads the #include lines of shared/ and desktop/ and refuses the ones that
// point up a layer, that leave the kit for an area or the shell, or that tie two
// areas to each other. Prints one line per fault (file:line and the include) and
// exits with 1 when there is any.
//
//   mewstead-layer-check <source root>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

struct Layer {
    int rank = -1; // -1: in no layer
    QString name;
    QString area; // the area of desktop/features/<area>/
};

// The floors from the bottom; an include may point down or stay on its floor.
Layer layerOf(const QString &path)
{
    if (path.startsWith(u"shared/"))
        return {1, QStringLiteral("shared"), {}};
    if (path.startsWith(u"desktop/platform/") || path.startsWith(u"desktop/theme/"))
        return {2, QStringLiteral("platform/theme"), {}};
    if (path.startsWith(u"desktop/app/"))
        return {3, QStringLiteral("app"), {}};
    if (path.startsWith(u"desktop/kit/"))
        return {4, QStringLiteral("kit"), {}};
    if (path.startsWith(u"desktop/web/"))
        return {4, QStringLiteral("web"), {}};
    if (path.startsWith(u"desktop/features/")) {
        const QString area = path.section(u'/', 2, 2);
        if (path.count(u'/') >= 3)
            return {5, QStringLiteral("features/") + area, area};
        return {};
    }
    if (path.startsWith(u"desktop/shell/"))
        return {6, QStringLiteral("shell"), {}};
    if (path == u"desktop/main.cpp")
        return {7, QStringLiteral("main"), {}};
    return {};
}

struct Include {
    QString file;
    int line;
    QString target;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 2) {
        out << "usage: mewstead-layer-check <source root>\n";
        return 2;
    }
    const QString root = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));

    QStringList faults;
    QList<Include> areaIncludes;
    int files = 0;
    for (const char *top : {"shared", "desktop"}) {
        QDirIterator it(root + u'/' + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString abs = it.next();
            const QString rel = abs.mid(root.size() + 1);
            const Layer from = layerOf(rel);
            ++files;
            if (from.rank < 0) {
                faults << rel + QStringLiteral(": a source file in no layer (put it in app, kit, web, "
                                               "features/<area> or shell)");
                continue;
            }
            QFile f(abs);
            if (!f.open(QIODevice::ReadOnly)) {
                faults << rel + QStringLiteral(": cannot be read");
                continue;
            }
            int lineNo = 0;
            while (!f.atEnd()) {
                ++lineNo;
                const QString line = QString::fromUtf8(f.readLine());
                const auto m = includeLine.match(line);
                if (!m.hasMatch())
                    continue;
                QString target = m.captured(1);
                if (!target.startsWith(u"shared/") && !target.startsWith(u"desktop/")) {
                    // A name beside the file, else a generated file (moc, ui).
                    const QString beside = QFileInfo(rel).path() + u'/' + target;
                    if (!QFileInfo::exists(root + u'/' + beside))
                        continue;
                    target = QDir::cleanPath(beside);
                }
                const Layer to = layerOf(target);
                const QString where = rel + u':' + QString::number(lineNo) + QStringLiteral(": #include \"") +
                                      m.captured(1) + u'"';
                if (to.rank < 0)
                    faults << where + QStringLiteral(" names a file in no layer");
                else if (to.rank > from.rank)
                    faults << where + QStringLiteral(" points up from ") + from.name + QStringLiteral(" to ") +
                                  to.name;
                else if (!from.area.isEmpty() && !to.area.isEmpty() && from.area != to.area)
                    areaIncludes.append({rel, lineNo, target});
            }
        }
    }

    // Areas may use each other's headers one way only.
    QHash<QString, QSet<QString>> uses;
    for (const Include &inc : areaIncludes)
        uses[layerOf(inc.file).area].insert(layerOf(inc.target).area);
    for (const Include &inc : areaIncludes) {
        const QString a = layerOf(inc.file).area, b = layerOf(inc.target).area;
        if (uses.value(b).contains(a))
            faults << inc.file + u':' + QString::number(inc.line) + QStringLiteral(": #include \"") + inc.target +
                          QStringLiteral("\" ties the areas ") + a + QStringLiteral(" and ") + b +
                          QStringLiteral(" to each other");
    }

    std::sort(faults.begin(), faults.end());
    for (const QString &fault : faults)
        out << fault << '\n';
    out << files << " files read, " << faults.size() << " faults\n";
    return faults.isEmpty() ? 0 : 1;
}

#include "desktop/shell/program_identity.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>

namespace identity {

QString versionLine()
{
    return QStringLiteral("栖爪工坊 ") + QStringLiteral(MEWSTEAD_VERSION) + QStringLiteral("(内部版本 ") +
           QString::number(qint64(MEWSTEAD_BUILD_NUMBER)) + u')';
}

std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("栖爪工坊:猫舍的工作台(猫咪档案、繁育、日常护理、店铺、客户与记账、内容创作)。"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这份帮助,然后退出。"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("显示版本号,然后退出。"));
    parser.addOption(help);
    parser.addOption(version);
    // Qt's own options come as one word after a single dash (-platform offscreen, -style Fusion).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(arguments)) {
        // Qt's options are its own to read: the program starts and the toolkit takes them.
        const QStringList unknown = parser.unknownOptionNames();
        const bool onlyQt = std::all_of(unknown.cbegin(), unknown.cend(), [](const QString &name) {
            static const QStringList qtOptions{
                QStringLiteral("platform"),     QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
                QStringLiteral("plugin"),       QStringLiteral("qmljsdebugger"),      QStringLiteral("qwindowgeometry"),
                QStringLiteral("qwindowicon"),  QStringLiteral("qwindowtitle"),       QStringLiteral("reverse"),
                QStringLiteral("session"),      QStringLiteral("style"),              QStringLiteral("stylesheet"),
                QStringLiteral("widgetcount"),  QStringLiteral("display"),            QStringLiteral("geometry"),
                QStringLiteral("name"),         QStringLiteral("title"),              QStringLiteral("visual"),
                QStringLiteral("nograb"),       QStringLiteral("dograb"),             QStringLiteral("sync")};
            return qtOptions.contains(name);
        });
        if (onlyQt && !parser.isSet(help) && !parser.isSet(version))
            return std::nullopt;
        if (!onlyQt) {
            QStringList named;
            for (const QString &name : unknown)
                if (!name.isEmpty())
                    named << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            return CommandLineAnswer{2, {},
                                     QStringLiteral("不认识的选项:") + named.join(QStringLiteral("、")) +
                                         QStringLiteral("\n用 --help 查看可用的选项。\n")};
        }
    }
    if (parser.isSet(help)) {
        // Qt's headings in the program's language.
        // Qt's headings in the program's language; the usage line names the program as it was called.
        QString text = parser.helpText();
        text = QStringLiteral("用法:") + QFileInfo(arguments.value(0)).fileName() + QStringLiteral(" [选项]") +
               text.mid(text.indexOf(u'\n'));
        text.replace(QLatin1String("\nOptions:\n"), QStringLiteral("\n选项:\n"));
        return CommandLineAnswer{0, text, {}};
    }
    if (parser.isSet(version))
        return CommandLineAnswer{0, versionLine() + u'\n', {}};
    return std::nullopt;
}

QIcon programIcon()
{
    QIcon icon;
    // Each picture read as the PNG it is: a file given to QIcon::addFile has its format guessed by
    // QImageReader, which loads every image plugin of the toolkit (twenty libraries, at start).
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/assets/rilo/icon/mewstead_%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}

} // namespace identity

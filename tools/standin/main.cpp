#include <QCoreApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1"), QStringLiteral("port"), QStringLiteral("18480")});
    parser.addHelpOption();
    parser.process(app);
    return 0;
}

// The frame benchmark's yardstick: a Qt Widgets window that paints once, built
// against QtWidgets alone. Prints "painted <resident KiB>" and "painted-pss
// <proportional KiB>" after its first paint and ends.

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

qint64 residentKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The proportional share of the resident set (shared pages split among their users).
qint64 proportionalKib()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qint64 librariesMapped()
{
    QFile f(QStringLiteral("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.contains(".so"))
            libs.insert(line.mid(at));
    }
    return libs.size();
}

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, [] {
            // The moment's line first, as the program's watch prints it: the benchmarks time
            // the paint by it, not by the walk of the mappings for the other two.
            std::printf("painted %lld\n", static_cast<long long>(residentKib()));
            std::fflush(stdout);
            std::printf("painted-pss %lld\n", static_cast<long long>(proportionalKib()));
            std::printf("painted-libs %lld\n", static_cast<long long>(librariesMapped()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(1440, 900);
    w.show();
    return app.exec();
}

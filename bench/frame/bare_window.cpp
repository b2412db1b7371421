// The frame benchmark's yardstick: a Qt Widgets window that paints once, built
// against QtWidgets alone. Prints "painted <resident KiB>" after its first paint
// and ends.

#include <QApplication>
#include <QFile>
#include <QPainter>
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

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, [] {
            std::printf("painted %lld\n", static_cast<long long>(residentKib()));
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

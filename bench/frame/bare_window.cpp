// The frame benchmark's yardstick: a Qt Widgets window that paints once, built
// against QtWidgets alone. Prints "painted <resident KiB>" and "painted-pss
// <proportional KiB>" after its first paint and ends.
//
// With --text it also draws the login screen's thirteen lines, each in the face and size
// the screen gives it, with QPainter alone: no widgets, services or fonts of the program's
// own. That is what drawing the screen's text costs through Qt's text stack (fontconfig's
// configuration and matches, FreeType's faces, the glyphs), the part of the program's
// start the plain window does not pay.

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

QFont face(int px, int weight, bool serif = false)
{
    QFont f;
    f.setFamilies(serif ? QStringList{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Color Emoji")}
                        : QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Color Emoji")});
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void drawTheLoginScreensText(QPainter &p)
{
    struct Line {
        QFont font;
        const char *text;
    };
    const Line lines[] = {
        {face(34, 700, true), "栖爪工坊"},
        {face(15, 400), "把宠舍的每一天,管在一张台面上"},
        {face(24, 700), "登录"},
        {face(13, 400), "登录以管理你的宠舍"},
        {face(13, 600), "验证码登录"},
        {face(13, 400), "密码登录"},
        {face(13, 400), "扫码登录"},
        {face(15, 400), "手机号"},
        {face(15, 400), "短信验证码"},
        {face(13, 600), "获取验证码"},
        {face(15, 600), "登录 / 注册"},
        {face(12, 400), "已阅读并同意《用户协议》与《隐私政策》"},
        {face(11, 400), "若你开着代理或加速器,先关掉再试一次。"},
    };
    int y = 80;
    for (const Line &line : lines) {
        p.setFont(line.font);
        p.drawText(760, y, QString::fromUtf8(line.text));
        y += 52;
    }
}

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool text) : m_text(text) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_text ? QColor(250, 248, 244) : QColor(Qt::black));
        if (m_text)
            drawTheLoginScreensText(p);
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
    const bool m_text;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow w(app.arguments().contains(QStringLiteral("--text")));
    w.resize(1440, 900);
    w.show();
    return app.exec();
}

// The program's QR codes read back by a decoder of its own (zbarimg, zbar-tools): texts beyond
// ASCII come back as written, the picture keeps the side asked for, and a text that cannot
// become a code says so in the code's place.
#include "desktop/kit/paint/qr_code.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What zbarimg reads from `code` on a white quiet zone; empty when it reads nothing.
QString scanned(const QImage &code)
{
    const int quiet = 40;
    QImage page(code.width() + 2 * quiet, code.height() + 2 * quiet, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(quiet, quiet, code);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    page.save(file);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    zbar.waitForFinished(-1);
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace

class TestQrCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg is not installed (Debian's zbar-tools): no decoder to read the codes back");
    }

    void aDecoderReadsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        QTest::newRow("ascii address") << u"https://m.example.com/p/42?x=1"_qs << 200;
        QTest::newRow("one han") << u"猫"_qs << 200;
        QTest::newRow("mixed") << u"取件码 pickup:20261228:4821 · 布偶"_qs << 216;
        QTest::newRow("emoji") << u"🐱 喵"_qs << 176;
    }
    void aDecoderReadsWhatWasWritten()
    {
        QFETCH(QString, text);
        QFETCH(int, side);
        const QrCode code = renderQrCode(text, side);
        QVERIFY2(!code.isNull(), qPrintable(code.failure));
        QCOMPARE(code.image.size(), QSize(side, side));
        QCOMPARE(scanned(code.image), text);
    }

    // The side asked for is the picture's side, or there is no picture and a reason.
    void theSideIsKeptOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("made");
        QTest::newRow("short text, odd side") << u"mewstead"_qs << 101 << true;
        QTest::newRow("long text, small side") << QString(u"猫"_qs).repeated(300) << 60 << false;
        QTest::newRow("long text, room for it") << QString(u"猫"_qs).repeated(300) << 400 << true;
        QTest::newRow("empty") << QString() << 200 << false;
        QTest::newRow("past the capacity") << QString(u"x"_qs).repeated(5000) << 2000 << false;
    }
    void theSideIsKeptOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(int, side);
        QFETCH(bool, made);
        const QrCode code = renderQrCode(text, side);
        QCOMPARE(!code.isNull(), made);
        if (made) {
            QCOMPARE(code.image.size(), QSize(side, side));
            QVERIFY(code.failure.isEmpty());
        } else {
            QVERIFY(!code.failure.isEmpty());
        }
    }

    void theViewShowsWhyThereIsNoCode()
    {
        QrCodeView view(120);
        view.setText(QString(u"x"_qs).repeated(5000));
        auto *why = view.findChild<QLabel *>(QStringLiteral("qrFailure"));
        QVERIFY(why);
        QVERIFY(!why->isHidden());
        QCOMPARE(why->text(), view.code().failure);
        view.setText(u"ok"_qs);
        QVERIFY(why->isHidden());
        QVERIFY(!view.code().isNull());
        view.clear();
        QVERIFY(why->isHidden());
        QVERIFY(view.code().isNull());
    }
};

MEWSTEAD_TEST(TestQrCode)

#include "test_qr_code.moc"

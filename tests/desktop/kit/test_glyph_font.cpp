// Every icon the program draws comes from the bundled icon font: a code point
// the font lacks paints an empty box. The roles of the glyph table are checked
// in TestKitPieces; this scan reads every raw code point of the icon font's
// private-use range written in the sources (`\uE5CD`, `0xE5CD`) and holds it
// against the font file itself.

#include "shared/domain/category/category_icons.h"
#include "tests/support/test_registry.h"

#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Found {
    QString where;
    char32_t code;
};

// Code points of the icon font's private-use range written in `text`, one per hit, with its line.
QList<Found> iconCodePointsIn(const QString &text, const QString &file)
{
    static const QRegularExpression form(QStringLiteral(R"((?<![0-9A-Za-z_])(?:\\u|0x|0X)([eEfF][0-9a-fA-F]{3})(?![0-9a-fA-F]))"));
    QList<Found> out;
    auto it = form.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const char32_t code = m.capturedView(1).toUInt(nullptr, 16);
        if (code < 0xE000 || code > 0xF8FF)
            continue;
        const int line = int(QStringView(text).left(m.capturedStart()).count(u'\n')) + 1;
        out.append({file + u':' + QString::number(line), code});
    }
    return out;
}

} // namespace

class TestGlyphFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanReadsEveryForm()
    {
        const auto found = iconCodePointsIn(QStringLiteral("a(u\"\\uE2CA\");\nGlyphMark(char32_t(0xe13a)) "
                                                           "QChar(0xE204) 0xFFE4E4E7 0xFF10 u'\\uFF0E' x0xE000"),
                                            QStringLiteral("f"));
        QCOMPARE(found.size(), 3);
        QCOMPARE(found[0].code, char32_t(0xE2CA));
        QCOMPARE(found[1].where, QStringLiteral("f:2"));
        QCOMPARE(found[2].code, char32_t(0xE204));
    }

    void everyCodePointInTheSourcesIsInTheFont()
    {
        QFile file(CategoryIcons::fontResource());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 24);
        QVERIFY(font.isValid());

        QStringList missing;
        int seen = 0;
        for (const char *top : {"desktop", "shared"}) {
            QDirIterator it(QStringLiteral(MEWSTEAD_SOURCE_DIR "/") + QLatin1String(top),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile src(it.next());
                QVERIFY(src.open(QIODevice::ReadOnly));
                const QString rel = src.fileName().mid(int(qstrlen(MEWSTEAD_SOURCE_DIR)) + 1);
                for (const Found &f : iconCodePointsIn(QString::fromUtf8(src.readAll()), rel)) {
                    ++seen;
                    if (!font.supportsCharacter(f.code))
                        missing << QStringLiteral("%1 U+%2").arg(f.where, QString::number(f.code, 16).toUpper());
                }
            }
        }
        QVERIFY(seen > 0);
        for (const QString &m : missing)
            qWarning("not in the icon font: %s", qPrintable(m));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 code points not in the icon font").arg(missing.size())));
    }
};
MEWSTEAD_TEST(TestGlyphFont)
#include "test_glyph_font.moc"

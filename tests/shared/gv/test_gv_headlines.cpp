// The poster headline's layout: how its input lines are cleaned, folded and sized.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"
#include "shared/core/gv4/overlay/elements/gv_elements.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QTest>

// Checks the poster layout through its static entry points, without painting anything. The
// cleaning rows and the blank-line case hand raw strings to GvPosterLayout::of, while the spec
// case goes through GvPosterElement::layoutOf and then holds GvElements::measure against the
// result. The cases share no state, so they can run in any order.
class TestGvPosterLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleaning_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("line");
        QTest::newRow("one break") << QStringLiteral("长大了\n一点") << QStringLiteral("长大了 一点");
        QTest::newRow("blank line between") << QStringLiteral("长大了 \n\n  一点") << QStringLiteral("长大了 一点");
        // The whole run of breaks, spaces and carriage return between the letters counts as one
        // break and leaves a single space.
        QTest::newRow("breaks and spaces") << QStringLiteral("A\n \r\n B") << QStringLiteral("A B");
        QTest::newRow("inner spaces kept") << QStringLiteral("A  B\nC") << QStringLiteral("A  B C");
        QTest::newRow("breaks at the ends") << QStringLiteral("\n\n满月\n") << QStringLiteral("满月");
    }
    void cleaning()
    {
        QFETCH(QString, raw);
        QFETCH(QString, line);
        const GvPosterLayout l = GvPosterLayout::of({raw}, 0.1, 1080);
        QCOMPARE(l.lines.size(), 1);
        QCOMPARE(l.lines.at(0).text, line);
    }

    void blankLinesDoNotCount()
    {
        // Blank input lines are dropped before the first three are taken, and a poster of one
        // remaining line is single (its numbers are highlighted).
        const GvPosterLayout l = GvPosterLayout::of({QStringLiteral(" \n "), QStringLiteral("3 个月"), QString()}, 1, 1080);
        QCOMPARE(l.lines.size(), 1);
        QVERIFY(l.lines.at(0).single);
        QVERIFY(!l.lines.at(0).secondary);
    }

    void specReadsWidthRounded()
    {
        GvElementSpec s;
        s.kind = QStringLiteral("hook");
        s.params = gvtest::parseMap(R"({"lines":["你好"],"width":900.5,"scale":0.5})");
        const GvPosterLayout l = GvPosterElement::layoutOf(s);
        // Half a unit goes up, so 900.5 becomes 901, and measure must report the same rounded
        // width or the element's box and its lines would disagree.
        QCOMPARE(l.width, 901.0);
        QCOMPARE(l.lines.at(0).size, 66.0);
        QCOMPARE(GvElements::measure(s), QSizeF(901, l.height));
    }
};

MEWSTEAD_TEST(TestGvPosterLines)
#include "test_gv_headlines.moc"

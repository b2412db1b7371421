/*
 * Runs two overlapping changes of one field through FieldSaves and checks the value left on screen
 * after both saves end. The number from changed() is handed back with the outcome, and a value
 * returned by saved() or failed() replaces the shown one, while an empty result leaves it alone.
 */
#include "shared/domain/storefront/settings/field_saves.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace storefront;

class TestFieldSaves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From A, two changes A→B and B→C; their saves end in the order given
    // ("b+" B saved, "c-" C failed...). What the field shows at the end.
    void whatStaysOnScreen_data()
    {
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<QString>("shown");
        QTest::newRow("B fails, C passes") << QStringList{"b-", "c+"} << "C";
        QTest::newRow("both fail") << QStringList{"b-", "c-"} << "A";
        QTest::newRow("B passes, C fails") << QStringList{"b+", "c-"} << "B";
        QTest::newRow("both pass") << QStringList{"b+", "c+"} << "C";
        // C falls back before B is confirmed, yet B must be showing once its save passes.
        QTest::newRow("side by side: C fails before B passes") << QStringList{"c-", "b+"} << "B";
        QTest::newRow("side by side: C passes before B fails") << QStringList{"c+", "b-"} << "C";
        // The late success of the older change must not put B over the newer C.
        QTest::newRow("side by side: C passes before B passes") << QStringList{"c+", "b+"} << "C";
    }
    void whatStaysOnScreen()
    {
        QFETCH(QStringList, ends);
        FieldSaves<QString> saves(QStringLiteral("A"));
        QString shown = QStringLiteral("B");
        const int b = saves.changed();
        shown = QStringLiteral("C");
        const int c = saves.changed();
        for (const QString &end : ends) {
            // The letter picks the change and the sign its outcome: "c-" calls failed() with C's
            // number.
            const int n = end[0] == u'b' ? b : c;
            const QString value = end[0] == u'b' ? QStringLiteral("B") : QStringLiteral("C");
            const std::optional<QString> put = end[1] == u'+' ? saves.saved(n, value) : saves.failed(n);
            if (put)
                shown = *put;
        }
        QTEST(shown, "shown");
    }
};

MEWSTEAD_TEST(TestFieldSaves)
#include "test_field_saves.moc"

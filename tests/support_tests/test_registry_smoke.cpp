/*
 * Checks that the test process runs with MEWSTEAD_TEST_MODE set to exactly 1.
 */
#include "tests/support/test_registry.h"

#include <QTest>

class TestHarnessSmoke : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void environmentIsTestMode()
    {
        QCOMPARE(qgetenv("MEWSTEAD_TEST_MODE"), QByteArray("1"));
    }
};
MEWSTEAD_TEST(TestHarnessSmoke)
#include "test_registry_smoke.moc"

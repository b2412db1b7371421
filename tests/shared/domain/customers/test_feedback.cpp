// A feedback's pictures from its "images" text.
#include "shared/domain/customers/feedback.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace customers;

// The images arrive as JSON inside a text, and the rows show that any other shape gives an empty
// list and no error.
class TestFeedback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void images_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("urls");
        // Maps with a non-empty url are kept, in order: of the five entries a.jpg and c.jpg
        // remain, and the bare text "b.jpg" is dropped.
        QTest::newRow("list") << QJsonValue(u"[{\"url\": \"a.jpg\"}, {\"url\": \"\"}, {}, \"b.jpg\", {\"url\": \"c.jpg\"}]"_qs)
                              << QStringList{u"a.jpg"_qs, u"c.jpg"_qs};
        // A lone map is not treated as a list of one.
        QTest::newRow("object") << QJsonValue(u"{\"url\": \"a.jpg\"}"_qs) << QStringList{};
        QTest::newRow("malformed") << QJsonValue(u"[{\"url\": "_qs) << QStringList{};
        QTest::newRow("number") << QJsonValue(5) << QStringList{};
        QTest::newRow("blank") << QJsonValue(u"  "_qs) << QStringList{};
    }
    void images()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, urls);
        QCOMPARE(feedbackImages(value), urls);
    }
};
MEWSTEAD_TEST(TestFeedback)

#include "test_feedback.moc"

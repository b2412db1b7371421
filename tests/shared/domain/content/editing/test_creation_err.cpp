// The text of a failed content request.
#include "shared/core/net/http_types.h"
#include "shared/domain/content/editing/creation_err.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Turns different kinds of failure into the sentence shown to the user and compares the whole
// sentence. Failures with a reply come from answered, the others are built in the row, and the
// single test passes each one to creationErr with the same heading. Where the service sent usable
// text it stands alone; otherwise the heading comes first.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

std::exception_ptr answered(const QByteArray &body)
{
    ApiResponse r;
    r.status = 400;
    r.raw = body;
    // Wrapping the body in a list lets a JSON value of any kind be parsed and taken out again, not
    // just an object.
    r.body = body.isEmpty() ? QJsonValue() : QJsonDocument::fromJson("[" + body + "]").array().at(0);
    return std::make_exception_ptr(TransportError(TransportKind::BadResponse, ApiRequest{}, r, QStringLiteral("HTTP 400")));
}

} // namespace

class TestCreationErr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("error") << answered("{\"error\":\"素材不足\",\"message\":\"m\"}") << "素材不足";
        QTest::newRow("spaced error kept as sent") << answered("{\"error\":\"  x \"}") << "  x ";
        QTest::newRow("only message") << answered("{\"message\":\"稍后\"}") << "稍后";
        // A null error counts as absent, so the message is used.
        QTest::newRow("null error takes message") << answered("{\"error\":null,\"message\":\"稍后\"}") << "稍后";
        // An empty text is present, unlike null, so the message is not consulted and the general
        // sentence appears.
        QTest::newRow("empty error does not fall back") << answered("{\"error\":\"\",\"message\":\"稍后\"}")
                                                        << "成片失败:服务暂时出了问题,请稍后重试";
        QTest::newRow("blank error") << answered("{\"error\":\"   \"}") << "成片失败:服务暂时出了问题,请稍后重试";
        // The list contains the word "error" but has no keys, so there is nothing to read from it.
        QTest::newRow("list body") << answered("[\"error\"]") << "成片失败:服务暂时出了问题,请稍后重试";
        // No response came back, which selects the network sentence instead of the one for a
        // service fault.
        QTest::newRow("no reply") << std::make_exception_ptr(TransportError(TransportKind::ConnectionError, ApiRequest{},
                                                                            std::nullopt, QStringLiteral("connection error")))
                                  << "成片失败:网络或服务暂时不可用";
        // The text of a PlainException is shown after the heading, while "boom" in the next row is
        // kept from the user.
        QTest::newRow("plain") << std::make_exception_ptr(PlainException(QStringLiteral("未拿到任务号")))
                               << "成片失败:未拿到任务号";
        QTest::newRow("other") << std::make_exception_ptr(std::runtime_error("boom")) << "成片失败:操作没有完成,请稍后重试";
    }
    void text()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        QCOMPARE(creationErr(error, QStringLiteral("成片失败")), text);
    }
};
MEWSTEAD_TEST(TestCreationErr)

#include "test_creation_err.moc"

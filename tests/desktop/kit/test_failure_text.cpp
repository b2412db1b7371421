/*
 * Pins down the words that humanErrorText, rawErrorText and plainFailureText give for a failure. A
 * failure known only by its text is sorted by the keys and figures found in that text, but one the
 * service answered is sorted by its status, so the same sentence about record 15003 reads
 * differently in human() and answered(). Text that fits no sort is quoted after a fixed opening,
 * or replaced by a general sentence when it is blank or a program's English. plainFailureText goes
 * by the exception's type first, and quotes only some types. Each _data slot fills the table for
 * the slot it is named after.
 */
#include "desktop/app/backend/failure_text.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/domain/outputs/format_error.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

#include <stdexcept>

// Lets an exception pointer be a column type in plain_data(); it has to stand at global scope,
// ahead of that use.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestFailureText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void human_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString notFound = QStringLiteral("没有找到这条记录,可能已被删除或不属于当前宠舍");
        const QString login = QStringLiteral("登录已过期,请重新登录");
        const QString network = QStringLiteral("网络或服务暂时不可用");
        // The text holds keys of three sorts, a missing record, 403 and timeout, and the missing
        // record wins.
        QTest::newRow("not-found wins") << "Exception: 猫咪不存在, 403 timeout" << notFound;
        QTest::newRow("401 before timeout") << "401 after timeout" << login;
        QTest::newRow("capital keys") << "NOT FOUND" << notFound;
        QTest::newRow("Unauthorized") << "Unauthorized" << login;
        QTest::newRow("forbidden") << "Forbidden here" << QStringLiteral("当前账号没有查看这块内容的权限");
        // The figure is matched inside longer numbers too: 15003 contains 500, so this text reads
        // as a network failure.
        QTest::newRow("500 anywhere") << "记录 15003 已锁定" << network;
        QTest::newRow("SocketException") << "SocketException: refused" << network;
        // The "Exception: " prefix is dropped and the line break becomes a space, so the message
        // stays on one line.
        QTest::newRow("two lines") << "Exception: 第一行\n第二行" << QStringLiteral("加载失败:第一行 第二行");
        QTest::newRow("only prefix") << "Exception: " << QStringLiteral("加载失败,请稍后重试");
        QTest::newRow("blank") << "  \n \n  " << QStringLiteral("加载失败,请稍后重试");
        QTest::newRow("a parser's English") << "FormatException: unexpected text after the value"
                                            << QStringLiteral("加载失败,请稍后重试");
        // The Chinese words in it do not get it quoted: a text that opens as a state error gets
        // the general sentence.
        QTest::newRow("a state error") << "Bad state: Backend.init 还没运行" << QStringLiteral("加载失败,请稍后重试");
        // Forty characters is the longest text quoted whole. With a 41st, the first 40 are kept
        // and an ellipsis follows; the fixed opening is not counted.
        const QString forty(40, QChar(u'猫'));
        QTest::newRow("40 whole") << forty << QStringLiteral("加载失败:") + forty;
        QTest::newRow("41 cut") << forty + QStringLiteral("狗") << QStringLiteral("加载失败:") + forty + QStringLiteral("…");
    }
    void human()
    {
        QFETCH(QString, text);
        QTEST(humanErrorText(std::optional<QString>(text)), "expected");
    }

    // A failed load that the service answered reads by the answer's status and the service's
    // words, never by figures in those words; from the loopback service, as the client gets it.
    void answered_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // The same words as the "500 anywhere" row in human_data(), but the status is 400, so the
        // 500 inside 15003 is ignored and the words are quoted.
        QTest::newRow("a figure in the service's words") << 400 << "{\"message\":\"记录 15003 已锁定\"}"
                                                         << "加载失败:记录 15003 已锁定";
        QTest::newRow("a timeout in the service's words") << 409 << "{\"message\":\"timeout 设置太短\"}"
                                                          << "加载失败:timeout 设置太短";
        // For 404 the status alone decides, and the message "x" is not shown.
        QTest::newRow("not found") << 404 << "{\"message\":\"x\"}" << "没有找到这条记录,可能已被删除或不属于当前宠舍";
        QTest::newRow("signed out") << 401 << "{}" << "登录已过期,请重新登录";
        QTest::newRow("forbidden") << 403 << "{}" << "当前账号没有查看这块内容的权限";
        QTest::newRow("the service is down") << 502 << "{}" << "网络或服务暂时不可用";
        QTest::newRow("the service's English") << 400 << "{\"message\":\"Bad request\"}" << "加载失败,请稍后重试";
    }
    void answered()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        mewstead::test::BackendFixture f;
        // The body goes out as the bytes written in the table, with the row's status beside it.
        f.server.on("GET", "/api/admin/cats", mewstead::test::Answer::bytes(body.toUtf8(), "application/json", status));
        std::exception_ptr failure;
        try {
            (void)mewstead::test::await(Backend::obj(QStringLiteral("/api/admin/cats")));
        } catch (...) {
            // Holds on to the exception with its own type after the handler ends, so that
            // humanErrorText can still find the status in it.
            failure = std::current_exception();
        }
        // A null pointer would also give the general sentence, as noValueAndExceptions() shows, so
        // without this check the "service's English" row could pass with no failure at all.
        QVERIFY(failure);
        QTEST(humanErrorText(failure), "expected");
    }

    void noValueAndExceptions()
    {
        QCOMPARE(humanErrorText(std::nullopt), QStringLiteral("加载失败,请稍后重试"));
        QCOMPARE(humanErrorText(std::exception_ptr()), QStringLiteral("加载失败,请稍后重试"));
        QCOMPARE(rawErrorText(std::exception_ptr()), QString());
        // Only the ends are trimmed. The space, line break and space between the two words become
        // three spaces and are not drawn together.
        const auto e = std::make_exception_ptr(std::runtime_error("Exception: 喵 \n 呜 "));
        QCOMPARE(humanErrorText(e), QStringLiteral("加载失败:喵   呜"));
        QCOMPARE(rawErrorText(e), QStringLiteral("喵   呜"));
        // An exception can also be passed directly; having no service answer, it is sorted by the
        // 404 in its text.
        QCOMPARE(humanErrorText(std::runtime_error("HTTP 404")),
                 QStringLiteral("没有找到这条记录,可能已被删除或不属于当前宠舍"));
        // The raw form has no general sentence to fall back on: with nothing left after the prefix
        // it is empty.
        QCOMPARE(rawErrorText(std::optional<QString>(QStringLiteral("Exception: \n"))), QString());
    }

    // What a merchant reads after "删除失败:": the failure's own Chinese words, else a
    // sentence of its kind; never its text form nor the program's English.
    void plain_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        const QString unreadable = QStringLiteral("服务返回的内容读不懂,请稍后重试");
        QTest::newRow("format, English") << std::make_exception_ptr(FormatError(QStringLiteral("Output was not deleted")))
                                         << unreadable;
        // The type decides before the language: a FormatError's text is withheld even when it is
        // Chinese, since it may name a field.
        QTest::newRow("format, a field's name")
            << std::make_exception_ptr(FormatError(QStringLiteral("存草稿没回草稿号(draft_id)"))) << unreadable;
        QTest::newRow("plain, Chinese") << std::make_exception_ptr(PlainException(QStringLiteral("价格不能为负")))
                                        << QStringLiteral("价格不能为负");
        QTest::newRow("plain, English") << std::make_exception_ptr(PlainException(QStringLiteral("no url")))
                                        << QStringLiteral("操作没有完成,请稍后重试");
        QTest::newRow("state") << std::make_exception_ptr(StateError(QStringLiteral("MediaExportCenter.api 还没接上")))
                               << QStringLiteral("程序还没准备好,请稍后重试");
        // The text names a format failure, but the type is a plain runtime_error, so the general
        // sentence is given and not the one for unreadable content.
        QTest::newRow("other, English") << std::make_exception_ptr(std::runtime_error("FormatException: unexpected text after the value"))
                                        << QStringLiteral("操作没有完成,请稍后重试");
        QTest::newRow("read-only") << std::make_exception_ptr(ReadOnlyException()) << QStringLiteral("只读账号,无编辑权限");
        const ApiRequest request;
        const ApiResponse answer{.status = 400};
        // The words come from the exception wrapped inside the transport error. The next row has
        // the same 400 with nothing wrapped, and gets a sentence about the service.
        QTest::newRow("the service's words")
            << std::make_exception_ptr(TransportError(TransportKind::BadResponse, request, answer, QString(),
                                                      std::make_shared<ValidationException>(QStringLiteral("名称太长"))))
            << QStringLiteral("名称太长");
        QTest::newRow("an answer with no words")
            << std::make_exception_ptr(TransportError(TransportKind::BadResponse, request, answer, QString()))
            << QStringLiteral("服务暂时出了问题,请稍后重试");
        // With no answer the kind of failure decides, and the wrapped exception's words are not
        // shown although they are Chinese.
        QTest::newRow("no answer")
            << std::make_exception_ptr(TransportError(TransportKind::ConnectionError, request, std::nullopt, QStringLiteral("refused"),
                                                      std::make_shared<NetworkException>(QStringLiteral("未知错误"))))
            << QStringLiteral("网络或服务暂时不可用");
    }
    void plain()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(plainFailureText(error), "expected");
    }
};

MEWSTEAD_TEST(TestFailureText)
#include "test_failure_text.moc"

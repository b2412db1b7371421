#include "desktop/app/backend/failure_text.h"
#include "tests/support/test_registry.h"

#include <QTest>

#include <stdexcept>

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
        QTest::newRow("not-found wins") << "Exception: 猫咪不存在, 403 timeout" << notFound;
        QTest::newRow("401 before timeout") << "401 after timeout" << login;
        QTest::newRow("capital keys") << "NOT FOUND" << notFound;
        QTest::newRow("Unauthorized") << "Unauthorized" << login;
        QTest::newRow("forbidden") << "Forbidden here" << QStringLiteral("当前账号没有查看这块内容的权限");
        QTest::newRow("500 anywhere") << "记录 15003 已锁定" << network;
        QTest::newRow("SocketException") << "SocketException: refused" << network;
        QTest::newRow("two lines") << "Exception: 第一行\n第二行" << QStringLiteral("加载失败:第一行 第二行");
        QTest::newRow("only prefix") << "Exception: " << QStringLiteral("加载失败,请稍后重试");
        QTest::newRow("blank") << "  \n \n  " << QStringLiteral("加载失败,请稍后重试");
        const QString forty(40, QChar(u'猫'));
        QTest::newRow("40 whole") << forty << QStringLiteral("加载失败:") + forty;
        QTest::newRow("41 cut") << forty + QStringLiteral("狗") << QStringLiteral("加载失败:") + forty + QStringLiteral("…");
    }
    void human()
    {
        QFETCH(QString, text);
        QTEST(humanErrorText(std::optional<QString>(text)), "expected");
    }

    void noValueAndExceptions()
    {
        QCOMPARE(humanErrorText(std::nullopt), QStringLiteral("加载失败,请稍后重试"));
        QCOMPARE(humanErrorText(std::exception_ptr()), QStringLiteral("加载失败,请稍后重试"));
        QCOMPARE(rawErrorText(std::exception_ptr()), QString());
        const auto e = std::make_exception_ptr(std::runtime_error("Exception: 喵 \n 呜 "));
        QCOMPARE(humanErrorText(e), QStringLiteral("加载失败:喵   呜"));
        QCOMPARE(rawErrorText(e), QStringLiteral("喵   呜"));
        QCOMPARE(humanErrorText(std::runtime_error("HTTP 404")),
                 QStringLiteral("没有找到这条记录,可能已被删除或不属于当前宠舍"));
        QCOMPARE(rawErrorText(std::optional<QString>(QStringLiteral("Exception: \n"))), QString());
    }
};

MEWSTEAD_TEST(TestFailureText)
#include "test_failure_text.moc"

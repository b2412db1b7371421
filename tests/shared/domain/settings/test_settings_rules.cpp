/*
 * Pins the text rules of the settings pages: naming a recorded request, showing its time,
 * labelling export kinds, reading and writing the automatic backup settings, and telling how long
 * a hand-over has left. Most tests are tables, where a _data slot fills the rows and the slot of
 * the same name runs once per row. Inputs are deliberately mixed, with lists given as JSON or as
 * text and numbers as text, because the rules have to fall back to a fixed value or label instead
 * of failing. Functions that depend on the time get the present instant as an argument.
 */
#include "shared/domain/settings/settings_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

using namespace settings_rules;

class TestSettingsRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first matching rule wins; otherwise the verb with the path's area, or "操作".
    void describesRecordedRequests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("described");
        // This path also begins like the one of the next row, so the more specific price rule has
        // to win over the rule for the whole record.
        QTest::newRow("price") << "PUT" << "/api/admin/cats/update/12/price" << "修改宠物售价";
        QTest::newRow("whole cat") << "PUT" << "/api/admin/cats/update/12" << "编辑宠物资料";
        // The trailing /1 is accepted here because this rule matches the beginning of the path and
        // does not need to reach its end.
        QTest::newRow("show toggle, prefix rule") << "PUT" << "/api/admin/cats/update/12/is_show/1" << "切换展示开关";
        // With the extra segment the rule for adding a cat no longer applies, and the text is put
        // together from the verb for POST and the area of the path.
        QTest::newRow("anchored rule refuses a longer path") << "POST" << "/api/admin/cats/add/x" << "新增 · 宠物档案";
        // The two characters at the end are Arabic-Indic digits. They count as digits in Unicode,
        // so a check by character class would wrongly take them for an id; here the path must fall
        // back to verb and area.
        QTest::newRow("non-ASCII digits are no digits") << "PUT" << QString::fromUtf16(u"/api/admin/cats/update/١٢")
                                                        << "更新 · 宠物档案";
        QTest::newRow("area") << "DELETE" << "/api/admin/goods/7" << "删除 · 商品";
        QTest::newRow("unknown area") << "POST" << "/api/admin/misc/x" << "新增操作";
        // GET has no verb of its own, so the method name itself is shown. A known area follows
        // after a dot, as here, and without one the general word is appended, as in the next row.
        QTest::newRow("other method, area") << "GET" << "/api/admin/goods" << "GET · 商品";
        QTest::newRow("other method, no area") << "GET" << "/api/admin/misc" << "GET操作";
        // The path ends before any area segment, which must be handled like an unknown area.
        QTest::newRow("short path") << "DELETE" << "/api/admin" << "删除操作";
        QTest::newRow("patch falls back to 更新") << "PATCH" << "/api/admin/member/level/2" << "更新 · 会员";
        // Weighing shares its path prefix with the breeding plans, so it has to be told apart
        // before a rule for plans can claim it. The next row is a plan proper.
        QTest::newRow("weighing under the plans' path") << "POST" << "/api/admin/cat/planes/weights/cat" << "记录体重";
        QTest::newRow("a plan itself") << "PUT" << "/api/admin/cat/planes/update/3" << "维护繁育计划";
        QTest::newRow("a pair's check") << "POST" << "/api/admin/cat/0/breeding-check" << "近亲检查";
        QTest::newRow("a new to-do") << "POST" << "/api/admin/common/event/add" << "新建待办";
        QTest::newRow("a to-do done") << "POST" << "/api/admin/common/event/confirm/8" << "完成待办";
        QTest::newRow("a dose given") << "POST" << "/api/admin/treatments/4/slots/2/complete" << "记录用药";
        QTest::newRow("a ticket printed") << "POST" << "/api/admin/treatment-recipes/3/ticket" << "生成治疗单";
        QTest::newRow("a pet unbound") << "DELETE" << "/api/admin/users/unbind/cat" << "给客户解绑宠物";
        QTest::newRow("a pet bound") << "POST" << "/api/admin/users/bind/cat" << "给客户绑定宠物";
        QTest::newRow("a pick-up verified") << "POST" << "/api/admin/orders/SO202612181012/pickup" << "核销自提订单";
        QTest::newRow("a room made") << "POST" << "/api/admin/treatment-rooms" << "新增 · 治疗室";
        // A high surrogate with no partner is invalid UTF-16. The record must still be recognised
        // by the part of the path before it.
        QTest::newRow("lone surrogate") << "POST" << QString(QStringLiteral("/api/admin/cat/record") + QChar(0xD800)) << "写日常记录";
    }
    void describesRecordedRequests()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, described);
        QCOMPARE(describeOperation(method, path), described);
    }

    // Beijing time, whatever the machine's zone: today shows "今天", the same day a year earlier
    // its month and day.
    void operationTimesInBeijingTime()
    {
        // The fixed offset of 28800 seconds builds the instant in Beijing time without relying on
        // the zone of the machine or on a zone database.
        const QDateTime now(QDate(2026, 12, 15), QTime(15, 30), QTimeZone(8 * 3600));
        const QDateTime fivePast(now.date(), QTime(0, 5), QTimeZone(8 * 3600));
        QCOMPARE(operationTime(fivePast.toMSecsSinceEpoch(), now), QStringLiteral("今天 00:05"));
        // Month and day equal those of now, so a test for today that leaves out the year would
        // fail here. The expected text is "12-15 09:07".
        const QDateTime yearAgo(now.date().addYears(-1), QTime(9, 7), QTimeZone(8 * 3600));
        QCOMPARE(operationTime(yearAgo.toMSecsSinceEpoch(), now), yearAgo.toString(QStringLiteral("MM-dd")) + QStringLiteral(" 09:07"));
        // Zero and negative times count as no time and give a dash, not a date in or before 1970.
        QCOMPARE(operationTime(0, now), QStringLiteral("—"));
        QCOMPARE(operationTime(-5, now), QStringLiteral("—"));
    }

    void exportKindsLabel_data()
    {
        QTest::addColumn<QJsonValue>("types");
        QTest::addColumn<QString>("label");
        QTest::newRow("list") << QJsonValue(QJsonArray{"cats", "planes"}) << "猫咪档案 + 繁育计划";
        // The label follows the order of the list, so the same two kinds as above come out the
        // other way round.
        QTest::newRow("JSON text") << QJsonValue("[\"planes\",\"cats\"]") << "繁育计划 + 猫咪档案";
        QTest::newRow("unknown kind") << QJsonValue(QJsonArray{"cats", "orders"}) << "猫咪档案 + orders";
        // Text that does not parse as a list is shown as it stands, so the reader still sees what
        // was stored.
        QTest::newRow("undecodable text") << QJsonValue("cats,planes") << "cats,planes";
        // An empty list is a valid value and gives an empty label; the dash is kept for values
        // that are neither list nor text.
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << "";
        QTest::newRow("number") << QJsonValue(3) << "—";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "—";
    }
    void exportKindsLabel()
    {
        QFETCH(QJsonValue, types);
        QFETCH(QString, label);
        QCOMPARE(exportTypesLabel(types), label);
    }

    // The retention field goes out as an integer, 10 when it is none.
    void retentionAsWritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("sent");
        // A fraction is not cut to 1; it counts as no integer and gives 10.
        QTest::newRow("1.5") << "1.5" << qint64(10);
        QTest::newRow("empty") << "" << qint64(10);
        // Zero is a valid integer and must not be mistaken for an empty field, which gives 10.
        QTest::newRow("0") << "0" << qint64(0);
        QTest::newRow("200") << "200" << qint64(200);
        QTest::newRow("spaces") << " 7 " << qint64(7);
        // Twenty digits exceed the largest qint64, which has nineteen, so the conversion fails and
        // 10 is sent.
        QTest::newRow("too long for an integer") << "99999999999999999999" << qint64(10);
    }
    void retentionAsWritten()
    {
        QFETCH(QString, field);
        QFETCH(qint64, sent);
        AutoBackupConfig c;
        c.retention = field;
        c.email = QStringLiteral(" a@b.cn ");
        const QJsonObject body = c.toJson();
        // The default of -1 appears in no row, so a missing key or a value that is not an integer
        // fails the comparison instead of matching by chance.
        QCOMPARE(body.value("retention_count").toInteger(-1), sent);
        QCOMPARE(body.value("email").toString(), QStringLiteral("a@b.cn"));
        // Fixes the number of keys in the body, so adding or dropping a field in toJson has to be
        // matched here.
        QCOMPARE(body.keys().size(), 7);
    }

    void configAsRead_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("retention");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("cleanup");
        // The defaults for an answer with no keys: cats alone, ten copies, backup off and clean-up
        // on.
        QTest::newRow("empty") << QJsonObject{} << QStringList{"cats"} << "10" << false << true;
        QTest::newRow("JSON text, 1 as true") << QJsonObject{{"types", "[\"planes\",\"cats\"]"}, {"enabled", 1}, {"retention_count", "30"}}
                                             << QStringList{"planes", "cats"} << "30" << true << true;
        // Each unreadable value falls back by itself: types to cats and retention to 10, while the
        // readable auto_cleanup is still honoured.
        QTest::newRow("bad text") << QJsonObject{{"types", "planes"}, {"retention_count", "many"}, {"auto_cleanup", false}}
                                  << QStringList{"cats"} << "10" << false << false;
    }
    void configAsRead()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, types);
        QFETCH(QString, retention);
        QFETCH(bool, enabled);
        QFETCH(bool, cleanup);
        const AutoBackupConfig c = AutoBackupConfig::fromJson(answer);
        QCOMPARE(c.types, types);
        QCOMPARE(c.retention, retention);
        QCOMPARE(c.enabled, enabled);
        QCOMPARE(c.autoCleanup, cleanup);
        // No row gives a schedule, so this checks its default.
        QCOMPARE(c.schedule, QStringLiteral("weekly"));
    }

    // Whole days, cut towards zero: five hours either side is still today.
    void handOverExpiry_data()
    {
        QTest::addColumn<qint64>("offsetHours");
        QTest::addColumn<QString>("text");
        // 30 / 24 is 1.25 and is cut to 1 day.
        QTest::newRow("+30 h") << qint64(30) << "剩 1 天到期";
        QTest::newRow("+5 h") << qint64(5) << "今日到期";
        QTest::newRow("-5 h") << qint64(-5) << "今日到期";
        // -30 / 24 is cut to -1, the first whole day in the past. At -5 hours the result is still
        // 0, so that row reads as today.
        QTest::newRow("-30 h") << qint64(-30) << "已过期";
    }
    void handOverExpiry()
    {
        QFETCH(qint64, offsetHours);
        QFETCH(QString, text);
        // Taken once and used both to build the expiry and to judge it, so time passing during the
        // test cannot shift the result.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(settings_rules::handOverExpiry(now.toSecsSinceEpoch() + offsetHours * 3600, now), text);
        // Zero stands for a hand-over with no expiry yet and must be caught before the day count,
        // which would call it long past.
        QCOMPARE(settings_rules::handOverExpiry(0, now), QStringLiteral("待接收"));
        // A time no millisecond count holds is far ahead, not past.
        QVERIFY(settings_rules::handOverExpiry(std::numeric_limits<qint64>::max(), now).startsWith(QStringLiteral("剩 ")));
    }
};

MEWSTEAD_TEST(TestSettingsRules)
#include "test_settings_rules.moc"

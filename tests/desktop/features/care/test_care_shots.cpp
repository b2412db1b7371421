// Pictures of the daily record form for a person to look at
// (build/screenshots/care), in the dark and the light look. Nothing is compared.
#include "desktop/features/care/care_test_page.h"
#include "desktop/features/care/cat_goods_section.h"
#include "desktop/features/care/goods_picker.h"
#include "shared/core/async/async.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using namespace mewstead::test;

namespace {

QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/care");
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
}

QList<QJsonObject> types()
{
    QList<QJsonObject> out;
    const QStringList names{"疫苗", "驱虫", "饮食", "看病", "日常"};
    for (int i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
    return out;
}

void serve(LoopbackServer &s)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    s.on("GET", "/api/admin/common/event/reminds",
         Answer::json(QJsonObject{{"code", 0},
                                  {"data", QJsonObject{{"list", QJsonArray{QJsonObject{
                                                                    {"id", 6},
                                                                    {"name", "第二针疫苗"},
                                                                    {"event_id", 1},
                                                                    {"event_time", now},
                                                                    {"cats", QJsonArray{QJsonObject{{"id", 12}}}}}}}}}}));
    s.on("GET", "/api/admin/cats/parent-bound",
         Answer::json(QJsonObject{{"data", QJsonObject{{"bound_cat_ids", QJsonArray{12}}}}}));
    s.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"list", QJsonArray{}}}); });
}

} // namespace

class TestCareShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        for (qint64 type : {1, 2, 3}) {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1100), .themed = true});
            CareTestPage page(CareTestPage::Setup{.cats = {QJsonObject{{"id", 12}, {"name", "团子"}},
                                                           QJsonObject{{"id", 13}, {"name", "奶糖"}}},
                                                  .types = types()},
                              &win.w);
            page.show();
            page.openNew(type);
            QTRY_VERIFY(win.route() && win.route()->findChild<RecordFormDialog *>());
            RecordFormDialog *form = win.route()->findChild<RecordFormDialog *>();
            if (type == 1) {
                QTRY_VERIFY(form->todoStripShown());
                form->setChoice("vaccine_type", "传染病疫苗");
                form->setChoice("vaccine_name", "自定义");
                form->setRemind(true, 21);
            }
            if (type == 2)
                form->setChoice("deworm_type", "内外同驱");
            QTRY_COMPARE(form->parentBoundIds().size(), 1);
            QTest::qWait(350); // the dialog's opening fade
            win.w.grab().save(shotPath(mode + QStringLiteral("-form-%1").arg(type)));
            win.route()->pop();
        }
        AT::applyMode(QStringLiteral("dark"));
    }

    void catGoods_data() { pictures_data(); }
    void catGoods()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        const auto goods = [](qint64 id, const char *name, const char *source, int grams, int fen, int status = 1) {
            return QJsonObject{{"goods_id", id},      {"id", id},   {"name", QString::fromUtf8(name)},
                               {"source", source},   {"price_fen", fen}, {"net_weight_g", grams},
                               {"status", status}};
        };
        f.server.on("GET", "/api/admin/cats/12/goods",
                    Answer::json(QJsonObject{
                        {"data", QJsonObject{{"eat", QJsonArray{goods(501, "渴望 六种鱼 全猫粮", "diet", 5400, 45800),
                                                                goods(503, "巅峰 鸡肉 主食罐", "manual", 85, 2350)}},
                                             {"use", QJsonArray{goods(506, "豆腐猫砂 原味", "manual", 6000, 3990)}}}}}));
        f.server.on("GET", "/api/admin/cat/diet/summary",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"current", QJsonArray{QJsonObject{
                                                                      {"record_id", "9"}, {"brand", "爱肯拿"}, {"name", "农场盛宴"},
                                                                      {"link_hint", goods(504, "爱肯拿 农场盛宴 猫粮", "diet", 1800, 32900)}}}}}}}));
        QJsonArray rows;
        rows.append(goods(501, "渴望 六种鱼 全猫粮", "", 5400, 45800));
        rows.append(goods(502, "Ziwi Peak 鹿肉 风干猫粮", "", 1000, 39900));
        rows.append(goods(503, "巅峰 鸡肉 主食罐", "", 85, 2350));
        rows.append(goods(508, "老款 鱼肉 幼猫粮", "", 1000, 19800, 0));
        f.server.on("GET", "/api/admin/goods", Answer::json(QJsonObject{{"data", rows}}));
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", QJsonArray{}}}); });
        OverlayWindow win(WindowSetup{.size = QSize(900, 760), .themed = true});
        CareTestPage page(CareTestPage::Setup{.cats = {QJsonObject{{"id", 12}, {"name", "团子"}}}, .catGoods = true},
                          &win.w);
        page.setGeometry(0, 0, 900, 760);
        page.show();
        auto *section = static_cast<CatGoodsSection *>(page.catGoods());
        QTRY_VERIFY(section->loaded() && section->findChild<QWidget *>("cat_goods_hint_9"));
        win.w.grab().save(shotPath(mode + QStringLiteral("-cat-goods")));
        async::detach(section->add());
        QTRY_VERIFY(win.route() && win.route()->findChild<GoodsOnePicker *>());
        QTRY_COMPARE(win.route()->findChild<GoodsOnePicker *>()->rowIds().size(), 4);
        QTest::qWait(350); // the dialog's opening fade
        win.w.grab().save(shotPath(mode + QStringLiteral("-goods-picker")));
        win.route()->pop();
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestCareShots)
#include "test_care_shots.moc"

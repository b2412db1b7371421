// Pictures of the daily record form for a person to look at
// (build/screenshots/care), in the dark and the light look. Nothing is compared.
#include "desktop/features/care/care_test_page.h"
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
};
MEWSTEAD_TEST(TestCareShots)
#include "test_care_shots.moc"

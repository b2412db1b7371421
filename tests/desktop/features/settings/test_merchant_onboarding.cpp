/*
 * Opens the merchant onboarding dialog in a window over a faked service and a WorkbenchController,
 * and checks both of its forms: creating a merchant, and completing the types of an existing one.
 * A creation goes from the POST to the switch PUT with the id from the answer, then the workbench
 * reloads, seen as authEpoch one higher, and a toast tells the outcome if the dialog is still
 * open. Several tests replace an answer to refuse it or hold it back, so that this chain breaks or
 * pauses at a known step. Choices can rebuild the form, so controls are looked up by object name
 * when needed.
 */
#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/data/services/account/region_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kCreate = QStringLiteral("/api/admin/merchant/create");
const QString kSwitch = QStringLiteral("/api/admin/structure/merchant/switch");
const QString kSetType = QStringLiteral("/api/admin/merchant/set-type");
// This path is the start of two others, so requests are matched by the whole path when their order
// is checked.
const QString kMerchant = QStringLiteral("/api/admin/merchant");
const QString kBreeds = QStringLiteral("/api/admin/genetic/breed-standards");

QJsonObject data(const QJsonValue &v)
{
    return QJsonObject{{"data", v}};
}

QJsonArray opts(std::initializer_list<std::pair<QJsonValue, QJsonValue>> entries)
{
    QJsonArray out;
    for (const auto &[value, label] : entries)
        out.append(QJsonObject{{"value", value}, {"label", label}});
    return out;
}

// A signed-in workbench, a service answering every load, and the dialog open over a window.
struct Onboarding {
    // The order counts: members go in reverse, so the window and the controller are destroyed
    // before the backend they were used with.
    BackendFixture f;
    WorkbenchController c;
    OverlayWindow win;
    ToastLog *toasts = nullptr;
    // A QPointer turns null when the dialog is deleted, and a null one after construction means
    // that opening or loading timed out.
    QPointer<MerchantOnboardingDialog> dialog;

    // complete opens the form with the types only; waitLoaded false hands the dialog over while it
    // may still be loading.
    explicit Onboarding(bool complete = false, bool waitLoaded = true, bool themed = false, QSize size = QSize(1000, 1600))
        : win({.size = size, .themed = themed, .activate = true})
    {
        // The reset is static and reaches beyond this fixture: done here and in the destructor, it
        // keeps one test's regions from the next.
        RegionApiService::resetForTests();
        c.registerAsCurrent();
        c.setTrustTestRunner(false);
        f.server.on("GET", "/api/admin/enums/merchant-types",
                    Answer::json(data(QJsonObject{
                        {"target_species", opts({{1, "猫"}, {2, "犬"}, {10, "综合"}})},
                        {"biz_mode", opts({{1, "专业繁育"}, {2, "宠物门店"}})}})));
        // Breed 3 comes before 1, so a body with [1,3] after clicks on 1 and 3 is not simply the
        // service's order. The entry with id 0 must get no chip.
        f.server.on("GET", kBreeds,
                    Answer::json(data(QJsonArray{QJsonObject{{"id", 3}, {"standard_name_zh", "英短"}},
                                                 QJsonObject{{"id", 0}, {"standard_name_zh", "无号"}},
                                                 QJsonObject{{"id", 1}, {"standard_name_zh", "布偶"}}})));
        f.server.on("GET", RegionApiService::kPath,
                    Answer::json(QJsonObject{
                        {"version", 1},
                        {"provinces", QJsonArray{QJsonObject{{"province", "浙江省"},
                                                             {"short", "浙江"},
                                                             {"cities", QJsonArray{"杭州", "宁波"}}}}}}));
        // The answered name differs from the names the tests type, which shows whether the toast
        // and the workbench took the answer's.
        f.server.on("POST", kCreate, Answer::json(data(QJsonObject{{"id", 77}, {"mewstead_name", "新猫舍"}})));
        f.server.on("PUT", kSwitch, Answer::json(QJsonObject{{"success", true}}));
        toasts = new ToastLog(win.host()->toastLayer());
        // The call is detached and runs on by itself, so the constructor has to wait until the
        // dialog is on the overlay.
        async::detach(showMerchantOnboarding(&win.w, complete));
        if (!QTest::qWaitFor([this] { return bool(win.opened<MerchantOnboardingDialog>()); }))
            return;
        dialog = win.opened<MerchantOnboardingDialog>();
        if (waitLoaded && !QTest::qWaitFor([this] { return !dialog->loading(); }))
            dialog.clear();
    }
    ~Onboarding() { RegionApiService::resetForTests(); }

    template <typename T> T *find(const QString &name) const { return dialog->findChild<T *>(name); }
    // A click rebuilds the form: the next control to click is the new one, once it shows.
    void click(const QString &name)
    {
        // The lookup is repeated at each poll, as the old control may go during a rebuild. A
        // failed QVERIFY2 returns from this helper only: the test is marked failed, but its caller
        // runs on.
        QWidget *w = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
                     w = dialog ? find<QWidget>(name) : nullptr;
                     return w && w->isVisible();
                 }),
                 qPrintable(name));
        win.clickOn(w);
    }
    // setText replaces the whole text and emits textChanged but not textEdited; where typing
    // itself matters, the tests send key or input method events.
    void type(const QString &field, const QString &text) { find<LabeledText>(field)->lineEdit()->setText(text); }
    // value(0) gives an empty request when none was sent, so a comparison fails instead of reading
    // past the list.
    QByteArray createdBody() const { return f.server.requestsTo(kCreate).value(0).body; }
};

} // namespace

class TestMerchantOnboarding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void options_data()
    {
        QTest::addColumn<QJsonValue>("list");
        QTest::addColumn<QList<OnboardingOption>>("options");
        // The text "2" is read as 2 and 3.7 is cut to 3, while "x" is no number and 0 is not
        // accepted as a value, so both are dropped.
        QTest::newRow("values as texts and cut reals")
            << QJsonValue(opts({{"2", "犬"}, {3.7, "爬宠"}, {"x", "坏"}, {0, "零"}}))
            << QList<OnboardingOption>{{2, "犬"}, {3, "爬宠"}};
        QTest::newRow("no labels") << QJsonValue(QJsonArray{QJsonObject{{"value", 1}}, QJsonObject{{"value", 2}, {"label", ""}}})
                                   << QList<OnboardingOption>{};
        QTest::newRow("not a list") << QJsonValue("猫") << QList<OnboardingOption>{};
    }
    void options()
    {
        QFETCH(QJsonValue, list);
        QTEST(onboardingOptions(list), "options");
    }

    // What the form sends, key by key in the service's order.
    void creationBody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("clicks");
        // A null label or nickname leaves the field untouched; one that is empty but not null is
        // set into it.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("later");
        QTest::addColumn<QByteArray>("body");
        // The spaces round the name are cut, and the untouched label and nickname come out as 猫舍
        // and 崽崽.
        QTest::newRow("normal, breeds in the order chosen, city")
            << QStringLiteral("  云朵猫舍 ") << QStringList{"breed_1", "breed_3", "bizMode_2"} << QString() << QString()
            << false
            << QByteArray("{\"merchant_type\":\"personal\",\"mewstead_type\":\"猫舍\",\"mewstead_name\":\"云朵猫舍\","
                          "\"mewstead_short\":\"崽崽\",\"target_species\":1,\"biz_mode\":2,\"main_breeds\":[1,3],\"city\":\"杭州\"}");
        // A blank label and an emptied nickname fall back to the same texts as untouched fields.
        QTest::newRow("empty label and nickname")
            << QStringLiteral("云朵") << QStringList{} << QStringLiteral("  ") << QString("") << false
            << QByteArray("{\"merchant_type\":\"personal\",\"mewstead_type\":\"猫舍\",\"mewstead_name\":\"云朵\","
                          "\"mewstead_short\":\"崽崽\",\"target_species\":1,\"biz_mode\":1,\"main_breeds\":[],\"city\":\"杭州\"}");
        // The texts are typed before the clicks, so choosing species 2 comes last and its 犬舍 wins
        // over 自定义.
        QTest::newRow("species 2 replaces a typed label; breeds stay")
            << QStringLiteral("汪汪") << QStringList{"breed_3", "species_2"} << QStringLiteral("自定义") << QString()
            << false
            << QByteArray("{\"merchant_type\":\"personal\",\"mewstead_type\":\"犬舍\",\"mewstead_name\":\"汪汪\","
                          "\"mewstead_short\":\"狗狗\",\"target_species\":2,\"biz_mode\":1,\"main_breeds\":[3],\"city\":\"杭州\"}");
        // For species 10 the texts follow the service's label 综合: the label adds 舍 to it, the
        // nickname is the word itself.
        QTest::newRow("species only the service offers")
            << QStringLiteral("综合馆") << QStringList{"species_10"} << QString() << QString() << false
            << QByteArray("{\"merchant_type\":\"personal\",\"mewstead_type\":\"综合舍\",\"mewstead_name\":\"综合馆\","
                          "\"mewstead_short\":\"综合\",\"target_species\":10,\"biz_mode\":1,\"main_breeds\":[],\"city\":\"杭州\"}");
        // The choices are dropped for the starting values 1 and 1, the breeds are empty and the
        // city key is absent, although a city was chosen.
        QTest::newRow("later ignores what was typed and chosen")
            << QStringLiteral("云朵") << QStringList{"breed_1", "species_2", "bizMode_2"} << QStringLiteral("犬")
            << QStringLiteral("汪") << true
            << QByteArray("{\"merchant_type\":\"personal\",\"mewstead_type\":\"猫舍\",\"mewstead_name\":\"我的猫舍\","
                          "\"mewstead_short\":\"崽崽\",\"target_species\":1,\"biz_mode\":1,\"main_breeds\":[]}");
    }
    void creationBody()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, clicks);
        QFETCH(QString, label);
        QFETCH(QString, nickname);
        QFETCH(bool, later);
        Onboarding o;
        QVERIFY(o.dialog);
        QTRY_COMPARE(o.dialog->provinceOptions(), QStringList{"浙江"});
        // The clicks below need the breed chips and the province list, so both are waited for
        // before anything is typed.
        QTRY_VERIFY(o.find<QWidget>("breed_1"));
        QVERIFY(!o.find<QWidget>("breed_0"));
        o.type("merchantName", name);
        if (!label.isNull())
            o.type("displayLabel", label);
        if (!nickname.isNull())
            o.type("petNickname", nickname);
        for (const QString &c : clicks)
            o.click(c);
        auto *city = o.find<LabeledSelect>("city");
        QCOMPARE(city->shownText(), QStringLiteral("先选省份"));
        // The city is looked up again below, since choosing a province may have put a new select
        // in its place.
        o.find<LabeledSelect>("province")->choose("浙江");
        o.find<LabeledSelect>("city")->choose("杭州");
        o.win.clickOn(later ? o.dialog->shell()->secondaryButton() : o.dialog->shell()->primaryButton());
        QTRY_COMPARE(o.f.server.count(kCreate), 1);
        // The raw bytes are compared because QJsonObject does not keep the order in which the keys
        // were sent.
        QTEST(o.createdBody(), "body");
        QTRY_VERIFY(o.win.routes().isEmpty());
        QTRY_VERIFY(o.toasts->shown.contains(QStringLiteral("猫舍「新猫舍」已创建")));
        // What the switch reloads may come after it.
        QCOMPARE(o.f.server.count(kSwitch), 1);
        QCOMPARE(o.f.server.lastTo(kSwitch).jsonObject().value("new_merchant_id").toInteger(), 77);
        QCOMPARE(o.c.merchantName(), std::optional<QString>("新猫舍"));
    }

    // A chosen breed chip stands out: the selection colour behind it, an accent-tinted border, its
    // name in bold; the others stay as chips at rest.
    void aChosenBreedChipIsHighlighted()
    {
        Onboarding o;
        QVERIFY(o.dialog);
        o.click("breed_1");
        QTRY_COMPARE(o.dialog->chosenBreeds(), QList<qint64>{1});
        // The chips are looked up after the click, so the looks read are those of the form as
        // rebuilt; breed_3, not clicked, gives the look at rest.
        const auto lookOf = [&o](const QString &name) {
            auto *chip = o.find<QWidget>(name);
            return std::pair(chip->findChild<kit::Box *>()->look(), chip->findChild<QLabel *>()->font().weight());
        };
        const auto [chosen, chosenWeight] = lookOf("breed_1");
        QCOMPARE(chosen.fill, QColor(AT::selectWash));
        QCOMPARE(chosen.outline, QColor(AT::accentBorder));
        QCOMPARE(chosenWeight, QFont::Bold);
        const auto [rest, restWeight] = lookOf("breed_3");
        QCOMPARE(rest.outline, QColor(AT::hairline));
        QVERIFY(restWeight < QFont::DemiBold);
    }

    // In a window too short for the whole form the body scrolls: shown to its end when 确认并创建
    // finds the name too short, its last row stays whole above the error line, not under the body's
    // cut edge.
    void theFormsEndStaysWholeAboveTheErrorLine()
    {
        Onboarding o(false, true, false, QSize(1440, 900));
        QVERIFY(o.dialog);
        auto *area = o.dialog->shell()->findChild<QScrollArea *>(QStringLiteral("DialogShellBody"));
        QVERIFY(area);
        QScrollBar *bar = area->verticalScrollBar();
        // A maximum above 0 means that the body is higher than its viewport; without that the test
        // would prove nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        // Scrolled before the click, so that the body has to keep its end in view when the error
        // line appears.
        bar->setValue(bar->maximum());
        o.type("merchantName", QStringLiteral("喵"));
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QCOMPARE(o.dialog->shell()->error(), QStringLiteral("请输入至少 2 个字符的猫舍名称"));
        QTRY_VERIFY(o.dialog->shell()->errorLine()->isVisible());
        // Layouts are redone through posted events; delivering them now brings the geometry up to
        // date before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The body's last row: its bottom within the part of the body that shows.
        const QList<QWidget *> rows = o.dialog->shell()->body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The children come in the order of the object tree, not of the screen, so the lowest
        // bottom edge among the visible ones decides.
        QWidget *last = nullptr;
        for (QWidget *row : rows)
            if (row->isVisible() && (!last || row->geometry().bottom() > last->geometry().bottom()))
                last = row;
        QVERIFY(last);
        // The row's lower edge in viewport coordinates: at 512 in a viewport 500 high, the row
        // would be cut by 12 px and the message says so.
        const int bottom = last->mapTo(area->viewport(), QPoint(0, last->height())).y();
        QVERIFY2(bottom <= area->viewport()->height(),
                 qPrintable(QStringLiteral("the last row ends %1 px below the cut edge").arg(bottom - area->viewport()->height())));
    }

    void shortNameSendsNothing()
    {
        Onboarding o;
        QVERIFY(o.dialog);
        // Four characters with the spaces but one without them: the length counts after trimming.
        o.type("merchantName", QStringLiteral("  喵 "));
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QCOMPARE(o.dialog->shell()->error(), QStringLiteral("请输入至少 2 个字符的猫舍名称"));
        QTest::qWait(50);
        QCOMPARE(o.f.server.count(kCreate), 0);
        QCOMPARE(o.win.routes().size(), 1);
    }

    // The name's error goes once the name typed is long enough, even after a choice built the
    // form again.
    void theNameErrorGoesWithALongEnoughName()
    {
        Onboarding o;
        QVERIFY(o.dialog);
        o.type("merchantName", QStringLiteral("喵"));
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QCOMPARE(o.dialog->shell()->error(), QStringLiteral("请输入至少 2 个字符的猫舍名称"));
        o.find<LabeledSelect>("province")->choose("浙江");
        // Taken after the province was chosen, so this is the field the form now shows, with the
        // text carried over.
        QLineEdit *name = o.find<LabeledText>("merchantName")->lineEdit();
        QCOMPARE(name->text(), QStringLiteral("喵"));
        // A commit through the input method inserts at the caret as a user's typing does, and 喵
        // with 舍 is just the 2 characters required.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("舍"));
        QCoreApplication::sendEvent(name, &typed);
        QCOMPARE(name->text().size(), 2);
        QCOMPARE(o.dialog->shell()->error(), QString());
        // One turn of the event loop lets a delayed update run, which must not bring the error
        // back.
        QTest::qWait(0);
        QCOMPARE(o.dialog->shell()->error(), QString());
    }

    // The form drawn again while a name or a label is typed (a choice, or the breeds or the regions
    // arriving) leaves the field with the focus and the caret.
    void typingKeepsTheFocusWhenTheFormIsDrawnAgain_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << "merchantName";
        QTest::newRow("display label") << "displayLabel";
    }
    void typingKeepsTheFocusWhenTheFormIsDrawnAgain()
    {
        QFETCH(QString, field);
        Onboarding o;
        QVERIFY(o.dialog);
        QLineEdit *typing = o.find<LabeledText>(field)->lineEdit();
        typing->setFocus();
        typing->end(false);
        QTest::keyClicks(typing, u"ab"_qs);
        const int caret = typing->cursorPosition();
        // A word being composed by the input method stays open through the redraws.
        QInputMethodEvent composing(u"mao"_qs, {});
        QCoreApplication::sendEvent(typing, &composing);
        QTRY_VERIFY(o.find<QWidget>("breed_1"));
        o.dialog->chooseBizMode(2);
        // The dialog takes the full name 浙江省 here, while the select offers and takes the short 浙江.
        o.dialog->chooseProvince(QStringLiteral("浙江省"));
        o.dialog->chooseCity(QStringLiteral("杭州"));
        o.dialog->toggleBreed(1);
        QCoreApplication::processEvents();
        // The same widget must survive, as a new one with the same text would lose the
        // composition.
        QCOMPARE(o.find<LabeledText>(field)->lineEdit(), typing);
        QVERIFY(typing->hasFocus());
        // QLineEdit keeps the composed "mao" out of its text and cursor position, so the caret is
        // still right after ab.
        QCOMPARE(typing->cursorPosition(), caret);
        QInputMethodEvent committed;
        committed.setCommitString(u"猫"_qs);
        // The commit ends the composition: 猫 takes the place of mao, giving ab猫. endsWith allows
        // for text the field held before.
        QCoreApplication::sendEvent(typing, &committed);
        QVERIFY(typing->text().endsWith(u"ab猫"_qs));
    }

    // The switch fails, or the answer names no merchant: the dialog still closes and
    // the workbench reloads, but under the merchant it still speaks for; a refused switch is
    // told, not passed off as done.
    void notSwitchedReloadsWithoutTheName_data()
    {
        QTest::addColumn<Answer>("created");
        QTest::addColumn<Answer>("switched");
        // How many switch requests are expected: 1 even when it is refused, 0 when the answer gave
        // no id to switch to.
        QTest::addColumn<int>("switches");
        QTest::addColumn<QString>("toast");
        QTest::newRow("switch refused") << Answer::json(data(QJsonObject{{"id", 77}, {"mewstead_name", "新猫舍"}}))
                                        << Answer::json(QJsonObject{{"message", "无权限"}}, 403) << 1
                                        << QStringLiteral("猫舍「新猫舍」已创建,但没能切换过去:无权限。可在「切换猫舍」里再试");
        // Without a name in the answer the toast uses the typed 云朵猫舍.
        QTest::newRow("no id") << Answer::json(data(QJsonObject{})) << Answer::status(200) << 0
                               << QStringLiteral("猫舍「云朵猫舍」已创建");
    }
    void notSwitchedReloadsWithoutTheName()
    {
        QFETCH(Answer, created);
        QFETCH(Answer, switched);
        Onboarding o;
        QVERIFY(o.dialog);
        o.f.server.on("POST", kCreate, created);
        o.f.server.on("PUT", kSwitch, switched);
        const qint64 epoch = o.c.authEpoch();
        const auto nameBefore = o.c.merchantName();
        o.type("merchantName", QStringLiteral("云朵猫舍"));
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QTRY_VERIFY(o.win.routes().isEmpty());
        // One step of the epoch is one reload of the workbench, which comes without a successful
        // switch too.
        QTRY_COMPARE(o.c.authEpoch(), epoch + 1);
        QTEST(o.f.server.count(kSwitch), "switches");
        QCOMPARE(o.c.merchantName(), nameBefore);
        QFETCH(QString, toast);
        QTRY_VERIFY(o.toasts->shown.contains(toast));
    }

    void refusedCreationStaysOpen()
    {
        Onboarding o;
        QVERIFY(o.dialog);
        o.f.server.on("POST", kCreate, Answer::json(QJsonObject{{"error", "名称已存在"}}, 422));
        o.type("merchantName", QStringLiteral("云朵猫舍"));
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QTRY_VERIFY(o.dialog->shell()->error().startsWith(QStringLiteral("创建失败:")));
        QVERIFY2(o.dialog->shell()->error().contains(QStringLiteral("名称已存在")), qPrintable(o.dialog->shell()->error()));
        QVERIFY(!o.dialog->shell()->busy());
        QCOMPARE(o.win.routes().size(), 1);
        QCOMPARE(o.f.server.count(kSwitch), 0);
        QCOMPARE(o.find<LabeledText>("merchantName")->lineEdit()->text(), QStringLiteral("云朵猫舍"));
    }

    // Closed while the creation runs: the merchant is made and switched to, so the
    // workbench follows it, only without the toast.
    void closedMidCreationStillFollowsTheNewMerchant_data()
    {
        // The path whose answer the server keeps back until releaseHeld, which decides the step at
        // which the dialog is closed.
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("switchRefused");
        QTest::newRow("creation held") << kCreate << false;
        QTest::newRow("switch held") << kSwitch << false;
        QTest::newRow("creation held, switch refused") << kCreate << true;
    }
    void closedMidCreationStillFollowsTheNewMerchant()
    {
        QFETCH(QString, held);
        QFETCH(bool, switchRefused);
        Onboarding o;
        QVERIFY(o.dialog);
        if (switchRefused)
            o.f.server.on("PUT", kSwitch, Answer::json(QJsonObject{{"message", "无权限"}}, 403));
        const auto nameBefore = o.c.merchantName();
        if (held == kCreate)
            o.f.server.on("POST", kCreate,
                          Answer::json(data(QJsonObject{{"id", 77}, {"mewstead_name", "新猫舍"}})).held());
        else
            o.f.server.on("PUT", kSwitch, Answer::json(QJsonObject{{"success", true}}).held());
        // The catalog and the stage are given something to lose: the reload must empty the one and
        // return the other to overview.
        GoodsCatalog::adoptForTests({QJsonObject{{"id", 1}}});
        o.c.jumpStage(QStringLiteral("cats"));
        const qint64 epoch = o.c.authEpoch();
        o.type("merchantName", QStringLiteral("云朵猫舍"));
        o.win.clickOn(o.dialog->shell()->primaryButton());
        // One held answer proves that the request has reached the server, so Escape comes in the
        // middle of the chain.
        QTRY_COMPARE(o.f.server.heldCount(), 1);
        QWidget *view = o.win.routes().first()->view();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(o.win.routes().isEmpty());
        // Closing by itself reloads nothing; the epoch moves only once the held answer is let go.
        QCOMPARE(o.c.authEpoch(), epoch);
        o.f.server.releaseHeld();
        QTRY_COMPARE(o.c.authEpoch(), epoch + 1);
        QCOMPARE(o.f.server.count(kSwitch), 1);
        // A refused switch keeps the old name, yet the reload still clears the catalog and the
        // stage.
        QCOMPARE(o.c.merchantName(), switchRefused ? nameBefore : std::optional<QString>("新猫舍"));
        QVERIFY(!GoodsCatalog::instance().goods().has_value());
        QCOMPARE(o.c.intent().viewId, QStringLiteral("overview"));
        QTest::qWait(50);
        QVERIFY(o.toasts->shown.isEmpty());
    }

    // Completion asks for the two types only; saving before the options arrive sends 1 and 1,
    // then the merchant is read again.
    void completionSendsTheTypesThenRereads()
    {
        Onboarding o(true, false);
        BackendFixture *server = &o.f;
        QVERIFY(o.dialog);
        // The answers are set after the dialog has opened, in time because both requests follow
        // the click.
        server->server.on("GET", kMerchant,
                          Answer::json(data(QJsonObject{{"id", 3}, {"is_profile_completed", true},
                                                        {"target_species", 1}, {"biz_mode", 1}})));
        server->server.on("POST", kSetType, Answer::json(QJsonObject{{"success", true}}));
        QVERIFY(!o.dialog->shell()->secondaryButton());
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QTRY_VERIFY(o.toasts->shown.contains(QStringLiteral("经营类型已更新")));
        QTRY_VERIFY(o.win.routes().isEmpty()); // the popped route leaves with its fade
        QCOMPARE(server->server.requestsTo(kSetType).value(0).jsonObject(),
                 (QJsonObject{{"target_species", 1}, {"biz_mode", 1}}));
        // Comparing the whole list also proves that each of the two paths was asked once and that
        // the merchant was not read before the save.
        QStringList order;
        for (const RecordedRequest &r : server->server.requests())
            if (r.path == kSetType || r.path == kMerchant)
                order << r.path;
        QCOMPARE(order, (QStringList{kSetType, kMerchant}));
        QCOMPARE(server->server.count(kBreeds), 0);
        QCOMPARE(server->server.count(kCreate), 0);
    }

    // The dialog in both looks: its frame opaque, 560 wide and centred, over a barrier of black at
    // 55 % across the page.
    void looks_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("complete");
        QTest::newRow("dark, creation") << u"dark"_qs << false;
        QTest::newRow("light, creation") << u"light"_qs << false;
        QTest::newRow("light, completion") << u"light"_qs << true;
    }

    void looks()
    {
        QFETCH(QString, mode);
        QFETCH(bool, complete);
        AT::applyMode(mode);
        {
            // The inner block destroys the window before the mode, a global setting, goes back to
            // dark.
            Onboarding o(complete, true, true);
            QVERIFY(o.dialog);
            QTest::qWait(300);
            const Drawn shot(&o.win.w);
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, o.dialog->shell(), 560, mode,
                                                        complete ? u"完善经营类型"_qs : u"完善猫舍信息"_qs));
            // The dialog leaves 220 px free on each side of the 1000 px window, so the point (4,
            // 4) shows barrier and page alone. A page channel of 200 would come out as 200 × 0.45
            // = 90.
            QCOMPARE(colourText(shot.at(QPoint(4, 4))), colourText(Look::over(Qt::black, 0.55, lookOf(mode).bg)));
        }
        AT::applyMode(u"dark"_qs);
    }

    void completionSectionsAndFailure()
    {
        Onboarding o(true);
        QVERIFY(o.dialog);
        QVERIFY(!o.find<QWidget>("merchantName"));
        QVERIFY(!o.find<QWidget>("displayLabel"));
        QVERIFY(o.find<QWidget>("species_10"));
        o.f.server.on("POST", kSetType, Answer::json(QJsonObject{{"error", "类型无效"}}, 400));
        o.click("species_2");
        o.click("bizMode_2");
        o.win.clickOn(o.dialog->shell()->primaryButton());
        QTRY_VERIFY(o.dialog->shell()->error().startsWith(QStringLiteral("设置失败:")));
        QVERIFY(o.dialog->shell()->error().contains(QStringLiteral("类型无效")));
        QVERIFY(!o.dialog->shell()->busy());
        // Both values are 2, as the starting values are 1 and would hide a click that was lost.
        QCOMPARE(o.f.server.requestsTo(kSetType).value(0).jsonObject(),
                 (QJsonObject{{"target_species", 2}, {"biz_mode", 2}}));
    }
};

MEWSTEAD_TEST(TestMerchantOnboarding)
#include "test_merchant_onboarding.moc"

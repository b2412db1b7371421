// The link picker and its cat filter form against a loopback service.

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/storefront/cat_names.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/storefront/link_picker/cat_filter_form.h"
#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/features/storefront/link_picker/link_rows.h"
#include "desktop/features/storefront/link_picker/link_summary_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <memory>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QPalette>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace mewstead::test;
using namespace storefront;

namespace {

// Runs the link picker in a 1000 × 760 themed window with its own loopback service, and keeps the
// dialog's answer for the test to read. A test sets up the service's answers first, because open()
// starts the dialog and the dialog may ask at once. It then finds widgets by object name, clicks
// or types, and reads the outcome from result or picked(). One rig can open the picker several
// times in a row, since open() clears the last answer and every lookup starts again from the
// current route.
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(1000, 760), .themed = true}) {}
    BackendFixture f;
    // The outer optional is empty while the dialog has not answered; the inner one is empty when
    // it closed without a link. So `!rig.result` means "still open" and `!*rig.result` means
    // "closed with nothing chosen".
    std::optional<std::optional<LinkResult>> result;
    // Members are destroyed before the OverlayWindow base, so an answer that arrives while the
    // window itself is torn down already finds this token expired and leaves result alone.
    std::shared_ptr<int> life = std::make_shared<int>(0); // last, so gone first

    void open(LinkPickerSetup setup)
    {
        result.reset();
        // A dialog still open when the test ends answers after the rig is gone: the answer then
        // goes nowhere.
        async::detach([](Rig *rig, std::weak_ptr<int> life, LinkPickerSetup s) -> QCoro::Task<> {
            // The lambda captures nothing on purpose: a coroutine's frame keeps its parameters,
            // but a capture would live in the closure, a temporary that is gone once the detach
            // statement ends.
            QCoro::Task<std::optional<LinkResult>> picking = pickLink(&rig->w, std::move(s));
            std::optional<LinkResult> r = co_await std::move(picking);
            if (!life.expired())
                rig->result = r;
        }(this, life, std::move(setup)));
        QTRY_VERIFY(dialog() && dialog()->isVisible());
    }
    // Looked up on each call and not kept, so it is null once the route is gone and gives the new
    // dialog after another open().
    LinkPickerDialog *dialog() const { return route() ? route()->findChild<LinkPickerDialog *>() : nullptr; }
    // Null stands for "not on screen" as well as for "no dialog", which lets tests use
    // `!find(...)` to check that a section or message is absent. Ask again after anything that may
    // swap the widget out, such as a change of tab.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        return dialog() ? visibleChild<T>(dialog(), name) : nullptr;
    }
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list. The row number is the position among the rows now shown, after any search, and the row
    // must be scrolled into view.
    void clickRow(int row)
    {
        QListView *list = find<QListView>(QStringLiteral("linkRows"));
        QVERIFY(list);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Runs the event loop for up to five seconds until the dialog answers. A timeout and a dialog
    // closed without a choice both give an empty LinkResult, so the caller's comparison fails and
    // no empty optional is read.
    LinkResult picked()
    {
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000) || !*result)
            return {};
        return **result;
    }
};

// Commits the text as an input method would, so Chinese text arrives whole in one edit and not key
// by key. The commit goes in at the cursor and does not replace what is there: typing "布偶" and
// then "x" leaves "布偶x", so tests call clear() between separate searches.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

// A chip takes its taps in the control inside it: a click sent to the chip itself would only
// travel up from there.
void tapChip(QWidget *chip)
{
    QVERIFY(chip);
    Clickable *control = chip->findChild<Clickable *>();
    QVERIFY(control);
    OverlayWindow::tap(control);
}

// The cast is unchecked: the named widget must really be a LabeledText. Null passes through, so a
// failed find() can be caught on the returned line edit.
QLineEdit *lineOf(QWidget *labeledText)
{
    return labeledText ? static_cast<LabeledText *>(labeledText)->lineEdit() : nullptr;
}

// One cat for each shape the tab must take: a numeric id, an id sent as a string, and a record
// with neither id nor name. "布偶" stands in two varieties and in no name, so a search for it shows
// that varieties are searched too.
QJsonArray cats()
{
    QJsonArray out;
    out.append(QJsonObject{{"id", 3}, {"name", "团子"}, {"variety", "布偶"}, {"thumb", ""}});
    out.append(QJsonObject{{"id", "8"}, {"name", "Mochi"}, {"variety", "英短"}});
    out.append(QJsonObject{{"variety", "布偶猫"}});
    return out;
}

} // namespace

// Covers the dialog itself, the tabs fed by plain lists, the web address form and the cat filter.
// Each slot that opens the dialog builds its own Rig, one per theme where it loops over both, so
// request counts belong to that rig's service. The slots that switch the theme put dark back at
// their end for those that run after them.
class TestLinkPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Uses the list without a dialog, so that its width can be set directly. It must be exposed
    // first so that the rows are laid out at 700 px; the shrink to 400 then has to lay them out
    // again, or they would keep the old width and bring up a horizontal scroll bar.
    void rowsKeepToTheViewportWhenItNarrows()
    {
        LinkRow row;
        row.title = u"新人券"_qs;
        std::unique_ptr<QListView> list(linkRowList(new LinkRowsModel({row, row}), [](const LinkResult &) {}));
        list->resize(700, 300);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        list->resize(400, 300);
        // The list may lay out again a turn of the event loop after the resize, hence the retry.
        QTRY_COMPARE(list->visualRect(list->model()->index(0, 0)).width(), list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    void railFollowsTheAllowedKinds()
    {
        Rig rig;
        // With a single allowed kind there is nothing to switch between, so no rail is expected.
        // The query gives category as an array and sex as a number; both must reach the form's
        // draft.
        rig.open({.allowed = {QStringLiteral("category")}, .currentType = QStringLiteral("category"),
                  .currentQuery = QJsonObject{{"category", QJsonArray{2}}, {"sex", 2}}});
        QVERIFY(!rig.find(QStringLiteral("linkRail")));
        auto *form = rig.find<CatFilterForm>(QStringLiteral("catFilterForm"));
        QVERIFY(form);
        QCOMPARE(form->draft().categories, (std::set<qint64>{2}));
        QCOMPARE(form->draft().sex, std::optional<qint64>(2));
        OverlayWindow::tap(rig.find(QStringLiteral("closeLinkPicker")));
        QTRY_VERIFY(rig.result.has_value());
        QVERIFY(!*rig.result);

        // A current kind that is not allowed opens the first allowed kind; an unlabelled kind gets no entry.
        rig.open({.allowed = {QStringLiteral("nope"), QStringLiteral("wechat"), QStringLiteral("action")},
                  .currentType = QStringLiteral("cat")});
        QCOMPARE(rig.dialog()->tabs(), (QStringList{u"wechat"_qs, u"action"_qs}));
        // The opening kind comes from the allowed list as given, before kinds without a label are
        // dropped from the rail. So "nope" is current though tabs() leaves it out, and the web
        // address form of the first rail entry is not shown.
        QCOMPARE(rig.dialog()->currentTab(), u"nope"_qs);
        QVERIFY(rig.find(QStringLiteral("rail-wechat")));
        QVERIFY(!rig.find(QStringLiteral("webAddress")));
        // Escape and the backdrop give none too.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : rig.dialog(), Qt::Key_Escape);
        QTRY_VERIFY(rig.result.has_value());
        QVERIFY(!*rig.result);
        // open() settles for any visible dialog under the current route, so this wait keeps the
        // one just closed from being taken for the next.
        QTRY_VERIFY(!rig.route());
        rig.open({.allowed = {QStringLiteral("action")}});
        // The 760 × 540 dialog is centred in 1000 × 760, so it starts at x = 120, y = 110, and (5,
        // 5) lies on the backdrop.
        rig.clickAt(QPoint(5, 5));
        QTRY_VERIFY(rig.result.has_value());
        QVERIFY(!*rig.result);
    }

    void webAddressIsTrimmedAndEncoded()
    {
        Rig rig;
        auto *log = new ToastLog(rig.host()->toastLayer());
        rig.open({.allowed = {QStringLiteral("wechat")}});
        QLineEdit *edit = lineOf(rig.find(QStringLiteral("webAddress")));
        QVERIFY(edit);
        // Confirming an empty field must show the toast and leave the dialog open, so result still
        // has to be empty afterwards.
        OverlayWindow::tap(rig.find(QStringLiteral("confirmWebAddress")));
        QTRY_VERIFY(log->shown.contains(u"请填写网页地址"_qs));
        QVERIFY(!rig.result);
        typeInto(edit, u" a b/c: "_qs);
        OverlayWindow::tap(rig.find(QStringLiteral("confirmWebAddress")));
        // The trim comes before the encoding, or the outer spaces would end up in the link as %20.
        // " a b/c: " becomes "a b/c:", then the inner space turns into %20, the slash into %2F and
        // the colon into %3A. A web link carries no query object.
        QCOMPARE(rig.picked(), (LinkResult{u"wechat"_qs, u"?url=a%20b%2Fc%3A"_qs, {}}));

        // The current web link starts the form decoded, or as it stands when its encoding is bad.
        rig.open({.currentType = QStringLiteral("wechat"), .currentLink = QStringLiteral("?url=https%3A%2F%2Fx%2F%E7%8C%AB")});
        // %3A and %2F give back the colon and slashes, and the three bytes %E7%8C%AB give back the
        // one character 猫.
        QCOMPARE(lineOf(rig.find(QStringLiteral("webAddress")))->text(), u"https://x/猫"_qs);
        // This opening names no allowed kinds, so the rail falls back to the default ones.
        QCOMPARE(rig.dialog()->tabs(), defaultLinkKinds());
        // Popping the route from outside must answer the waiting caller as well; otherwise the
        // coroutine in open() would never resume.
        rig.route()->pop();
        QTRY_VERIFY(rig.result.has_value());
        rig.open({.currentType = QStringLiteral("wechat"), .currentLink = QStringLiteral("?url=%zz")});
        QCOMPARE(lineOf(rig.find(QStringLiteral("webAddress")))->text(), u"%zz"_qs);
    }

    // The cats are fetched once and then searched on the client. The filter works on the model in
    // place, but the empty message takes the list's place, so the list is waited for again after a
    // search without hits.
    void catTabSearchesTheLoadedCats()
    {
        Rig rig;
        rig.f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", cats()}}));
        rig.open({});
        QTRY_VERIFY(rig.find<QListView>(QStringLiteral("linkRows")));
        const RecordedRequest sent = rig.f.server.requestsTo("/api/admin/cats").first();
        // Cats are counted from page 0 with 300 to a page, whereas the shops request starts at
        // page 1 with 999.
        QCOMPARE(sent.queryValue("page_num"), u"0"_qs);
        QCOMPARE(sent.queryValue("page_size"), u"300"_qs);
        QListView *list = rig.find<QListView>(QStringLiteral("linkRows"));
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->index(2, 0).data().toString(), u"未命名"_qs);
        QCOMPARE(list->model()->index(1, 0).data(LinkRowsModel::SubtitleRole).toString(), u"英短 · ID 8"_qs);

        QLineEdit *search = lineOf(rig.find(QStringLiteral("catSearch")));
        typeInto(search, u"布偶"_qs);
        // Compared without waiting: the rows must already be filtered when the typed edit returns.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(search->text(), u"布偶"_qs);
        QCOMPARE(search->window()->focusWidget(), static_cast<QWidget *>(search)); // the field keeps the focus while the list filters
        // The field was not cleared, so it now reads "布偶x", which no cat matches.
        typeInto(search, u"x"_qs);
        QVERIFY(rig.find(QStringLiteral("noCats")));
        search->clear();
        typeInto(search, u"mochi"_qs); // case-sensitive
        QVERIFY(rig.find(QStringLiteral("noCats")));
        search->clear();
        typeInto(search, u"Mo"_qs);
        QTRY_VERIFY(rig.find<QListView>(QStringLiteral("linkRows")));
        // Still one request after five edits of the search, which shows that typing never goes
        // back to the service.
        QCOMPARE(rig.f.server.count("/api/admin/cats"), 1);
        // Row 0 of the filtered list is Mochi, the second cat of the answer. The link must follow
        // the row shown, not its place in the full list, and the string id "8" goes into it as it
        // is.
        rig.clickRow(0);
        QCOMPARE(rig.picked(), (LinkResult{u"cat"_qs, u"?id=8"_qs, {}}));
    }

    void listTabsAndAFailedLoad()
    {
        Rig rig;
        // The queued answers are served in turn: the first load fails and the second, started by
        // the rail click, succeeds.
        rig.f.server.queue("GET", "/api/admin/articles",
                           {Answer::status(500), Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "a7"}, {"title", "春季"}}}}})});
        // The shops come under "list" here and under "data" in the screenshots test; the tab must
        // read both.
        rig.f.server.on("GET", "/api/admin/shops",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 4}, {"name", "首页"}, {"is_default", 1}},
                                                                        QJsonObject{{"id", 5}, {"is_default", 0}}}}}));
        rig.open({.currentType = QStringLiteral("article")});
        QTRY_VERIFY(rig.find(QStringLiteral("linkError")));
        QVERIFY(rig.find<QLabel>(QStringLiteral("linkError"))->text().startsWith(u"加载失败:"_qs));
        // The error stays whatever else rebuilds, until a rail click.
        QCOMPARE(rig.f.server.count("/api/admin/articles"), 1);
        // Clicking the rail entry of the tab already open is what asks again after a failure, so
        // the count goes from 1 to 2.
        OverlayWindow::tap(rig.find(QStringLiteral("rail-article")));
        QTRY_VERIFY(rig.find<QListView>(QStringLiteral("linkRows")));
        QCOMPARE(rig.f.server.count("/api/admin/articles"), 2);
        QListView *list = rig.find<QListView>(QStringLiteral("linkRows"));
        QCOMPARE(list->model()->index(0, 0).data(LinkRowsModel::SubtitleRole).toString(), u"ID a7"_qs);

        OverlayWindow::tap(rig.find(QStringLiteral("rail-shop")));
        // The article list, with its single row, may still be on screen just after the click.
        // Waiting for two rows makes sure the shop list is there, and a missing list counts as 0
        // so that no null is read.
        QTRY_COMPARE(rig.find<QListView>(QStringLiteral("linkRows")) ? rig.find<QListView>(QStringLiteral("linkRows"))->model()->rowCount() : 0, 2);
        list = rig.find<QListView>(QStringLiteral("linkRows"));
        // is_default 1 adds "默认" after the id; the second shop's 0 adds nothing.
        QCOMPARE(list->model()->index(0, 0).data(LinkRowsModel::SubtitleRole).toString(), u"ID 4 · 默认"_qs);
        QCOMPARE(list->model()->index(1, 0).data().toString(), u"未命名"_qs);
        QCOMPARE(list->model()->index(1, 0).data(LinkRowsModel::SubtitleRole).toString(), u"ID 5"_qs);
        const RecordedRequest sent = rig.f.server.requestsTo("/api/admin/shops").first();
        QCOMPARE(sent.queryValue("page_num"), u"1"_qs);
        QCOMPARE(sent.queryValue("page_size"), u"999"_qs);
        // Back on a loaded tab nothing is asked again.
        OverlayWindow::tap(rig.find(QStringLiteral("rail-article")));
        QTRY_VERIFY(rig.find<QListView>(QStringLiteral("linkRows")));
        QCOMPARE(rig.f.server.count("/api/admin/articles"), 2);
        rig.clickRow(0);
        QCOMPARE(rig.picked(), (LinkResult{u"article"_qs, u"?id=a7"_qs, {}}));
    }

    void actionsAndEmptyLists()
    {
        Rig rig;
        // A good answer with an empty array must show the "noItems" message, not an error or a
        // blank list.
        rig.f.server.on("GET", "/api/admin/weixin/mini/pages", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        rig.open({.allowed = {QStringLiteral("function"), QStringLiteral("action")}});
        QTRY_VERIFY(rig.find(QStringLiteral("noItems")));
        OverlayWindow::tap(rig.find(QStringLiteral("rail-action")));
        QTRY_VERIFY(rig.find<QListView>(QStringLiteral("linkRows")));
        // No service answer is set up for the actions, and their list shows all the same. The link
        // is the action's bare name, without the "?id=" of a record link.
        rig.clickRow(1);
        QCOMPARE(rig.picked(), (LinkResult{u"action"_qs, u"image-gallery"_qs, {}}));
    }

    // Opens the filter on an existing query, changes it through the chips and the custom colour
    // field, and checks both forms of the answer: the link string and the query object.
    void categoryTabPicksTheFilter()
    {
        Rig rig;
        // The second variety has no name and must still get a chip, "variety-9", which is tapped
        // below.
        rig.f.server.on("GET", "/api/admin/cat/varieties",
                        Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 3}, {"name", "英短"}}, QJsonObject{{"id", 9}}}}}));
        rig.f.server.on("GET", "/api/admin/cat/levels", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        rig.f.server.on("GET", "/api/admin/cat/tags", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "5"}, {"name", "亲人"}}}}}));
        rig.f.server.on("GET", "/api/admin/cat-colors",
                        Answer::json(QJsonObject{{"data", QJsonObject{{"used", QJsonArray{QJsonObject{{"color", "蓝猫"}, {"count", "4"}},
                                                                                       QJsonObject{{"color", " "}},
                                                                                       QJsonObject{{"color", "白"}}}}}}}));
        // The price "0,3000" has a lower bound of 0, so it reads as "less than 3000": the form
        // shows the one field priceValue holding 3000, and no priceLow. Sex comes as the string
        // "1" here and as a number in the rail test; both forms are accepted.
        rig.open({.currentType = QStringLiteral("category"),
                  .currentQuery = QJsonObject{{"price", "0,3000"}, {"color", "金渐层"}, {"sex", "1"}}});
        // The colour chips need the service's answer, so seeing one of them tells that the colours
        // have arrived.
        QTRY_VERIFY(rig.find(QStringLiteral("color-白")));
        const RecordedRequest colors = rig.f.server.requestsTo("/api/admin/cat-colors").first();
        QCOMPARE(colors.queryValue("used"), u"1"_qs);
        // The service's colours first, then a chosen one it does not list; the count after two spaces.
        QVERIFY(rig.find(QStringLiteral("color-蓝猫")));
        QVERIFY(rig.find(QStringLiteral("color-金渐层")));
        QVERIFY(!rig.find(QStringLiteral("level-0"))); // an empty option list hides its section
        QVERIFY(rig.find(QStringLiteral("tag-5")));
        QVERIFY(rig.find(QStringLiteral("priceValue")));
        QVERIFY(!rig.find(QStringLiteral("priceLow")));
        QCOMPARE(lineOf(rig.find(QStringLiteral("priceValue")))->text(), u"3000"_qs);

        // Variety 9 is tapped before 3, so the "3,9" expected below shows that the ids come out in
        // ascending order and not in the order of the taps.
        tapChip(rig.find(QStringLiteral("variety-9")));
        QTRY_VERIFY(rig.find(QStringLiteral("variety-3")));
        tapChip(rig.find(QStringLiteral("variety-3")));
        QTRY_VERIFY(rig.find<CatFilterForm>(QStringLiteral("catFilterForm"))->draft().varieties.size() == 2);
        QTRY_VERIFY(rig.find(QStringLiteral("color-金渐层")));
        tapChip(rig.find(QStringLiteral("color-金渐层"))); // unchosen: no longer listed
        QTRY_VERIFY(!rig.find(QStringLiteral("color-金渐层")));
        // The custom colour is never added by a step of its own: confirming must pick up what
        // stands in the field and trim it. As 金渐层 was unchosen above, 玳瑁 is the one colour left in
        // the link.
        typeInto(lineOf(rig.find(QStringLiteral("customColor"))), u" 玳瑁 "_qs);
        OverlayWindow::tap(rig.find(QStringLiteral("confirmFilter")));
        const LinkResult r = rig.picked();
        QCOMPARE(r.linkType, u"category"_qs);
        QCOMPARE(r.link, u"?sex=1&variety_type=3,9&color=玳瑁&price=0,3000"_qs);
        QVERIFY(r.query);
        // The query keeps the varieties as an array of numbers, where the link joins them with a
        // comma.
        QCOMPARE(r.query->value("variety_type"), QJsonValue(QJsonArray{3, 9}));
        // The price condition travels in the query alone; the link compared above has just the
        // bounds "0,3000".
        QCOMPARE(r.query->value("priceCondition"), QJsonValue(u"less"_qs));
    }

    // A tapped chip turns in place, easing into its look under the pointer: the form is not built
    // again around it (a listed colour too; only a chosen extra colour leaves the list).
    void aTappedChipTurnsInPlace()
    {
        Rig rig;
        rig.f.server.on("GET", "/api/admin/cat/varieties", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        rig.f.server.on("GET", "/api/admin/cat/levels", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        rig.f.server.on("GET", "/api/admin/cat/tags", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        rig.f.server.on("GET", "/api/admin/cat-colors",
                        Answer::json(QJsonObject{{"data", QJsonObject{{"used", QJsonArray{QJsonObject{{"color", "蓝猫"}}}}}}}));
        rig.open({.allowed = {QStringLiteral("category")}});
        QTRY_VERIFY(rig.find(QStringLiteral("color-蓝猫")));
        for (const QString name : {u"category-2"_qs, u"color-蓝猫"_qs}) {
            // A QPointer turns null when its widget is deleted, so after the tap it tells whether
            // this very chip survived. A fresh lookup by name would also find a rebuilt copy and
            // miss the difference.
            QPointer<ChipW> chip = rig.find<ChipW>(name);
            QVERIFY(chip && !chip->selected());
            tapChip(chip);
            // Gives a rebuild and its deferred deletions time to happen before the chip is
            // checked.
            QVERIFY(settleFor(50));
            QVERIFY2(chip, qPrintable(name));
            QVERIFY(chip->selected());
        }
        OverlayWindow::tap(rig.find(QStringLiteral("confirmFilter")));
        const LinkResult r = rig.picked();
        // The category was tapped first, yet the colour leads: the link's parts have a fixed order
        // that does not depend on the taps.
        QCOMPARE(r.link, u"?color=蓝猫&category=2"_qs);
    }

    void failedOptionsHideTheirSections()
    {
        Rig rig;
        // The varieties and tags are answered well here, yet no chip is expected for either: when
        // one of the three option lists fails, as levels does, the form leaves out all three.
        rig.f.server.on("GET", "/api/admin/cat/varieties", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 3}}}}}));
        rig.f.server.on("GET", "/api/admin/cat/levels", Answer::status(500));
        rig.f.server.on("GET", "/api/admin/cat/tags", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}}}}));
        rig.f.server.on("GET", "/api/admin/cat-colors", Answer::status(404));
        rig.open({.allowed = {QStringLiteral("category")}});
        QTRY_VERIFY(rig.find(QStringLiteral("noColors")));
        QVERIFY(!rig.find(QStringLiteral("variety-3")));
        QVERIFY(!rig.find(QStringLiteral("tag-1")));
        // The categories need no request, so their chips stay even when the options and colours
        // fail.
        QVERIFY(rig.find(QStringLiteral("category-5")));
    }

    // The dialog is opaque: the page behind it never shows through its text.
    void thePageBehindDoesNotShowThrough()
    {
        for (const bool dark : {true, false}) {
            // The mode is set before the Rig is built, so the window and the dialog start out in
            // it.
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            Rig rig;
            auto *page = new QLabel(QString(QStringLiteral("页面上的字 ")).repeated(400), &rig.w);
            page->setWordWrap(true);
            // A plain label need not paint its background. Filling it with pure red gives a colour
            // that is easy to recognise if any of it comes through the dialog.
            page->setAutoFillBackground(true);
            QPalette pal = page->palette();
            pal.setColor(QPalette::Window, QColor(0xFF, 0x00, 0x00));
            page->setPalette(pal);
            page->setGeometry(rig.w.rect());
            page->lower();
            page->show();
            rig.f.server.on("GET", "/api/admin/weixin/mini/pages", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
            rig.open({.allowed = {QStringLiteral("function"), QStringLiteral("wechat")}});
            LinkPickerDialog *d = rig.dialog();
            QTRY_VERIFY(d->isVisible());
            // A picture taken during the entrance could catch the dialog part-way and let the page
            // through for that reason alone.
            QTest::qWait(300); // the route's entrance
            const QImage shot = rig.w.grab().toImage();
            shot.save(screenshotDir(u"storefront"_qs) + QStringLiteral("/link_picker_over_a_page_%1.png").arg(dark ? u"dark"_qs : u"light"_qs));
            // A spot of the header right of the title, away from every control.
            const QPoint inside = d->mapTo(&rig.w, QPoint(d->width() / 2 + 60, 24));
            // Widget positions are in logical pixels and the image in device pixels, so the point
            // is scaled: at a ratio of 2, (440, 24) inside the window is read at (880, 48).
            const QColor seen = shot.pixelColor(inside * shot.devicePixelRatio());
            // Fails just for a strong red, with red at 200 or more and green at 80 or less. A
            // light surface has high red too but passes on its green, and a dark one passes on its
            // low red, so one check serves both themes.
            QVERIFY2(seen.red() < 200 || seen.green() > 80, qPrintable(seen.name()));
        }
        AT::applyMode(u"dark"_qs);
    }

    // Goes through every tab in both themes, saves a picture of each, and measures the dialog, the
    // rail and the first leading picture in the drawn pixels.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            Rig rig;
            rig.f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", cats()}}));
            rig.f.server.on("GET", "/api/admin/cat/varieties", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 3}, {"name", "英短"}}}}}));
            rig.f.server.on("GET", "/api/admin/cat/levels", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "A 级"}}}}}));
            rig.f.server.on("GET", "/api/admin/cat/tags", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
            rig.f.server.on("GET", "/api/admin/cat-colors", Answer::json(QJsonObject{{"data", QJsonObject{{"used", QJsonArray{QJsonObject{{"color", "蓝猫"}, {"count", 4}}}}}}}));
            rig.f.server.on("GET", "/api/admin/articles", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"title", "春季护理"}}}}}));
            rig.f.server.on("GET", "/api/admin/shops", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "首页"}, {"is_default", 1}}}}}));
            rig.f.server.on("GET", "/api/admin/weixin/mini/pages", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"name", "商城"}, {"page", "pages/mall/index"}}}}}));
            rig.open({.allowed = defaultLinkKinds() + QStringList{u"action"_qs}});
            for (const QString &kind : rig.dialog()->tabs()) {
                OverlayWindow::tap(rig.find(QStringLiteral("rail-") + kind));
                // The picture must show the tab's content, so the loading sign has to be gone
                // first; the short wait after it lets the new rows be painted.
                QTRY_VERIFY(!rig.find(QStringLiteral("linkLoading")));
                QTest::qWait(50);
                const Drawn shot(&rig.w);
                QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + QStringLiteral("/link_picker_%1_%2.png").arg(kind, dark ? u"dark"_qs : u"light"_qs)));
                // 760 × 540, centred and opaque; the rail 148 wide along its left edge, the body beside it.
                MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, rig.dialog(), QSize(760, 540)));
                const QRect box = shot.rectOf(rig.dialog()), rail = shot.rectOf(rig.find(QStringLiteral("linkRail")));
                QCOMPARE(rail.width(), 148);
                QCOMPARE(rail.left(), box.left());
                QCOMPARE(rail.bottom(), box.bottom());
                // A row's leading picture (a cat's thumbnail, an action's icon box): 34 × 34 with
                // 8-px corners, 12 px in from the row's left, centred down it.
                if (auto *list = rig.find<QListView>(QStringLiteral("linkRows"))) {
                    const QAbstractItemModel *m = list->model();
                    for (int row = 0; row < m->rowCount(); ++row) {
                        // One row with a leading picture is enough for each tab: rows without one
                        // are passed over and the loop stops after the first it measures.
                        if (!m->index(row, 0).data(LinkRowsModel::LeadingRole).toBool())
                            continue;
                        const QImage img = list->viewport()->grab().toImage();
                        const qreal dpr = img.devicePixelRatio();
                        const QRect r = list->visualRect(m->index(row, 0));
                        // The top left corner of the 34 px box. The row keeps 3 px free above and
                        // below, and 17 is half the box. A row 56 px high gives 3 + 25 - 17 = 11,
                        // which leaves 11 px above the box and 11 below it.
                        const QPoint lead(r.left() + 12, r.top() + 3 + (r.height() - 6) / 2 - 17);
                        const auto at = [&](QPoint p) { return img.pixelColor((lead + p) * dpr); };
                        // Sampled in the middle near the top edge, clear of the rounded corners
                        // and of whatever is drawn at the centre.
                        const QColor fill = at(QPoint(17, 2));
                        // With a radius of 8 the corner's arc is centred on (8, 8). The far corner
                        // of pixel (3, 3) is about 7.1 px from there, so the pixel is fully
                        // filled; that of pixel (2, 2) is about 8.5 px away, so the arc cuts it
                        // and its colour differs.
                        QVERIFY2(at(QPoint(3, 3)) == fill && at(QPoint(2, 2)) != fill, qPrintable(kind + u": the leading box's corners are not 8 px"_qs));
                        // Counting from 0, column 33 is the last inside a 34 px box and column 34
                        // the first outside; the check below does the same for the rows.
                        QVERIFY2(at(QPoint(33, 17)) == fill && at(QPoint(34, 17)) != fill, qPrintable(kind + u": the leading box is not 34 px wide"_qs));
                        QVERIFY2(at(QPoint(17, 33)) == fill && at(QPoint(17, 34)) != fill, qPrintable(kind + u": the leading box is not 34 px high"_qs));
                        break;
                    }
                }
            }
        }
        AT::applyMode(u"dark"_qs);
    }
};

MEWSTEAD_TEST(TestLinkPicker)

namespace {

// A missing list or a row out of range gives an invalid QVariant, which reads as false or as an
// empty string. A check that a role is not set therefore means something only once the list and
// row are known to be there.
QVariant rowData(QListView *list, int row, int role = Qt::DisplayRole)
{
    return list ? list->model()->index(row, 0).data(role) : QVariant();
}

// The builder's result is dereferenced unchecked, so pass a kind and an id that make a link.
QString shopLink(const char *kind, const QJsonValue &id)
{
    return buildGoodsLink(QString::fromLatin1(kind), id)->link;
}

} // namespace

// Covers the tabs for goods, their categories and brands, the search word and coupons. Goods and
// categories come from the GoodsCatalog instance, which the whole process shares; a test either
// lets it load from the rig's service or fills it with adoptForTests, which needs no request.
class TestShopLinkTabs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aStoppedCurrentCouponComesFirst()
    {
        Rig rig;
        rig.f.server.on("GET", "/api/admin/coupons",
                        Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "新人券"}, {"amount", 20}, {"status", 1}},
                                                                     QJsonObject{{"id", 2}, {"name", "老券"}, {"amount", 5}, {"status", 0}},
                                                                     QJsonObject{{"id", 3}, {"name", "满减"}, {"amount", 10}}}}}));
        // The current link points at coupon 2, which is stopped (status 0) and second in the
        // answer. It must stay in the list, move to the top, and be both marked as current and
        // dimmed.
        rig.open({.allowed = editorLinkKinds(), .currentType = u"coupon"_qs, .currentLink = shopLink("coupon", 2)});
        QTRY_VERIFY(rig.find<QListView>(u"linkRows"_qs));
        QListView *list = rig.find<QListView>(u"linkRows"_qs);
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(rowData(list, 0).toString(), u"老券"_qs);
        QVERIFY(rowData(list, 0, LinkRowsModel::CurrentRole).toBool());
        QVERIFY(rowData(list, 0, LinkRowsModel::DimmedRole).toBool());
        QCOMPARE(rowData(list, 1).toString(), u"新人券"_qs);
        // The face is a list of three parts, the currency sign, the amount and an empty last part.
        QCOMPARE(rowData(list, 1, LinkRowsModel::FaceRole).toStringList(), (QStringList{u"¥"_qs, u"20"_qs, QString()}));
        QVERIFY(!rowData(list, 1, LinkRowsModel::CurrentRole).toBool());
        QVERIFY(!rowData(list, 1, LinkRowsModel::DimmedRole).toBool());
        QVERIFY(rig.find(u"shopHeading"_qs));
        // Row 2 is coupon 3, which came without a status: it is offered like a running one. A shop
        // link carries its id in the query as a number besides the link string.
        rig.clickRow(2);
        QCOMPARE(rig.picked(), (LinkResult{u"coupon"_qs, u"?id=3"_qs, QJsonObject{{"id", 3}}}));
        QCOMPARE(rig.f.server.count("/api/admin/coupons"), 1);
    }

    void keywordsAreCountedInCodePoints()
    {
        Rig rig;
        auto *log = new ToastLog(rig.host()->toastLayer());
        // The keyword only in the link, percent-encoded: the field starts decoded.
        rig.open({.allowed = {u"goods_search"_qs}, .currentType = u"goods_search"_qs, .currentLink = u"?keyword=%E5%B9%BC%E7%8C%AB%E7%B2%AE"_qs});
        QLineEdit *edit = lineOf(rig.find(u"searchKeyword"_qs));
        QVERIFY(edit);
        QCOMPARE(edit->text(), u"幼猫粮"_qs);
        QCOMPARE(rig.f.server.count("/api/admin/goods") + rig.f.server.count("/api/admin/coupons"), 0); // no catalogue needed
        edit->clear();
        OverlayWindow::tap(rig.find(u"confirmKeyword"_qs));
        QTRY_VERIFY(log->shown.contains(u"先填一个词"_qs));
        // Nineteen characters of one UTF-16 unit each and one outside the basic plane that takes
        // two: 20 code points. A limit measured with QString::size() would see 21 and refuse it.
        const QString twenty = QString(19, u'猫') + QString::fromUcs4(U"\U0001F431"); // 21 UTF-16 units
        // Trimmed, this is "x" and the twenty, so 21 code points and one too many. The refusal
        // must leave the dialog open, with result still empty.
        typeInto(edit, u" x"_qs + twenty + u" "_qs);
        OverlayWindow::tap(rig.find(u"confirmKeyword"_qs));
        QTRY_VERIFY(log->shown.contains(u"搜索词最多 20 个字"_qs));
        QVERIFY(!rig.result);
        edit->clear();
        // The outer spaces do not count towards the limit: 22 code points are typed and 20 are
        // left after the trim, which is just allowed.
        typeInto(edit, u" "_qs + twenty + u" "_qs);
        OverlayWindow::tap(rig.find(u"confirmKeyword"_qs));
        const LinkResult r = rig.picked();
        QCOMPARE(r.linkType, u"goods_search"_qs);
        QCOMPARE(r.query, std::optional<QJsonObject>(QJsonObject{{"keyword", twenty}}));
        QCOMPARE(r.link, shopLink("goods_search", twenty));
    }

    void anOfflineCatalogueWaitsForRetry()
    {
        Rig rig;
        // Only the goods request fails. The categories tab shows the retry button as well, because
        // the two are loaded together as one catalogue.
        rig.f.server.on("GET", "/api/admin/goods", Answer::status(500));
        rig.f.server.on("GET", "/api/admin/goods/categories", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        rig.open({.allowed = {u"goods"_qs, u"goods_category"_qs}, .currentType = u"goods"_qs});
        QTRY_VERIFY(rig.find(u"shopRetry"_qs));
        QCOMPARE(rig.find<QLabel>(u"shopLoadError"_qs)->text(), GoodsCatalog::instance().error());
        // "重试" carries the circular arrow.
        const QList<QLabel *> retryLabels = rig.find(u"shopRetry"_qs)->findChildren<QLabel *>();
        QVERIFY(std::any_of(retryLabels.cbegin(), retryLabels.cend(),
                            [](const QLabel *l) { return l->text() == QString(QChar(0xE5D5)); }));
        // Rebuilds (another tab, its rail click) ask nothing until "重试".
        OverlayWindow::tap(rig.find(u"rail-goods_category"_qs));
        QTRY_VERIFY(rig.find(u"shopRetry"_qs));
        // Time for an unwanted request to reach the service; counting at once could miss it.
        QTest::qWait(50);
        QCOMPARE(rig.f.server.count("/api/admin/goods"), 1);

        // From here the service would answer well, but going back to the goods tab must still show
        // the retry button until it is pressed.
        rig.f.server.on("GET", "/api/admin/goods",
                        Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 4}, {"name", "旧猫砂"}, {"price", 30}, {"status", 0}},
                                                                     QJsonObject{{"id", 5}, {"name", "幼猫粮"}, {"price", "12.5"}, {"status", 1}},
                                                                     QJsonObject{{"id", 6}, {"status", 1}}}}}));
        OverlayWindow::tap(rig.find(u"rail-goods"_qs));
        QTRY_VERIFY(rig.find(u"shopRetry"_qs));
        OverlayWindow::tap(rig.find(u"shopRetry"_qs));
        QTRY_VERIFY(rig.find<QListView>(u"linkRows"_qs));
        QCOMPARE(rig.f.server.count("/api/admin/goods"), 2);
        QListView *list = rig.find<QListView>(u"linkRows"_qs);
        // Off sale last, faint, with "已下架".
        QCOMPARE(list->model()->rowCount(), 3);
        // The service sends 4, 5, 6. Goods 4 is off sale and goes to the end, while 5 and 6 keep
        // their order, so the rows read 5, 6, 4.
        QCOMPARE(rowData(list, 0).toString(), u"幼猫粮"_qs);
        QCOMPARE(rowData(list, 0, LinkRowsModel::SubtitleRole).toString(), u"¥12.5"_qs);
        QCOMPARE(rowData(list, 1).toString(), u"未命名商品"_qs);
        QCOMPARE(rowData(list, 2).toString(), u"旧猫砂"_qs);
        QCOMPARE(rowData(list, 2, LinkRowsModel::SubtitleRole).toString(), u"¥30 · 已下架"_qs);
        QVERIFY(rowData(list, 2, LinkRowsModel::DimmedRole).toBool());

        // The search filters by the trimmed text, in place.
        QLineEdit *search = lineOf(rig.find(u"goodsSearch"_qs));
        typeInto(search, u" 猫 "_qs);
        // The spaces are trimmed off and "猫" is found in both 幼猫粮 and 旧猫砂. The goods without a
        // name does not match.
        QCOMPARE(list->model()->rowCount(), 2);
        search->clear();
        typeInto(search, u" 狗 "_qs);
        QTRY_VERIFY(rig.find(u"shopEmpty"_qs));
        QCOMPARE(rig.find<QLabel>(u"shopEmpty"_qs)->text(), u"没有名字里带「狗」的商品。"_qs);
        search->clear();
        QTRY_VERIFY(rig.find<QListView>(u"linkRows"_qs));
        // With the search cleared all three rows are back, and row 2 is the goods that is off
        // sale: it is faint but can still be chosen.
        rig.clickRow(2);
        QCOMPARE(rig.picked(), (LinkResult{u"goods"_qs, u"?id=4"_qs, QJsonObject{{"id", 4}}}));
    }

    void aShopWithoutGoodsQuotesTheSearchText()
    {
        Rig rig;
        GoodsCatalog::adoptForTests({}, {QJsonObject{{"id", 1}, {"name", "主粮"}}});
        rig.open({.allowed = {u"goods"_qs}});
        QTRY_VERIFY(rig.find(u"shopEmpty"_qs));
        QCOMPARE(rig.find<QLabel>(u"shopEmpty"_qs)->text(), u"还没有商品。"_qs);
        typeInto(lineOf(rig.find(u"goodsSearch"_qs)), u" 猫粮 "_qs);
        // Read without waiting, so the message must change as the text is typed, and it quotes the
        // trimmed word. An empty shop with a search gets the "no match" text, not "还没有商品。".
        QCOMPARE(rig.find<QLabel>(u"shopEmpty"_qs)->text(), u"没有名字里带「猫粮」的商品。"_qs);
    }

    void categoriesShowTwoLevelsAndTheCurrent()
    {
        Rig rig;
        // The categories try each place in the tree: 1 and 2 at the top, 5 under 1, 9 under 5 and
        // so a third level, and 7 under a parent, 40, that does not exist.
        GoodsCatalog::adoptForTests({QJsonObject{{"id", 1}, {"status", 1}, {"category_id", 5}}},
                                    {QJsonObject{{"id", 1}, {"name", "主粮"}}, QJsonObject{{"id", 2}, {"name", "猫砂"}},
                                     QJsonObject{{"id", 5}, {"name", "幼猫粮"}, {"parent_id", 1}},
                                     QJsonObject{{"id", 9}, {"name", "更深"}, {"parent_id", 5}},
                                     QJsonObject{{"id", 7}, {"name", "散装"}, {"parent_id", 40}}});
        rig.open({.allowed = editorLinkKinds(), .currentType = u"goods_category"_qs, .currentLink = shopLink("goods_category", 5)});
        QTRY_VERIFY(rig.find<QListView>(u"linkRows"_qs));
        QListView *list = rig.find<QListView>(u"linkRows"_qs);
        QStringList titles;
        QList<int> current;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            titles << rowData(list, i).toString();
            if (rowData(list, i, LinkRowsModel::CurrentRole).toBool())
                current << i;
        }
        // Each parent is followed by its children. Category 9 is too deep and left out, while 7,
        // whose parent is unknown, is listed as its own row and not lost.
        QCOMPARE(titles, (QStringList{u"主粮"_qs, u"幼猫粮"_qs, u"猫砂"_qs, u"散装"_qs}));
        QCOMPARE(current, QList<int>{1});
        QCOMPARE(rowData(list, 1, LinkRowsModel::IndentRole).toInt(), 24);
        QVERIFY(rowData(list, 1, LinkRowsModel::SubtitleRole).toString().startsWith(u"二级分类 · "_qs));
        // On the goods tab nothing is marked; brands that were never read say so.
        OverlayWindow::tap(rig.find(u"rail-goods"_qs));
        // The category list may still be showing, so the wait is for a different list object. The
        // old pointer is compared and not read, since its widget may be gone by then.
        QTRY_VERIFY(rig.find<QListView>(u"linkRows"_qs) && rig.find<QListView>(u"linkRows"_qs) != list);
        QVERIFY(!rowData(rig.find<QListView>(u"linkRows"_qs), 0, LinkRowsModel::CurrentRole).toBool());
        OverlayWindow::tap(rig.find(u"rail-goods_brand"_qs));
        // No brands were given to adoptForTests, and the tab must say that they were not read,
        // which is not the same as a shop that has none.
        QTRY_VERIFY(rig.find(u"shopEmpty"_qs));
        QCOMPARE(rig.find<QLabel>(u"shopEmpty"_qs)->text(), u"品牌没读到。"_qs);
        rig.clickAt(QPoint(5, 5));
        QTRY_VERIFY(rig.result.has_value());
    }

    // Saves a picture of each shop tab in both themes without measuring anything. The catalogue is
    // filled directly; the coupons are not part of it and come from the service.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            Rig rig;
            GoodsCatalog::adoptForTests({QJsonObject{{"id", 1}, {"name", "幼猫粮 2kg"}, {"price", 89}, {"status", 1}, {"category_id", 1}},
                                         QJsonObject{{"id", 2}, {"name", "豆腐猫砂"}, {"price", 45.5}, {"status", 0}}},
                                        {QJsonObject{{"id", 1}, {"name", "主粮"}}, QJsonObject{{"id", 3}, {"name", "幼猫"}, {"parent_id", 1}}});
            rig.f.server.on("GET", "/api/admin/coupons",
                            Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "新人券"}, {"amount", 20}}}}}));
            rig.open({.allowed = {u"goods_category"_qs, u"goods"_qs, u"goods_brand"_qs, u"goods_search"_qs, u"coupon"_qs}});
            for (const QString &kind : rig.dialog()->tabs()) {
                OverlayWindow::tap(rig.find(QStringLiteral("rail-") + kind));
                QTRY_VERIFY(!rig.find(QStringLiteral("linkLoading")));
                QTest::qWait(50);
                rig.w.grab().save(screenshotDir(u"storefront"_qs) + QStringLiteral("/link_picker_%1_%2.png").arg(kind, dark ? u"dark"_qs : u"light"_qs));
            }
        }
        AT::applyMode(u"dark"_qs);
    }
};

MEWSTEAD_TEST(TestShopLinkTabs)

class TestLinkSummaryText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows the summary lines from before the catalogue is known, through a load that fails, to
    // a filled catalogue. Article and search lines need no lookup and are complete from the start.
    void namesShopTargetsFromTheCatalogue()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/goods", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/goods/categories", Answer::status(500));
        // The lines are children of this widget. As it is declared after the fixture, they are
        // destroyed before the service they ask.
        QWidget host;
        host.resize(400, 100);
        auto *kept = new LinkSummaryText(u"goods"_qs, u"?id=12"_qs, QJsonObject{{"id", 12}}, AT::body(), &host);
        // No query is passed here, so the id 99 has to be read from the link.
        auto *gone = new LinkSummaryText(u"goods"_qs, u"?id=99"_qs, std::nullopt, AT::body(), &host);
        auto *plain = new LinkSummaryText(u"article"_qs, u"?id=3"_qs, std::nullopt, AT::body(), &host);
        auto *search = new LinkSummaryText(u"goods_search"_qs, u"?keyword=%E7%8C%AB%E7%A0%82"_qs, std::nullopt, AT::body(), &host);
        QCOMPARE(kept->line(), u"商品 · …"_qs);
        // The plain text function, which works from the link alone, gives just the kind for goods,
        // without the "…" of a line waiting for its name.
        QCOMPARE(linkSummary(u"goods"_qs, u"?id=12"_qs), u"商品"_qs);
        QCOMPARE(plain->line(), u"文章 · 编号 3"_qs);
        QCOMPARE(search->line(), u"搜索 · 猫砂"_qs);
        host.show();
        // Shown once, the catalogue is asked to load (once for both lines).
        QVERIFY(f.server.waitForPath("/api/admin/goods", 1));
        // The load has to be over before the catalogue is filled by hand, or its late outcome
        // could replace the adopted goods.
        QTRY_VERIFY(!GoodsCatalog::instance().loading());
        QCOMPARE(f.server.count("/api/admin/goods"), 1);
        // Now 12 is listed, with spaces around its name that must be trimmed, and 99 is not, so it
        // reads as deleted. The lines follow the catalogue at once, as the checks below do not
        // wait.
        GoodsCatalog::adoptForTests({QJsonObject{{"id", 12}, {"name", " 猫砂 "}, {"status", 1}}}, {QJsonObject{{"id", 1}}});
        QCOMPARE(kept->line(), u"商品 · 猫砂"_qs);
        QCOMPARE(kept->accessibleName(), u"商品 · 猫砂"_qs);
        QCOMPARE(gone->accessibleName(), u"商品 · 已删除"_qs);
    }

    // A cat link names the cat, not its record id: asked for once when first shown, by the cat's
    // detail; a cat the register no longer holds reads as deleted, a renamed one follows.
    void namesTheCat()
    {
        BackendFixture f;
        // The names are held by one instance for the whole process. A name left from an earlier
        // test would fill the line before it is shown and make the request count wrong.
        CatNames::instance().resetForTests();
        f.server.on("GET", "/api/admin/cats/detail/1053",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 1053}, {"name", " 拿铁 "}, {"cat_no", "NY-053"}}}}));
        f.server.on("GET", "/api/admin/cats/detail/77", Answer::json(QJsonObject{{"code", 404}, {"message", "猫不存在"}}, 404));
        QWidget host;
        host.resize(400, 100);
        auto *named = new LinkSummaryText(u"cat"_qs, u"?id=1053"_qs, std::nullopt, AT::body(), &host);
        auto *again = new LinkSummaryText(u"cat"_qs, u"?id=1053"_qs, std::nullopt, AT::body(), &host);
        auto *gone = new LinkSummaryText(u"cat"_qs, u"?id=77"_qs, std::nullopt, AT::body(), &host);
        QCOMPARE(named->line(), u"崽崽详情 · …"_qs);
        host.show();
        QTRY_COMPARE(named->accessibleName(), u"崽崽详情 · 拿铁"_qs);
        QCOMPARE(again->accessibleName(), u"崽崽详情 · 拿铁"_qs);
        QTRY_COMPARE(gone->accessibleName(), u"崽崽详情 · 已删除"_qs);
        // Two lines show cat 1053 and share a single request.
        QCOMPARE(f.server.count("/api/admin/cats/detail/1053"), 1);
        // Announces a changed record the way the rest of the app does. The line is checked
        // straight after with no turn of the event loop, so the new name has to come from the
        // record passed here and not from another request.
        RecordChanges::instance().tell(RecordChanges::cat, u"1053"_qs, QJsonObject{{"id", 1053}, {"name", "拿铁二世"}});
        QCOMPARE(named->accessibleName(), u"崽崽详情 · 拿铁二世"_qs);
    }
};

MEWSTEAD_TEST(TestLinkSummaryText)
#include "test_link_picker.moc"

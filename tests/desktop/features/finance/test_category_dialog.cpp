// The bookkeeping category dialog: the name's limits, what a new, a sub- and
// an edited category send, the parent candidates, and the stored colour.
#include "desktop/features/finance/category_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/core/async/async.h"
#include "shared/domain/category/category_icons.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {

// Opens the category dialog, fills it in through its own methods, submits it, and checks either
// the error it shows or the JSON body the server received. The dialog's task finishes only when
// the dialog does, so keep awaits it in the background and stores the outcome. An empty optional
// therefore means the dialog is still pending. The shared pointer is taken by value, which keeps
// the slot alive for as long as the coroutine may write to it.
QCoro::Task<> keep(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out)
{
    const bool result = co_await std::move(task);
    *out = result;
}

// These are the parents the dialog can offer. 猫粮 also serves as the name already taken, and id 4
// is both the preset parent and the category being edited.
const QList<QJsonObject> kTops{QJsonObject{{"id", 1}, {"name", "猫粮"}}, QJsonObject{{"id", 4}, {"name", "医疗"}}};

struct DialogWindow {
    BackendFixture f;
    OverlayWindow win{WindowSetup{.size = QSize(1000, 900)}};
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();

    DialogWindow()
    {
        // Both saves are answered with success. The PUT is registered for id 4 alone, so an edit
        // test has to use that id.
        f.server.on("POST", "/api/admin/accounting/categories", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("PUT", "/api/admin/accounting/categories/4", Answer::json(QJsonObject{{"code", 0}}));
    }
    CategoryDialog *open(int type, std::optional<QJsonObject> category = std::nullopt,
                         std::optional<qint64> preset = std::nullopt)
    {
        // Awaiting the dialog here would block until it closed, so the task is detached and open()
        // waits for the dialog to appear instead.
        async::detach(keep(showCategoryDialog(&win.w, kTops, type, std::move(category), preset), result));
        // A dialog that does not appear in time gives null, which callers must check before using
        // the result.
        if (!QTest::qWaitFor([this] { return win.inRoute<CategoryDialog>() != nullptr; }))
            return nullptr;
        return win.inRoute<CategoryDialog>();
    }
    // requestsTo selects by path alone, so the method is compared here to keep other calls to the
    // same path out.
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requestsTo(path))
            if (r.method == method)
                out << r.jsonObject();
        return out;
    }
};

} // namespace

class TestCategoryDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // empty: sent
        // Blanks are trimmed before the limits apply: three spaces count as no name, and the last
        // row's 13 characters become 10, which is just allowed.
        QTest::newRow("blanks") << "   " << "请输入分类名称";
        QTest::newRow("eleven") << "一二三四五六七八九十一" << "名称最多 10 个字";
        QTest::newRow("ten with blanks around") << "  一二三四五六七八九十 " << "";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        DialogWindow t;
        CategoryDialog *d = t.open(0);
        QVERIFY(d);
        d->nameField()->setText(name);
        async::detach(d->submit());
        if (!error.isEmpty()) {
            QTRY_COMPARE(d->shell()->error(), error);
            // The name is rejected before anything is sent, and opening the dialog makes no
            // request of its own, so the server's record is empty.
            QVERIFY(t.f.server.requests().isEmpty());
            return;
        }
        QTRY_COMPARE(t.bodies("POST", "/api/admin/accounting/categories").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/accounting/categories").first().value("name").toString(),
                 u"一二三四五六七八九十"_qs);
    }

    // A second category of a name beside it is said once; the next press saves it.
    void aSecondOfOneNameIsSaidOnce()
    {
        DialogWindow t;
        CategoryDialog *d = t.open(0);
        QVERIFY(d);
        // The leading blank shows that the comparison uses the trimmed name: " 猫粮" still collides
        // with 猫粮.
        d->nameField()->setText(QStringLiteral(" 猫粮"));
        async::detach(d->submit());
        QTRY_COMPARE(d->shell()->error(), u"已经有叫「猫粮」的分类了;再点一次仍然保存"_qs);
        QVERIFY(t.f.server.requests().isEmpty());
        // The name is unchanged between the two presses, so the second counts as the confirmation.
        async::detach(d->submit());
        QTRY_COMPARE(t.bodies("POST", "/api/admin/accounting/categories").size(), 1);
    }

    void aNewCategorySendsItsDefaults()
    {
        DialogWindow t;
        CategoryDialog *d = t.open(1);
        QVERIFY(d);
        QVERIFY(!d->isEdit());
        QCOMPARE(d->parentText(), u"无(顶级分类)"_qs);
        d->nameField()->setText(QStringLiteral("借配"));
        async::detach(d->submit());
        QTRY_COMPARE(t.bodies("POST", "/api/admin/accounting/categories").size(), 1);
        // With no icon chosen, the first one in the list is sent, as "0x" followed by its code
        // point in hexadecimal.
        const qint64 first = CategoryIcons::getAllIcons().first().codePoint;
        // The whole object is compared, so an extra field would fail as well. A top-level category
        // must send no parent_id, not even a null one.
        QCOMPARE(t.bodies("POST", "/api/admin/accounting/categories").first(),
                 (QJsonObject{{"type", 1}, {"name", "借配"}, {"icon_code", QString(u"0x"_qs + QString::number(first, 16))},
                              {"color", "#FF5252"}}));
        // The server records the body before its answer gets back to the dialog, so the result
        // needs a wait of its own.
        QTRY_VERIFY(t.result->has_value());
        QCOMPARE(**t.result, true);
    }

    void aSubcategoryCanBecomeTopLevel()
    {
        DialogWindow t;
        CategoryDialog *d = t.open(0, std::nullopt, 4);
        QVERIFY(d);
        QCOMPARE(d->parentText(), u"医疗"_qs);
        // Choosing 0 means no parent. It overrides the preset 4, and the field is then left out of
        // the body instead of being sent as 0.
        d->chooseParent(0);
        d->nameField()->setText(QStringLiteral("驱虫"));
        d->chooseColor(QStringLiteral("#40C4FF"));
        async::detach(d->submit());
        QTRY_COMPARE(t.bodies("POST", "/api/admin/accounting/categories").size(), 1);
        const QJsonObject body = t.bodies("POST", "/api/admin/accounting/categories").first();
        QVERIFY(!body.contains("parent_id"));
        QCOMPARE(body.value("color").toString(), u"#40C4FF"_qs);
    }

    void anEditSendsNoType()
    {
        DialogWindow t;
        // The stored colour is in lower case and the parent id is text. The dialog must turn them
        // into "#FF5252" and the number 1, and send them back in that form.
        CategoryDialog *d = t.open(0, QJsonObject{{"id", 4}, {"name", "医疗"}, {"icon_code", "0xe91d"},
                                                  {"color", "#ff5252"}, {"parent_id", "1"}});
        QVERIFY(d);
        QVERIFY(d->isEdit());
        QCOMPARE(d->iconCodePoint(), 0xe91d);
        QCOMPARE(d->color(), u"#FF5252"_qs);
        QVERIFY(d->findChild<QWidget *>("category-color-FF5252")->property("selected").toBool());
        // A parent id sent as a numeric text is the parent: saving the name keeps the category under it.
        QCOMPARE(d->parentId(), std::optional<qint64>(1));
        QCOMPARE(d->parentText(), u"猫粮"_qs);
        QCOMPARE(d->candidates().size(), 1); // never its own parent
        QCOMPARE(d->candidates().first().value("id").toInt(), 1);
        async::detach(d->submit());
        QTRY_COMPARE(t.bodies("PUT", "/api/admin/accounting/categories/4").size(), 1);
        QCOMPARE(t.bodies("PUT", "/api/admin/accounting/categories/4").first(),
                 (QJsonObject{{"name", "医疗"}, {"icon_code", "0xe91d"}, {"color", "#FF5252"}, {"parent_id", 1}}));
    }

    void aColourOutsideThePaletteIsKept()
    {
        DialogWindow t;
        CategoryDialog *d = t.open(0, QJsonObject{{"id", 4}, {"name", "医疗"}, {"color", "#1A237E"}});
        QVERIFY(d);
        // The tiles are named after the colour without its "#", hence mid(1). No tile may look
        // selected, while color() still returns the stored value so that a save would not replace
        // it.
        for (const QString &c : categoryPalette())
            QVERIFY(!d->findChild<QWidget *>("category-color-" + c.mid(1))->property("selected").toBool());
        QCOMPARE(d->color(), u"#1A237E"_qs);
    }

    void aClickOnATilePicksItsIcon()
    {
        DialogWindow t;
        CategoryDialog *d = t.open(0);
        QVERIFY(d);
        auto *grid = d->findChild<CategoryIconGrid *>("category-icons");
        QVERIFY(grid);
        QCOMPARE(grid->count(), 88);
        // The tile rectangles depend on the grid's width, so the click has to wait until the grid
        // is laid out.
        QTRY_VERIFY(grid->isVisible() && grid->width() > 100);
        // The last tile's code point differs from the first (the one chosen at first).
        const QList<CategoryIconOption> options = CategoryIcons::getAllIcons();
        // The search runs back from the last tile until the code point differs from the first. If
        // they were equal, the check after the click would pass even if the click had done
        // nothing.
        int pick = int(options.size()) - 1;
        while (pick > 0 && options.at(pick).codePoint == options.first().codePoint)
            --pick;
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(pick).center());
        QTRY_COMPARE(d->iconCodePoint(), options.at(pick).codePoint);
        grid = d->findChild<CategoryIconGrid *>("category-icons"); // the pick builds the grid again
        QVERIFY(grid);
        // A point 3 px past the first tile's right edge lies between two tiles and must map to -1,
        // not to the nearest tile.
        QCOMPARE(grid->indexAt(QPoint(grid->tileRect(0).right() + 3, 5)), -1); // the gap between tiles
    }

    void aReadOnlyAccountIsRefused()
    {
        DialogWindow t;
        CategoryDialog *d = t.open(0);
        QVERIFY(d);
        d->nameField()->setText(QStringLiteral("疫苗"));
        Backend::setReadOnly(true);
        async::detach(d->submit());
        QTRY_VERIFY(!d->shell()->error().isEmpty());
        // The flag is cleared before the text is compared, because a failing QCOMPARE returns at
        // once and would leave later tests read-only.
        Backend::setReadOnly(false);
        QCOMPARE(d->shell()->error(), u"保存失败:只读账号,无编辑权限"_qs);
    }
};
MEWSTEAD_TEST(TestCategoryDialog)

#include "test_category_dialog.moc"

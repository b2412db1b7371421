// The bookkeeping categories: own rows before the presets, preset marks read
// loosely, open rows kept across a type switch, a new sub-category opening its
// row, and a refused delete.
#include "desktop/app/backend/backend.h"
#include "desktop/features/finance/categories_view.h"
#include "desktop/features/finance/category_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

// Exercises CategoriesView on a small fixed data set that categoryList supplies for each type,
// both as the server's answer and as the object handed to addSub and remove. The Categories
// fixture wires server, window and view together. Tests then act through the view's methods and
// read back named widgets, the set of expanded ids and the recorded requests. A merchant_id of 1
// marks a preset, whether it arrives as an integer, a double or text.
QJsonArray categoryList(int type)
{
    if (type == 1)
        return QJsonArray{QJsonObject{{"id", 11}, {"type", 1}, {"name", "幼猫出售"}, {"merchant_id", 1}}};
    // Order matters here: two tests take at(1) as the own category 猫砂, id 6. The bare 3 among the
    // subcategories is not an object and must be skipped, not counted or drawn.
    return QJsonArray{
        QJsonObject{{"id", 4}, {"type", 0}, {"name", "医疗"}, {"merchant_id", 1.0},
                    {"subcategories", QJsonArray{QJsonObject{{"id", 5}, {"name", "疫苗"}, {"merchant_id", "1"}, {"parent_id", 4}},
                                                 QJsonObject{{"id", 8}, {"name", "驱虫"}, {"merchant_id", 2}, {"parent_id", 4}}, 3}}},
        QJsonObject{{"id", 6}, {"type", 0}, {"name", "猫砂"}, {"merchant_id", 2}}};
}

// The backend is declared before the window, so it is destroyed after it and outlives the view
// inside.
struct Categories {
    BackendFixture f;
    OverlayWindow win{WindowSetup{.size = QSize(1000, 900)}};
    CategoriesView *view = nullptr;

    Categories()
    {
        // The handler reads the type from each request, so one registration serves both lists. It
        // is in place before the view exists, because the view loads without being asked.
        f.server.on("GET", "/api/admin/accounting/categories", [](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{"code", 0}, {"list", categoryList(r.queryValue("type").toInt())}});
        });
        view = new CategoriesView(&win.w);
        view->resize(960, 860);
        view->show();
    }
    QList<RecordedRequest> loads() const { return f.server.requestsTo("/api/admin/accounting/categories"); }
    QWidget *find(const QString &name) const { return view->findChild<QWidget *>(name); }
};

} // namespace

class TestCategoriesView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ownBeforePresetsAndPresetMarks()
    {
        Categories t;
        QTRY_VERIFY(t.find("group-own"));
        QCOMPARE(t.loads().first().queryValue("type"), u"0"_qs);
        QVERIFY(t.find("group-preset"));
        // The preset 医疗 (merchant_id 1.0) carries the tag, the own 猫砂 its buttons.
        QCOMPARE(t.find("group-own")->findChildren<QWidget *>("category-edit").size(), 1);
        QVERIFY(t.find("group-preset")->findChildren<QWidget *>("category-edit").isEmpty());
        // The array has three entries, but the bare number is dropped, which leaves a count of 2.
        // The own category has no subcategories and so gets no count label at all.
        QCOMPARE(t.find("category-row-4")->findChild<QLabel *>("sub-count")->text(), u"2 个子分类"_qs);
        QVERIFY(!t.find("category-row-6")->findChild<QLabel *>("sub-count"));
        // Opened: 疫苗 ("1" as text) is preset, the own 驱虫 under it editable.
        t.view->toggle(4);
        QTRY_VERIFY(t.find("sub-panel"));
        QCOMPARE(t.find("sub-panel")->findChildren<QWidget *>("sub-line").size(), 2);
        QCOMPARE(t.find("sub-panel")->findChildren<QWidget *>("category-edit").size(), 1);
        QVERIFY(t.find("sub-panel")->findChild<QWidget *>("category-add-sub"));
    }

    // A long name takes one line and ends with "…" before the row's count and buttons.
    void aLongNameIsCut()
    {
        // This test builds its own backend and window because it needs a single long name and a
        // view only 440 px wide.
        BackendFixture f;
        const QString name = QString(50, u'类');
        f.server.on("GET", "/api/admin/accounting/categories",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"list", QJsonArray{QJsonObject{{"id", 6}, {"type", 0}, {"name", name}, {"merchant_id", 2},
                                                                             {"subcategories", QJsonArray{QJsonObject{{"id", 7}, {"name", "疫苗"}, {"merchant_id", 2}}}}}}}}));
        OverlayWindow win{WindowSetup{.size = QSize(460, 600)}};
        auto *view = new CategoriesView(&win.w);
        view->resize(440, 580);
        view->show();
        QWidget *row = nullptr;
        QTRY_VERIFY((row = view->findChild<QWidget *>("category-row-6")) && row->isVisible());
        auto *label = row->findChild<QLabel *>("category-name");
        QTRY_VERIFY(label && label->width() > 0);
        QCOMPARE(label->text(), name);
        // The label's text stays whole, so the cut can be seen only in what was painted. Requiring
        // more than one character rules out a lone ellipsis, and the half pixel allows for
        // fractional text widths.
        const auto [painted, right] = paintedLine(label);
        QVERIFY2(painted.endsWith(u'…') && painted.size() > 1, qPrintable(painted));
        QVERIFY(right <= label->width() + 0.5);
        QWidget *del = row->findChild<QWidget *>("category-delete");
        QVERIFY(del && del->isVisible());
        QVERIFY(del->mapTo(view, QPoint(del->width(), 0)).x() <= view->width());
        // The name's right edge may touch the count's left edge but not pass it. Both are mapped
        // into the row, so they share one coordinate system.
        QVERIFY(label->mapTo(row, QPoint(label->width(), 0)).x() <= row->findChild<QLabel *>("sub-count")->mapTo(row, QPoint(0, 0)).x());
    }

    void presetsAloneAndOpenRowsAcrossTypes()
    {
        Categories t;
        QTRY_VERIFY(t.find("group-own"));
        t.view->toggle(4);
        // The list of type 1 has no category 4, so the open id must survive a load in which its
        // row is absent.
        t.view->setType(1);
        QTRY_VERIFY(t.find("group-preset") && !t.find("group-own"));
        // A type with presets and no own categories is not empty, so the empty state must stay
        // away.
        QVERIFY(!t.find("categories-empty"));
        QCOMPARE(t.loads().last().queryValue("type"), u"1"_qs);
        t.view->setType(0);
        QTRY_VERIFY(t.find("sub-panel"));
        QVERIFY(t.view->expanded() == QSet<qint64>{4});
    }

    void aNewSubCategoryOpensItsRow()
    {
        Categories t;
        t.f.server.on("POST", "/api/admin/accounting/categories", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 99}}}}));
        QTRY_VERIFY(t.find("group-own"));
        // addSub goes on only once its dialog is answered, so it is detached and the test can fill
        // in the dialog meanwhile.
        async::detach(t.view->addSub(categoryList(0).at(1).toObject()));
        CategoryDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = t.win.inRoute<CategoryDialog>()));
        QVERIFY(dialog->parentId() == std::optional<qint64>(6));
        dialog->nameField()->setText(u"猫砂盆"_qs);
        async::detach(dialog->submit());
        QTRY_VERIFY(t.view->expanded() == QSet<qint64>{6});
        // The first GET filled the view and the second is the reload after saving. GET and POST
        // share a path, so they are counted by method.
        QTRY_COMPARE(t.f.server.count("GET", "/api/admin/accounting/categories"), 2);
        QCOMPARE(t.f.server.count("POST", "/api/admin/accounting/categories"), 1);
    }

    void aReadOnlyDeleteIsRefused()
    {
        Categories t;
        // The log is attached before the delete starts, so that the toast cannot come and go
        // unseen.
        auto *log = new ToastLog(t.win.host()->toastLayer());
        QTRY_VERIFY(t.find("group-own"));
        // The read-only flag is static on Backend and not part of this fixture, so it has to be
        // cleared at the end or later tests would be refused too.
        Backend::setReadOnly(true);
        async::detach(t.view->remove(categoryList(0).at(1).toObject()));
        QTRY_VERIFY(t.win.route());
        QTRY_VERIFY(t.win.route()->findChild<QWidget *>(QStringLiteral("confirm"))->isVisible());
        // The refusal comes after the confirmation, not instead of it: the test must press confirm
        // to get the toast, and no DELETE reaches the server.
        OverlayWindow::tap(t.win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_VERIFY(log->shown.contains(u"删除失败:只读账号,无编辑权限"_qs));
        QCOMPARE(t.f.server.count("DELETE", "/api/admin/accounting/categories/6"), 0);
        Backend::setReadOnly(false);
    }
};
MEWSTEAD_TEST(TestCategoriesView)

#include "test_categories_view.moc"

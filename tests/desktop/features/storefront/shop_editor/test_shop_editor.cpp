// The shop page editor over a loopback service: the page read from its stored
// texts (a broken page never saved), the module list with its click figures
// and undo, saving in one request, the JSON source, adding modules, the page
// settings with the share card, and the basic module forms.

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/storefront/hotspot_editor/hotspot_editor.h"
#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/module_panels/page_panels.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/space_v2_panel.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/shop_editor/add_templates.h"
#include "desktop/features/storefront/shop_editor/module_list.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/features/storefront/settings/shops_page.h"
#include "desktop/features/storefront/shop_editor/shop_page_state.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "shared/domain/care/storefront_stats.h"
#include "shared/domain/storefront/page/page_settings.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/lifted.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QHash>
#include <QVBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <tuple>

using namespace mewstead::test;
using namespace storefront;

namespace {

ojson::Map mapOf(const QString &text)
{
    return ojson::read(text.toUtf8())->toMap();
}

QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

const QString kV2 = QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24}}");

// `n` title modules with ids 1..n, on the spacing model v2.
QString titles(int n, int firstId = 1)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("{\"id\":%1,\"type\":1,\"key\":\"title\",\"name\":\"标题%1\",\"object\":{\"title\":\"T%1\","
                              "\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}}}")
                   .arg(firstId + i);
    return QString(QStringLiteral("[") + out.join(u',') + QStringLiteral("]"));
}

// The label reading `text` inside `root`, or null.
QLabel *labelIn(QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

struct Rig : OverlayWindow {
    BackendFixture f;
    ShopEditor *editor = nullptr;
    ToastLog *log = nullptr;

    // The pages as the service holds them: a save reads its page again first, and writes it.
    QHash<QString, QJsonObject> stored;

    explicit Rig(QSize size = QSize(1280, 860)) : OverlayWindow(WindowSetup{.size = size, .themed = true, .activate = true})
    {
        log = new ToastLog(host()->toastLayer());
        installModuleForms();
        f.server.on("GET", "/api/admin/shops/detail/*", [this](const RecordedRequest &r) {
            if (!stored.contains(r.rest))
                return Answer::json(QJsonObject{{"code", 404}, {"message", "not found"}}, 404);
            return Answer::json(QJsonObject{{"code", 0}, {"data", stored.value(r.rest)}});
        });
        f.server.on("PUT", "/api/admin/shops/update/*", [this](const RecordedRequest &r) {
            if (stored.contains(r.rest)) {
                const QJsonObject body = r.jsonObject();
                QJsonObject &page = stored[r.rest];
                for (const char *key : {"name", "content", "global_config"})
                    page.insert(QLatin1String(key), body.value(QLatin1String(key)));
            }
            return Answer::json(QJsonObject{{"code", 0}});
        });
        f.server.on("GET", "/api/admin/marketing/settings",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"special_zone", false}}}}));
    }
    ~Rig()
    {
        delete editor;
        Backend::setReadOnly(false);
    }
    ShopEditor *open(const QString &content, const QString &config = kV2, const QString &extra = {})
    {
        delete editor;
        QJsonObject record{{"id", 10}, {"name", QStringLiteral("首页")}, {"content", content}, {"global_config", config}, {"is_default", 1}};
        const QJsonObject more = QJsonDocument::fromJson(extra.toUtf8()).object();
        for (auto it = more.begin(); it != more.end(); ++it)
            record.insert(it.key(), it.value());
        stored.insert(QString::number(record.value("id").toInteger()), record);
        editor = new ShopEditor(ojson::fromQt(record).toMap(), &w);
        editor->setGeometry(0, 0, w.width(), w.height());
        editor->show();
        editor->flush();
        return editor;
    }
    QList<RecordedRequest> puts() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : f.server.requestsTo(QStringLiteral("/api/admin/shops/update/10")))
            if (r.method == "PUT")
                out << r;
        return out;
    }
    // A click on a control of an open dialog, once the dialog has slid in.
    bool press(QWidget *target)
    {
        if (!target || !QTest::qWaitFor([&] { return target->isVisible(); }, 3000))
            return false;
        if (!settleFor(400))
            return false;
        clickOn(target);
        return true;
    }
    // Confirms (or declines) the dialog that opened.
    bool answer(bool yes)
    {
        if (!QTest::qWaitFor([&] { return route() && route()->findChild<QWidget *>(QStringLiteral("confirm")); }, 3000))
            return false;
        if (!press(route()->findChild<QWidget *>(yes ? QStringLiteral("confirm") : QStringLiteral("cancel"))))
            return false;
        return QTest::qWaitFor([&] { return !route(); }, 3000);
    }
    QString dialogText() const
    {
        QStringList texts;
        if (route())
            for (QLabel *l : route()->findChildren<QLabel *>())
                texts << l->text();
        return texts.join(u'|');
    }
    void deleteAt(int index, bool yes = true)
    {
        const qsizetype before = editor->modules().size();
        async::detach(editor->deleteModule(index));
        QVERIFY(answer(yes));
        if (yes)
            QTRY_COMPARE(editor->modules().size(), before - 1);
        editor->flush();
    }
};

} // namespace

// ---- the page state without widgets

class TestShopPageState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsing_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        const QString top = QStringLiteral("装修内容的顶层不是模块数组(读到的是 %1),这一页没能读进来。");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("blank") << QStringLiteral(" ") << 0 << QString();
        QTest::newRow("list") << QStringLiteral("[]") << 0 << QString();
        QTest::newRow("map") << QStringLiteral("{}") << 0 << top.arg(QStringLiteral("对象"));
        QTest::newRow("number") << QStringLiteral("12") << 0 << top.arg(QStringLiteral("数字"));
        QTest::newRow("bool") << QStringLiteral("true") << 0 << top.arg(QStringLiteral("布尔值"));
        QTest::newRow("null") << QStringLiteral("null") << 0 << top.arg(QStringLiteral("null"));
        QTest::newRow("text") << QStringLiteral("\"x\"") << 0 << top.arg(QStringLiteral("字符串"));
        QTest::newRow("one dropped") << QStringLiteral("[1,{}]") << 1 << QStringLiteral("装修内容里有 1 项不是模块对象,读不出来。");
        QTest::newRow("broken") << QStringLiteral("[{\"id\":") << 0 << QStringLiteral("装修内容不是合法 JSON,这一页没能读进来。");
    }
    void parsing()
    {
        QFETCH(QString, content);
        QFETCH(int, count);
        QFETCH(QString, error);
        const ShopContentParse p = parseShopContent(content);
        QCOMPARE(p.modules.size(), count);
        QCOMPARE(p.error.value_or(QString()), error);
        QCOMPARE(p.raw, content);
    }

    void configsThatAreNoMapAreEmpty()
    {
        for (const ojson::Value &v : {ojson::Value(u"[1]"), ojson::Value(u"x"), ojson::Value(), ojson::Value(u" ")})
            QVERIFY(parsePageConfig(v).isEmpty());
        QCOMPARE(textOf(parsePageConfig(u"{\"b\":1,\"a\":2.0}")), u"{\"b\":1,\"a\":2.0}"_qs);
    }

    void statisticsKeys()
    {
        const ojson::List mods = ojson::read("[{\"id\":7},{\"id\":7},{\"id\":7.0,\"x\":1},{\"name\":\"no id\"}]")->toList();
        ModuleStatKeys keys;
        keys.attachFirst(mods, false);
        QCOMPARE(keys.of(mods.at(0).toMap()), std::optional<QString>(u"7"_qs));
        QVERIFY(!keys.of(mods.at(1).toMap()));
        QVERIFY(!keys.of(mods.at(2).toMap()));
        QCOMPARE(keys.of(mods.at(3).toMap()), std::optional<QString>(u"idx:3"_qs));
        QCOMPARE(decorModuleKey(mods.at(2).toMap(), 2), u"7"_qs);
        // After a source edit positions name no module.
        ModuleStatKeys source;
        source.attachFirst(mods, true);
        QVERIFY(!source.of(mods.at(3).toMap()));
    }

    void nextIds_data()
    {
        QTest::addColumn<QString>("modules");
        QTest::addColumn<qint64>("next");
        QTest::newRow("texts") << QStringLiteral("[{\"id\":3},{\"id\":\"12\"},{\"id\":\"x\"}]") << qint64(13);
        QTest::newRow("decimal") << QStringLiteral("[{\"id\":2.5},{\"id\":1}]") << qint64(4);
        QTest::newRow("empty") << QStringLiteral("[]") << qint64(1);
        QTest::newRow("negative") << QStringLiteral("[{\"id\":-4}]") << qint64(1);
        QTest::newRow("decimal text") << QStringLiteral("[{\"id\":\" 8.5 \"}]") << qint64(10);
    }
    void nextIds()
    {
        QFETCH(QString, modules);
        QFETCH(qint64, next);
        QCOMPARE(nextModuleId(ojson::read(modules.toUtf8())->toList()), next);
    }

    void clickOrderKeepsPageOrderOnTies()
    {
        QCOMPARE(clickOrder({5, std::nullopt, 5, 9}), (QList<int>{3, 0, 2, 1}));
    }

    void prettyTextMatchesTheGolden()
    {
        // The golden file beside this source (the compiler names it from the build folder).
        const QFileInfo source(QStringLiteral(__FILE__));
        const QString dir = source.isAbsolute() ? source.path()
                                                : QDir(QCoreApplication::applicationDirPath() + u"/.."_qs).absoluteFilePath(source.path());
        const QString path = dir + u"/pretty_modules.json"_qs;
        QFile golden(path);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray want = golden.readAll();
        const std::optional<ojson::Value> v = ojson::read(want);
        QVERIFY(v);
        QCOMPARE(ojson::write(*v, 2), want);
        // The compact form is the same writer with no indent.
        QCOMPARE(ojson::write(*v), ojson::write(*ojson::read(ojson::write(*v, 2))));
    }

    void templates()
    {
        const QList<ModuleTemplateGroup> &groups = moduleTemplateGroups();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).templates.size(), 15);
        QCOMPARE(groups.at(1).templates.size(), 12);
        QCOMPARE(groups.at(2).templates.size(), 5);
        const ojson::Map statis = groups.at(1).templates.at(0);
        const ojson::Map made = moduleFromTemplate(statis, 4);
        QCOMPARE(made.value(u"limit"_qs).toInt(), 1);
        QCOMPARE(made.value(u"id"_qs).toInt(), 4);
        QVERIFY(made.value(u"object"_qs).toMap().contains(u"space"_qs));
        const ojson::Map cube = moduleFromTemplate(groups.at(0).templates.at(2), 1);
        QVERIFY(!cube.contains(u"isNew"_qs));
        // An independent copy: the shared template keeps its own.
        cube.value(u"object"_qs).toMap().insert(u"gap"_qs, 99);
        QCOMPARE(groups.at(0).templates.at(2).value(u"object"_qs).toMap().value(u"gap"_qs).toInt(), 8);
        QVERIFY(templateExhausted(statis, ojson::List{made}));
        QVERIFY(!templateExhausted(statis, ojson::read("[{\"type\":101}]")->toList()));
    }

    void undoKeepsFortyEntries()
    {
        ShopUndoStack undo;
        ModuleStatKeys keys;
        for (int i = 0; i < 41; ++i)
            undo.push(ojson::read(titles(i + 1).toUtf8())->toList(), keys);
        QCOMPARE(undo.size(), 40);
        const std::optional<ojson::List> last = undo.pop(keys);
        QCOMPARE(last->size(), 41);
    }
};

// ---- the editor

class TestShopEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anIdThatIsNoSegmentSendsNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dots") << QStringLiteral("..");
    }
    void anIdThatIsNoSegmentSendsNothing()
    {
        QFETCH(QString, id);
        BackendFixture f;
        std::unique_ptr<QWidget> view(miniEditorView(nullptr, ViewParams{{"id", id}}));
        view->show();
        auto *box = view->findChild<AsyncBoxBase *>();
        QVERIFY(box);
        QTRY_COMPARE(box->phase(), AsyncBoxBase::Phase::Failed);
        QCOMPARE(f.server.count(), 0);
    }

    // Opened by name alone (the command palette), the designer says which page is missing and
    // leads to the pages list, where each page opens it; it used to fail with "编号无效" and a
    // retry that could not help.
    void openedWithoutAPageLeadsToThePages()
    {
        BackendFixture f;
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1100, 760)});
        auto *col = new QVBoxLayout(&win.w);
        QWidget *view = miniEditorView(&win.w, ViewParams{});
        col->addWidget(view);
        view->show();
        EmptyState *empty = nullptr;
        QTRY_VERIFY((empty = view->findChild<EmptyState *>()) && empty->isVisible());
        QCOMPARE(empty->titleText(), QStringLiteral("没有指定装修哪一页"));
        QVERIFY(!view->findChild<AsyncBoxBase *>());
        auto *go = empty->findChild<KitButton *>();
        QVERIFY(go);
        QCOMPARE(go->label(), QStringLiteral("去装修页面"));
        win.clickOn(go);
        QTRY_COMPARE(controller.intent().viewId, QStringLiteral("miniShops"));
        QCOMPARE(f.server.count(), 0);
    }

    void theViewLoadsThePageByItsId()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/shops/detail/*", [](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", r.rest}, {"content", titles(2)}, {"global_config", kV2}}}});
        });
        std::unique_ptr<QWidget> view(miniEditorView(nullptr, ViewParams{{"id", "a b"}}));
        view->resize(1200, 800);
        view->show();
        ShopEditor *editor = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (editor = view->findChild<ShopEditor *>()) != nullptr; }, 5000));
        // The page is asked for first; what the editor then shows may ask for more.
        QCOMPARE(f.server.requests().first().target, QByteArray("/api/admin/shops/detail/a%20b"));
        QCOMPARE(editor->modules().size(), 2);
    }

    void aBrokenPageIsNeverSaved()
    {
        Rig rig;
        rig.open(QStringLiteral("{}"), QStringLiteral("[1]"));
        QVERIFY(rig.editor->banner()->isVisible());
        QCOMPARE(rig.editor->bannerLine(), u"装修内容的顶层不是模块数组(读到的是 对象),这一页没能读进来。 保存已停用。"_qs);
        // The unreadable configuration starts empty (the spacing model then adds its page spacing).
        QVERIFY(!rig.editor->config().contains(u"0"_qs));
        QCOMPARE(rig.editor->saveControl()->property("state").toString(), u"off"_qs);
        rig.editor->moduleChanged();
        rig.editor->flush();
        QCOMPARE(rig.editor->saveControl()->property("state").toString(), u"off"_qs);
        await(rig.editor->save());
        QTRY_VERIFY(!rig.log->shown.isEmpty());
        QVERIFY(rig.log->shown.last().endsWith(u" 保存已停用,请先用顶栏「源码」查看原始内容。"_qs));
        QCOMPARE(rig.puts().size(), 0);
        // The source shows the stored text; a valid list repairs the page.
        async::detach(rig.editor->editSource());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QPlainTextEdit *>(u"sourceText"_qs));
        auto *text = rig.route()->findChild<QPlainTextEdit *>(u"sourceText"_qs);
        QCOMPARE(text->toPlainText(), u"{}"_qs);
        text->setPlainText(titles(2));
        QVERIFY(rig.press(rig.route()->findChild<QWidget *>(u"sourceApply"_qs)));
        QTRY_VERIFY(!rig.route());
        rig.editor->flush();
        QVERIFY(!rig.editor->banner()->isVisible());
        QVERIFY(rig.editor->dirty());
        QCOMPARE(rig.editor->baseCount(), 2);
        QCOMPARE(rig.editor->saveControl()->property("state").toString(), u"on"_qs);
    }

    void typingChangesThePreviewAndKeepsTheCaret()
    {
        Rig rig;
        rig.open(titles(1));
        QCOMPARE(rig.editor->selected(), 0);
        auto *field = rig.editor->moduleEditor()->findChild<LabeledText *>(u"field-title"_qs);
        QVERIFY(field);
        QWidget *canvas = rig.editor->canvas();
        QTRY_VERIFY(canvas->isVisible());
        QTest::qWait(50);
        const QImage before = canvas->grab().toImage();
        QPlainTextEdit *edit = field->textEdit();
        QVERIFY(edit);
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, u"ab"_qs);
        QCOMPARE(textOf(rig.editor->modules().at(0).toMap().value(u"object"_qs).toMap().value(u"title"_qs)), u"\"T1ab\""_qs);
        QTRY_VERIFY(rig.editor->findChild<QWidget *>(u"unsavedMark"_qs)->isVisible());
        QTRY_VERIFY(canvas->grab().toImage() != before);
        QCOMPARE(edit->textCursor().position(), 4);
        QVERIFY(edit->hasFocus());
    }

    // A keystroke that moves no module paints the edited module in its place, not the screen;
    // what shows is what a whole paint shows.
    void aKeystrokePaintsTheModuleInItsPlace()
    {
        Rig rig;
        rig.open(titles(6));
        pc::PcModuleCanvas *canvas = rig.editor->canvas();
        QTRY_VERIFY(canvas->isVisible());
        canvas->grab();
        QPlainTextEdit *edit = rig.editor->moduleEditor()->findChild<LabeledText *>(u"field-title"_qs)->textEdit();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        const int whole = canvas->screenPaints(), partial = canvas->partialPaints();
        QTest::keyClick(edit, Qt::Key_X);
        rig.editor->flush();
        const QImage typed = canvas->grab().toImage();
        QCOMPARE(canvas->screenPaints(), whole);
        QCOMPARE(canvas->partialPaints(), partial + 1);
        canvas->setStoreName(QString()); // the same screen, painted whole
        QCOMPARE(canvas->grab().toImage(), typed);
        QCOMPARE(canvas->screenPaints(), whole + 1);
    }

    void saveSendsThePageAsTexts()
    {
        Rig rig;
        const QString content = QStringLiteral("[{\"type\":1,\"id\":7.0,\"object\":{\"z\":1,\"a\":2.50,\"title\":\"x\","
                                               "\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}}}]");
        rig.open(content, QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24},\"b\":1.0}"));
        await(rig.editor->save());
        QVERIFY2(rig.puts().size() == 1, qPrintable(rig.log->shown.join(u'|')));
        const QByteArray body = rig.puts().first().body;
        QVERIFY(body.startsWith("{\"name\":\"首页\",\"content\":"));
        const QJsonObject sent = rig.puts().first().jsonObject();
        QCOMPARE(sent.keys().size(), 3);
        QCOMPARE(sent.value("content").toString(), u"[{\"type\":1,\"id\":7.0,\"object\":{\"z\":1,\"a\":2.5,\"title\":\"x\","
                                                   "\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}}}]"_qs);
        QCOMPARE(sent.value("global_config").toString(), u"{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24},\"b\":1.0}"_qs);
        QTRY_VERIFY(rig.log->shown.contains(u"已保存"_qs));
        // An empty page.
        rig.open(QString(), QString());
        await(rig.editor->save());
        const QJsonObject empty = rig.puts().last().jsonObject();
        QCOMPARE(empty.value("content").toString(), u"[]"_qs);
        // A fresh page's configuration is what the spacing model gives it.
        QCOMPARE(empty.value("global_config").toString(), QString::fromUtf8(ojson::write(rig.editor->config())));
    }

    // The pages list in another stage slot follows the designer's saves: the saved page's row
    // shows its modules at once; a new default page reads the list again.
    void thePagesListFollowsASave()
    {
        Rig rig;
        rig.open(titles(2));
        int reloads = 0;
        ShopsPage list({QJsonObject{{"id", 10}, {"name", QStringLiteral("首页")}, {"is_default", 1}, {"content", "[]"}},
                        QJsonObject{{"id", 11}, {"name", QStringLiteral("春季上新")}, {"content", titles(1)}}},
                       [&reloads] { ++reloads; });
        auto rowSubtitle = [&list](int i) {
            const QList<PtRow *> rows = list.findChildren<PtRow *>(QStringLiteral("shopRow"));
            return i < rows.size() ? rows[i]->settings().subtitle : QString();
        };
        QCOMPARE(rowSubtitle(0), u"默认首页 · 0 个模块"_qs);
        rig.editor->reorder(0, 2);
        rig.editor->flush();
        QWidget *save = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *c : rig.editor->findChildren<QWidget *>(QStringLiteral("saveControl")))
                if (c->property("state").toString() == u"on")
                    save = c;
            return save != nullptr;
        }());
        QVERIFY(rig.press(save));
        QTRY_COMPARE(rig.puts().size(), 1);
        QTRY_COMPARE(rowSubtitle(0), u"默认首页 · 2 个模块"_qs);
        QCOMPARE(rowSubtitle(1), u"1 个模块"_qs);
        QCOMPARE(reloads, 0);
        await(rig.editor->setDefault());
        QCOMPARE(reloads, 1);
    }

    // Another page made the default in its own editor: this editor, whose page was the default,
    // reads its page again and offers 设默认 once more. A page deleted in the pages list: its
    // editor in another slot lets it go (the page is asked for afresh and is not there).
    void theEditorFollowsADefaultMovedAndItsPageDeleted()
    {
        Rig rig;
        rig.open(titles(2));
        QVERIFY(rig.editor->isDefault());
        QWidget *mark = visibleChild<QWidget>(rig.editor, QStringLiteral("barDefault"));
        QVERIFY(!mark);
        rig.f.server.on("GET", "/api/admin/shops/detail/10",
                        Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 10}, {"is_default", 0}}}}));
        auto *other = new ShopEditor(ojson::fromQt(QJsonObject{{"id", 11}, {"name", QStringLiteral("春季上新")},
                                                              {"content", titles(1)}, {"global_config", kV2}})
                                         .toMap(),
                                     &rig.w);
        other->setGeometry(0, 0, rig.w.width(), rig.w.height());
        other->show();
        other->raise();
        QWidget *setDefault = nullptr;
        QTRY_VERIFY((setDefault = visibleChild<QWidget>(other, QStringLiteral("barDefault"))));
        rig.clickOn(setDefault);
        QTRY_COMPARE(rig.f.server.count("PUT", "/api/admin/shops/update/11/default"), 1);
        QTRY_VERIFY(other->isDefault());
        QTRY_VERIFY(!rig.editor->isDefault());
        QVERIFY(!visibleChild<QWidget>(other, QStringLiteral("barDefault")));
        delete other;

        // The list deletes page 12 while its editor is open in a view of its own.
        rig.f.server.queue("GET", "/api/admin/shops/detail/12",
                           {Answer::json(QJsonObject{{"code", 0},
                                                     {"data", QJsonObject{{"id", 12}, {"content", titles(1)}, {"global_config", kV2}}}}),
                            Answer::json(QJsonObject{{"code", 404}, {"message", "not found"}}, 404)});
        rig.f.server.on("DELETE", "/api/admin/shops/delete/*", Answer::json(QJsonObject{{"code", 0}}));
        std::unique_ptr<QWidget> view(miniEditorView(nullptr, ViewParams{{"id", "12"}}));
        view->resize(1200, 800);
        view->show();
        QTRY_VERIFY(view->findChild<ShopEditor *>());
        auto *list = new ShopsPage({QJsonObject{{"id", 10}, {"name", QStringLiteral("首页")}, {"is_default", 1}, {"content", "[]"}},
                                    QJsonObject{{"id", 12}, {"name", QStringLiteral("秋季")}, {"content", titles(1)}}},
                                   [] {}, &rig.w);
        list->setGeometry(0, 0, rig.w.width(), rig.w.height());
        list->show();
        list->raise();
        list->remove(1);
        QVERIFY(rig.answer(true));
        QTRY_COMPARE(rig.f.server.count("DELETE", "/api/admin/shops/delete/12"), 1);
        auto *box = view->findChild<AsyncBoxBase *>();
        QTRY_COMPARE(box->phase(), AsyncBoxBase::Phase::Failed);
        QTRY_VERIFY(!view->findChild<ShopEditor *>());
    }

    void manyDeletedModulesAreConfirmed_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three") << 3 << true;
    }
    void manyDeletedModulesAreConfirmed()
    {
        QFETCH(int, deleted);
        QFETCH(bool, asked);
        Rig rig;
        rig.open(titles(10));
        for (int i = 0; i < deleted; ++i)
            rig.deleteAt(0);
        QCOMPARE(rig.editor->modules().size(), 10 - deleted);
        async::detach(rig.editor->save());
        if (asked) {
            QTRY_VERIFY(rig.route());
            QVERIFY2(rig.dialogText().contains(u"模块数从 10 变为 7,保存将整页覆盖。确定?"_qs), qPrintable(rig.dialogText()));
            QVERIFY(rig.answer(true));
        }
        QTRY_COMPARE(rig.puts().size(), 1);
        QTRY_VERIFY(!rig.editor->saving());
        QCOMPARE(rig.editor->baseCount(), 10 - deleted);
        // The next check starts from the saved count.
        rig.deleteAt(0);
        rig.deleteAt(0);
        async::detach(rig.editor->save());
        QTRY_COMPARE(rig.puts().size(), 2);
        QVERIFY(!rig.route());
    }

    // A version saved since the editor read the page (in another editor, or by this one left
    // open under another cattery) is overwritten only when the merchant says so; after that, and
    // after each own save, the editor's version is the stored one again.
    void aPageSavedSinceIsOverwrittenOnlyWhenAsked()
    {
        Rig rig;
        rig.open(titles(2));
        rig.editor->moduleChanged();
        rig.stored[u"10"_qs].insert("content", titles(3, 5));
        async::detach(rig.editor->save());
        QTRY_VERIFY(rig.route());
        QVERIFY2(rig.dialogText().contains(u"页面已在别处改过"_qs), qPrintable(rig.dialogText()));
        QVERIFY2(rig.dialogText().contains(u"现有 3 个模块"_qs), qPrintable(rig.dialogText()));
        QVERIFY(rig.answer(false));
        QTRY_VERIFY(!rig.editor->saving());
        QCOMPARE(rig.puts().size(), 0);
        QVERIFY(rig.editor->dirty());
        QCOMPARE(rig.stored.value(u"10"_qs).value("content").toString(), titles(3, 5));

        async::detach(rig.editor->save());
        QVERIFY(rig.answer(true));
        QTRY_COMPARE(rig.puts().size(), 1);
        QTRY_VERIFY(!rig.editor->dirty());
        QCOMPARE(rig.editor->modules().size(), 2);
        QCOMPARE(ojson::read(rig.stored.value(u"10"_qs).value("content").toString().toUtf8())->toList().size(), 2);

        // Its own save is the version it starts from next.
        rig.editor->moduleChanged();
        await(rig.editor->save());
        QCOMPARE(rig.puts().size(), 2);
        QVERIFY(!rig.route());
    }

    // The buyers' home is the page as stored: 设默认 on a changed page saves it first (or waits),
    // and a page with no module becomes the home only when the merchant says so.
    void theDefaultIsAStoredPage()
    {
        Rig rig;
        auto defaults = [&rig] { return rig.f.server.count("PUT", u"/api/admin/shops/update/10/default"_qs); };
        rig.open(titles(2), kV2, QStringLiteral("{\"is_default\":0}"));
        rig.editor->moduleChanged();
        async::detach(rig.editor->setDefault());
        QTRY_VERIFY(rig.route());
        QVERIFY2(rig.dialogText().contains(u"先保存这一页"_qs), qPrintable(rig.dialogText()));
        QVERIFY(rig.answer(false));
        QCOMPARE(rig.puts().size(), 0);
        QCOMPARE(defaults(), 0);
        QVERIFY(!rig.editor->isDefault());

        async::detach(rig.editor->setDefault());
        QVERIFY(rig.answer(true));
        QTRY_COMPARE(defaults(), 1);
        QCOMPARE(rig.puts().size(), 1);
        QVERIFY(!rig.editor->dirty());
        QTRY_VERIFY(rig.editor->isDefault());

        rig.open(QStringLiteral("[]"), kV2, QStringLiteral("{\"is_default\":0}"));
        async::detach(rig.editor->setDefault());
        QTRY_VERIFY(rig.route());
        QVERIFY2(rig.dialogText().contains(u"买家打开店铺会看到一个空白页"_qs), qPrintable(rig.dialogText()));
        QVERIFY(rig.answer(false));
        QCOMPARE(defaults(), 1);
        async::detach(rig.editor->setDefault());
        QVERIFY(rig.answer(true));
        QTRY_COMPARE(defaults(), 2);
    }

    void readOnlyAndEditsDuringTheRequest()
    {
        Rig rig;
        rig.open(titles(2));
        Backend::setReadOnly(true);
        await(rig.editor->save());
        QCOMPARE(rig.puts().size(), 0);
        QTRY_VERIFY(!rig.log->shown.isEmpty() && rig.log->shown.last().startsWith(u"保存失败:"_qs));
        Backend::setReadOnly(false);
        // The save's answer is held until the test lets it go, however slow the machine.
        rig.f.server.on("PUT", "/api/admin/shops/update/*", Answer::json(QJsonObject{{"code", 0}}).held());
        rig.editor->moduleChanged();
        async::detach(rig.editor->save());
        QTRY_COMPARE(rig.f.server.heldCount(), 1);
        QCOMPARE(rig.f.server.count("PUT", u"/api/admin/shops/update/10"_qs), 1);
        QVERIFY(rig.editor->saving());
        async::detach(rig.editor->save()); // a second save while one runs does nothing
        rig.editor->modules().at(0).toMap().value(u"object"_qs).toMap().insert(u"title"_qs, u"later"_qs);
        rig.editor->moduleChanged();
        rig.f.server.releaseHeld();
        QTRY_VERIFY(!rig.editor->saving());
        QVERIFY(rig.editor->dirty());
        QCOMPARE(rig.puts().size(), 1);
    }

    void aReadOnlyAccountChangesNothing()
    {
        Rig rig;
        Backend::setReadOnly(true);
        rig.open(titles(2), kV2, QStringLiteral("{\"is_default\":0}"));
        rig.editor->select(0);
        rig.editor->flush();
        // Navigation stays: selecting shows the form, disabled.
        QVERIFY(rig.editor->moduleEditor());
        QVERIFY(!rig.editor->moduleEditor()->editable());
        rig.editor->select(1);
        rig.editor->flush();
        QCOMPARE(rig.editor->selected(), 1);
        QVERIFY(!rig.editor->moduleEditor()->editable());
        // No add, default or undo; the list has no delete marks and no handles.
        QVERIFY(!rig.editor->findChild<QWidget *>(u"addModule"_qs)->isVisibleTo(rig.editor));
        QVERIFY(!rig.editor->findChild<QWidget *>(u"barDefault"_qs)->isVisibleTo(rig.editor));
        for (const ModuleListRow &row : rig.editor->moduleList()->rowsModel()->rows())
            QVERIFY(!row.removable && !row.draggable);
        // Structure changes are refused without a dialog, and the save button stays off.
        rig.editor->reorder(0, 2);
        async::detach(rig.editor->deleteModule(0));
        QCoreApplication::processEvents();
        QVERIFY(!rig.route());
        QCOMPARE(rig.editor->modules().at(0).toMap().value(u"id"_qs).toInt(), 1);
        QCOMPARE(rig.editor->modules().size(), 2);
        QCOMPARE(rig.editor->undoCount(), 0);
        rig.editor->moduleChanged();
        rig.editor->flush();
        QCOMPARE(rig.editor->saveControl()->property("state").toString(), u"off"_qs);
        QVERIFY(!rig.editor->findChild<QWidget *>(u"barUndo"_qs)->isVisibleTo(rig.editor));
        // The source can be read, not applied; the page settings are shown disabled.
        async::detach(rig.editor->editSource());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QPlainTextEdit *>(u"sourceText"_qs));
        QVERIFY(rig.route()->findChild<QPlainTextEdit *>(u"sourceText"_qs)->isReadOnly());
        QVERIFY(!rig.route()->findChild<QWidget *>(u"sourceApply"_qs)->isVisibleTo(rig.route()));
        QVERIFY(!rig.editor->applySource(u"[]"_qs));
        QCOMPARE(rig.editor->modules().size(), 2);
        rig.route()->pop();
        QTRY_VERIFY(!rig.route());
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"settingsInner"_qs));
        QVERIFY(!rig.route()->findChild<QWidget *>(u"settingsInner"_qs)->isEnabled());
        rig.route()->pop();
        QTRY_VERIFY(!rig.route());
        // The flag is read at each refresh.
        Backend::setReadOnly(false);
        rig.editor->moduleChanged();
        rig.editor->flush();
        QVERIFY(rig.editor->findChild<QWidget *>(u"addModule"_qs)->isVisibleTo(rig.editor));
        QCOMPARE(rig.editor->saveControl()->property("state").toString(), u"on"_qs);
    }

    void theSpacingSectionComesOnce_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("sideRow");
        const QString space = QStringLiteral("\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}");
        QTest::newRow("title") << QStringLiteral("{\"id\":1,\"type\":1,\"key\":\"title\",\"object\":{%1}}").arg(space) << false;
        QTest::newRow("multi-row menu")
            << QStringLiteral("{\"id\":1,\"type\":11,\"key\":\"multi-menu\",\"object\":{%1},\"list\":[]}").arg(space) << true;
        QTest::newRow("magic cube") << QStringLiteral("{\"id\":1,\"type\":24,\"key\":\"magic-cube\",\"object\":{%1}}").arg(space) << false;
    }
    void theSpacingSectionComesOnce()
    {
        QFETCH(QString, module);
        QFETCH(bool, sideRow);
        Rig rig;
        rig.open(u'[' + module + u']');
        rig.editor->select(0);
        rig.editor->flush();
        ModuleEditor *form = rig.editor->moduleEditor();
        QVERIFY(form);
        form->flush();
        QList<QWidget *> spacing;
        for (QWidget *w : form->findChildren<QWidget *>(u"section-间距"_qs))
            if (w->isVisibleTo(form))
                spacing << w;
        QCOMPARE(spacing.size(), 1);
        QVERIFY(spacing.first()->findChild<SpaceV2Panel *>());
        QCOMPARE(bool(spacing.first()->findChild<QWidget *>(u"menuSideRow"_qs)), sideRow);
    }

    // A row dragged by its handle is lifted (it grows to its full lift while held) and dropped
    // below the third row: it moves to index 2 and is selected.
    void aRowIsLiftedAndDroppedByItsHandle()
    {
        Rig rig;
        rig.open(titles(4));
        rig.editor->flush();
        ModuleListView *list = rig.editor->moduleList();
        QTRY_VERIFY(list->isVisible());
        QWidget *vp = list->viewport();
        const QPoint from = list->handleRect(0).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QCOMPARE(list->lift(), 0.0);
        const QPoint to(from.x(), list->visualRect(list->rowsModel()->index(2)).bottom() - 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 8)), vp->mapToGlobal(QPointF(from + QPoint(0, 8))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QVERIFY(list->dragging());
        QTRY_COMPARE(list->lift(), 1.0);
        {
            // On the panel colour with 10-px corners, and a soft shadow over the row below (the pane's
            // fill where it has faded).
            const Drawn shot(list->window());
            const QRect row = list->visualRect(list->rowsModel()->index(0)).translated(0, 8).adjusted(0, 0, 0, -4);
            const QRect card(vp->mapTo(list->window(), row.topLeft()), row.size());
            MEWSTEAD_VERIFY_NO_FAULTS(liftedCardFaults(shot, card, {.fill = AT::panel}));
        }
        QMouseEvent there(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &there);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        QVERIFY(!list->dragging());
        QCOMPARE(list->lift(), 0.0);
        rig.editor->flush();
        QCOMPARE(rig.editor->selected(), 2);
        QCOMPARE(rig.editor->modules().at(2).toMap().value(u"id"_qs).toInt(), 1);
    }

    // A row changed without changing its height (its name, the selection, a sub line of as many
    // lines) repaints its own place and lays nothing out; one whose sub line takes more lines moves
    // the rows below it. Either way the list shows what a list given those rows at once shows.
    void aChangedRowRepaintsItsPlaceAlone()
    {
        const auto rowsOf = [](const QString &name1, const QString &sub1, int selected) {
            QList<ModuleListRow> rows;
            for (int i = 0; i < 12; ++i)
                rows.append(ModuleListRow{i, i == 1 ? name1 : u"标题 "_qs + QString::number(i), 0xe262, i == 1 ? sub1 : u"近 7 天 3 次"_qs,
                                          false, true, true, i == selected});
            return rows;
        };
        const auto shown = [](const QList<ModuleListRow> &rows) {
            auto *list = new ModuleListView;
            list->resize(260, 600);
            list->rowsModel()->setRows(rows);
            list->show();
            return list;
        };
        std::unique_ptr<ModuleListView> list(shown(rowsOf(u"标题 1"_qs, u"近 7 天 3 次"_qs, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        struct Paints : QObject {
            QRegion painted;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } paints;
        list->viewport()->installEventFilter(&paints);
        const auto rect = [&](int row) { return list->visualRect(list->rowsModel()->index(row)); };
        const QRect second = rect(1), third = rect(2);
        QRegion painted; // by the change's frame
        const auto settle = [&](const QList<ModuleListRow> &rows) {
            QTest::qWait(20);
            paints.painted = QRegion();
            list->rowsModel()->setRows(rows);
            list->layoutRowsNow();
            QTest::qWait(20);
            painted = paints.painted;
            std::unique_ptr<ModuleListView> fresh(shown(rows));
            return QTest::qWaitForWindowExposed(fresh.get()) && list->grab().toImage() == fresh->grab().toImage();
        };
        QVERIFY(settle(rowsOf(u"图文 1"_qs, u"近 7 天 5 次"_qs, 0)));
        QCOMPARE(painted, QRegion(second));
        QCOMPARE(rect(2), third);
        QVERIFY(settle(rowsOf(u"图文 1"_qs, u"近 7 天 5 次"_qs, 1)));
        QCOMPARE(painted, QRegion(rect(0)) + QRegion(second));
        QVERIFY(settle(rowsOf(u"图文 1"_qs, QString(60, u'长'), 1)));
        QVERIFY(rect(2).top() > third.top());
    }

    void structure()
    {
        Rig rig;
        rig.open(titles(5));
        rig.editor->reorder(0, 3);
        QCOMPARE(rig.editor->selected(), 2);
        QCOMPARE(rig.editor->modules().at(2).toMap().value(u"id"_qs).toInt(), 1);
        rig.open(titles(2));
        rig.editor->select(1);
        rig.deleteAt(1);
        QCOMPARE(rig.editor->selected(), 0);
        // Declining changes nothing and records nothing.
        const int undos = rig.editor->undoCount();
        rig.deleteAt(0, false);
        QCOMPARE(rig.editor->modules().size(), 1);
        QCOMPARE(rig.editor->undoCount(), undos);
    }

    void undoHoldsFortyChanges()
    {
        Rig rig;
        rig.open(titles(3));
        for (int i = 0; i < 41; ++i)
            rig.editor->reorder(0, 2);
        QCOMPARE(rig.editor->undoCount(), 40);
        for (int i = 0; i < 40; ++i)
            rig.editor->undoLast();
        QVERIFY(!rig.log->shown.contains(u"无可撤销"_qs));
        rig.editor->undoLast();
        QTRY_VERIFY(rig.log->shown.contains(u"无可撤销"_qs));
    }

    // Undo through the editor's own "撤销" and Ctrl+Z over edits of every kind: each undo gives back
    // the module list as it stood before the structural change it takes back (property edits
    // made since go with it), never the page settings. Modules that still hold what the entry
    // recorded stay the same maps, so the preview draws only the modules that changed; the
    // history stays right when the edits are made again after being undone.
    void undoGivesBackEachStateBeforeAChange()
    {
        Rig rig;
        rig.open(titles(4));
        ShopEditor *e = rig.editor;
        pc::PcModuleCanvas *canvas = e->canvas();
        QVERIFY(canvas);
        QTRY_VERIFY(canvas->isVisible());
        const auto page = [&] { return textOf(e->modules()); };
        const auto titleOf = [&](int i) { return e->modules().at(i).toMap(); };
        const auto typeInto = [&](int index, const QString &keys) {
            e->flush();
            QTest::mouseClick(e->moduleList()->viewport(), Qt::LeftButton, {}, e->moduleList()->bodyRect(index).center());
            e->flush();
            QCOMPARE(e->selected(), index);
            auto *field = e->moduleEditor()->findChild<LabeledText *>(u"field-title"_qs);
            QVERIFY(field);
            QPlainTextEdit *edit = field->textEdit();
            edit->setFocus();
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, keys);
            e->flush();
        };
        const auto clickUndo = [&] {
            QWidget *undo = e->findChild<QWidget *>(u"barUndo"_qs);
            QVERIFY(undo && undo->isVisible());
            rig.clickOn(undo);
            e->flush();
        };
        const auto keyUndo = [&] {
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
            e->flush();
        };
        ojson::Map titleTemplate;
        for (const ojson::Map &tpl : moduleTemplateGroups().first().templates)
            if (tpl.value(u"key"_qs).toString() == u"title")
                titleTemplate = tpl;
        const auto doAll = [&](QStringList &saved) {
            saved << page();
            e->addModule(titleTemplate); // [T1 T2 T3 T4 N]
            typeInto(4, u"xy"_qs);       // N's title, recorded by nothing
            saved << page();
            e->reorder(4, 0);            // [N T1 T2 T3 T4]
            e->setBgHex(u"fff000"_qs);   // the page settings, recorded by nothing
            saved << page();
            rig.deleteAt(2);             // [N T1 T3 T4]
            typeInto(1, u"q"_qs);        // T1's title, after the last change
        };
        QStringList saved;
        doAll(saved);
        QCOMPARE(titleOf(1).value(u"object"_qs).toMap().value(u"title"_qs).toString(), u"T1q"_qs);
        const QString config = textOf(e->config());
        QVERIFY(config.contains(u"fff000"_qs));
        for (int round = 0; round < 2; ++round) {
            // Before the delete: T2 back, T1 without the later edit; N, T3 and T4 are the maps
            // that were on the page, drawn as they were.
            const ojson::Map n = titleOf(0), t3 = titleOf(2), t4 = titleOf(3);
            int builds = canvas->moduleBuilds();
            clickUndo();
            QCOMPARE(page(), saved.at(2));
            QVERIFY(titleOf(0).sameAs(n) && titleOf(3).sameAs(t3) && titleOf(4).sameAs(t4));
            QCOMPARE(canvas->moduleBuilds() - builds, 2);
            QCOMPARE(textOf(e->config()), config);
            // Before the move: the order only, every map and drawing kept.
            const QList<ojson::Value> before(e->modules().begin(), e->modules().end()); // the page refills its list
            builds = canvas->moduleBuilds();
            keyUndo();
            QCOMPARE(page(), saved.at(1));
            for (int i = 0; i < 4; ++i)
                QVERIFY(titleOf(i).sameAs(before.at(i + 1).toMap()));
            QCOMPARE(canvas->moduleBuilds(), builds);
            // Before the add: N gone with its typed title.
            clickUndo();
            QCOMPARE(page(), saved.at(0));
            QCOMPARE(textOf(e->config()), config);
            QCOMPARE(e->undoCount(), 0);
            QVERIFY(e->dirty());
            // The same edits made again are taken back the same way.
            if (round == 0) {
                saved.clear();
                doAll(saved);
            }
        }
        QVERIFY(!rig.log->shown.contains(u"无可撤销"_qs));
        keyUndo();
        QTRY_VERIFY(rig.log->shown.contains(u"无可撤销"_qs));
        QCOMPARE(page(), saved.at(0));
    }

    // A move takes the selection to the moved module; its undo brings the module selected before
    // back under the selection, holding what it held: its form comes back (its long texts are not
    // laid out again) showing what a form made anew shows: the texts of the map, the caret at the
    // start without typing history, scrolled to the top, the spacing section of the new place.
    // A module whose map changed meanwhile gets a new form.
    void anUndoGivesBackTheFormOfTheModuleItBringsBack()
    {
        Rig rig;
        rig.open(titles(4));
        ShopEditor *e = rig.editor;
        QTRY_VERIFY(e->canvas()->isVisible());
        const auto selectRow = [&](int index) {
            e->flush();
            QTest::mouseClick(e->moduleList()->viewport(), Qt::LeftButton, {}, e->moduleList()->bodyRect(index).center());
            e->flush();
            QCOMPARE(e->selected(), index);
        };
        const auto titleEdit = [&](ModuleEditor *form) {
            auto *field = form->findChild<LabeledText *>(u"field-title"_qs);
            return field ? field->textEdit() : nullptr;
        };
        const auto clickUndo = [&] {
            rig.clickOn(e->findChild<QWidget *>(u"barUndo"_qs));
            e->flush();
        };
        // What a form shows: each text field's text and caret, and every label of it.
        const auto shown = [](ModuleEditor *form) {
            QStringList out;
            for (LabeledText *f : form->findChildren<LabeledText *>()) {
                QString state;
                if (QPlainTextEdit *t = f->textEdit())
                    state = t->toPlainText() + u'@' + QString::number(t->textCursor().position()) +
                            (t->document()->isUndoAvailable() ? u"+undo"_qs : QString());
                else
                    state = f->lineEdit()->text() + u'@' + QString::number(f->lineEdit()->cursorPosition());
                out << f->objectName() + u'=' + state;
            }
            QStringList labels;
            for (QLabel *l : form->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    labels << l->text();
            labels.sort();
            return out + labels;
        };
        const auto fresh = [&] {
            auto form = std::make_unique<ModuleEditor>(
                e->modules().at(e->selected()).toMap(), [] {},
                ModuleSpaceContext::of(e->pageLayouts(), e->modules(), e->config(), e->selected()));
            return form;
        };

        selectRow(1);
        ModuleEditor *t2 = e->moduleEditor();
        QPlainTextEdit *edit = titleEdit(t2);
        QVERIFY(edit);
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, u"ab"_qs);
        e->flush();
        QVERIFY(edit->document()->isUndoAvailable());
        // The spacing panel's rows as the form shows them here.
        QPointer<QWidget> gapRow = t2->findChild<QWidget *>(u"gapValue-above"_qs);
        QVERIFY(gapRow);
        e->reorder(0, 2); // [T2 T1 T3 T4], T1 selected
        e->flush();
        QCOMPARE(e->selected(), 1);
        QVERIFY(e->moduleEditor() != t2);
        clickUndo(); // [T1 T2 T3 T4], T2 under the selection again
        QCOMPARE(e->selected(), 1);
        QCOMPARE(e->moduleEditor(), t2);
        QVERIFY(t2->isVisible());
        QCOMPARE(edit->toPlainText(), u"T2ab"_qs);
        QCOMPARE(shown(t2), shown(fresh().get()));
        // Back where it stood, the module's spacing shows what it showed: the panel kept its rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gapRow);
        QVERIFY(gapRow->isVisibleTo(t2));
        // What the form writes goes on the page as before.
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, u"c"_qs);
        e->flush();
        QCOMPARE(e->modules().at(1).toMap().value(u"object"_qs).toMap().value(u"title"_qs).toString(), u"T2abc"_qs);

        // Changed while put aside: the undo reads the module back from its history, a new map
        // with a new form.
        e->reorder(0, 2); // [T2 T1 T3 T4]
        e->flush();
        ojson::Map object = e->modules().at(0).toMap().value(u"object"_qs).toMap();
        object.insert(u"title"_qs, u"T2 again"_qs);
        clickUndo();
        QCOMPARE(e->selected(), 1);
        QVERIFY(e->moduleEditor() != t2);
        QCOMPARE(titleEdit(e->moduleEditor())->toPlainText(), u"T2abc"_qs);
        QCOMPARE(shown(e->moduleEditor()), shown(fresh().get()));
    }

    // The form an undo takes back is painted in the undo's frame, once, driven by a real click
    // (the layouts the refresh invalidated and the shown form's own updates, delivered after
    // that frame, painted it whole again in a second one).
    void anUndoPaintsTheFormItTakesBackOnce()
    {
        Rig rig;
        rig.open(titles(4));
        ShopEditor *e = rig.editor;
        QTRY_VERIFY(e->canvas()->isVisible());
        QTest::mouseClick(e->moduleList()->viewport(), Qt::LeftButton, {}, e->moduleList()->bodyRect(1).center());
        e->flush();
        ModuleEditor *form = e->moduleEditor();
        QVERIFY(form);
        e->reorder(0, 2);
        e->flush();
        QVERIFY(e->moduleEditor() != form);
        // Everything the move asked for delivered and painted.
        const auto drain = [] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        drain();
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *ev) override
            {
                paints += ev->type() == QEvent::Paint;
                return false;
            }
        } count, listCount;
        form->installEventFilter(&count);
        // The rows laid out in the undo's own turn: the list paints in the same frame, once.
        e->moduleList()->viewport()->installEventFilter(&listCount);
        rig.clickOn(e->findChild<QWidget *>(u"barUndo"_qs));
        QTRY_VERIFY(count.paints > 0);
        QCOMPARE(listCount.paints, 1);
        drain();
        QCOMPARE(e->moduleEditor(), form);
        QVERIFY(form->isVisible());
        QCOMPARE(count.paints, 1);
        QCOMPARE(listCount.paints, 1);
    }

    // The editor's scroll areas that can show a bar wear the kit's (the rail views' are checked
    // elsewhere; the editor opens from a page of the storefront).
    void itsScrollAreasTakeTheKitsLook()
    {
        Rig rig;
        rig.open(titles(30));
        ShopEditor *e = rig.editor;
        QTRY_VERIFY(e->canvas()->isVisible());
        QTest::mouseClick(e->moduleList()->viewport(), Qt::LeftButton, {}, e->moduleList()->bodyRect(1).center());
        e->flush();
        QVERIFY(e->moduleEditor());
        int areas = 0;
        for (QAbstractScrollArea *area : e->findChildren<QAbstractScrollArea *>()) {
            if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                continue;
            ++areas;
            QVERIFY2(kit::hasScrollLook(area), area->metaObject()->className());
        }
        QVERIFY(areas >= 2); // the module list and the form at least
    }

    void anEntryWritesOutOnlyWhatChanged()
    {
        const ojson::List modules = ojson::read(titles(5).toUtf8())->toList();
        ModuleStatKeys keys;
        keys.attachFirst(modules, false);
        ShopUndoStack undo;
        undo.push(modules, keys);
        QCOMPARE(undo.writes(), 5);
        modules.at(3).toMap().value(u"object"_qs).toMap().insert(u"title"_qs, u"changed"_qs);
        undo.push(modules, keys);
        QCOMPARE(undo.writes(), 6);
        // The changed module is read back as it was; the others are the maps on the page.
        const std::optional<ojson::List> back = undo.pop(keys, modules);
        QVERIFY(back);
        QCOMPARE(textOf(*back), textOf(modules));
        const std::optional<ojson::List> first = undo.pop(keys, modules);
        QCOMPARE(textOf(*first), textOf(*ojson::read(titles(5).toUtf8())));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(first->at(i).toMap().sameAs(modules.at(i).toMap()), i != 3);
        QCOMPARE(keys.of(first->at(3).toMap()), std::optional<QString>(u"4"_qs));
    }

    // Writes deep in a module (a map in its list, a list slot), made with nothing told, are seen
    // by the next entry and by taking entries back: the written module is recorded anew and read
    // back as it was; a module not written since stays the map on the page.
    void deepWritesAreRecordedAndTakenBack()
    {
        const ojson::List modules = ojson::read(
            R"([{"id":1,"type":11,"key":"multi-menu","object":{"column":4},"list":[{"name":"猫咪"},{"name":"猫粮"}]},)"
            R"({"id":2,"type":24,"key":"magic-cube","object":{"layout":"row3"},"list":[{"title":"幼猫"}]}])")->toList();
        const QString first = textOf(modules);
        ModuleStatKeys keys;
        ShopUndoStack undo;
        undo.push(modules, keys);
        QCOMPARE(undo.writes(), 2);
        modules.at(0).toMap().value(u"list"_qs).toList().at(1).toMap().insert(u"name"_qs, u"玩具"_qs);
        undo.push(modules, keys);
        QCOMPARE(undo.writes(), 3);
        const QString second = textOf(modules);
        modules.at(1).toMap().value(u"list"_qs).toList()[0] = ojson::Map{{u"title"_qs, u"成猫"_qs}};
        undo.push(modules, keys);
        QCOMPARE(undo.writes(), 4);
        modules.at(0).toMap().value(u"object"_qs).toMap().insert(u"column"_qs, 3);
        const std::optional<ojson::List> third = undo.pop(keys, modules);
        QVERIFY(third);
        QVERIFY(textOf(*third) != textOf(modules));
        QVERIFY(!third->at(0).toMap().sameAs(modules.at(0).toMap()));
        QVERIFY(third->at(1).toMap().sameAs(modules.at(1).toMap()));
        const std::optional<ojson::List> back = undo.pop(keys, *third);
        QCOMPARE(textOf(*back), second);
        QVERIFY(back->at(0).toMap().sameAs(third->at(0).toMap()));
        QVERIFY(!back->at(1).toMap().sameAs(third->at(1).toMap()));
        const std::optional<ojson::List> start = undo.pop(keys, *back);
        QCOMPARE(textOf(*start), first);
        QVERIFY(!start->at(0).toMap().sameAs(back->at(0).toMap()));
        QVERIFY(start->at(1).toMap().sameAs(back->at(1).toMap()));
    }

    void clickFiguresFollowTheirModules()
    {
        Rig rig;
        rig.f.server.on("GET", "/api/admin/decor/clicks", Answer::json(QJsonObject{
            {"code", 0}, {"data", QJsonObject{{"days", 7}, {"modules", QJsonObject{{"1", QJsonObject{{"total", 5}}},
                                                                                   {"3", QJsonObject{{"total", 5}}},
                                                                                   {"4", QJsonObject{{"total", 9}}}}}}}}));
        rig.open(titles(4));
        QTRY_VERIFY(rig.editor->clicks());
        QCOMPARE(rig.editor->clicksOf(1), std::optional<qint64>(0));
        rig.editor->setSortByClicks(true);
        rig.editor->flush();
        QCOMPARE(rig.editor->listOrder(), (QList<int>{3, 0, 2, 1}));
        QTRY_VERIFY(rig.editor->findChild<QWidget *>(u"chipByClicks"_qs) && rig.editor->findChild<QWidget *>(u"chipByClicks"_qs)->isVisible());
        rig.editor->setSortByClicks(false);
        rig.editor->reorder(3, 0);
        QCOMPARE(rig.editor->clicksOf(0), std::optional<qint64>(9));
        rig.editor->undoLast();
        QCOMPARE(rig.editor->clicksOf(3), std::optional<qint64>(9));
        QCOMPARE(rig.editor->clicksOf(0), std::optional<qint64>(5));
        // Rows show their figure; the undone maps are new, the keys came back with them.
        rig.editor->flush();
        const auto &rows = rig.editor->moduleList()->rowsModel()->rows();
        QCOMPARE(rows.size(), 4);
        QVERIFY(!rows.at(3).sub.isEmpty());
    }

    void aFailedClickRequestShowsNoChips()
    {
        Rig rig;
        rig.open(titles(3));
        QTest::qWait(100);
        rig.editor->flush();
        QVERIFY(!rig.editor->clicks());
        QVERIFY(!rig.editor->findChild<QWidget *>(u"clickChips"_qs)->isVisible());
    }

    void adding()
    {
        Rig rig;
        rig.open(QStringLiteral("[{\"id\":3,\"type\":101,\"key\":\"compose-statis\"},{\"id\":\"12\"},{\"id\":\"x\"}]"));
        async::detach(rig.editor->pickAdd());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"addTile_compose-statis"_qs));
        QWidget *statis = rig.route()->findChild<QWidget *>(u"addTile_compose-statis"_qs);
        // The "新" tags stand at new tiles' top-right corners (the magic cube's among them), rising
        // 12 px above them, also on a group's first row; each group's tiles start 10 px under its
        // caption.
        QWidget *cube = rig.route()->findChild<QWidget *>(u"addTile_magic-cube"_qs);
        QWidget *section = cube->parentWidget()->parentWidget();
        const QList<QWidget *> tags = section->findChildren<QWidget *>(u"newTag"_qs, Qt::FindDirectChildrenOnly);
        QVERIFY(!tags.isEmpty());
        QTRY_COMPARE(tags.first()->isVisible(), true);
        {
            const Drawn shot(rig.route());
            QStringList tagged;
            for (QWidget *t : tags) {
                const QRect at = shot.rectOf(t);
                QString on;
                for (QWidget *tile : section->findChildren<QWidget *>())
                    if (tile->objectName().startsWith(u"addTile_"_qs) && shot.rectOf(tile).right() == at.right() &&
                        shot.rectOf(tile).top() - 12 == at.top())
                        on = tile->objectName();
                QVERIFY2(!on.isEmpty(), qPrintable(QStringLiteral("a tag at (%1, %2) stands on no tile's corner").arg(at.x()).arg(at.y())));
                tagged << on;
            }
            QVERIFY2(tagged.contains(u"addTile_magic-cube"_qs), qPrintable(tagged.join(u", ")));
            for (QWidget *tiles : rig.route()->findChildren<QWidget *>()) {
                if (!tiles->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly) ||
                    !tiles->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).first()->objectName().startsWith(u"addTile_"_qs))
                    continue;
                auto *caption = tiles->parentWidget()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
                QVERIFY(caption);
                const int first = shot.rectOf(tiles->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).first()).top();
                QCOMPARE(first - shot.rectOf(caption).bottom() - 1, 10);
            }
        }
        QVERIFY(statis->property("exhausted").toBool());
        QVERIFY(rig.press(statis));
        QTRY_VERIFY(rig.log->shown.contains(u"「数据展示」每页最多 1 个"_qs));
        QVERIFY(rig.route());
        QCOMPARE(rig.editor->modules().size(), 3);
        QCOMPARE(rig.editor->undoCount(), 0);
        QWidget *coupons = rig.route()->findChild<QWidget *>(u"addTile_coupons"_qs);
        rig.route()->findChild<QScrollArea *>()->ensureWidgetVisible(coupons);
        QCoreApplication::processEvents();
        QVERIFY(rig.press(coupons));
        QTRY_VERIFY(!rig.route());
        QCOMPARE(rig.editor->modules().size(), 4);
        const ojson::Map added = rig.editor->modules().at(3).toMap();
        QCOMPARE(added.value(u"id"_qs).toInt(), 13);
        QCOMPARE(rig.editor->selected(), 3);
        QVERIFY(rig.editor->dirty());
        QTRY_VERIFY(rig.f.server.count(u"/api/admin/coupons"_qs) >= 1);
        rig.editor->undoLast();
        QCOMPARE(rig.editor->modules().size(), 3);
    }

    // A module added to a long page lands at its foot, far below the preview's visible part: the
    // preview scrolls to it.
    void aModuleAddedToALongPageIsScrolledTo()
    {
        Rig rig;
        rig.open(titles(30));
        pc::PcModuleCanvas *canvas = rig.editor->canvas();
        QTRY_VERIFY(canvas->isVisible());
        QCOMPARE(canvas->scrollOffset(), 0);
        async::detach(rig.editor->pickAdd());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"addTile_title"_qs));
        QVERIFY(rig.press(rig.route()->findChild<QWidget *>(u"addTile_title"_qs)));
        QTRY_VERIFY(!rig.route());
        QCOMPARE(rig.editor->selected(), 30);
        rig.editor->flush();
        QTRY_VERIFY(canvas->scrollOffset() > 0 && !canvas->revealRunning());
        QVERIFY2(canvas->bodyRect().contains(canvas->moduleRect(30)),
                 qPrintable(QStringLiteral("module at %1, shown %2 to %3")
                                .arg(canvas->moduleRect(30).top())
                                .arg(canvas->bodyRect().top())
                                .arg(canvas->bodyRect().bottom())));
    }

    void sourceRefusesWhatIsNoList()
    {
        Rig rig;
        rig.open(titles(2));
        async::detach(rig.editor->editSource());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QPlainTextEdit *>(u"sourceText"_qs));
        auto *text = rig.route()->findChild<QPlainTextEdit *>(u"sourceText"_qs);
        QCOMPARE(text->toPlainText(), QString::fromUtf8(ojson::write(rig.editor->modules(), 2)));
        text->setPlainText(u"{}"_qs);
        QVERIFY(rig.press(rig.route()->findChild<QWidget *>(u"sourceApply"_qs)));
        QTRY_VERIFY(rig.log->shown.contains(u"JSON 无效:顶层必须是模块数组 [...]"_qs));
        QVERIFY(rig.route());
        // The reader's complaint in the merchant's words, with where it was met.
        text->setPlainText(u"[1,"_qs);
        QVERIFY(rig.press(rig.route()->findChild<QWidget *>(u"sourceApply"_qs)));
        QTRY_COMPARE(rig.log->shown.last(), u"JSON 无效:第 1 行第 4 个字:内容没写完就结束了"_qs);
        text->setPlainText(u"[]\n 猫]"_qs);
        QVERIFY(rig.press(rig.route()->findChild<QWidget *>(u"sourceApply"_qs)));
        QTRY_COMPARE(rig.log->shown.last(), u"JSON 无效:第 2 行第 2 个字:内容已经完整,后面还有多余的字"_qs);
        QVERIFY(rig.route());
        QCOMPARE(rig.editor->modules().size(), 2);
        text->setPlainText(u"[1,{}]"_qs);
        QVERIFY(rig.press(rig.route()->findChild<QWidget *>(u"sourceApply"_qs)));
        QTRY_VERIFY(!rig.route());
        QCOMPARE(rig.editor->modules().size(), 1);
        QVERIFY(rig.log->shown.contains(u"已应用源码"_qs));
    }

    void thePreviewFollowsARenamedCattery()
    {
        WorkbenchController wb;
        wb.registerAsCurrent();
        wb.merchantRenamed(QStringLiteral("云朵猫舍"));
        Rig rig;
        rig.open(titles(1));
        auto *canvas = rig.editor->findChild<pc::PcModuleCanvas *>(u"editorCanvas"_qs);
        QVERIFY(canvas);
        QCOMPARE(canvas->storeName(), QStringLiteral("云朵猫舍"));
        wb.merchantRenamed(QStringLiteral("雾蓝猫舍"));
        QCOMPARE(canvas->storeName(), QStringLiteral("雾蓝猫舍"));
    }
    void thePreviewPaneNeedsTheWidth()
    {
        Rig rig;
        rig.open(titles(1));
        rig.editor->resize(ShopEditor::kWideFrom - 1, 700);
        QVERIFY(!rig.editor->wide());
        QVERIFY(!rig.editor->previewPane()->isVisibleTo(rig.editor));
        QVERIFY(rig.editor->findChild<QWidget *>(u"barPreview"_qs)->isVisibleTo(rig.editor));
        rig.editor->resize(ShopEditor::kWideFrom, 700);
        QVERIFY(rig.editor->wide());
        QVERIFY(rig.editor->previewPane()->isVisibleTo(rig.editor));
    }

    // The three columns: the module list's framed pane 240 px wide (200 in the narrow layout), a
    // hairline with 16 px on each side, the property pane, and in the wide layout another hairline
    // and the 403-px preview pane at the right edge; each framed pane's card starts 8 px under its
    // 20-px header, filled with the card colour, its corners rounded.
    void theColumnsStandAsWritten_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 900 << false;
    }
    void theColumnsStandAsWritten()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        Rig rig(QSize(width, 860));
        rig.open(titles(3));
        rig.editor->flush();
        QTRY_VERIFY(rig.editor->moduleList()->isVisible());
        QCOMPARE(rig.editor->wide(), wide);
        QCoreApplication::processEvents(); // the layout the width asks for
        const Drawn shot(&rig.w);
        QWidget *listCard = rig.editor->moduleList()->parentWidget()->parentWidget();
        QWidget *listPane = listCard->parentWidget();
        const QRect card = shot.rectOf(listCard), pane = shot.rectOf(listPane);
        QCOMPARE(card.width(), wide ? 240 : 200);
        QCOMPARE(card.top() - pane.top(), 20 + 8);
        const QColor cardFill = Look::over(AT::card(), 1.0, AT::bg); // the card colour over the page
        QCOMPARE(shot.fillOf(listCard, 12), cardFill);
        QVERIFY2(shot.at(card.topLeft() + QPoint(2, 2)) != cardFill, "the list card's corner is square");
        const auto hairlineAt = [&](int x) {
            const int y = card.center().y();
            return shot.at(QPoint(x, y)) == AT::hairline && shot.at(QPoint(x - 1, y)) != AT::hairline &&
                   shot.at(QPoint(x + 1, y)) != AT::hairline;
        };
        QVERIFY2(hairlineAt(card.right() + 17), "no hairline 16 px right of the module list");
        if (wide) {
            QWidget *previewCard = nullptr;
            for (QWidget *w : rig.editor->previewPane()->findChildren<QWidget *>())
                if (!previewCard && w->parentWidget() == rig.editor->previewPane() && w->y() > 20)
                    previewCard = w;
            QVERIFY(previewCard);
            const QRect preview = shot.rectOf(previewCard);
            QCOMPARE(preview.width(), 403);
            QCOMPARE(preview.right(), shot.rectOf(rig.editor).right());
            QCOMPARE(preview.top(), card.top());
            QVERIFY2(hairlineAt(preview.left() - 17), "no hairline 16 px left of the preview");
        } else {
            QVERIFY(!rig.editor->previewPane()->isVisible());
        }
    }

    // The property form is never cut on the right: the widths of the stage at 1440 × 900 with and
    // without the assistant panel, and around the wide layout's threshold.
    void thePropertyFormShowsWhole_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("width");
        for (const char *key : {"commerce-commodity", "swiper"})
            for (const int width : {780, 893, ShopEditor::kWideFrom - 1, ShopEditor::kWideFrom, 1312})
                QTest::addRow("%s at %d", key, width) << QString::fromLatin1(key) << width;
    }
    void thePropertyFormShowsWhole()
    {
        QFETCH(QString, key);
        QFETCH(int, width);
        Rig rig(QSize(width, 860));
        rig.open(QStringLiteral("[]"));
        std::optional<ojson::Map> tpl;
        for (const ModuleTemplateGroup &g : moduleTemplateGroups())
            for (const ojson::Map &t : g.templates)
                if (t.value(u"key"_qs).toString() == key)
                    tpl = t;
        QVERIFY(tpl);
        rig.editor->addModule(*tpl);
        rig.editor->flush();
        ModuleEditor *form = nullptr;
        QTRY_VERIFY((form = rig.editor->moduleEditor()) && form->isVisible());
        auto *scroll = form->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->widget());
        QTRY_VERIFY(scroll->viewport()->width() > 0);
        QCoreApplication::processEvents();
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
        if (width == 893)
            QVERIFY(rig.w.grab().save(screenshotDir(u"storefront"_qs) + QStringLiteral("/shop_editor_%1_893.png").arg(key)));
    }

    void pageSettings()
    {
        Rig rig;
        rig.open(titles(1), QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24},\"background\":{\"hex\":\"#101010\"},"
                                           "\"backgroundImage\":\"http://127.0.0.1:1/bg.png\"}"));
        rig.editor->setBgHex(u"#"_qs);
        QVERIFY(!rig.editor->config().contains(u"background"_qs));
        rig.editor->setBgHex(u"fff000"_qs);
        QCOMPARE(textOf(rig.editor->config().value(u"background"_qs)), u"{\"hex\":\"#fff000\"}"_qs);
        rig.editor->pickPageStyle(u"ink"_qs);
        QVERIFY(!rig.editor->config().contains(u"background"_qs));
        QCOMPARE(rig.editor->config().value(u"pageStyle"_qs).toString(), u"ink"_qs);
        QVERIFY(rig.editor->dirty());
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"settingsDialog"_qs));
        auto *image = rig.route()->findChild<ImageUploadField *>(u"bgImage"_qs);
        QVERIFY(image);
        image->settings().onRemove(image->settings().urls.value(0));
        QCOMPARE(textOf(rig.editor->config().value(u"backgroundImage"_qs)), u"\"\""_qs);
        // The share card: 31 code points keep 30; clearing both drops it.
        auto *share = rig.route()->findChild<PageSharePanel *>();
        QVERIFY(share);
        share->write(std::nullopt, QString(31, u'猫'));
        QCOMPARE(readShare(rig.editor->config()).second, QString(30, u'猫'));
        share->write(QString(), QString());
        QVERIFY(!rig.editor->config().contains(u"share"_qs));
        QVERIFY(rig.editor->settingsOpen());
    }

    // A fast typist (30 ms a key, each character committed by the input method) into the share
    // card's title: every key stays, in the field and in the page, and the editor and its dialog
    // are not drawn again under the keys (a rebuild of it per key took longer than a key's time,
    // and the keys typed meanwhile were lost).
    void theShareTitleKeepsEveryKeyTyped()
    {
        Rig rig;
        rig.open(titles(1));
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"settingsDialog"_qs));
        auto *field = rig.route()->findChild<LimitedTextField *>(u"shareTitle"_qs);
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->window()->focusWidget() == edit);
        rig.editor->flush();
        const int refreshes = rig.editor->refreshes();
        const QString typed = QStringLiteral("新年特惠来啦一二三四");
        // Each character goes where the window's focus is when it comes, as the input method's do.
        for (const QChar c : typed) {
            QInputMethodEvent composing(QStringLiteral("x"), {});
            QCoreApplication::sendEvent(edit->window()->focusWidget(), &composing);
            QTest::qWait(15);
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(edit->window()->focusWidget(), &commit);
            QTest::qWait(15);
        }
        rig.editor->flush();
        QCOMPARE(edit->text(), typed);
        QCOMPARE(readShare(rig.editor->config()).second, typed);
        QCOMPARE(edit->window()->focusWidget(), edit);
        QVERIFY(rig.editor->dirty());
        // (a load of the page's own may still answer meanwhile, but not one refresh per key)
        QVERIFY2(rig.editor->refreshes() - refreshes < typed.size() / 2,
                 qPrintable(QString::number(rig.editor->refreshes() - refreshes)));
    }

    void settingsLayoutFollowsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("dialog");
        QTest::newRow("899") << 899 << 360;
        QTest::newRow("900") << 900 << 760;
    }
    void settingsLayoutFollowsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, dialog);
        Rig rig(QSize(width, 800));
        rig.open(titles(1));
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"settingsDialog"_qs));
        QCOMPARE(rig.route()->findChild<QWidget *>(u"settingsDialog"_qs)->width(), dialog);
    }

    // The page settings keep one fill from the heading down (no band of the window colour under
    // it), and their close mark closes them.
    void pageSettingsHaveOneFillAndACloseMark()
    {
        Rig rig;
        rig.open(titles(1));
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"settingsDialog"_qs));
        QWidget *panel = rig.route()->findChild<QWidget *>(u"settingsDialog"_qs);
        auto *scroll = panel->findChild<QScrollArea *>(u"settingsScroll"_qs);
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->isVisible() && scroll->height() > 0);
        const QPoint under = scroll->mapTo(panel, QPoint(2, 2)); // the body's corner, nothing on it
        QCOMPARE(drawnColourAt(panel, under).name(), AT::panel.name());
        QWidget *close = panel->findChild<QWidget *>(u"settingsClose"_qs);
        QVERIFY(close && close->isVisible());
        QVERIFY(close->mapTo(panel, QPoint(0, 0)).y() < scroll->mapTo(panel, QPoint(0, 0)).y());
        rig.clickOn(close);
        QTRY_VERIFY(!rig.route());
    }

    // Without a read state a click on the switch sends nothing and the switch stays off.
    void anUnreadFlashSaleSwitchStaysOff()
    {
        Rig rig;
        rig.f.server.on("GET", "/api/admin/marketing/settings", Answer::json(QJsonObject{{"code", 500}}, 500));
        rig.open(titles(1));
        QVERIFY(rig.editor->homePage());
        QTRY_VERIFY(!rig.editor->zoneLoading());
        QVERIFY(!rig.editor->specialZone());
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"specialZone"_qs));
        const auto mark = [&] { return rig.route()->findChild<QWidget *>(u"specialZone"_qs)->findChild<SwitchMark *>(); };
        QTRY_VERIFY(mark() && mark()->isVisible());
        QTest::mouseClick(mark(), Qt::LeftButton, {}, mark()->rect().center());
        rig.editor->flush();
        QTRY_VERIFY(!mark()->value());
        QTest::qWait(30);
        QVERIFY(!mark()->value());
        QCOMPARE(rig.f.server.count("PUT", u"/api/admin/marketing/settings"_qs), 0);
    }

    void theFlashSaleSwitch()
    {
        Rig rig;
        auto first = std::make_shared<DeferredAnswer>();
        rig.f.server.on("PUT", "/api/admin/marketing/settings", Answer::later(first));
        rig.open(titles(1), kV2, QStringLiteral("{\"is_default\":0,\"is_xhs_default\":1}"));
        QVERIFY(rig.editor->homePage());
        QTRY_VERIFY(rig.editor->specialZone().has_value());
        async::detach(rig.editor->editBackground());
        QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"specialZone"_qs));
        async::detach(rig.editor->toggleSpecialZone(true));
        async::detach(rig.editor->toggleSpecialZone(false));
        QTRY_VERIFY(first->isAttached());
        QCOMPARE(rig.f.server.count("PUT", u"/api/admin/marketing/settings"_qs), 1);
        QCOMPARE(rig.editor->specialZone(), std::optional<bool>(true));
        first->complete(Answer::json(QJsonObject{{"code", 500}, {"message", QStringLiteral("忙")}}, 500));
        QTRY_VERIFY(!rig.editor->zoneBusy());
        QCOMPARE(rig.editor->specialZone(), std::optional<bool>(false));
        QVERIFY(std::any_of(rig.log->shown.cbegin(), rig.log->shown.cend(), [](const QString &t) { return t.startsWith(u"没保存上:"_qs); }));
        QVERIFY(!rig.editor->dirty());
    }

    void screenshots()
    {
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            const QString suffix = dark ? u"_dark.png"_qs : u"_light.png"_qs;
            const QString dir = screenshotDir(u"storefront"_qs) + u"/shop_editor_"_qs;
            {
                Rig rig;
                rig.open(titles(4));
                QTest::qWait(120);
                rig.w.grab().save(dir + u"wide"_qs + suffix);
                rig.editor->resize(760, 860);
                QTest::qWait(60);
                rig.w.grab().save(dir + u"narrow"_qs + suffix);
                // The narrow layout's preview: a 407 × 640 box centred in the window.
                async::detach(rig.editor->showPreview());
                QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"previewDialog"_qs));
                QVERIFY(settleFor(300));
                {
                    const Drawn shot(&rig.w);
                    QVERIFY(shot.save(dir + u"preview"_qs + suffix));
                    const QRect r = shot.rectOf(rig.route()->findChild<QWidget *>(u"previewDialog"_qs));
                    QCOMPARE(r.size(), QSize(407, 640));
                    QVERIFY2(qAbs(r.left() - (rig.w.width() - 1 - r.right())) <= 1 && qAbs(r.top() - (rig.w.height() - 1 - r.bottom())) <= 1,
                             qPrintable(QStringLiteral("the preview stands at %1, %2 in %3 × %4").arg(r.x()).arg(r.y()).arg(rig.w.width()).arg(rig.w.height())));
                }
                rig.route()->pop();
                QTRY_VERIFY(!rig.route());
                rig.editor->resize(1280, 860);
                async::detach(rig.editor->pickAdd());
                QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"addDialog"_qs));
                QTest::qWait(300);
                // Each dialog: its width, centred in the window, opaque.
                const auto dialogShot = [&](const QString &name, const char *objectName, int width) {
                    const Drawn shot(&rig.w);
                    QVERIFY(shot.save(dir + name + suffix));
                    QWidget *box = rig.route()->findChild<QWidget *>(QLatin1String(objectName));
                    QVERIFY(box);
                    MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, box, QSize(width, 0)));
                };
                dialogShot(u"add"_qs, "addDialog", 520);
                rig.route()->pop();
                QTRY_VERIFY(!rig.route());
                async::detach(rig.editor->editBackground());
                QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"settingsDialog"_qs));
                QTest::qWait(300);
                dialogShot(u"settings"_qs, "settingsDialog", 760);
                rig.route()->pop();
                QTRY_VERIFY(!rig.route());
                async::detach(rig.editor->editSource());
                QTRY_VERIFY(rig.route() && rig.route()->findChild<QWidget *>(u"sourceDialog"_qs));
                QTest::qWait(300);
                dialogShot(u"source"_qs, "sourceDialog", 600);
                // Its text area 360 high.
                auto *source = rig.route()->findChild<QPlainTextEdit *>();
                QVERIFY(source);
                QCOMPARE(source->height(), 360);
                rig.route()->pop();
            }
            {
                Rig rig;
                rig.open(u"[1,{\"type\":1}]"_qs);
                QTest::qWait(120);
                const Drawn shot(&rig.w);
                QVERIFY(shot.save(dir + u"broken"_qs + suffix));
                // The broken-content banner 12 px under the top bar, the columns 16 px under it; a
                // rose-tinted box with rounded corners.
                QWidget *banner = rig.editor->findChild<QWidget *>(u"brokenBanner"_qs);
                QVERIFY(banner && banner->isVisible());
                QWidget *box = banner->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
                QVERIFY(box);
                const QRect bar = shot.rectOf(rig.editor->findChild<QWidget *>(u"editorTopBar"_qs));
                const QRect b = shot.rectOf(box);
                QCOMPARE(b.top() - bar.bottom() - 1, 12);
                QCOMPARE(shot.rectOf(rig.editor->moduleList()->parentWidget()->parentWidget()->parentWidget()).top() - b.bottom() - 1, 16);
                const QColor tint = shot.at(QPoint(b.center().x(), b.bottom() - 4)), want = Look::over(AT::rose, 0.10, AT::bg);
                QVERIFY2(qAbs(tint.red() - want.red()) <= 1 && qAbs(tint.green() - want.green()) <= 1 && qAbs(tint.blue() - want.blue()) <= 1,
                         qPrintable(tint.name() + u" is not rose at 10 % over the page"_qs));
                QVERIFY2(shot.at(b.bottomLeft() + QPoint(1, -1)) != tint, "the banner's corners are square");
            }
            // The pet, shop, notice and item forms as the editor shows them (the item forms with an entry or two).
            for (const auto &[code, key, more] : QList<std::tuple<int, QString, QString>>{
                     {100, u"compose-cats"_qs, {}}, {106, u"compose-pet-showcase"_qs, {}}, {110, u"compose-video-wall"_qs, {}},
                     {200, u"commerce-commodity"_qs, {}}, {201, u"goods-tabs"_qs, {}}, {202, u"coupons"_qs, {}},
                     {203, u"parent-foods"_qs, {}}, {26, u"notice"_qs, {}},
                     {11, u"multi-menu"_qs, u",\"list\":[{\"name\":\"猫粮\",\"badge\":{\"text\":\"热卖\",\"style\":\"gold\"}}]"_qs},
                     {20, u"menu"_qs, {}}, {12, u"banner"_qs, {}}, {21, u"horizontal-scroll"_qs, {}}, {22, u"video-grid"_qs, {}},
                     {23, u"guide-nav"_qs, u",\"list\":[{\"name\":\"新猫到店\",\"linkType\":\"shop\",\"link\":\"\"}]"_qs},
                     {24, u"magic-cube"_qs, u",\"list\":[{\"title\":\"幼猫专区\"}]"_qs},
                     {25, u"goods-search"_qs, u",\"object\":{\"style\":\"hotwords\",\"hotwords\":[\"幼猫粮\",\"猫砂\"]}"_qs}}) {
                Rig rig(QSize(1280, 1400));
                const QString object = more.contains(u"\"object\""_qs) ? QString() : u",\"object\":{}"_qs;
                rig.open(QStringLiteral("[{\"id\":1,\"type\":%1,\"key\":\"%2\"%3%4}]").arg(code).arg(key, object, more));
                QTest::qWait(150);
                rig.w.grab().save(dir + u"form_"_qs + QString::number(code) + suffix);
            }
        }
        AT::applyMode(u"dark"_qs);
    }
};

// ---- the basic forms

class TestBasicForms : public QObject {
    Q_OBJECT
    struct FormRig : OverlayWindow {
        FormRig() : OverlayWindow(WindowSetup{.size = QSize(480, 900), .themed = true}) { installModuleForms(); }
        BackendFixture f;
        ModuleEditor *editor = nullptr;
        ModuleEditor *open(ojson::Map m)
        {
            delete editor;
            editor = new ModuleEditor(m, [] {}, std::nullopt, &w);
            editor->setGeometry(0, 0, 460, 880);
            editor->show();
            editor->flush();
            return editor;
        }
        QLineEdit *line(const QString &key) const
        {
            auto *f = editor->findChild<LabeledText *>(u"field-"_qs + key);
            return f ? f->lineEdit() : nullptr;
        }
        void settle()
        {
            QCoreApplication::processEvents();
            editor->flush();
        }
    };
private Q_SLOTS:
    void numbersAndColours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("1.2.3") << u"height"_qs << u"1.2.3"_qs << u"750.0"_qs;
        QTest::newRow("empty") << u"height"_qs << QString() << u"750.0"_qs;
        QTest::newRow("1.5") << u"height"_qs << u"1.5"_qs << u"1.5"_qs;
        QTest::newRow("interval") << u"interval"_qs << QString() << u"5000.0"_qs;
        QTest::newRow("fff") << u"background"_qs << u"fff"_qs << u"{\"hex\":\"#fff\"}"_qs;
        QTest::newRow("emptied") << u"background"_qs << QString() << u"{\"hex\":\"#\"}"_qs;
    }
    void numbersAndColours()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FormRig rig;
        ojson::Map m = mapOf(u"{\"type\":0,\"key\":\"swiper\",\"object\":{\"height\":300,\"background\":{\"hex\":\"#000\"}}}"_qs);
        rig.open(m);
        QVERIFY(m.value(u"list"_qs).isList());
        QLineEdit *edit = rig.line(key);
        QVERIFY(edit);
        edit->setText(u"9"_qs);
        edit->setText(typed);
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(key)), stored);
    }

    // A number reads as a person writes it (750, not 750.0), and "transparent", the stored word for
    // no colour, as an empty colour field that says 透明; what is stored stays until edited.
    void numbersAndNoColourReadAsWords()
    {
        FormRig rig;
        ojson::Map m = mapOf(u"{\"type\":0,\"key\":\"swiper\",\"object\":{\"height\":750.0,\"background\":{\"hex\":\"transparent\"}}}"_qs);
        rig.open(m);
        QCOMPARE(rig.line(u"height"_qs)->text(), u"750"_qs);
        QLineEdit *colour = rig.line(u"background"_qs);
        QVERIFY(colour);
        QCOMPARE(colour->text(), QString());
        QCOMPARE(colour->placeholderText(), u"透明"_qs);
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"background"_qs)), u"{\"hex\":\"transparent\"}"_qs);
    }

    void separatorCustomRemovesTheStyle()
    {
        FormRig rig;
        ojson::Map m = mapOf(u"{\"type\":9,\"key\":\"separator\",\"object\":{\"style\":\"\"}}"_qs);
        rig.open(m);
        const ojson::Map object = m.value(u"object"_qs).toMap();
        QVERIFY(labelIn(rig.editor->findChild<QWidget *>(u"seg-style"_qs), u"自定"_qs));
        OverlayWindow::tap(labelIn(rig.editor->findChild<QWidget *>(u"seg-style"_qs), u"发丝线"_qs));
        rig.settle();
        QCOMPARE(object.value(u"style"_qs).toString(), u"hairline"_qs);
        rig.settle(); // the new choice is shown one turn after it is laid out
        OverlayWindow::tap(labelIn(rig.editor->findChildren<QWidget *>(u"seg-style"_qs).last(), u"自定"_qs));
        rig.settle();
        QVERIFY(!object.contains(u"style"_qs));
    }

    void removedVideoCoverNullsBoth()
    {
        FormRig rig;
        ojson::Map m = mapOf(u"{\"type\":4,\"key\":\"video\",\"object\":{\"preview\":{\"url\":\"http://127.0.0.1:1/a.png\"},\"thumb\":\"http://127.0.0.1:1/b.png\"}}"_qs);
        rig.open(m);
        auto *cover = rig.editor->findChild<ImageUploadField *>(u"videoCover"_qs);
        QVERIFY(cover);
        QCOMPARE(cover->settings().urls, QStringList{u"http://127.0.0.1:1/a.png"_qs});
        cover->settings().onRemove(u"http://127.0.0.1:1/a.png"_qs);
        const ojson::Map object = m.value(u"object"_qs).toMap();
        QVERIFY(object.value(u"preview"_qs).isNull() && object.contains(u"preview"_qs));
        QVERIFY(object.value(u"thumb"_qs).isNull() && object.contains(u"thumb"_qs));
    }

    void titleSizes_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("size");
        QTest::newRow("15") << u"{\"fontSize\":15}"_qs << u"S"_qs;
        QTest::newRow("16") << u"{\"fontSize\":\"16\"}"_qs << u"M"_qs;
        QTest::newRow("20") << u"{\"fontSize\":20}"_qs << u"L"_qs;
        QTest::newRow("none") << u"{}"_qs << u"M"_qs;
        QTest::newRow("header") << u"{\"fontSize\":20,\"header\":{\"size\":\"S\"}}"_qs << u"S"_qs;
    }
    void titleSizes()
    {
        QFETCH(QString, object);
        QFETCH(QString, size);
        QCOMPARE(titleSize(mapOf(object)), size);
    }

    void picturesAndHotspots()
    {
        FormRig rig;
        ojson::Map m = mapOf(u"{\"type\":3,\"key\":\"photo\",\"object\":{\"pics\":[{\"url\":\"http://127.0.0.1:1/a.png\"},{\"url\":\"http://127.0.0.1:1/b.png\"},{\"url\":\"http://127.0.0.1:1/a.png\"}],\"heatmapAreas\":3}}"_qs);
        rig.open(m);
        auto *pics = rig.editor->findChild<ImageUploadField *>(u"pics"_qs);
        QVERIFY(pics);
        pics->settings().onRemove(u"http://127.0.0.1:1/a.png"_qs);
        const ojson::Map object = m.value(u"object"_qs).toMap();
        QCOMPARE(textOf(object.value(u"pics"_qs)), u"[{\"url\":\"http://127.0.0.1:1/b.png\"}]"_qs);
        rig.settle();
        QVERIFY(!rig.editor->findChild<HotspotEditor *>());
        // Areas on: a non-list becomes an empty list, and the hotspot editor shows.
        OverlayWindow::tap(labelIn(rig.editor->findChild<QWidget *>(u"seg-hot_"_qs + ModuleEditor::itemKey(object)), u"分区域,各去各的"_qs));
        rig.settle();
        QVERIFY(object.value(u"heatmapEnabled"_qs).toBool());
        QCOMPARE(textOf(object.value(u"heatmapAreas"_qs)), u"[]"_qs);
        QVERIFY(rig.editor->findChild<HotspotEditor *>());
    }
};

MEWSTEAD_TEST(TestShopPageState)
MEWSTEAD_TEST(TestShopEditor)
MEWSTEAD_TEST(TestBasicForms)
#include "test_shop_editor.moc"

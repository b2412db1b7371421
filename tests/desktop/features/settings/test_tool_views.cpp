/*
 * Drives the desktop tool views of the settings area against a stubbed backend and checks what
 * they request, draw and do on a click. The pure helpers that turn JSON into row texts or request
 * bodies are called directly from data tables. The other tests build a Shown, register the
 * server's replies, then create the view, because a view may start loading as soon as it exists.
 * Loading is asynchronous, so a QTRY wait comes before the first look at loaded content, and the
 * requests the server recorded serve as evidence next to the widgets. The last test renders the
 * six views in both colour modes and measures some of them in the picture.
 */
#include "desktop/features/settings/tools/archive_views.h"
#include "desktop/features/settings/tools/receipt_view.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

// Used both to register the reply and to count requests, so a reload is measured on the very path
// that was answered.
const QString kReceipts = QStringLiteral("/api/admin/receipt/list");

// Wraps the items in the "data" envelope the list replies here use; an empty array gives a valid
// reply with nothing in it.
QJsonObject listOf(const QJsonArray &items)
{
    return QJsonObject{{"data", items}};
}

// One test's stage: backend, window, toast log and the view under test. The order of the members
// matters, because the backend is built first and destroyed last, so it outlives the window and
// the view parented into it.
struct Shown {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1000, 800), .activate = true}};
    ToastLog *toasts = new ToastLog(win.host()->toastLayer());
    QWidget *view = nullptr;

    // Takes a heap-made widget and hands it to the window through Qt's parent ownership, so tests
    // never delete it. show() has to come last, since setParent() hides a widget.
    void show(QWidget *w)
    {
        view = w;
        w->setParent(&win.w);
        w->resize(960, 760);
        w->show();
    }
    // Goes through visibleChild, so waiting on it also waits until the piece is on screen and not
    // merely built. It searches below `view`, which show() must have set.
    template <typename T = QWidget> T *child(const QString &name) const { return visibleChild<T>(view, name); }
};

// A row's texts in order (title, subtitle, then what the trailing part says), icon glyphs left out.
QStringList rowTexts(ListRowW *row)
{
    // Icons are labels too, in the glyph font. Leaving them out keeps the positions stable:
    // callers read index 0 as the title and index 1 as the subtitle.
    QStringList out;
    for (QLabel *l : row->findChildren<QLabel *>())
        if (l->font().family() != Glyphs::family())
            out << l->text();
    return out;
}

QStringList rowTitles(QWidget *root)
{
    QStringList out;
    // value(0) gives an empty string for a row without text instead of asserting, so such a row
    // shows up as a blank entry in the comparison.
    for (ListRowW *r : root->findChildren<ListRowW *>())
        out << rowTexts(r).value(0);
    return out;
}

} // namespace

class TestToolViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and data row, and cleanup() after each of them
    // even when one fails, so the reduced motion does not leak out.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // The rows walk through the fallbacks. The title is the trimmed template name, then the
    // contract number, then 合同. The subtitle joins the parts that exist, so a missing date leaves
    // no dangling separator.
    void contractRows_data()
    {
        QTest::addColumn<QJsonObject>("doc");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("tag");
        QTest::newRow("word") << QJsonObject{{"status", "exported"}, {"export_format", "docx"}, {"template_name", " 买卖合同 "},
                                             {"contract_no", "HT-1"}, {"pet_id", 3}, {"pet_name", "团子"}, {"created_at", "2026-12-01"}}
                              << "买卖合同" << "团子 · HT-1 · 2026-12-01" << "已导出 Word";
        QTest::newRow("pdf, no pet") << QJsonObject{{"status", "exported"}, {"export_format", "pdf"}, {"template_name", "借配"},
                                                    {"contract_no", "HT-2"}, {"pet_id", QJsonValue::Null}}
                                     << "借配" << "未关联宠物 · HT-2" << "已导出 PDF";
        // A template name of spaces counts as none, so the number HT-3 moves up to the title and
        // is not repeated in the subtitle. A pet id with an empty name reads as a deleted pet.
        QTest::newRow("blank template, pet deleted") << QJsonObject{{"status", "draft"}, {"template_name", "   "}, {"contract_no", "HT-3"},
                                                                    {"pet_id", 4}, {"pet_name", ""}}
                                                     << "HT-3" << "宠物已删除" << "未导出";
        // Without the "pet_name" key nothing is claimed about the pet, unlike the empty name
        // above. A status without a wording of its own is shown as it came.
        QTest::newRow("pet without name key") << QJsonObject{{"status", "signed"}, {"pet_id", 4}} << "合同" << "" << "signed";
        QTest::newRow("no status") << QJsonObject{{"pet_id", 4}} << "合同" << "" << "—";
    }
    void contractRows()
    {
        QFETCH(QJsonObject, doc);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, tag);
        // Both helpers return pairs. Just the wording of the status is checked here, not the
        // second half of contractStatus.
        const auto [t, s] = contractRowText(doc);
        QCOMPARE(t, title);
        QCOMPARE(s, subtitle);
        QCOMPARE(contractStatus(doc).first, tag);
    }

    // A failed template list leaves the documents, no template section and 0 templates.
    void contractsWithoutTemplates()
    {
        Shown s;
        // Three documents, two of them exported. B has no export format and still counts as
        // exported, and the third has neither template name nor number, so its title falls back to
        // 合同.
        s.f.server.on("GET", "/api/admin/contracts/documents",
                      Answer::json(listOf({QJsonObject{{"status", "exported"}, {"export_format", "docx"}, {"contract_no", "A"}},
                                           QJsonObject{{"status", "exported"}, {"contract_no", "B"}}, QJsonObject{{"status", "draft"}}})));
        s.f.server.on("GET", "/api/admin/contracts/templates", Answer::status(500));
        s.show(contractView());
        // The templates figure appears although its request fails with 500, so the wait shows that
        // one failed reply does not hold back the page.
        QTRY_VERIFY(s.child(QStringLiteral("kpi:templates")));
        QCOMPARE(s.f.server.requestsTo("/api/admin/contracts/documents").first().queryValue("page_size"), QStringLiteral("50"));
        // Reads the number piece inside a named figure. Neither lookup is checked for null, so the
        // figure has to be on screen before this is called.
        auto figure = [&](const QString &name) { return s.child(name)->findChild<RollingNumber *>()->text(); };
        QCOMPARE(figure(QStringLiteral("kpi:total")), QStringLiteral("3"));
        QCOMPARE(figure(QStringLiteral("kpi:exported")), QStringLiteral("2"));
        QCOMPARE(figure(QStringLiteral("kpi:templates")), QStringLiteral("0"));
        // Searches hidden widgets too, so the section must not have been built at all, where
        // child() would accept a hidden one.
        QVERIFY(!s.view->findChild<QWidget *>(QStringLiteral("templatesSection")));
        // Collects every list row in the view, so a template row that slipped in would also break
        // this comparison.
        QCOMPARE(rowTitles(s.view), (QStringList{"A", "B", "合同"}));
    }

    // "全部" after a folder asks for the files without "folder_id"; a video type gets the play mark.
    void albumFolders()
    {
        Shown s;
        // One folder with id 4 gives the chip "folder:4"; the chip "folder:all" stands for no
        // folder.
        s.f.server.on("GET", "/api/admin/dam/folders", Answer::json(listOf({QJsonObject{{"id", 4}, {"folder_name", "新窝"}}})));
        s.f.server.on("GET", "/api/admin/dam/files/v2",
                      Answer::json(listOf({QJsonObject{{"file_name", "a.mp4"}, {"file_type", "video/mp4"}},
                                           QJsonObject{{"file_name", "b.jpg"}, {"file_type", "image/jpeg"}}})));
        auto *gallery = new GalleryView;
        s.show(gallery);
        QTRY_VERIFY(s.child<ChipW>(QStringLiteral("folder:4")));
        // last() has to be the files request here, which the page size on the next line confirms:
        // the folder list is not what gets the 40.
        QVERIFY(!s.f.server.last().hasQuery("folder_id"));
        QCOMPARE(s.f.server.last().queryValue("page_size"), QStringLiteral("40"));
        s.win.clickOn(s.child(QStringLiteral("folder:4")));
        // The first load is request one and the click is request two. Waiting for the count makes
        // sure last() is the request the click caused, not the earlier one.
        QTRY_COMPARE(s.f.server.count("/api/admin/dam/files/v2"), 2);
        QCOMPARE(s.f.server.last().queryValue("folder_id"), QStringLiteral("4"));
        // The chip is looked up again after the reload rather than kept as a pointer, so the test
        // does not depend on whether the chips are rebuilt.
        QTRY_VERIFY(s.child<ChipW>(QStringLiteral("folder:all")));
        s.win.clickOn(s.child(QStringLiteral("folder:all")));
        QTRY_COMPARE(s.f.server.count("/api/admin/dam/files/v2"), 3);
        QVERIFY(!s.f.server.last().hasQuery("folder_id"));
        // Either field is enough: a "video/" type, or the subtype "video" even when the type is a
        // generic octet-stream. An image in both fields is not a video.
        QVERIFY(albumFileIsVideo(QJsonObject{{"file_type", "video/mp4"}}));
        QVERIFY(albumFileIsVideo(QJsonObject{{"file_subtype", "video"}, {"file_type", "application/octet-stream"}}));
        QVERIFY(!albumFileIsVideo(QJsonObject{{"file_type", "image/png"}, {"file_subtype", "image"}}));
    }

    // A tile's picture covers the whole square tile, however wide the grid's columns are.
    void albumPicturesFillTheirTiles()
    {
        Shown s;
        // No folders, so the pictures alone fill the view.
        s.f.server.on("GET", "/api/admin/dam/folders", Answer::json(listOf(QJsonArray{})));
        s.f.server.on("GET", "/api/admin/dam/files/v2",
                      Answer::json(listOf({QJsonObject{{"file_name", "a.jpg"}, {"file_type", "image/jpeg"}},
                                           QJsonObject{{"file_name", "b.jpg"}, {"file_type", "image/jpeg"}}})));
        auto *gallery = new GalleryView;
        s.show(gallery);
        QWidget *tile = nullptr;
        QTRY_VERIFY((tile = s.child(QStringLiteral("albumTile"))));
        // Waits for the columns to be laid out, since sizes before that say nothing. With four
        // columns 12 px apart, a 960 px view allows tiles of at most (960 - 36) / 4 = 231 px, so
        // 200 is within reach.
        QTRY_VERIFY(tile->width() > 200);
        auto *img = tile->findChild<NetImg *>();
        QVERIFY(img);
        // geometry() is relative to the picture's parent and rect() starts at 0,0, so equality
        // means the same size with no offset.
        QCOMPARE(img->geometry(), tile->rect());
    }

    // In progress and received apart; the copy button puts exactly the code on the clipboard.
    void handOvers()
    {
        Shown s;
        // 30 hours is a day and a quarter and has to read as 1 day. The six hours above a full day
        // keep that answer steady while the test runs.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        s.f.server.on("GET", "/api/admin/pet/transfer/list",
                      Answer::json(listOf({QJsonObject{{"status", 0}, {"package_code", "NY7K2Q"}, {"cat_name", "团子"},
                                                       {"view_count", 3}, {"expires_at", now + 30 * 3600}},
                                           QJsonObject{{"status", 1}, {"package_code", "NY1C5T"}}})));
        s.show(transferView());
        QTRY_VERIFY(s.child(QStringLiteral("copyCode")));
        QCOMPARE(s.f.server.last().queryValue("page"), QStringLiteral("1"));
        // The hand-over without a cat name falls back to 猫咪, and the code stays in the title of
        // both rows.
        QCOMPARE(rowTitles(s.view), (QStringList{QStringLiteral("团子  ·  交接码 NY7K2Q"), QStringLiteral("猫咪  ·  交接码 NY1C5T")}));
        QStringList subtitles;
        for (ListRowW *r : s.view->findChildren<ListRowW *>())
            subtitles << rowTexts(r).value(1);
        QCOMPARE(subtitles, (QStringList{QStringLiteral("剩 1 天到期 · 浏览 3 次"), QStringLiteral("已完成")}));
        // Counts hidden widgets as well: the finished hand-over gets no copy button at all, so the
        // click below cannot hit the wrong row.
        QCOMPARE(s.view->findChildren<QWidget *>(QStringLiteral("copyCode")).size(), 1);
        // The icon must be a label in the glyph font with that code point; the same character in a
        // text font would not be drawn as the icon.
        bool copyMark = false;
        for (QLabel *l : s.child(QStringLiteral("copyCode"))->findChildren<QLabel *>())
            copyMark = copyMark || (l->font().family() == Glyphs::family() && l->text() == Glyphs::text(char32_t(0xE14D)));
        QVERIFY2(copyMark, "the copy button carries the copy icon");
        s.win.clickOn(s.child(QStringLiteral("copyCode")));
        // The toast is waited for before the clipboard is read, which gives the click time to take
        // effect.
        QTRY_VERIFY(s.toasts->shown.contains(QStringLiteral("已复制交接码 NY7K2Q")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("NY7K2Q"));
    }

    // The name is trimmed but the content keeps its leading and trailing blanks, as they belong to
    // the template's text. A missing content is sent as an empty string, so all three keys are
    // present in the body.
    void receiptBodies_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("trimmed name, content as typed") << QJsonObject{{"name", "  预定回执 "}, {"content", "  {{名称}}\n定金 {{定金}} "}, {"is_public", true}}
                                                        << QJsonObject{{"name", "预定回执"}, {"content", "  {{名称}}\n定金 {{定金}} "}, {"is_public", true}};
        QTest::newRow("switch off") << QJsonObject{{"name", "尾款"}, {"is_public", false}}
                                    << QJsonObject{{"name", "尾款"}, {"content", ""}, {"is_public", false}};
    }
    void receiptBodies()
    {
        QFETCH(QJsonObject, values);
        QFETCH(QJsonObject, body);
        QCOMPARE(receiptBody(values), body);
        // The list replies in these tests carry "is_public" as 0 or 1; what is sent back has to be
        // a JSON boolean.
        QVERIFY(receiptBody(values).value("is_public").isBool());
    }

    // Create and edit through the sheet, each reloading in place; a blank name stays in the sheet.
    void receiptSheet()
    {
        Shown s;
        // The two receipts differ on purpose: the first is public and named, the second is
        // neither, which gives one "public" mark and one 未命名 below.
        s.f.server.on("GET", kReceipts, Answer::json(listOf({QJsonObject{{"id", 5}, {"name", "预定回执"}, {"content", "x"}, {"is_public", 1}},
                                                            QJsonObject{{"id", 6}, {"name", ""}, {"is_public", 0}}})));
        s.f.server.on("POST", "/api/admin/receipt/add", Answer::json(QJsonObject{{"code", 0}}));
        s.f.server.on("PUT", "/api/admin/receipt/edit/5", Answer::json(QJsonObject{{"code", 0}}));
        auto *view = new ReceiptView;
        s.show(view);
        QTRY_VERIFY(s.child<QLabel>(QStringLiteral("count")));
        QCOMPARE(s.child<QLabel>(QStringLiteral("count"))->text(), QStringLiteral("2 套回执模板"));
        QCOMPARE(view->findChildren<QWidget *>(QStringLiteral("public")).size(), 1);
        QCOMPARE(view->findChildren<QLabel *>(QStringLiteral("name")).value(1)->text(), QStringLiteral("未命名"));
        // Pages count from 0 for receipts, while the hand-over list asks for page 1.
        QCOMPARE(s.f.server.last().queryValue("page_num"), QStringLiteral("0"));

        s.win.clickOn(s.child(QStringLiteral("newReceipt")));
        // Reused for both sheets. Once the first one has closed the pointer must not be touched
        // until the second has been assigned to it.
        FormSheetView *sheet = nullptr;
        QTRY_VERIFY(sheet = s.win.opened<FormSheetView>());
        QCOMPARE(sheet->title(), QStringLiteral("新建回执模板"));
        // Three blanks are not an empty string, so this shows that the check looks at the trimmed
        // name. The error appears in the sheet and no POST goes out.
        sheet->controller("name")->setText(QStringLiteral("   "));
        sheet->submit();
        QTRY_VERIFY2(sheet->error().contains(QStringLiteral("请输入模板名称")), qPrintable(sheet->error()));
        QCOMPARE(s.f.server.count("POST", "/api/admin/receipt/add"), 0);
        // The same sheet is still open after the refusal, so the correction is typed into it and
        // submitted again.
        sheet->controller("name")->setText(QStringLiteral("定金"));
        sheet->setToggle(QStringLiteral("is_public"), true);
        sheet->submit();
        QTRY_COMPARE(s.f.server.count("POST", "/api/admin/receipt/add"), 1);
        // The content field was never touched, yet it is sent as an empty string.
        QCOMPARE(s.f.server.requestsTo("/api/admin/receipt/add").first().jsonObject(),
                 (QJsonObject{{"name", "定金"}, {"content", ""}, {"is_public", true}}));
        // reloads() counts reloads and leaves out the first load, so 1 here goes with 2 list
        // requests on the next line.
        QTRY_COMPARE(view->reloads(), 1);
        QTRY_COMPARE(s.f.server.count(kReceipts), 2);

        // The first sheet must be gone before the next click; otherwise it could still cover the
        // button, and opened() could hand back the old sheet.
        QTRY_VERIFY(s.win.routes().isEmpty());
        QTRY_VERIFY(s.child(QStringLiteral("edit")));
        s.win.clickOn(s.child(QStringLiteral("edit")));
        QTRY_VERIFY(sheet = s.win.opened<FormSheetView>());
        QCOMPARE(sheet->title(), QStringLiteral("编辑回执模板"));
        // Submitted without a change, so the body shows what the sheet was filled with: name and
        // content as loaded, and the server's 1 turned into true.
        sheet->submit();
        QTRY_COMPARE(s.f.server.count("PUT", "/api/admin/receipt/edit/5"), 1);
        QCOMPARE(s.f.server.requestsTo("/api/admin/receipt/edit/5").first().jsonObject(),
                 (QJsonObject{{"name", "预定回执"}, {"content", "x"}, {"is_public", true}}));
        QTRY_COMPARE(view->reloads(), 2);
    }

    // A card shows at most six lines of its text, the last cut with an ellipsis when more follows.
    void receiptContentKeepsToSixLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("cut");
        // Six is the boundary: six lines fit whole without an ellipsis, while ten show six and cut
        // the last.
        QTest::newRow("short") << 2 << 2 << false;
        QTest::newRow("six") << 6 << 6 << false;
        QTest::newRow("ten") << 10 << 6 << true;
    }
    void receiptContentKeepsToSixLines()
    {
        QFETCH(int, lines);
        QFETCH(int, shown);
        QFETCH(bool, cut);
        QStringList text;
        // The lines are short, so each is meant to take one line on the card and the count of
        // typed lines equals the count of shown ones.
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("第 %1 行 {{名称}}").arg(i);
        Shown s;
        s.f.server.on("GET", kReceipts, Answer::json(listOf({QJsonObject{{"id", 5}, {"name", "预定回执"}, {"content", text.join(u'\n')}}})));
        s.show(new ReceiptView);
        ClampedText *content = nullptr;
        QTRY_VERIFY((content = s.child<ClampedText>(QStringLiteral("content"))) != nullptr);
        // How text breaks into lines depends on its width, so the lines are not read before the
        // layout has given it one.
        QTRY_VERIFY(content->width() > 0);
        const QStringList onCard = content->shownLines();
        QCOMPARE(onCard.size(), shown);
        // Checks both directions: an ellipsis must end the last line when text was cut, and must
        // not appear when everything fits.
        QCOMPARE(onCard.last().endsWith(QChar(0x2026)), cut);
        // Clamping affects just what is drawn; the label still holds the full text.
        QCOMPARE(content->text(), text.join(u'\n'));
    }

    // A delete asks first; done it reloads without a toast, refused it says why.
    void receiptDelete_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("deleted") << false;
        QTest::newRow("read-only") << true;
    }
    // Both rows take the same path up to the confirmed dialog and part after it: a normal account
    // deletes and reloads, a read-only one gets a toast and leaves the list alone.
    void receiptDelete()
    {
        QFETCH(bool, readOnly);
        Shown s;
        s.f.server.on("GET", kReceipts, Answer::json(listOf({QJsonObject{{"id", 5}, {"name", "预定回执"}}})));
        // Registered in the read-only case too. The server would accept the delete, so a refusal
        // there has to come from the client.
        s.f.server.on("DELETE", "/api/admin/receipt/delete/5", Answer::json(QJsonObject{{"code", 0}}));
        // A static switch, not tied to this window, so it is set before the view exists and turned
        // off again at the end.
        Backend::setReadOnly(readOnly);
        auto *view = new ReceiptView;
        s.show(view);
        QTRY_VERIFY(s.child(QStringLiteral("delete")));
        s.win.clickOn(s.child(QStringLiteral("delete")));
        QTRY_VERIFY(s.win.route());
        // The dialog has to say something before it is answered; its wording is not checked.
        QVERIFY(s.win.route()->findChild<QLabel *>() != nullptr);
        // Closes the dialog with the result true, the answer for a confirmed delete, without
        // searching for its button.
        s.win.route()->pop(true);
        if (readOnly) {
            QTRY_VERIFY(s.toasts->shown.contains(QStringLiteral("删除失败:只读账号,无编辑权限")));
            // Checked after the toast, when the attempt is over: the request never reached the
            // server, and the list was not read again.
            QCOMPARE(s.f.server.count("DELETE", "/api/admin/receipt/delete/5"), 0);
            QCOMPARE(view->reloads(), 0);
        } else {
            QTRY_COMPARE(view->reloads(), 1);
            QCOMPARE(s.f.server.count("DELETE", "/api/admin/receipt/delete/5"), 1);
            // The first load plus the reload after the delete.
            QTRY_COMPARE(s.f.server.count(kReceipts), 2);
            QVERIFY(s.toasts->shown.isEmpty());
        }
        Backend::setReadOnly(false);
    }

    // A short list keeps its rows at their own height in a tall stage.
    void shortListsStayAtTheTop_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("templates") << "templates";
        QTest::newRow("transfer") << "transfer";
        QTest::newRow("receipt") << "receipt";
        QTest::newRow("gallery") << "gallery";
    }
    // With a single entry in a 760 px high view, a layout without slack at its end would stretch
    // that entry. The test takes the first piece of each view and checks its height and where it
    // ends.
    void shortListsStayAtTheTop()
    {
        QFETCH(QString, view);
        Shown s;
        // Replies for all four views are registered whichever one is shown, which keeps the set-up
        // free of cases.
        s.f.server.on("GET", "/api/admin/templates", Answer::json(listOf({QJsonObject{{"name", "暖阳档案"}}})));
        s.f.server.on("GET", "/api/admin/pet/transfer/list",
                      Answer::json(listOf({QJsonObject{{"status", 1}, {"package_code", "NY1C5T"}, {"cat_name", "团子"}}})));
        s.f.server.on("GET", kReceipts, Answer::json(listOf({QJsonObject{{"id", 1}, {"name", "预定回执"}, {"content", "已收到定金。"}}})));
        s.f.server.on("GET", "/api/admin/dam/folders", Answer::json(listOf({QJsonObject{{"id", 4}, {"folder_name", "猫舍环境"}}})));
        s.f.server.on("GET", "/api/admin/dam/files/v2", Answer::json(listOf({QJsonObject{{"file_name", "团子.jpg"}}})));
        // The cast gives the two `new` arms the common type QWidget*, which the conditional
        // expression needs.
        s.show(view == u"templates"  ? templatesView()
               : view == u"transfer" ? transferView()
               : view == u"gallery"  ? new GalleryView
                                     : static_cast<QWidget *>(new ReceiptView));
        QWidget *first = nullptr;
        // What counts as the first piece differs: the button for a new receipt, an album tile, or
        // the first list row of the other two views.
        if (view == u"receipt")
            QTRY_VERIFY((first = s.child(QStringLiteral("newReceipt"))) != nullptr);
        else if (view == u"gallery")
            QTRY_VERIFY((first = s.child(QStringLiteral("albumTile"))) != nullptr);
        else
            QTRY_VERIFY((first = visibleChild<ListRowW>(s.view)) != nullptr);
        QTRY_VERIFY(first->height() > 0);
        if (view == u"gallery") // a square as wide as a quarter of the grid, right under the chips
            QTRY_COMPARE(first->height(), first->width());
        else
            QCOMPARE(first->height(), first->sizeHint().height());
        // Maps the lower edge of the piece into the view, where it must lie above half of the 760
        // px, that is above 380. A stretched piece would end further down.
        QVERIFY2(first->mapTo(s.view, QPoint(0, first->height())).y() < s.view->height() / 2,
                 qPrintable(QString::number(first->mapTo(s.view, QPoint(0, first->height())).y())));
    }

    // A template row opens nothing here, so it carries no chevron, no hover and no hand.
    void templateRowsDoNotLookOpenable()
    {
        Shown s;
        s.f.server.on("GET", "/api/admin/templates", Answer::json(listOf({QJsonObject{{"name", "暖阳档案"}}})));
        s.show(templatesView());
        ListRowW *row = nullptr;
        QTRY_VERIFY((row = visibleChild<ListRowW>(s.view)) != nullptr);
        for (QLabel *l : row->findChildren<QLabel *>()) {
            // Skips plain text and empty icon labels, so what follows looks at drawn glyphs alone.
            if (l->font().family() != Glyphs::family() || l->text().isEmpty())
                continue;
            // Converted to UCS-4 because a code point beyond the basic plane takes two UTF-16
            // units, and comparing one QChar would then miss it.
            const char32_t code = l->text().toUcs4().value(0);
            QVERIFY2(!drawsIcon(code, QStringLiteral("chevron_right")), "a chevron on a row that opens nothing");
        }
        QLabel *mark = row->findChild<QLabel *>(QStringLiteral("templateMark"));
        QVERIFY(mark);
        QVERIFY(drawsIcon(mark->text().toUcs4().value(0), QStringLiteral("cloud_done")));
        // A child can set a cursor of its own, so the children are checked one by one.
        // findChildren() leaves out the row itself, which is why it gets its own check afterwards.
        for (QWidget *w : row->findChildren<QWidget *>())
            QVERIFY(w->cursor().shape() != Qt::PointingHandCursor);
        QVERIFY(row->cursor().shape() != Qt::PointingHandCursor);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Holds functions and not finished widgets, so each view is created after its own server
        // has its replies.
        const QList<std::pair<QString, std::function<QWidget *()>>> views{
            {"templates", [] { return templatesView(); }}, {"gallery", [] { return new GalleryView; }},
            {"transfer", [] { return transferView(); }},   {"contract", [] { return contractView(); }},
            {"ai_scan", [] { return aiScanView(); }},      {"receipt", [] { return new ReceiptView; }}};
        // Each pass gets a new Shown, so no requests, toasts or widgets carry over from the view
        // before.
        for (const auto &[name, make] : views) {
            Shown s;
            s.f.server.on("GET", "/api/admin/templates", Answer::json(listOf({QJsonObject{{"name", "暖阳档案"}, {"description", "一页纸档案"}},
                                                                               QJsonObject{{"title", "血统证书"}, {"type", "cert"}}})));
            s.f.server.on("GET", "/api/admin/dam/folders", Answer::json(listOf({QJsonObject{{"id", 1}, {"folder_name", "猫舍环境"}}})));
            s.f.server.on("GET", "/api/admin/dam/files/v2", Answer::json(listOf({QJsonObject{{"file_name", "团子.jpg"}},
                                                                                  QJsonObject{{"file_name", "奶盖.avi"}, {"file_subtype", "video"}}})));
            s.f.server.on("GET", "/api/admin/pet/transfer/list",
                          Answer::json(listOf({QJsonObject{{"status", 0}, {"package_code", "NY7K2Q"}, {"cat_name", "团子"}, {"expires_at", now + 80 * 3600}},
                                               QJsonObject{{"status", 1}, {"package_code", "NY1C5T"}, {"receiver_mewstead_name", "橘子屋"}}})));
            s.f.server.on("GET", "/api/admin/contracts/documents",
                          Answer::json(listOf({QJsonObject{{"status", "exported"}, {"export_format", "docx"}, {"template_name", "幼猫买卖合同"},
                                                           {"contract_no", "HT-031"}, {"pet_id", 1}, {"pet_name", "团子"}}})));
            s.f.server.on("GET", "/api/admin/contracts/templates", Answer::json(listOf({QJsonObject{{"name", "幼猫买卖合同"}, {"category", "买卖"}}})));
            s.f.server.on("GET", kReceipts, Answer::json(listOf({QJsonObject{{"id", 1}, {"name", "预定回执"}, {"is_public", 1},
                                                                              {"content", "已收到 {{名称}} 的定金 {{定金}} 元。"}},
                                                                  QJsonObject{{"id", 2}, {"name", "交接须知"},
                                                                              {"content", "1. 疫苗本随猫交接\n2. 驱虫记录\n3. 猫粮过渡七天\n4. 猫砂同款\n"
                                                                                          "5. 到家先隔离\n6. 一周内回访\n7. 有事随时联系\n8. 定金 {{定金}} 抵尾款"}}})));
            s.show(make());
            // The loading box can be the view itself or sit inside it. A view with neither skips
            // the phase check and has just the fixed wait below.
            auto *box = qobject_cast<AsyncBoxBase *>(s.view);
            if (!box)
                box = s.view->findChild<AsyncBoxBase *>();
            if (box)
                QTRY_COMPARE(box->phase(), AsyncBoxBase::Phase::Shown);
            QTest::qWait(150);
            const Drawn shot(&s.win.w);
            // The mode is part of the file name, as in gallery_dark.png, so the two data rows do
            // not overwrite each other.
            QVERIFY(shot.save(screenshotDir(QStringLiteral("settings")) + u'/' + name + u'_' + mode + QStringLiteral(".png")));
            if (name == u"gallery") {
                // Square tiles in four columns, 12 px apart.
                QList<QRect> tiles;
                for (QWidget *t : s.view->findChildren<QWidget *>(QStringLiteral("albumTile")))
                    tiles << shot.rectOf(t);
                QCOMPARE(tiles.size(), 2);
                // findChildren() follows the widget tree and not the screen, so the tiles are
                // sorted by their left edge before neighbours are compared.
                std::sort(tiles.begin(), tiles.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
                for (const QRect &t : tiles)
                    QCOMPARE(t.height(), t.width());
                // QRect::right() is left + width - 1, hence the extra 1. A 231 px tile at 0 has
                // its right at 230; with the next one at 243 the gap is 243 - 230 - 1 = 12.
                QCOMPARE(tiles[1].left() - tiles[0].right() - 1, 12);
                const QRect grid = shot.rectOf(s.view->findChild<QWidget *>(QStringLiteral("albumTile"))->parentWidget());
                // Four whole-pixel columns can leave up to 3 px over. In a 962 px grid a tile gets
                // 926 / 4 = 231 px, and 4 * 231 + 36 = 960 is 2 short.
                QVERIFY2(qAbs(4 * tiles[0].width() + 3 * 12 - grid.width()) <= 3,
                         qPrintable(QStringLiteral("%1-px tiles in a %2-px grid").arg(tiles[0].width()).arg(grid.width())));
                // The grid must reach at least as far down as the tile in it, or the tile would be
                // cut off.
                QVERIFY2(grid.bottom() >= tiles[0].bottom(), "the grid is lower than its tiles");
            }
            if (name == u"ai_scan") {
                // A card at most 460 wide, centred, its 64 × 64 tile centred in it.
                QWidget *tile = nullptr;
                // The tile is found by its exact size; if several widgets measured 64 × 64, the
                // last one found would be used.
                for (QWidget *w : s.view->findChildren<QWidget *>())
                    if (w->size() == QSize(64, 64))
                        tile = w;
                QVERIFY(tile);
                // The first direct child of the view is taken as the card, so a widget created
                // ahead of it would be measured in its place.
                QWidget *card = s.view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
                QVERIFY(card);
                const QRect c = shot.rectOf(card), v = shot.rectOf(s.view), t = shot.rectOf(tile);
                QVERIFY2(c.width() <= 460, qPrintable(QString::number(c.width())));
                // Compares the left margin with the right one. An odd number of spare pixels
                // cannot be split evenly, which is what the tolerance of 1 is for.
                QVERIFY2(qAbs((c.left() - v.left()) - (v.right() - c.right())) <= 1, "the card is not centred");
                QVERIFY2(qAbs((t.left() - c.left()) - (c.right() - t.right())) <= 1, "the tile is not centred in the card");
            }
        }
        // Dark is put back after either row, because the mode is set through a static call and
        // does not end with the window.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The .moc include below must stay after the class: Q_OBJECT is used in a .cpp, so the generated
// code needs the full class definition in this same unit.
MEWSTEAD_TEST(TestToolViews)
#include "test_tool_views.moc"

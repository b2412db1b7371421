// A photo of a prescription dropped on the recipe editor (or picked): it goes through
// the upload queue to the loopback object store, the assistant's reader answers a
// draft, and the draft opens for checking.
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_recipe_photo.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

// Recipe 5 is the one the page opens at the start; tests that expect an untouched editor look for
// this id.
const char *kRecipes = "{\"recipes\": [{\"id\": 5, \"name\": \"上呼吸道(鼻支)\", \"days_max\": 7,"
                       " \"items\": [{\"name\": \"阿莫\", \"mg_per_kg\": 10}]}]}";
// Three items, one dosed by weight and two fixed, plus a warning. The draft is wrapped in "draft"
// with the warnings beside it.
const char *kDraft = "{\"draft\": {\"name\": \"皮肤\", \"times_per_day\": 2, \"days_max\": 7, \"items\": ["
                     "{\"name\": \"伊曲\", \"rule\": \"per_kg\", \"mg_per_kg\": 5},"
                     "{\"name\": \"洗剂\", \"rule\": \"fixed\", \"fixed\": \"1 次\"},"
                     "{\"name\": \"益生菌\", \"rule\": \"fixed\", \"fixed\": \"1 包\"}]},"
                     " \"warnings\": [\"第二味药的量看不清\"]}";
const QString kReader = QStringLiteral("/api/agent/treatment-recipe/draft-from-photo");

QStringList toastTexts(const OverlayWindow &win)
{
    QStringList out;
    for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
        out.append(t->message());
    return out;
}

// Recipes page with a real upload queue behind it. TxRecipePhoto::upload is static and its lambda
// captures this object, so only one Photos may live at a time and the hook must be reset before it
// goes.
struct Photos {
    explicit Photos(const char *recipes = kRecipes)
    {
        f.backend.server.on("GET", "/api/admin/treatment-recipes", Answer::json(json(recipes).toObject()));
        queue = f.makeQueue();
        // Notes the name and passes the file on to the queue, so tests can count uploads while the
        // real path to the store still runs.
        TxRecipePhoto::upload = [this](QString name, QString path) {
            uploaded.append(name);
            return queue->enqueueAndWait(std::move(name), std::move(path));
        };
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        page = new TxRecipesPage(desk, &win.w);
        page->resize(1100, 680);
        page->show();
    }
    // The page uses the desk and so is deleted first. The hooks and the reader's timeout are
    // static state; putting them back keeps a test that shortens the timeout from affecting later
    // ones.
    ~Photos()
    {
        delete page;
        delete desk;
        TxRecipePhoto::reset();
        ApiTxRepo::wiring().photoReadTimeoutMs = 60'000;
    }
    QWidget *child(const QString &name) const { return page->findChild<QWidget *>(name); }
    // Reads an input or a label by the same call. The child must exist and be one of the two,
    // since the second cast is used without a check.
    QString text(const QString &name) const
    {
        if (auto *e = qobject_cast<QLineEdit *>(child(name)))
            return e->text();
        return qobject_cast<QLabel *>(child(name))->text();
    }
    // An open recipe is not enough: drop() aims at the centre of the editor, which means nothing
    // until the layout has given it a size.
    bool ready() const
    {
        QWidget *s = child(QStringLiteral("tx-recipe-editor-scroll"));
        return page->form().openId == 5 && s && !s->geometry().isEmpty();
    }
    // Files dragged from a file manager and let go over the editor (or the hint in its place).
    void drop(const QStringList &names, const QString &over = QStringLiteral("tx-recipe-editor-scroll"))
    {
        QList<QUrl> urls;
        for (const QString &n : names)
            urls.append(QUrl::fromLocalFile(f.file(n, 2048)));
        QMimeData mime;
        mime.setUrls(urls);
        // The events are sent to the page, not to the target, so the target's centre is mapped
        // into page coordinates. Both are handled before sendEvent returns, and the mime data ends
        // with this function, so the page has to take the paths out during the drop.
        QWidget *target = child(over);
        const QPoint at = target->mapTo(page, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(page, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(page->dropHover());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(page, &dropped);
        QVERIFY(!page->dropHover());
    }

    UploadFixture f;
    // Declared after the fixture that makes it, so the queue is destroyed first.
    std::unique_ptr<UploadCenter> queue;
    QStringList uploaded;
    OverlayWindow win{WindowSetup{.size = QSize(1100, 680), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxRecipesPage *page;
};

} // namespace

class TestTxRecipePhoto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void photos_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("read");
        // The pdf is passed over, and capitals in the extension match without the path being
        // changed.
        QTest::newRow("pdf then capitals") << QStringList{"/tmp/a.pdf", "/tmp/B.PNG"} << "/tmp/B.PNG";
        QTest::newRow("first of two") << QStringList{"/tmp/x.heic", "/tmp/y.jpg"} << "/tmp/x.heic";
        QTest::newRow("jpeg heif webp") << QStringList{"/tmp/p.JPEG"} << "/tmp/p.JPEG";
        QTest::newRow("pdf alone") << QStringList{"/tmp/a.pdf"} << "";
        QTest::newRow("no extension") << QStringList{"/tmp/png"} << "";
        // The only dot is in the folder's name, so the extension has to be taken from the file
        // name alone.
        QTest::newRow("dot in the folder") << QStringList{"/tmp/photos.png/scan"} << "";
        QTest::newRow("gif") << QStringList{"/tmp/a.gif"} << "";
    }
    // value_or turns "nothing accepted" into an empty string, which the table uses for refused
    // lists.
    void photos()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, read);
        QCOMPARE(TxRecipePhoto::firstAccepted(paths).value_or(QString()), read);
    }

    // A pdf and a photo dropped together: the photo goes up, its address to the reader,
    // and the draft opens with every line to check. A second drop meanwhile does nothing.
    void dropReadsThePhoto()
    {
        Photos p;
        // Holding the reader's answer keeps the page in its reading state for the checks and the
        // second drop.
        p.f.backend.server.on("POST", kReader, Answer::json(json(kDraft).toObject()).held());
        QTRY_VERIFY(p.ready());
        p.drop({QStringLiteral("a.pdf"), QStringLiteral("B.PNG")});
        QTRY_COMPARE(p.f.backend.server.count("POST", kReader), 1);
        QCOMPARE(p.uploaded, QStringList{QStringLiteral("B.PNG")});
        QVERIFY(p.page->reading());
        QVERIFY(p.child(QStringLiteral("tx-recipe-photo-reading")));
        const QString address = p.f.backend.server.requestsTo(kReader).first().jsonObject().value("image_url").toString();
        // The reader gets the photo's address in the store, not the local path. The stored name
        // ends in ".png" although the file was B.PNG.
        QVERIFY(address.startsWith(p.f.store.endpoint()));
        QVERIFY(address.endsWith(QStringLiteral(".png")));
        // The page still accepts the drag and shows the hover, which drop() checks, but starts no
        // second upload while a photo is being read.
        p.drop({QStringLiteral("c.jpg")});
        QCOMPARE(p.uploaded.size(), 1);

        p.f.backend.server.releaseHeld();
        QTRY_VERIFY(!p.page->reading());
        // Id 0 marks a draft that is not saved yet; recipe 5 is no longer the open one.
        QCOMPARE(p.page->form().openId, 0);
        QVERIFY(p.page->form().draftMode);
        QCOMPARE(p.page->form().rows.size(), 3);
        QCOMPARE(p.text(QStringLiteral("tx-recipe-dmax")), QStringLiteral("7"));
        QCOMPARE(p.page->form().timesPerDay, 2);
        QCOMPARE(p.page->form().warnings, QStringList{QStringLiteral("第二味药的量看不清")});
        QVERIFY(p.child(QStringLiteral("tx-rx-confirm-2")));
        // None of the 3 rows read from the photo has been confirmed, so the blocker counts all of
        // them.
        QCOMPARE(p.text(QStringLiteral("tx-recipe-blocker")), QStringLiteral("还有 3 款没核对,逐项勾上「对」才能存"));
        QTRY_VERIFY(toastTexts(p.win).contains(QStringLiteral("小栗读出 3 款药,逐项核对后保存")));
    }

    // With no recipe at all, the hint on the right takes the photo as the editor would.
    void dropWithNothingOpen()
    {
        Photos p("{\"recipes\": []}");
        p.f.backend.server.on("POST", kReader, Answer::json(json(kDraft).toObject()));
        // Waits for the hint to have a size as well, because the drop aims at its centre.
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-none")) && !p.child(QStringLiteral("tx-recipe-none"))->geometry().isEmpty());
        p.drop({QStringLiteral("rx.jpg")}, QStringLiteral("tx-recipe-none"));
        QTRY_COMPARE(p.page->form().openId, 0);
        QCOMPARE(p.page->form().rows.size(), 3);
        QVERIFY(p.child(QStringLiteral("tx-recipe-0")));
    }

    // The drag itself is accepted; the refusal comes as a toast on letting go. Nothing is uploaded
    // and recipe 5 stays open.
    void pdfAloneIsRefused()
    {
        Photos p;
        QTRY_VERIFY(p.ready());
        p.drop({QStringLiteral("a.pdf")});
        QTRY_VERIFY(toastTexts(p.win).contains(QStringLiteral("只认图片(jpg / png / heic)")));
        QVERIFY(p.uploaded.isEmpty());
        QCOMPARE(p.page->form().openId, 5);
    }

    // A picked photo whose draft lacks the days and the times a day: the days field
    // empties and both questions join the warnings.
    void draftWithoutDays()
    {
        Photos p;
        QString picked;
        // Stands in for the file chooser, so no native window opens. The lambda captures by
        // reference, which holds because pickPhoto is awaited within this test.
        TxRecipePhoto::pick = [&](QWidget *) -> QCoro::Task<std::optional<QString>> {
            picked = p.f.file(QStringLiteral("rx.jpg"), 1024);
            const std::optional<QString> chosen = picked; // co_return of a capture moves from it
            co_return chosen;
        };
        // This answer is the bare recipe without the "draft" wrapper, so the test covers that form
        // as well.
        p.f.backend.server.on("POST", kReader,
                              Answer::json(json("{\"name\": \"软便\", \"items\": [{\"name\": \"蒙脱石\"}]}").toObject()));
        QTRY_VERIFY(p.ready());
        await(p.page->pickPhoto());
        QCOMPARE(p.uploaded, QStringList{QStringLiteral("rx.jpg")});
        QCOMPARE(p.page->form().openId, 0);
        QCOMPARE(p.text(QStringLiteral("tx-recipe-dmax")), QString());
        // A missing number of times falls back to 1 but still raises a question, while missing
        // days stay empty and block saving.
        QCOMPARE(p.page->form().timesPerDay, 1);
        QCOMPARE(p.page->form().warnings,
                 (QStringList{QStringLiteral("图上没写每天几次,填一下"), QStringLiteral("图上没写喂几天,填一下")}));
        QCOMPARE(p.text(QStringLiteral("tx-recipe-blocker")), QStringLiteral("天数还没填"));
    }

    // A reader that never answers ends in an error toast; the open recipe is as it was.
    void stalledReader()
    {
        Photos p;
        // Has to be set before the drop starts the read. 300 ms ends well within the wait of
        // QTRY_VERIFY, which the usual 60 seconds would not.
        ApiTxRepo::wiring().photoReadTimeoutMs = 300;
        p.f.backend.server.on("POST", kReader, Answer::json(json(kDraft).toObject()).held());
        QTRY_VERIFY(p.ready());
        auto *note = qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-note")));
        note->setText(QStringLiteral("多喝水"));
        // setText does not emit textEdited, which QLineEdit keeps for typing, so the signal is
        // sent by hand to make the note count as an edit by the user.
        Q_EMIT note->textEdited(note->text());
        p.drop({QStringLiteral("rx.png")});
        // Seeing the reading state first matters: without it, the next line would pass before the
        // read had begun.
        QTRY_VERIFY(p.page->reading());
        QTRY_VERIFY(!p.page->reading());
        QTRY_VERIFY(!toastTexts(p.win).isEmpty());
        QCOMPARE(p.page->form().openId, 5);
        // The unsaved note must survive the failed read, not just the recipe's id.
        QCOMPARE(p.page->form().note, QStringLiteral("多喝水"));
        QVERIFY(!p.page->form().draftMode);
        QVERIFY(p.child(QStringLiteral("tx-recipe-photo")));
        QVERIFY(!p.child(QStringLiteral("tx-recipe-photo-reading")));
        p.f.backend.server.cutHeld();
    }
};

MEWSTEAD_TEST(TestTxRecipePhoto)
#include "test_tx_recipe_photo.moc"

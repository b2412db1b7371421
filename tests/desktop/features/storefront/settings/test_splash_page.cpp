/*
 * Drives the splash settings page through a real window against a loopback HTTP service and checks
 * the draft, the toasts and the bodies the page sends. Rig holds the service, the window and the
 * stored document. A test calls load() before it touches the page, changes the draft through
 * edit(), starts a save and waits in saved() before it reads the recorded bodies. The read-only
 * flag, the year clock and the image picker hooks live outside Rig, so whoever sets them puts them
 * back at the end. The preview text tests skip the window and call the draft and preview functions
 * directly.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/settings_views.h"
#include "desktop/features/storefront/settings/splash_page.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;
using storefront::SplashDraft;

namespace {

const QString kPath = QStringLiteral("/api/admin/merchant/theme/intro-splash");

// The document has deliberate oddities: a legacy placeholder as slogan, an empty entry among the
// badges, no show_slogan or show_cert_badges key, and fields such as duration_ms that the tests
// expect to survive a save unchanged.
QJsonObject storedSplash()
{
    return QJsonObject{{"asset", QJsonObject{{"type", "avatar"}, {"url", ""}, {"fit", "cover"}}},
                       {"brand_cn", QStringLiteral("新窝猫舍")},
                       {"brand_en", "new nest"},
                       {"slogan", "Loading   MasterPiece ..…"},
                       {"est_year", 2019},
                       {"show_est_year", true},
                       {"location", QStringLiteral("湖北武汉")},
                       {"show_location", true},
                       {"cert_badges", QJsonArray{"CFA", "", "TICA"}},
                       {"duration_ms", 1200}};
}

// The splash view in a window with toasts, on a loopback service whose
// document the test can change between the load and the save.
struct Rig {
    BackendFixture f;
    // Declared after f, so it is destroyed first and the view inside it goes while the service
    // still exists.
    OverlayWindow win{{.size = QSize(1200, 860), .wait = WindowSetup::Wait::quiet}};
    ToastLog *toasts = nullptr;
    // What the next GET answers. An accepted PUT replaces it whole.
    QJsonObject doc;
    // Bodies of accepted PUTs only; one answered with an error status is not recorded.
    QList<QJsonObject> puts;
    int putDelay = 0;
    // Any value but 200 makes the PUT fail with that status and leaves doc and puts as they were.
    int putStatus = 200;
    SplashView *view = nullptr;
    // Null until load() has found it, so nothing may go through it earlier.
    SplashPage *page = nullptr;

    explicit Rig(QJsonObject stored = storedSplash(), const QJsonObject &params = {}, bool merchantFails = false,
                 bool readOnly = false)
        : doc(std::move(stored))
    {
        Backend::setReadOnly(readOnly);
        // Pins the current year, so the upper bound of the founding year does not move with the
        // calendar.
        setStorefrontSettingsYearClock([] { return 2025; });
        toasts = new ToastLog(win.host()->toastLayer());
        if (merchantFails)
            f.server.on("GET", "/api/admin/merchant", Answer::status(500));
        else
            f.server.on("GET", "/api/admin/merchant",
                        Answer::json(QJsonObject{{"data", QJsonObject{{"mewstead_name", QStringLiteral("新窝")},
                                                                      {"mewstead_avatar", "https://x.cn/av.png"},
                                                                      {"city", QStringLiteral("武汉")}}}}));
        // Reads doc when the request arrives, not when the route is set up, so a test can change
        // rig.doc after the load and the next GET shows it.
        f.server.on("GET", kPath, [this](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", doc}}); });
        f.server.on("PUT", kPath, [this](const RecordedRequest &r) {
            if (putStatus != 200)
                return Answer::status(putStatus).delayed(putDelay);
            // Recorded when the request is handled, before the delayed answer reaches the page.
            puts << r.jsonObject();
            doc = r.jsonObject();
            return Answer::json(QJsonObject{{"code", 0}}).delayed(putDelay);
        });
        auto *l = new QVBoxLayout(&win.w);
        view = static_cast<SplashView *>(brandSplashView(&win.w, params));
        l->addWidget(view);
    }
    // Both settings outlive the Rig, so without this a read-only run or the pinned year would leak
    // into the next test.
    ~Rig()
    {
        setStorefrontSettingsYearClock({});
        Backend::setReadOnly(false);
    }
    // The page appears some time after the view is built, so this polls for up to five seconds and
    // stores the pointer as a side effect of the condition.
    bool load() { return QTest::qWaitFor([&] { return (page = view->findChild<SplashPage *>()) != nullptr; }, 5000); }
    // Both conditions are needed: with a putDelay the body is in puts while the page still waits
    // for its answer, and base and draft are settled only after that.
    bool saved(int n) { return QTest::qWaitFor([&] { return puts.size() >= n && !page->saving(); }, 5000); }
    // Adapts an in-place change to set(), which takes a function from the old draft to the new
    // one.
    void edit(std::function<void(SplashDraft &)> change)
    {
        page->set([&](SplashDraft d) {
            change(d);
            return d;
        });
    }
};

} // namespace

// Tests that need a page build their own Rig, so no stored document or draft carries over.
// Q_OBJECT in a source file needs the moc include at the end.
class TestSplashPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheStoredDocument()
    {
        Rig rig;
        QVERIFY(rig.load());
        const SplashDraft &d = rig.page->draft();
        QCOMPARE(d.slogan, QString()); // the legacy placeholder reads as empty
        // The document has no show_slogan key, and a missing one counts as on.
        QVERIFY(d.showSlogan);
        QCOMPARE(d.estYear, u"2019"_qs);
        // The stored list is CFA, an empty string, TICA; the empty entry is dropped.
        QCOMPARE(d.certs, (QStringList{"CFA", "TICA"}));
        // The badge switch defaults the other way: without its key it is off, even though badges
        // are stored.
        QVERIFY(!d.showCerts);
        // Dropping the placeholder and the empty badge while reading must not count as an edit, or
        // the page would open with unsaved changes.
        QVERIFY(!rig.page->dirty());
        QVERIFY(!rig.page->saveBar()->saveButton()->isActive());
    }

    // The body is the service's fresh document with only the fields changed here.
    void saveMergesOverAFreshDocument()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.edit([](SplashDraft &d) {
            d.estYear.clear();
            d.brandEn = u"New Nest"_qs;
        });
        QVERIFY(rig.page->dirty());
        QVERIFY(rig.page->saveBar()->saveButton()->isActive());
        // Changed on the service after the page loaded, in a field not touched here.
        rig.doc.insert("location", QStringLiteral("湖北宜昌"));
        rig.page->save();
        QVERIFY(rig.saved(1));
        const QJsonObject body = rig.puts.first();
        QCOMPARE(body.value("location").toString(), u"湖北宜昌"_qs);
        QCOMPARE(body.value("duration_ms").toInt(), 1200);
        QCOMPARE(body.value("asset").toObject().value("fit").toString(), u"cover"_qs);
        // A cleared year is sent as an explicit null. The key stays in the body instead of being
        // left out.
        QVERIFY(body.value("est_year").isNull());
        QVERIFY(body.contains("est_year"));
        QCOMPARE(body.value("brand_en").toString(), u"New Nest"_qs);
        QCOMPARE(body.value("brand_cn").toString(), u"新窝猫舍"_qs);
        // The legacy slogan is overwritten though the slogan was not touched.
        QCOMPARE(body.value("slogan").toString(), QString());
        // The stored document had no such key and the switch was not touched, so the save must not
        // add the default.
        QVERIFY(!body.contains("show_slogan"));
        // After the save both base and draft take the location that came with the fresh document.
        // If only one did, the page would look edited again.
        QCOMPARE(rig.page->base().location, u"湖北宜昌"_qs);
        QCOMPARE(rig.page->draft().location, u"湖北宜昌"_qs);
        QVERIFY(!rig.page->dirty());
        QTRY_VERIFY(rig.toasts->shown.contains(u"已同步,买家下次打开小程序就能看到"_qs));
    }

    // The accepted range is 1900 up to the clock's year, both ends included; with the clock at
    // 2025, 1899 and 2026 fall just outside.
    void foundingYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("passes");
        QTest::newRow("1899") << u"1899"_qs << false;
        QTest::newRow("next year") << u"2026"_qs << false;
        QTest::newRow("1900") << u"1900"_qs << true;
        QTest::newRow("this year") << u"2025"_qs << true;
    }
    void foundingYear()
    {
        QFETCH(QString, year);
        QFETCH(bool, passes);
        Rig rig;
        QVERIFY(rig.load());
        rig.edit([&](SplashDraft &d) { d.estYear = year; });
        // Taken before the save, so the refused case can show that the year is checked before any
        // request goes out.
        const int reads = rig.f.server.count("GET", kPath);
        rig.page->save();
        if (passes) {
            QVERIFY(rig.saved(1));
            // toInt() gives 0 for a JSON string, so this also proves the year is sent as a number
            // although the draft holds text.
            QCOMPARE(rig.puts.first().value("est_year").toInt(), year.toInt());
        } else {
            // A refused save never enters the saving state, so this holds right after save()
            // returns, without waiting.
            QVERIFY(!rig.page->saving());
            QTRY_VERIFY(rig.toasts->shown.contains(u"始于填四位年份,比如 2022"_qs));
            QCOMPARE(rig.f.server.count("GET", kPath), reads);
            QCOMPARE(rig.page->draft().estYear, year);
        }
    }

    void resetThenUndo()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.edit([](SplashDraft &d) { d.assetType = u"static"_qs; d.assetUrl = u"https://x.cn/logo.png"_qs; });
        // A copy, so it keeps the edited state while reset() changes the page's draft.
        const SplashDraft before = rig.page->draft();
        rig.page->reset();
        QVERIFY(rig.page->draft().sameAs(SplashDraft()));
        // The epoch goes up on the reset and again on the undo: 0, then 1, then 2.
        QCOMPARE(rig.page->epoch(), 1);
        QTRY_VERIFY(rig.win.host()->toastLayer()->findChild<ToastView *>());
        ToastView *t = rig.win.host()->toastLayer()->findChild<ToastView *>();
        QCOMPARE(t->message(), u"已恢复默认,还没同步"_qs);
        QCOMPARE(t->options().duration, 4000);
        QVERIFY(t->hasAction());
        t->tapAction();
        QVERIFY(rig.page->draft().sameAs(before));
        QCOMPARE(rig.page->epoch(), 2);
        // The field itself must show the restored text, not only the draft.
        QCOMPARE(rig.page->input(u"location"_qs)->committed(), u"湖北武汉"_qs);

        // Without undo the save writes the default of every changed field; the
        // logo goes back to the avatar inside the stored map.
        rig.page->reset();
        rig.page->save();
        QVERIFY(rig.saved(1));
        const QJsonObject body = rig.puts.first();
        // Only type and url return to their defaults; fit is not part of the draft's change and
        // stays as stored.
        QCOMPARE(body.value("asset").toObject(),
                 (QJsonObject{{"type", "avatar"}, {"url", ""}, {"fit", "cover"}}));
        QCOMPARE(body.value("brand_cn").toString(), QString());
        QVERIFY(body.value("est_year").isNull());
        QCOMPARE(body.value("cert_badges").toArray(), QJsonArray{});
        // The fallback is true, so a body without the key would fail here too.
        QCOMPARE(body.value("show_location").toBool(true), false);
        QCOMPARE(body.value("duration_ms").toInt(), 1200);
    }

    void certificationsAreSplit()
    {
        Rig rig;
        QVERIFY(rig.load());
        QLineEdit *edit = rig.page->input(u"certs"_qs)->lineEdit();
        edit->setFocus();
        // Two separators in one text, the Chinese enumeration comma and a slash, must both split
        // it into three badges without stray spaces.
        edit->setText(u"CFA、WCF / TICA"_qs);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(rig.page->draft().certs, (QStringList{"CFA", "WCF", "TICA"}));
        rig.page->save();
        QVERIFY(rig.saved(1));
        QCOMPARE(rig.puts.first().value("cert_badges").toArray(), (QJsonArray{"CFA", "WCF", "TICA"}));
        edit->clearFocus();
        // Once focus leaves, the field shows the parsed list joined by middle dots instead of the
        // text as typed.
        QTRY_COMPARE(rig.page->input(u"certs"_qs)->committed(), u"CFA · WCF · TICA"_qs);
    }

    void anEditDuringTheSaveStaysDirty()
    {
        Rig rig;
        QVERIFY(rig.load());
        // Holds the answer back long enough for the second press and the edit below to happen
        // while the save is running.
        rig.putDelay = 300;
        rig.edit([](SplashDraft &d) { d.brandCn = u"小窝"_qs; });
        rig.page->save();
        QVERIFY(rig.page->saving());
        QVERIFY(!rig.page->saveBar()->resetButton()->isActive());
        rig.page->save(); // a second press while saving does nothing
        rig.edit([](SplashDraft &d) { d.slogan = u"慢慢来"_qs; });
        QVERIFY(rig.saved(1));
        QCOMPARE(rig.f.server.count("PUT", kPath), 1);
        QCOMPARE(rig.page->base().brandCn, u"小窝"_qs);
        // Base takes what was sent, and the slogan was still empty then. The later text lives only
        // in the draft, which is why the page stays dirty.
        QCOMPARE(rig.page->base().slogan, QString());
        QCOMPARE(rig.page->draft().slogan, u"慢慢来"_qs);
        QCOMPARE(rig.page->draft().brandCn, u"小窝"_qs);
        QVERIFY(rig.page->dirty());
    }

    void aFailedSaveKeepsTheDraft()
    {
        Rig rig({}, {}, true); // the merchant profile fails too: the page still opens
        QVERIFY(rig.load());
        // Without a profile there is no shop name to offer, so the placeholder is the general
        // hint.
        QCOMPARE(rig.page->input(u"brandCn"_qs)->lineEdit()->placeholderText(), u"不写就用店名"_qs);
        rig.putStatus = 500;
        rig.edit([](SplashDraft &d) { d.location = u"上海"_qs; });
        rig.page->save();
        QTRY_VERIFY(!rig.page->saving());
        // Exactly one toast in total, so the failed profile request raised none of its own.
        QTRY_VERIFY(rig.toasts->shown.size() == 1);
        QVERIFY(rig.toasts->shown.first().startsWith(u"没保存上"_qs));
        QVERIFY(rig.page->dirty());
        QCOMPARE(rig.page->draft().location, u"上海"_qs);
    }

    void readOnlyEditsNothing()
    {
        Rig rig(storedSplash(), {}, false, true);
        QVERIFY(rig.load());
        rig.edit([](SplashDraft &d) { d.brandCn = u"x"_qs; });
        QVERIFY(!rig.page->dirty());
        QVERIFY(!rig.page->input(u"brandCn"_qs)->lineEdit()->isEnabled());
        QVERIFY(!rig.page->saveBar()->resetButton()->isActive());
        // Called directly, past the inactive button: the page itself must refuse, not just its
        // controls.
        rig.page->reset();
        QVERIFY(!rig.page->dirty());
    }

    void focusJumpsOncePerNonce()
    {
        Rig rig(storedSplash(), QJsonObject{{"focus", "cert"}, {"nonce", 7}});
        QVERIFY(rig.load());
        QTRY_COMPARE(rig.page->jumps(), 1);
        // The flash token is the nonce, filed under the focus name. That name is "cert", while the
        // input it leads to is "certs".
        QCOMPARE(rig.page->flashToken(u"cert"_qs), QJsonValue(7));
        // Asks the window for its focus widget, which works even when the window is not the active
        // one.
        QTRY_COMPARE(rig.win.w.focusWidget(), static_cast<QWidget *>(rig.page->input(u"certs"_qs)->lineEdit()));
        rig.view->setParams(QJsonObject{{"focus", "cert"}, {"nonce", 7}});
        // The count is already 1, so a polling check would pass at once. The fixed wait gives a
        // wrong second jump time to happen.
        QTest::qWait(50);
        QCOMPARE(rig.page->jumps(), 1);
        rig.view->setParams(QJsonObject{{"focus", "location"}, {"nonce", 8}});
        QTRY_COMPARE(rig.page->jumps(), 2);
        QCOMPARE(rig.page->flashToken(u"location"_qs), QJsonValue(8));
        QTRY_COMPARE(rig.win.w.focusWidget(), static_cast<QWidget *>(rig.page->input(u"location"_qs)->lineEdit()));
    }

    // A logo uploaded on the page shows as set at once, and still after the save.
    void anUploadedLogoReadsSet()
    {
        QJsonObject stored = storedSplash();
        // A static logo without a url: the image row is shown, but reads as not set.
        stored.insert("asset", QJsonObject{{"type", "static"}, {"url", ""}, {"fit", "cover"}});
        Rig rig(stored);
        QVERIFY(rig.load());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
        f.close();
        // The inner lambda takes the path as a parameter because a coroutine keeps its parameters
        // in its own frame, whereas captures stay in the closure object, which is gone once the
        // outer call returns.
        PtImagePicking::pickFiles = [path](QWidget *) -> QCoro::Task<std::optional<QStringList>> {
            return [](QString p) -> QCoro::Task<std::optional<QStringList>> { co_return QStringList{p}; }(path);
        };
        PtImagePicking::upload = [](QString name, QString) -> QCoro::Task<QString> {
            return [](QString n) -> QCoro::Task<QString> { co_return QStringLiteral("https://x.cn/") + n; }(name);
        };
        // A failing QVERIFY returns from the test early; the guard restores the hooks on that path
        // as well.
        const auto back = qScopeGuard([] { PtImagePicking::reset(); });
        auto *image = rig.page->findChild<PtImageRow *>(u"splashLogoImage"_qs);
        QVERIFY(image);
        QCOMPARE(image->row()->settings().value, u"未设置"_qs);
        image->row()->tap();
        QTRY_VERIFY(!image->busy() && rig.page->draft().assetUrl == u"https://x.cn/logo.png"_qs);
        QCOMPARE(image->row()->settings().value, u"已设置"_qs);
        rig.page->save();
        QVERIFY(rig.saved(1));
        QCOMPARE(rig.puts.first().value("asset").toObject().value("url").toString(), u"https://x.cn/logo.png"_qs);
        // Looked up by name again instead of through image, so the check does not depend on the
        // old row surviving the save.
        QCOMPARE(rig.page->findChild<PtImageRow *>(u"splashLogoImage"_qs)->row()->settings().value, u"已设置"_qs);
    }

    // The jump's flash is its own: the rows built again later (the logo's kind changed) do not
    // flash.
    void aRebuildDoesNotFlashTheRowsAgain()
    {
        Rig rig(storedSplash(), QJsonObject{{"focus", "location"}, {"nonce", 5}});
        QVERIFY(rig.load());
        QTRY_COMPARE(rig.page->jumps(), 1);
        QTRY_COMPARE(rig.page->row(u"location"_qs)->settings().flashKey, QVariant(5));
        // Switching the logo's kind changes which rows are shown, and that makes the page build
        // its rows again.
        rig.edit([](SplashDraft &d) { d.assetType = u"static"_qs; });
        QVERIFY(rig.page->findChild<PtImageRow *>(u"splashLogoImage"_qs)); // built anew
        for (const QString &focus : {u"location"_qs, u"cert"_qs}) {
            PtRow *row = rig.page->row(focus);
            QVERIFY(row);
            QVERIFY2(!row->settings().flashKey.isValid() && row->flashOpacity() == 0, qPrintable(focus));
        }
    }

    // A change of the rows shown builds the page anew in place: on screen at once, with its save
    // bar where it stood (the old page went at once and the new one came a turn later, a blank band
    // between them, and the bar jumped).
    void aRebuiltPageStandsInPlace()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.win.w.resize(1200, 860);
        QTRY_VERIFY(rig.page->saveBar() && rig.page->saveBar()->isVisible());
        // Delivers pending layout requests now, so the bar is measured at its settled position.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect bar(rig.page->saveBar()->mapTo(&rig.win.w, QPoint(0, 0)), rig.page->saveBar()->size());
        // Kept only to compare addresses; it must not be dereferenced after the edit, since the
        // page has been replaced by then.
        PtPage *before = rig.page->page();
        rig.edit([](SplashDraft &d) { d.assetType = u"static"_qs; });
        // Checked with no event loop turn in between, so a replacement that arrives later would
        // fail.
        QVERIFY(rig.page->page() != before);
        QVERIFY(rig.page->page()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(QRect(rig.page->saveBar()->mapTo(&rig.win.w, QPoint(0, 0)), rig.page->saveBar()->size()), bar);
    }

    void previewTexts_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QStringList>("texts"); // logo, name, english, slogan, bottom line
        // NEST differs from Nest only in case, so the English line is dropped. The slogan is
        // hidden by its switch, and with no asset stored the logo is the avatar.
        QTest::newRow("english name equal up to case")
            << QJsonObject{{"brand_cn", "Nest"}, {"brand_en", "NEST"}, {"slogan", "hi"}, {"show_slogan", false}}
            << QStringList{"https://x.cn/av.png", "Nest", "", "", ""};
        // The gif url is ignored in favour of the avatar, and with no brand_cn the name falls back
        // to the shop name passed in.
        QTest::newRow("old animation shows the avatar")
            << QJsonObject{{"asset", QJsonObject{{"type", "gif"}, {"url", "https://x.cn/a.gif"}}}}
            << QStringList{"https://x.cn/av.png", u"新窝"_qs, "", "", ""};
        // The year is stored as text here and still read. The location is set but switched off, so
        // the line goes from the year straight to the badges: parts are joined by a middle dot,
        // badges by a slash.
        QTest::newRow("bottom line")
            << QJsonObject{{"asset", QJsonObject{{"type", "static"}, {"url", "https://x.cn/l.png"}}},
                           {"est_year", "2020"}, {"show_est_year", true}, {"location", "武汉"}, {"show_location", false},
                           {"cert_badges", QJsonArray{"CFA", "WCF"}}, {"show_cert_badges", true}}
            << QStringList{"https://x.cn/l.png", u"新窝"_qs, "", "", u"始于 2020 · CFA / WCF"_qs};
    }
    void previewTexts()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QStringList, texts);
        const storefront::SplashPreviewTexts t =
            storefront::splashPreviewTexts(SplashDraft::fromRaw(stored), u"新窝"_qs, u"https://x.cn/av.png"_qs);
        QCOMPARE((QStringList{t.logoUrl, t.brandName, t.englishName, t.slogan, t.bottomLine}), texts);
    }

    // The preview treats an old gif as the avatar, but saving another field must not write that
    // reading back over the stored asset.
    void legacyAssetIsKeptUntouched()
    {
        Rig rig(QJsonObject{{"asset", QJsonObject{{"type", "gif"}, {"url", "https://x.cn/a.gif"}}}});
        QVERIFY(rig.load());
        rig.edit([](SplashDraft &d) { d.brandCn = u"小窝"_qs; });
        rig.page->save();
        QVERIFY(rig.saved(1));
        QCOMPARE(rig.puts.first().value("asset").toObject().value("type").toString(), u"gif"_qs);
    }
};

MEWSTEAD_TEST(TestSplashPage)
#include "test_splash_page.moc"

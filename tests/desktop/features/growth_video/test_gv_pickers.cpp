// The desk's dialogs: the segment dialog on its working copy and the patch it
// hands back, the material picker over the media wall on loopback (queries,
// paging, stale and failed pages, pick rules), and the music picker's choice.

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/features/growth_video/desk/gv_music_picker.h"
#include "desktop/features/growth_video/desk/gv_segment_dialog.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/features/uploads/audio_preview.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/domain/growth/growth_editor.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace mewstead::test;

namespace {

// A dialog's answer once it closed.
template <typename T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
};

template <typename T>
std::shared_ptr<Outcome<T>> follow(QCoro::Task<std::optional<T>> task)
{
    auto out = std::make_shared<Outcome<T>>();
    async::detach([](QCoro::Task<std::optional<T>> t, std::shared_ptr<Outcome<T>> o) -> QCoro::Task<> {
        std::optional<T> v = co_await std::move(t);
        o->value = std::move(v);
        o->done = true;
    }(std::move(task), out));
    return out;
}

void tapOn(QWidget *w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A control of a part rebuilt just now shows one turn later: taps it once it does.
void tapShown(QWidget *in, const QString &name)
{
    QTRY_VERIFY(in->findChild<QWidget *>(name) && in->findChild<QWidget *>(name)->isVisible());
    tapOn(in->findChild<QWidget *>(name));
}

// An editor over a draft of segment `seg` (with its material `info`) between two photos.
GrowthEditor editorWith(const QJsonObject &info, const QJsonObject &seg, const QString &audio = QStringLiteral("sync"))
{
    const auto photo = [](const char *key) {
        return QJsonObject{{"key", key}, {"kind", "photo"}, {"url", QString::fromLatin1("https://img.example/%1.jpg").arg(key)}};
    };
    QJsonObject draft{{"segments", QJsonArray{photo("a"), info, photo("c")}},
                      {"config", QJsonObject{{"segments", QJsonArray{QJsonObject{{"key", "a"}}, seg, QJsonObject{{"key", "c"}}}},
                                             {"audio", QJsonObject{{"mode", audio}}}}}};
    GrowthEditor e;
    e.adopt(GrowthDraft::fromJson(draft));
    return e;
}

QJsonObject videoInfo(std::optional<double> length)
{
    QJsonObject v{{"key", "b"}, {"kind", "video"}, {"url", "https://img.example/b.mp4"}};
    if (length)
        v.insert("duration", *length);
    return v;
}

QJsonObject item(const QString &key, const QString &kind = QStringLiteral("photo"))
{
    return QJsonObject{{"key", key}, {"kind", kind}, {"url", QString(QStringLiteral("https://img.example/") + key)},
                       {"date", qint64(1'700'000'000'000)}};
}

QJsonObject page(const QStringList &keys, std::optional<QString> next = std::nullopt, QJsonArray extra = {})
{
    QJsonArray items = extra;
    for (const QString &k : keys)
        items.append(item(k));
    QJsonObject data{{"items", items}, {"counts", QJsonObject{{"all", 300}, {"video", 2}, {"photo", 298}}}};
    if (next)
        data.insert("next_cursor", *next);
    return QJsonObject{{"code", 0}, {"data", data}};
}

QStringList keysFrom(int from, int n, const QString &prefix = QStringLiteral("k"))
{
    QStringList out;
    for (int i = from; i < from + n; ++i)
        out << prefix + QString::number(i);
    return out;
}

const QString kMedia = QStringLiteral("/api/admin/cats/12/media");

// What the dialog standing in the window's route shows wrong: not in the middle across and down,
// not `maxWidth` wide (or the window less 48 when narrower), taller than 90 % of the window or
// than the window less 48, or not `height` high when it fits (0: any height).
QString placeFaults(OverlayWindow &win, int maxWidth, int height)
{
    QStringList faults;
    const QWidget *frame = win.route() ? win.route()->view() : nullptr;
    if (!frame)
        return QStringLiteral("no dialog");
    const QSize room = win.route()->size();
    const QRect g = frame->geometry();
    if (std::abs(g.left() - (room.width() - g.right() - 1)) > 1)
        faults << QStringLiteral("%1 px from the left, %2 from the right").arg(g.left()).arg(room.width() - g.right() - 1);
    if (std::abs(g.top() - (room.height() - g.bottom() - 1)) > 1)
        faults << QStringLiteral("%1 px from the top, %2 from the bottom").arg(g.top()).arg(room.height() - g.bottom() - 1);
    if (g.width() != std::min(maxWidth, room.width() - 48))
        faults << QStringLiteral("%1 wide in a %2 px window").arg(g.width()).arg(room.width());
    const int cap = std::min(int(room.height() * 0.9), room.height() - 48);
    if (g.height() > cap)
        faults << QStringLiteral("%1 high, over the cap %2").arg(g.height()).arg(cap);
    if (height > 0 && g.height() != std::min(cap, height))
        faults << QStringLiteral("%1 high, not %2").arg(g.height()).arg(std::min(cap, height));
    return faults.join(u'\n');
}

// Which of the dialog's head and `foot` its frame does not show in full.
QString notInFrame(OverlayWindow &win, const QString &foot)
{
    QWidget *frame = win.route() ? win.route()->view() : nullptr;
    if (!frame)
        return QStringLiteral("no dialog");
    QStringList faults;
    for (const QString &name : {QStringLiteral("gvDialogHead"), foot}) {
        const QWidget *w = frame->findChild<QWidget *>(name);
        const QRect at = w ? QRect(w->mapTo(frame, QPoint()), w->size()) : QRect();
        if (!w || !frame->rect().contains(at))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 outside the %6 px high frame")
                          .arg(name).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(frame->height());
    }
    return faults.join(u'\n');
}

// The same once what scrolls is scrolled to its end: something must scroll (the dialog is taller
// than the room) and the head and `foot` stay in the frame.
QString outOfSight(OverlayWindow &win, const QString &foot)
{
    QWidget *frame = win.route() ? win.route()->view() : nullptr;
    if (!frame)
        return QStringLiteral("no dialog");
    // The dialog's scrolling part, whichever it is (the body, or the frame's whole content).
    auto *body = frame->findChild<QScrollArea *>(QStringLiteral("gvDialogBody"));
    if (!body)
        body = frame->findChild<QScrollArea *>(QStringLiteral("exportDialogScroll"));
    if (!body || body->verticalScrollBar()->maximum() <= 0)
        return QStringLiteral("nothing scrolls");
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    return notInFrame(win, foot);
}

void windowSizes()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1400 x 1000") << QSize(1400, 1000);
    QTest::newRow("1000 x 760") << QSize(1000, 760);
    QTest::newRow("800 x 560") << QSize(800, 560);
    QTest::newRow("560 x 1000") << QSize(560, 1000);
}

} // namespace

class TestGvSegmentDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<OverlayWindow> win;
    ToastLog *log = nullptr;

    GvSegmentDialog *dialog() const { return win->inRoute<GvSegmentDialog>(); }
    template <typename T> T *part(const char *name) const
    {
        return dialog() ? dialog()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    std::shared_ptr<Outcome<GvSegPatch>> open(const GrowthEditor &e, int index = 1)
    {
        auto out = follow(showGrowthSegmentDialog(&win->w, e, index));
        [&] { QTRY_VERIFY(dialog() && dialog()->isVisible()); }();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        win = std::make_unique<OverlayWindow>(WindowSetup{.size = QSize(1000, 800), .activate = true});
        log = new ToastLog(win->host()->toastLayer());
    }
    void cleanup() { win.reset(); }

    void outOfRange()
    {
        const GrowthEditor e = editorWith(videoInfo(10), QJsonObject{{"key", "b"}});
        for (int index : {-1, 3}) {
            auto out = follow(showGrowthSegmentDialog(&win->w, e, index));
            QTRY_VERIFY(out->done);
            QVERIFY(!out->value);
            QVERIFY(!win->route());
        }
    }

    // The chapter word and the number open marked; a third place is refused; typing clears all.
    void emphasisMarks()
    {
        // The chapter word is the milestone's label at its first material.
        QJsonObject info{{"key", "b"}, {"kind", "photo"}, {"milestone", "m30"}, {"milestone_label", "满月"}};
        const GrowthEditor e = editorWith(info, QJsonObject{{"key", "b"}, {"caption", QJsonObject{{"text", "满月了,今天吃了 3.5kg"}}}});
        auto out = open(e);
        QCOMPARE(dialog()->runs(), (QStringList{"满月", "3.5kg"}));
        const auto tokenAt = [&](const QString &text) {
            for (int i = 0; i < dialog()->tokens().size(); ++i)
                if (dialog()->tokens().at(i).text == text)
                    return i;
            return -1;
        };
        QWidget *le = nullptr;
        for (QWidget *chip : dialog()->findChildren<QWidget *>(QStringLiteral("segDlgToken")))
            if (chip->property("index").toInt() == tokenAt(QStringLiteral("了")))
                le = chip;
        tapOn(le);
        QCOMPARE(dialog()->runs().first(), QStringLiteral("满月了"));
        dialog()->toggleToken(tokenAt(QStringLiteral("今")));
        QVERIFY(log->shown.contains(QStringLiteral("每段最多标 2 处重点")));
        QCOMPARE(dialog()->runs().size(), 2);
        dialog()->captionField()->setFocus();
        QTest::keyClick(dialog()->captionField(), Qt::Key_A);
        QVERIFY(dialog()->picked().isEmpty());
        QTest::keyClick(dialog()->captionField(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(out->done);
        QVERIFY(out->value && out->value->caption);
        QVERIFY(out->value->caption->edited);
        QCOMPARE(out->value->caption->text, std::optional<QString>(QStringLiteral("满月了,今天吃了 3.5kga")));
    }

    // Which rows show for a photo and for videos; speed 2 turns the sound off without touching mute.
    void rows_data()
    {
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<bool>("span");
        QTest::addColumn<bool>("slider");
        QTest::newRow("photo") << QJsonObject{{"key", "b"}, {"kind", "photo"}} << false << false;
        QTest::newRow("video of unknown length") << videoInfo(std::nullopt) << true << false;
        QTest::newRow("video 0.05 s over its span") << videoInfo(3.55) << true << false;
        QTest::newRow("long video") << videoInfo(10) << true << true;
    }
    void rows()
    {
        QFETCH(QJsonObject, info);
        QFETCH(bool, span);
        QFETCH(bool, slider);
        const GrowthEditor e = editorWith(info, QJsonObject{{"key", "b"}, {"dur", 0}, {"trim_start", -1}});
        auto out = open(e);
        // The duration's steps draw the icon font's remove and add.
        QVERIFY(drawsIcon(part<QWidget>("segDlgMinus")->property("glyph").toUInt(), QStringLiteral("remove")));
        QVERIFY(drawsIcon(part<QWidget>("segDlgPlus")->property("glyph").toUInt(), QStringLiteral("add")));
        QCOMPARE(part<QLabel>("segDlgSpanLabel") != nullptr, span);
        QCOMPARE(part<QSlider>("segDlgSpan") != nullptr, slider);
        QCOMPARE(part<QLabel>("segDlgWhole") != nullptr, span && !slider);
        if (part<QLabel>("segDlgWhole"))
            QCOMPARE(part<QLabel>("segDlgWhole")->text(), QStringLiteral("素材不长,整段都用上"));
        QCOMPARE(part<GvSeg>("segDlgSpeed") != nullptr, span);
        QCOMPARE(part<GvCheck>("segDlgSound") != nullptr, span);
        if (span) {
            QVERIFY(part<GvCheck>("segDlgSound")->shownChecked());
            tapOn(part<GvSeg>("segDlgSpeed")->cell(2));
            QTRY_VERIFY(part<GvCheck>("segDlgSound") && !part<GvCheck>("segDlgSound")->shownChecked());
            QCOMPARE(dialog()->working().speed, 2.0);
        }
        tapOn(part<GvButton>("segDlgDone"));
        QTRY_VERIFY(out->done);
        QVERIFY(out->value);
        QCOMPARE(out->value->timing.has_value(), span); // a photo left alone carries no timing
        QVERIFY(!out->value->mute);
    }

    void confirmKeys_data()
    {
        QTest::addColumn<int>("modifier");
        QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier);
        QTest::newRow("Meta+Enter") << int(Qt::MetaModifier);
    }
    void confirmKeys()
    {
        QFETCH(int, modifier);
        const GrowthEditor e = editorWith(videoInfo(10), QJsonObject{{"key", "b"}});
        auto out = open(e);
        QTRY_COMPARE(QApplication::focusWidget(), dialog()->captionField());
        QTest::keyClick(dialog()->captionField(), Qt::Key_Enter, Qt::KeyboardModifiers(modifier));
        QTRY_VERIFY(out->done);
        QVERIFY(out->value && out->value->empty());
    }

    // Every way out other than "完成" gives none, whatever was edited.
    void dismissals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close") << "gvDialogClose";
        QTest::newRow("取消") << "segDlgCancel";
        QTest::newRow("outside") << "outside";
    }
    void dismissals()
    {
        QFETCH(QString, how);
        const GrowthEditor e = editorWith(videoInfo(10), QJsonObject{{"key", "b"}});
        auto out = open(e);
        QTRY_COMPARE(QApplication::focusWidget(), dialog()->captionField());
        QTest::keyClicks(dialog()->captionField(), QStringLiteral("ab"));
        tapOn(part<QWidget>("segDlgPos-top"));
        if (how == u"esc")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == u"outside")
            win->clickAt(QPoint(4, 4));
        else
            tapOn(part<QWidget>(qPrintable(how)));
        QTRY_VERIFY(out->done);
        QVERIFY(!out->value);
    }

    // The body by its width: from 560 px the 200-px preview left of the form, 24 px apart; narrower,
    // the 160-px preview centred above it, 16 px apart.
    void bodyByWidth_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("a 740 px body") << QSize(1000, 800) << false;
        QTest::newRow("a 560 px body") << QSize(648, 800) << false;
        QTest::newRow("a 559 px body") << QSize(647, 800) << true;
        QTest::newRow("a 452 px body") << QSize(540, 800) << true;
    }
    void bodyByWidth()
    {
        QFETCH(QSize, window);
        QFETCH(bool, narrow);
        win->w.resize(window);
        auto out = open(editorWith(videoInfo(12), QJsonObject{{"key", "b"}}));
        QTRY_VERIFY(part<QWidget>("segDlgPreview") && part<QWidget>("segDlgPreview")->isVisible());
        QTRY_COMPARE(part<QWidget>("segDlgPreview")->width(), narrow ? 160 : 200);
        // Centred in the body, which its scroll bar narrows when it scrolls.
        QWidget *d = part<QScrollArea>("gvDialogBody")->widget();
        const auto at = [d](const QWidget *w) { return QRect(w->mapTo(d, QPoint()), w->size()); };
        const QRect preview = at(part<QWidget>("segDlgPreview")->parentWidget());
        const QRect form = at(part<QWidget>("segDlgCaption")->parentWidget());
        QCOMPARE(preview.width(), narrow ? 160 : 200);
        if (narrow) {
            QVERIFY2(std::abs(preview.left() - (d->width() - preview.right() - 1)) <= 1,
                     qPrintable(QStringLiteral("%1 from the left, %2 from the right").arg(preview.left()).arg(d->width() - preview.right() - 1)));
            QCOMPARE(form.top() - preview.bottom() - 1, 16);
        } else {
            QCOMPARE(form.left() - preview.right() - 1, 24);
            QCOMPARE(form.top(), preview.top());
        }
    }

    // In a low window only the body scrolls: the header and "完成" stay in the frame.
    void headAndFootStay()
    {
        win->w.resize(QSize(1000, 460));
        auto out = open(editorWith(videoInfo(12), QJsonObject{{"key", "b"}, {"caption", QJsonObject{{"text", "满月啦 760g"}}}}));
        QTRY_VERIFY(part<QWidget>("segDlgDone") && part<QWidget>("segDlgDone")->isVisible());
        QTest::qWaitFor([&] { return placeFaults(*win, 780, 0).isEmpty(); }, 2000); // until it settles
        const QString faults = outOfSight(*win, QStringLiteral("segDlgDone"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // For a person to look at: the dialog over a video segment with a caption.
    void picture()
    {
        QJsonObject info = videoInfo(12);
        info.insert("record", QJsonObject{{"type", "称重"}, {"note", "今天第一次自己爬上猫爬架,好厉害呀"}});
        info.insert("slots", QJsonObject{{"day_text", "第30天"}, {"weight_text", "760 g"}, {"chapter", "满月"}});
        info.insert("milestone_label", "满月");
        const GrowthEditor e = editorWith(info, QJsonObject{{"key", "b"}, {"caption", QJsonObject{{"text", "满月啦 760g"}}}});
        auto out = open(e);
        QTRY_VERIFY(part<QWidget>("segDlgPreview") && part<QWidget>("segDlgPreview")->isVisible());
        QVERIFY(win->w.grab().save(screenshotDir(QStringLiteral("growth_video")) + QStringLiteral("/segment_dialog.png")));
    }
};

class TestGvMaterialPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    std::unique_ptr<OverlayWindow> win;
    ToastLog *log = nullptr;

    GvMaterialPicker *picker() const { return win->inRoute<GvMaterialPicker>(); }
    std::shared_ptr<Outcome<GvPickResult>> open(QStringList used = {}, GvPickerOptions o = {})
    {
        auto out = follow(showGrowthMaterialPicker(&win->w, 12, QStringLiteral("小橘"), used, o));
        [&] { QTRY_VERIFY(picker() && picker()->isVisible()); }();
        return out;
    }
    void scrollToEnd()
    {
        QScrollBar *bar = picker()->grid()->verticalScrollBar();
        bar->setValue(0);
        bar->setValue(bar->maximum());
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<BackendFixture>();
        win = std::make_unique<OverlayWindow>(WindowSetup{.size = QSize(1000, 800)});
        log = new ToastLog(win->host()->toastLayer());
    }
    void cleanup()
    {
        win.reset();
        f.reset();
    }

    // The picker stands in the middle of the window at every size: at most 900 wide, 620 high
    // where that fits under 90 % of the window.
    void centredAtEverySize_data() { windowSizes(); }
    void centredAtEverySize()
    {
        QFETCH(QSize, window);
        win->w.resize(window);
        f->server.on("GET", kMedia, Answer::json(page(keysFrom(1, 3))));
        auto out = open();
        QTest::qWaitFor([&] { return placeFaults(*win, 900, 620).isEmpty(); }, 2000); // until it settles
        const QString faults = placeFaults(*win, 900, 620);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // Held lower than 620, the grid gives way: the head and the confirm button stay in sight.
        const QString hidden = notInFrame(*win, QStringLiteral("pickerConfirm"));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden));
    }

    // The tiles as painted: from 24 px in at the left to 24 px in at the right, 10 px apart across
    // and down, none wider than 118, each 0.78 times as wide as high; the first row 14 px down.
    void tilesFillTheRow_data() { windowSizes(); }
    void tilesFillTheRow()
    {
        QFETCH(QSize, window);
        win->w.resize(window);
        f->server.on("GET", kMedia, Answer::json(page(keysFrom(1, 40))));
        auto out = open();
        QTRY_COMPARE(picker()->items().size(), 40);
        QListView *grid = picker()->grid();
        QTest::qWait(50);
        const QImage shot = picker()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint origin = grid->viewport()->mapTo(picker(), QPoint());
        const QRect first = grid->visualRect(grid->model()->index(0, 0));
        const QRgb sunken = AT::sunken.rgba();
        // The runs of the picture fill along one line through the first row's pictures.
        const auto runsAt = [&](int y) {
            QList<QPair<int, int>> runs; // left, width
            int start = -1;
            for (int x = 0; x <= shot.width(); ++x) {
                const bool in = x < shot.width() && shot.pixel(x, y) == sunken;
                if (in && start < 0)
                    start = x;
                if (!in && start >= 0) {
                    runs.append({start, x - start});
                    start = -1;
                }
            }
            return runs;
        };
        const QList<QPair<int, int>> runs = runsAt(origin.y() + first.top() + 30);
        QVERIFY(runs.size() >= 2);
        QStringList faults;
        if (runs.first().first != 24)
            faults << QStringLiteral("the first tile stands %1 px in").arg(runs.first().first);
        const int right = shot.width() - (runs.last().first + runs.last().second);
        if (right < 24 - 1 || right > 24 + runs.size())
            faults << QStringLiteral("the last tile ends %1 px from the right").arg(right);
        for (int i = 1; i < runs.size(); ++i)
            if (const int gap = runs[i].first - runs[i - 1].first - runs[i - 1].second; gap != 10)
                faults << QStringLiteral("%1 px between tiles %2 and %3").arg(gap).arg(i).arg(i + 1);
        for (const auto &r : runs)
            if (r.second > 118 || std::abs(r.second - runs.first().second) > 1)
                faults << QStringLiteral("a tile %1 wide (the first %2)").arg(r.second).arg(runs.first().second);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The first row 14 px under the hairline above the grid, the next 10 px under it.
        const QWidget *box = grid->parentWidget();
        QCOMPARE(origin.y() + first.top() - box->mapTo(picker(), QPoint()).y(), 14);
        const QRect below = grid->visualRect(grid->model()->index(runs.size(), 0));
        QCOMPARE(below.top() - first.top(), int(std::lround(runs.first().second / 0.78)) + 10);
    }

    // The wall's queries; a full page pages on at the end; a repeat shows once, a non-map
    // entry not at all; no next cursor ends the paging.
    void queriesAndPaging()
    {
        f->server.on("GET", kMedia, [](const RecordedRequest &r) {
            if (r.queryValue("cursor").isEmpty())
                return Answer::json(page(keysFrom(0, 120), QStringLiteral("c2"), QJsonArray{"not a map"}));
            return Answer::json(page(QStringList{"k0"} + keysFrom(120, 5)));
        });
        auto out = open();
        QTRY_COMPARE(picker()->items().size(), 120);
        QCOMPARE(f->server.count(kMedia), 1);
        const RecordedRequest first = f->server.requestsTo(kMedia).first();
        QCOMPARE(first.queryValue("kind"), QStringLiteral("all"));
        QCOMPARE(first.queryValue("source"), QStringLiteral("all"));
        QCOMPARE(first.queryValue("limit"), QStringLiteral("120"));
        QVERIFY(!first.query.hasQueryItem("cursor"));
        QVERIFY(picker()->tileWidth() <= GvMaterialPicker::kTileMax);
        scrollToEnd();
        QTRY_COMPARE(picker()->items().size(), 125);
        QCOMPARE(f->server.requestsTo(kMedia).last().queryValue("cursor"), QStringLiteral("c2"));
        QVERIFY(!picker()->cursor());
        QCOMPARE(picker()->grid()->model()->rowCount(), 125); // no paging cell
        scrollToEnd();
        QTest::qWait(50);
        QCOMPARE(f->server.count(kMedia), 2);
    }

    // A short first page pages on by itself: nothing is stranded below an unscrollable grid.
    void shortPagePagesOn()
    {
        f->server.on("GET", kMedia, [](const RecordedRequest &r) {
            return r.queryValue("cursor").isEmpty() ? Answer::json(page(keysFrom(0, 4), QStringLiteral("c2")))
                                                    : Answer::json(page(keysFrom(4, 4)));
        });
        open();
        QTRY_COMPARE(picker()->items().size(), 8);
    }

    // A late page of the earlier filter is dropped; picks survive the switch.
    void lateAllPageDropped()
    {
        auto late = std::make_shared<DeferredAnswer>();
        f->server.on("GET", kMedia, [late](const RecordedRequest &r) {
            if (r.queryValue("kind") == u"all")
                return Answer::later(late);
            return Answer::json(page(QStringList{"v1", "v2"}));
        });
        auto out = open(QStringList{"x1", "x2", "x3"});
        QTRY_COMPARE(f->server.count(kMedia), 1);
        tapOn(picker()->findChild<QWidget *>(QStringLiteral("pickerChip-video")));
        QTRY_COMPARE(picker()->items().size(), 2);
        late->complete(Answer::json(page(keysFrom(0, 10))));
        QTest::qWait(100);
        QCOMPARE(picker()->items().first().key, QStringLiteral("v1"));
        QCOMPARE(picker()->items().size(), 2);
        QCOMPARE(picker()->keys(), (QStringList{"x1", "x2", "x3"}));
    }

    // A next page's failure keeps the cursor and toasts; scrolling on tries again.
    void nextPageFails()
    {
        auto nexts = std::make_shared<int>(0);
        f->server.on("GET", kMedia, [nexts](const RecordedRequest &r) {
            if (r.queryValue("cursor").isEmpty())
                return Answer::json(page(keysFrom(0, 120), QStringLiteral("c2")));
            return ++*nexts == 1 ? Answer::status(500) : Answer::json(page(keysFrom(120, 3)));
        });
        open();
        QTRY_COMPARE(picker()->items().size(), 120);
        scrollToEnd();
        QTRY_VERIFY(log->shown.contains(QStringLiteral("加载更早的失败,稍后再试")));
        QTRY_VERIFY(!picker()->loadingMore());
        QCOMPARE(picker()->cursor(), std::optional<QString>(QStringLiteral("c2")));
        QVERIFY(!picker()->failed());
        // Nothing asks again by itself (the toast, the redraw and a resize included).
        picker()->resize(picker()->size() + QSize(0, 40));
        QTest::qWait(100);
        QCOMPARE(f->server.count(kMedia), 2);
        scrollToEnd();
        QTRY_COMPARE(picker()->items().size(), 123);
    }

    // A first page's failure shows "没加载出来" with "重试"; the picks stay.
    void firstPageFails()
    {
        f->server.queue("GET", kMedia, {Answer::status(500), Answer::json(page(keysFrom(0, 3)))});
        open(QStringList{"k0", "k1", "k2"});
        QTRY_VERIFY(picker()->failed());
        auto *empty = picker()->findChild<EmptyState *>(QStringLiteral("pickerFailed"));
        QVERIFY(empty);
        QCOMPARE(empty->titleText(), QStringLiteral("没加载出来"));
        QCOMPARE(picker()->keys(), (QStringList{"k0", "k1", "k2"}));
        empty->settings().onAction();
        QTRY_COMPARE(picker()->items().size(), 3);
        QVERIFY(!picker()->failed());
        QCOMPARE(picker()->keys(), (QStringList{"k0", "k1", "k2"}));
    }

    // Many mode: the maximum binds only when picking; unpicking renumbers; the result keeps the order.
    void manyMode()
    {
        f->server.on("GET", kMedia, Answer::json(page(keysFrom(0, 6))));
        GvPickerOptions o;
        o.max = 3;
        o.min = 2;
        auto out = open(QStringList{"k0", "k1", "k2", "gone"}, o);
        QTRY_COMPARE(picker()->items().size(), 6);
        picker()->tap(QStringLiteral("k4"));
        QVERIFY(log->shown.contains(QStringLiteral("一条成片最多 3 段")));
        QCOMPARE(picker()->keys().size(), 4);
        QVERIFY(picker()->canConfirm());
        picker()->tap(QStringLiteral("k1"));
        QCOMPARE(picker()->orderOf(QStringLiteral("k2")), 2);
        tapShown(picker(), QStringLiteral("pickerConfirm"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value->keys, (QStringList{"k0", "k2", "gone"}));
        QCOMPARE(out->value->picked.size(), 2); // "gone" never loaded
    }

    // Single mode: titled by the segment, the materials in the video cannot be picked.
    void singleMode()
    {
        f->server.on("GET", kMedia, Answer::json(page(keysFrom(0, 4))));
        GvPickerOptions o;
        o.single = true;
        o.replaceIndex = 4;
        auto out = open(QStringList{"k0", "k1"}, o);
        QTRY_COMPARE(picker()->items().size(), 4);
        QCOMPARE(picker()->findChild<QLabel *>(QStringLiteral("gvDialogTitle"))->text(), QStringLiteral("换一段 · 第 5 段"));
        QVERIFY(picker()->keys().isEmpty());
        QVERIFY(!picker()->canConfirm());
        QListView *grid = picker()->grid();
        const QRect used = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, used.center());
        QVERIFY(picker()->keys().isEmpty());
        const QRect free = grid->visualRect(grid->model()->index(2, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, free.center());
        QTRY_COMPARE(picker()->keys(), QStringList{"k2"});
        QVERIFY(picker()->canConfirm());
        QVERIFY(win->w.grab().save(screenshotDir(QStringLiteral("growth_video")) + QStringLiteral("/material_picker.png")));
    }
};

class TestGvMusicPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<OverlayWindow> win;

    GvMusicPicker *picker() const { return win->inRoute<GvMusicPicker>(); }
    static GrowthMusic track(qint64 id, const QString &title, std::optional<QString> mood, bool ai = false,
                             const QString &url = QStringLiteral("https://m.example/a.mp3"))
    {
        GrowthMusic m;
        m.id = id;
        m.title = title;
        m.mood = mood;
        m.aiGenerated = ai;
        m.url = url;
        return m;
    }
    std::shared_ptr<Outcome<GvMusicChoice>> open(std::optional<qint64> current, QList<GrowthMusic> tracks,
                                                 const QString &tpl = QStringLiteral("diary"))
    {
        auto out = follow(showGrowthMusicPicker(&win->w, current, tracks, tpl, 29.6));
        [&] { QTRY_VERIFY(picker() && picker()->isVisible()); }();
        return out;
    }
    QString chooseLabel() const { return picker()->findChild<GvButton *>(QStringLiteral("musicChoose"))->label(); }

private Q_SLOTS:
    void init() { win = std::make_unique<OverlayWindow>(WindowSetup{.size = QSize(900, 800), .activate = true}); }
    void cleanup() { win.reset(); }

    // The picker stands in the middle of the window at every size, at most 480 wide.
    void centredAtEverySize_data() { windowSizes(); }
    void centredAtEverySize()
    {
        QFETCH(QSize, window);
        win->w.resize(window);
        auto out = open(1, {track(1, "晨光", "warm"), track(2, "午后", "calm")});
        QTest::qWaitFor([&] { return placeFaults(*win, 480, 0).isEmpty(); }, 2000); // until it settles
        const QString faults = placeFaults(*win, 480, 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // In a low window only the list scrolls: the header and the choosing button stay in the frame.
    void headAndFootStay()
    {
        win->w.resize(QSize(900, 420));
        QList<GrowthMusic> many;
        for (int i = 1; i <= 12; ++i)
            many << track(i, QStringLiteral("曲子 %1").arg(i), i % 2 ? "warm" : "calm");
        auto out = open(1, many);
        QTest::qWaitFor([&] { return placeFaults(*win, 480, 0).isEmpty(); }, 2000); // until it settles
        const QString faults = outOfSight(*win, QStringLiteral("musicChoose"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    void emptyLibrary()
    {
        auto out = open(std::nullopt, {});
        QVERIFY(picker()->findChild<QLabel *>(QStringLiteral("musicEmpty")));
        QCOMPARE(picker()->findChildren<QWidget *>(QStringLiteral("musicRow")).size(), 0);
        QVERIFY(picker()->findChild<QWidget *>(QStringLiteral("musicNone")));
        QCOMPARE(chooseLabel(), QStringLiteral("只用原声"));
        tapShown(picker(), QStringLiteral("musicChoose"));
        QTRY_VERIFY(out->done);
        QVERIFY(out->value && !out->value->musicId);
    }

    // Chips only for two moods or more; a filter that hides the picked track keeps it picked.
    void moodsAndFilter()
    {
        auto out = open(1, {track(1, "晨光", "warm", true), track(2, "午后", "calm"), track(3, "无题", std::nullopt, false, "")},
                        QStringLiteral("home"));
        QVERIFY(picker()->findChild<QWidget *>(QStringLiteral("musicChips")));
        QCOMPARE(picker()->moods(), (QStringList{"warm", "calm"}));
        QStringList subs;
        for (QLabel *l : picker()->findChildren<QLabel *>(QStringLiteral("musicSub")))
            subs << l->text();
        QVERIFY(subs.contains(QStringLiteral("安静 · 到家纪念默认")));
        QVERIFY(subs.contains(QStringLiteral("温暖 · AI 生成")));
        QCOMPARE(picker()->findChildren<AudioPreviewButton *>().size(), 2); // the track without an address has none
        tapOn(picker()->findChild<QWidget *>(QStringLiteral("musicChip-calm")));
        QTRY_COMPARE(picker()->listed().size(), 1);
        QCOMPARE(picker()->picked(), std::optional<qint64>(1));
        QCOMPARE(chooseLabel(), QStringLiteral("用这首"));
        QVERIFY(picker()->findChild<QLabel *>(QStringLiteral("musicAiNote")));
        tapShown(picker(), QStringLiteral("musicChoose"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value->musicId, std::optional<qint64>(1));
    }

    void singleMoodAndUnknownId()
    {
        auto out = open(99, {track(1, "晨光", "warm"), track(2, "夜曲", "warm")});
        QVERIFY(!picker()->findChild<QWidget *>(QStringLiteral("musicChips")));
        for (ExportRadio *r : picker()->findChildren<ExportRadio *>())
            QVERIFY(!r->selected());
        QCOMPARE(chooseLabel(), QStringLiteral("用这首"));
        auto rows = picker()->findChildren<GvPressable *>(QStringLiteral("musicRow"));
        QCOMPARE(rows.size(), 2);
        tapOn(picker()->findChild<GvPressable *>(QStringLiteral("musicNone")));
        QTRY_COMPARE(chooseLabel(), QStringLiteral("只用原声"));
        tapOn(rows.at(1));
        QTRY_COMPARE(picker()->picked(), std::optional<qint64>(2));
        QVERIFY(win->w.grab().save(screenshotDir(QStringLiteral("growth_video")) + QStringLiteral("/music_picker.png")));
        QTest::keyClick(picker(), Qt::Key_Escape);
        QTRY_VERIFY(out->done);
        QVERIFY(!out->value);
    }

    // A row held down shows it before the release picks it.
    void rowPressFeedback()
    {
        auto out = open(std::nullopt, {track(1, "晨光", "warm")});
        auto *row = picker()->findChildren<GvPressable *>(QStringLiteral("musicRow")).first();
        const QPoint at(row->width() / 2, row->height() / 2);
        const QImage rest = row->grab().toImage();
        QTest::mousePress(row, Qt::LeftButton, {}, at);
        QVERIFY(row->grab().toImage() != rest);
        QTest::mouseRelease(row, Qt::LeftButton, {}, at);
        QTRY_COMPARE(picker()->picked(), std::optional<qint64>(1));
    }

    void dismissals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << "gvDialogClose";
        QTest::newRow("取消") << "musicCancel";
        QTest::newRow("outside") << "outside";
    }
    void dismissals()
    {
        QFETCH(QString, how);
        auto out = open(std::nullopt, {track(1, "晨光", "warm")});
        tapOn(picker()->findChildren<GvPressable *>(QStringLiteral("musicRow")).first());
        if (how == u"outside")
            win->clickAt(QPoint(4, 4));
        else
            tapShown(picker(), how);
        QTRY_VERIFY(out->done);
        QVERIFY(!out->value);
    }
};

MEWSTEAD_TEST(TestGvSegmentDialog)
MEWSTEAD_TEST(TestGvMaterialPicker)
MEWSTEAD_TEST(TestGvMusicPicker)
#include "test_gv_pickers.moc"

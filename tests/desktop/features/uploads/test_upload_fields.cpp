/*
 * Drives the image and video upload fields through real widgets: synthetic drags, drops, clicks
 * and typed text go in, and the checks read back tiles, task states, toasts and the list the
 * surrounding form holds. Tests of what a field accepts or shows mostly use a paused queue, where
 * tasks stay put; tests of delivery use the fixture's queue, often with puts held at the server so
 * that the moment of completion is chosen. ImageForm plays the owner of an image field: it changes
 * its list in the callbacks and must hand the new list back before the field shows it. Toast hook,
 * quick-drop guard and motion setting are shared by the whole process, so they are put back around
 * each test.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/features/uploads/upload_panel.h"
#include "desktop/theme/at.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace mewstead::test;

namespace {
// A queue that starts nothing: tasks stay queued.
std::unique_ptr<UploadCenter> stillQueue(const QString &dir)
{
    UploadCenter::Options o;
    // The callers pass a folder under their own TempHome, which keeps resume files of one test
    // apart from those of another.
    o.resumeDirectory = dir;
    o.fileClient = [] { return ApiClientFactory::createFileServiceClient(); };
    auto q = UploadCenter::create(o);
    // The pause comes before anything is enqueued; a task added first could start and change state
    // under the checks.
    q->pauseAllForExit();
    return q;
}

// A small real picture, so that the tile shows its preview.
QString picture(const QString &path, QColor color)
{
    // QImage::save creates no folders, so the parents have to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.setBrush(color.lighter(150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(80, 40, 160, 160));
    // Painting ends before the save, so the file is written from an image that no painter still
    // holds.
    p.end();
    // The format follows the suffix of the path: callers get JPEG, PNG or WebP by the name they
    // pass.
    img.save(path);
    return path;
}

// A file of the given length without writing its bytes.
QString sparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Growing an empty file sets its length without a write of the content, which reads back as
    // zeros. Such files serve for checks on name and size, not as pictures that can be decoded.
    f.resize(size);
    return path;
}

// Sends a drag enter and then a drop straight to the target, with pos in the target's own
// coordinates. Qt's search for the widget under the pointer is bypassed, and the drop is sent even
// when the enter was refused, so the target has to turn away unwanted drops by itself. Both events
// are handled before this returns, but enqueuing may go on later; callers therefore wait for the
// tasks.
void dropOn(QWidget *target, const QStringList &paths, QPoint pos = QPoint(8, 8))
{
    // The events only point to the mime data, so it has to outlive both of them.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Keeps the order of the list, so a comparison checks the order of the tasks as well as their
// names.
QStringList names(const QList<UploadTaskPtr> &tasks)
{
    QStringList out;
    for (const auto &t : tasks)
        out << t->name;
    return out;
}

// Numbers start at 1: urlsFrom(2) ends in p1.jpg and p2.jpg, and equals the first two of
// urlsFrom(4). The host lies under a top-level name reserved never to resolve, so no picture can
// arrive from the network.
QStringList urlsFrom(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("https://cdn.invalid/mewstead-mini/p%1.jpg").arg(i);
    return out;
}

QString screenshotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/upload");
    // Made on demand, because saving a grabbed picture does not create the folder.
    QDir().mkpath(dir);
    return dir;
}

// A form around an image field: it keeps the list and passes it back, as forms do.
struct ImageForm {
    // Owns the field once the layout has taken it in; the field pointer below is only borrowed.
    QWidget window;
    QStringList urls;
    // The last order the field reported. It is not applied to urls, so a test can move items
    // repeatedly and start from the same list each time.
    QStringList reordered;
    ImageUploadField *field = nullptr;
    // The part of the settings that stays the same between updates. A test changes it, for example
    // by setting onRetouch, and then passes settings() to the field; the change has no effect
    // before that.
    ImageUploadFieldSettings base;

    ImageForm(UploadCenter *queue, QStringList start, int maxCount)
    {
        window.resize(560, 420);
        auto *col = new QVBoxLayout(&window);
        // The list and base have to be filled before settings() is called below, since it copies
        // both.
        urls = std::move(start);
        base.queue = queue;
        base.maxCount = maxCount;
        base.tileSize = 96;
        field = new ImageUploadField(settings());
        col->addWidget(field);
        col->addStretch(1);
        OverlayHost::ensure(&window);
        window.show();
    }
    // Builds full settings from base and the present list. The field gets a copy of the list, so
    // each change to urls has to be followed by setSettings(settings()), as the two callbacks do.
    // The callbacks hold a pointer to this form, which must stay where it is while the field
    // lives.
    ImageUploadFieldSettings settings()
    {
        ImageUploadFieldSettings s = base;
        s.urls = urls;
        s.onAdded = [this](QString url) -> QCoro::Task<> {
            urls << url;
            if (field)
                field->setSettings(settings());
            co_return;
        };
        s.onRemove = [this](QString url) {
            // Removes every equal address, so a list with duplicates would shrink by more than
            // one.
            urls.removeAll(url);
            field->setSettings(settings());
        };
        // Only recorded: the field keeps showing the old order.
        s.onReorder = [this](QStringList next) { reordered = next; };
        return s;
    }
};
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies rows to the one it is
// named after, and init() and cleanup() run around each test and each row.
class TestUploadFields : public QObject {
    Q_OBJECT
    QStringList m_toasts;

private Q_SLOTS:
    void init()
    {
        m_toasts.clear();
        UploadFieldHooks::reset();
        // Set after the reset, which would otherwise drop it again. The hook notes the text and
        // still shows the real toast.
        UploadFieldHooks::showToast = [this](QWidget *context, QString text) {
            m_toasts << text;
            toast(context, text, {.error = true});
        };
        QuickDropGuard::reset();
    }
    // Runs after a failed test too. A failing check returns at once, so a test could leave reduced
    // motion on, or a hook that refers to its own dead local variables; both are undone here.
    void cleanup()
    {
        AT::setReduceMotion(false);
        UploadFieldHooks::reset();
        QuickDropGuard::reset();
    }

    // Nine places less six addresses leave three. Of five files b.jpg is over the size limit, so
    // a, c and d fill the places and e is left over. The size check has to come before the count:
    // cutting to three files first would keep a, b and c and yield only two uploads.
    void fiveImagesThreeSlotsOneTooBig()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        ImageForm form(queue.get(), urlsFrom(6), 9);
        const QString dir = f.backend.home.path("drop");
        const QStringList files = {picture(dir + "/a.jpg", QColor(0xd9, 0x8b, 0x5f)),
                                   sparse(dir + "/b.jpg", 40 * 1024 * 1024),
                                   picture(dir + "/c.png", QColor(0x6f, 0x9b, 0xc8)),
                                   picture(dir + "/d.webp", QColor(0x9a, 0xb8, 0x73)),
                                   picture(dir + "/e.jpg", QColor(0xc8, 0x6f, 0x9b))};
        // Set before the drop, so that none of the three accepted uploads can finish while tiles
        // and slots are being checked.
        f.store.holdPuts(3);
        dropOn(form.field, files);
        QTRY_COMPARE(form.field->fieldTasks().size(), 3);
        QCOMPARE(names(form.field->fieldTasks()), (QStringList{"a.jpg", "c.png", "d.webp"}));
        QCOMPARE(m_toasts, (QStringList{"1 张超过 30MB 已跳过", "超出数量上限,多余 1 张已忽略"}));
        // Running uploads take places as well: 9 - 6 addresses - 3 tasks = 0, and with no place
        // free the add tile goes away.
        QCOMPARE(form.field->_remainingSlots(), 0);
        QVERIFY(!form.field->addTile());
        for (const auto &t : form.field->fieldTasks())
            QCOMPARE(t->target.label, "表单图片");

        // Waits until all three puts have arrived, so the picture shows them under way and the
        // release finds all of them.
        QTRY_COMPARE(f.backend.server.heldCount(), 3);
        QTest::qWait(300); // the entrances and the previews
        QVERIFY(form.window.grab().save(screenshotDir() + "/image_field_drop.png"));

        f.backend.server.releaseHeld();
        // Each finished upload reaches the form through onAdded, so the list grows from 6 to 9.
        // These are whole uploads, hence the longer limit.
        QTRY_COMPARE_WITH_TIMEOUT(form.urls.size(), 9, 10000);
        QTRY_VERIFY(form.field->fieldTasks().isEmpty());
        QCOMPARE(form.field->tileKeys().size(), 9);
        // Tiles of addresses have keys starting with u_, tiles of tasks start with t_; the first
        // tile is an address.
        QVERIFY(form.field->tileKeys().first().startsWith("u_"));
    }

    // The limit counts in units of 1024 and is inclusive: 30 * 1024 * 1024 = 31457280 bytes still
    // pass, one byte more does not.
    void sizeBound_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly 30 MiB") << qint64(31'457'280) << true;
        QTest::newRow("one byte more") << qint64(31'457'281) << false;
    }
    void sizeBound()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        TempHome home;
        auto queue = stillQueue(home.documents());
        ImageForm form(queue.get(), {}, 9);
        const QString path = sparse(home.path("big/x.jpg"), size);
        // Calling the method directly and awaiting it means its checks are over when the next line
        // runs, so no polling is needed as after a drop.
        await(form.field->_enqueuePaths({{path, "x.jpg"}}));
        QCOMPARE(form.field->fieldTasks().size(), accepted ? 1 : 0);
        QCOMPARE(m_toasts, accepted ? QStringList{} : QStringList{"1 张超过 30MB 已跳过"});
    }

    // The name decides, not the content: all three files hold ten zero bytes, yet Photo.JPG is
    // taken, whatever the case of its extension, while a name without extension and a .txt are
    // not. The toast about no usable files appears when nothing is left after this filter.
    void candidatesByExtension()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        ImageForm form(queue.get(), {}, 9);
        const QString photo = sparse(home.path("x/Photo.JPG"), 10);
        const QString bare = sparse(home.path("x/photo"), 10);
        const QString text = sparse(home.path("x/a.txt"), 10);
        await(form.field->_enqueuePaths({{bare, "photo"}, {text, "a.txt"}}));
        QCOMPARE(m_toasts, QStringList{"没有可用的图片文件"});
        QVERIFY(form.field->fieldTasks().isEmpty());
        await(form.field->_enqueuePaths({{photo, "Photo.JPG"}, {text, "a.txt"}}));
        QCOMPARE(names(form.field->fieldTasks()), QStringList{"Photo.JPG"});

        // A dropped folder gives the pictures inside it and below it.
        picture(home.path("folder/one.png"), Qt::red);
        picture(home.path("folder/sub/two.jpg"), Qt::blue);
        sparse(home.path("folder/notes.txt"), 5);
        m_toasts.clear();
        dropOn(form.field, {home.path("folder")});
        // Photo.JPG from before plus the two pictures of the folder.
        QTRY_COMPARE(form.field->fieldTasks().size(), 3);
        // New tasks are appended, so skipping the first leaves those from the folder. They are
        // sorted because the order in which a folder is read is not part of the check.
        QStringList got = names(form.field->fieldTasks()).mid(1);
        got.sort();
        QCOMPARE(got, (QStringList{"one.png", "two.jpg"}));
        // notes.txt was passed over without a word, as the folder held usable pictures.
        QVERIFY(m_toasts.isEmpty());
    }

    // With no place free at all, the image field names its maximum instead of counting the files
    // left over, as it does when some of them still fit.
    void noFreeSlot()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        const QString a = picture(home.path("a.jpg"), Qt::gray);
        {
            ImageForm single(queue.get(), urlsFrom(1), 1);
            QVERIFY(!single.field->addTile());
            await(single.field->_enqueuePaths({{a, "a.jpg"}}));
            QCOMPARE(m_toasts, QStringList{"最多 1 张"});
            m_toasts.clear();
            // The count is checked before any picker opens, so this returns with only the toast.
            await(single.field->_pickFiles());
            QCOMPARE(m_toasts, QStringList{"最多 1 张"});
        }
        // Two uploads under way and seven addresses fill nine places.
        m_toasts.clear();
        ImageForm form(queue.get(), urlsFrom(7), 9);
        // The same file under two names gives two tasks; the path is not used to weed out
        // duplicates.
        await(form.field->_enqueuePaths({{a, "a.jpg"}, {a, "b.jpg"}}));
        QCOMPARE(form.field->_activeCount(), 2);
        QVERIFY(!form.field->addTile());
        await(form.field->_enqueuePaths({{a, "c.jpg"}}));
        QCOMPARE(m_toasts, QStringList{"最多 9 张"});
        QCOMPARE(form.field->fieldTasks().size(), 2);
    }

    // The same drop is refused twice, under a dialog and inside the quick-drop panel, and then
    // accepted. The last step shows that the refusals came from the surroundings and not from the
    // file.
    void dropsThatAreNotTheField()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        ImageForm form(queue.get(), {}, 9);
        const QString a = picture(home.path("a.jpg"), Qt::gray);

        // A dialog lies above the form.
        DialogBuilder build = [](DialogRoute *) {
            auto *v = new QWidget;
            v->resize(200, 120);
            return v;
        };
        // Kept rather than awaited here: the task finishes when the dialog closes, and that
        // happens further down, so waiting now would block the test.
        QCoro::Task<QVariant> dialog = showDesktopDialog(&form.window, build);
        dropOn(form.field, {a});
        // There is no event to wait for when nothing should happen; the pause gives a late enqueue
        // time to show up.
        QTest::qWait(50);
        QVERIFY(form.field->fieldTasks().isEmpty());
        QVERIFY(m_toasts.isEmpty());
        QVERIFY(!form.field->dragHover());
        auto *route = form.window.findChild<DialogRoute *>();
        QVERIFY(route);
        route->pop();
        await(std::move(dialog));
        // Waits until the field is on top again, or the next refusal could still be owed to the
        // dialog.
        QTRY_VERIFY(dropTargetOnTop(form.field));

        // The drop landed in the open quick-drop panel: the panel's, not the field's.
        const QPointF inWindow = form.field->mapTo(&form.window, QPointF(8, 8));
        // The rectangle is in window coordinates. It starts 4 pixels above and left of the drop
        // point and is 40 wide and high, so the drop at (8, 8) in the field falls inside it.
        QuickDropGuard::setPanelRect(QRectF(inWindow - QPointF(4, 4), QSizeF(40, 40)));
        dropOn(form.field, {a});
        QTest::qWait(50);
        QVERIFY(form.field->fieldTasks().isEmpty());

        QuickDropGuard::reset();
        dropOn(form.field, {a});
        QTRY_COMPARE(form.field->fieldTasks().size(), 1);
    }

    // Moving index 0 to 2 takes p1 out and puts it back at place 2 of the result: p2, p3, p1, p4.
    // A move onto its own place reports nothing. Dragging one thumbnail onto another has to give
    // the same order, but only inside one field.
    void reorderWithinTheFieldOnly()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        const QStringList four = urlsFrom(4);
        ImageForm form(queue.get(), four, 9);
        form.field->_move(0, 2);
        QCOMPARE(form.reordered, (QStringList{four[1], four[2], four[0], four[3]}));
        form.reordered.clear();
        form.field->_move(1, 1);
        QVERIFY(form.reordered.isEmpty());

        ImageForm other(queue.get(), urlsFrom(2), 9);
        // This thumbnail shows the same address as one in the first form, so the refusal below
        // cannot rest on the address; it has to come from the field id in the drag data.
        auto *theirs = static_cast<MediaThumb *>(other.field->tile("u_" + urlsFrom(2)[1]));
        auto *mine = static_cast<MediaThumb *>(form.field->tile("u_" + four[2]));
        QVERIFY(theirs && mine);
        QMimeData mime;
        // The payload is the id of the source field, a colon and the index of the dragged item:
        // here the first item of form.
        mime.setData(MediaThumb::mimeType(), (mine->spec().fieldId + ":0").toUtf8());
        QDragEnterEvent foreign(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(theirs, &foreign);
        QVERIFY(!foreign.isAccepted());
        QDragEnterEvent own(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mine, &own);
        QVERIFY(own.isAccepted());
        QVERIFY(mine->dropHighlighted());
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mine, &drop);
        // The form did not apply the earlier move, so dropping item 0 on the thumbnail at index 2
        // starts from p1 to p4 again and ends in the same order.
        QCOMPARE(form.reordered, (QStringList{four[1], four[2], four[0], four[3]}));
    }

    // A thumbnail pops in once when first shown, grows under the pointer and fades its remove chip in;
    // a video thumbnail grows the same.
    void thumbMotionRunsAsWritten_data()
    {
        using namespace mewstead::test;
        // The duration also serves to pick the animation. Entering with the pointer starts both
        // the 140 ms growth and the 120 ms fade of the remove chip, and each has a row of its own.
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<int>("ms");
        QTest::addColumn<Bezier>("curve");
        QTest::newRow("pop-in") << false << false << 240 << kEaseOutCubic;
        QTest::newRow("growth under the pointer") << false << true << 140 << kEaseOut;
        QTest::newRow("video growth under the pointer") << true << true << 140 << kEaseOut;
        QTest::newRow("remove chip fading in") << false << true << 120 << kLinear;
    }
    void thumbMotionRunsAsWritten()
    {
        QFETCH(bool, video);
        QFETCH(bool, hover);
        QFETCH(int, ms);
        QFETCH(mewstead::test::Bezier, curve);
        QWidget window;
        window.resize(300, 200);
        auto *thumb = new MediaThumb(96, {.image = QStringLiteral("https://c/a.jpg"), .video = video, .onRemove = [] {}}, &window);
        window.show();
        // The pop-in starts with the first showing, so its row measures right away. The hover rows
        // let it end first, so that only animations started by the pointer are left to measure.
        if (hover) {
            QTRY_VERIFY(!thumb->poppingIn());
            QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
            QCoreApplication::sendEvent(thumb, &enter);
        }
        // Gives a description of how the animation departs from the duration and curve, empty when
        // it matches; a failure prints that text.
        const QString off = mewstead::test::differs(mewstead::test::runningUnder(thumb, ms), ms, curve);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // The pointer leaving a thumbnail halfway through its growth: it shrinks from where it stands.
    void thumbShrinksFromWhereItStands()
    {
        QWidget window;
        window.resize(300, 200);
        auto *thumb = new MediaThumb(96, {.image = QStringLiteral("https://c/a.jpg"), .onRemove = [] {}}, &window);
        window.show();
        QTRY_VERIFY(!thumb->poppingIn());
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QCoreApplication::sendEvent(thumb, &enter);
        QVariantAnimation *grow = nullptr;
        // The length of 140 ms tells the growth from the 120 ms fade of the remove chip, which the
        // same enter event started.
        for (QVariantAnimation *a : thumb->findChildren<QVariantAnimation *>())
            if (a->state() == QAbstractAnimation::Running && a->duration() == 140)
                grow = a;
        QVERIFY(grow);
        // Paused and set to 70 of 140 ms by hand, so the halfway point does not depend on how fast
        // the test machine runs.
        grow->pause();
        grow->setCurrentTime(70);
        const qreal halfway = grow->currentValue().toReal();
        // The curve is eased, so the value at half time need not be 0.5; the wide range only makes
        // sure that it is clearly between the ends.
        QVERIFY(halfway > 0.1 && halfway < 0.9);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(thumb, &leave);
        // The same animation object is turned around and runs again. No event loop has run since
        // the leave event, so its value must still be the halfway one; a shrink starting from full
        // size would show here as a jump.
        QCOMPARE(grow->state(), QAbstractAnimation::Running);
        QCOMPARE(grow->currentValue().toReal(), halfway);
        QCOMPARE(grow->endValue().toReal(), 0.0);
    }

    void thumbDropHighlightFades()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        const QStringList two = urlsFrom(2);
        ImageForm form(queue.get(), two, 9);
        auto *thumb = static_cast<MediaThumb *>(form.field->tile("u_" + two[1]));
        QVERIFY(thumb);
        QMimeData mime;
        // Names item 0 of the same field while the thumbnail is at index 1, so the drag counts as
        // a reorder and is accepted.
        mime.setData(MediaThumb::mimeType(), (thumb->spec().fieldId + ":0").toUtf8());
        const auto enter = [&] {
            QDragEnterEvent e(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(thumb, &e);
            return e.isAccepted();
        };
        const auto leave = [&] {
            QDragLeaveEvent e;
            QCoreApplication::sendEvent(thumb, &e);
        };

        // With reduced motion the level has to be at its end as soon as the event is handled; no
        // time passes between event and check.
        AT::setReduceMotion(true);
        QVERIFY(enter());
        QCOMPARE(thumb->dropHighlightLevel(), 1.0);
        leave();
        QCOMPARE(thumb->dropHighlightLevel(), 0.0);

        AT::setReduceMotion(false);
        QVERIFY(enter());
        QVERIFY(thumb->dropHighlighted());
        // Read straight after the event, when the fade has only begun; the two polls below then
        // see it move and arrive.
        QVERIFY(thumb->dropHighlightLevel() < 1.0);
        QTRY_VERIFY(thumb->dropHighlightLevel() > 0.0);
        QTRY_COMPARE(thumb->dropHighlightLevel(), 1.0);
        leave();
        // Still lit right after the leave: the highlight fades out from full instead of going dark
        // at once.
        QVERIFY(thumb->dropHighlightLevel() > 0.0);
        QTRY_COMPARE(thumb->dropHighlightLevel(), 0.0);
    }

    // Follows the ways to act on a thumbnail: the right-click menu, which exists only when
    // onRetouch is set, the remove chip under the pointer, and a click that opens the viewer.
    void contextMenuOnlyWithRetouch()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        const QStringList two = urlsFrom(2);
        ImageForm form(queue.get(), two, 9);
        auto *thumb = form.field->tile("u_" + two[1]);
        QTest::mousePress(thumb, Qt::RightButton, {}, QPoint(20, 20));
        QVERIFY(!form.field->findChild<ThumbMenu *>());

        QStringList retouched;
        // Set in base and not just in one copy of the settings, so it survives the setSettings
        // call that onRemove makes later.
        form.base.onRetouch = [&retouched](QString url) -> QCoro::Task<> {
            retouched << url;
            co_return;
        };
        form.field->setSettings(form.settings());
        // Looked up again by its key, as new settings may have replaced the tile.
        thumb = form.field->tile("u_" + two[1]);
        QTest::mousePress(thumb, Qt::RightButton, {}, QPoint(20, 20));
        auto *menu = form.field->findChild<ThumbMenu *>();
        QVERIFY(menu);
        QStringList labels;
        for (const auto &e : menu->entries())
            labels << e.label;
        QCOMPARE(labels, (QStringList{"修图", "查看大图", "", "删除"}));
        // QPointer turns null when the menu is deleted, which lets the poll below see it go. That
        // matters for the next step too: findChild must meet the new menu and not the closed one.
        QPointer<ThumbMenu> first(menu);
        menu->choose("retouch");
        QCOMPARE(retouched, QStringList{two[1]});
        QTRY_VERIFY(!first); // a closed menu goes away

        QTest::mousePress(form.field->tile("u_" + two[1]), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(form.field->findChild<ThumbMenu *>());
        form.field->findChild<ThumbMenu *>()->choose("remove");
        QCOMPARE(form.urls, QStringList{two[0]});

        // The remove chip shows while the pointer is over the thumbnail and removes at once.
        form.base.onRetouch = nullptr;
        form.field->setSettings(form.settings());
        // Puts back the address the menu removed. Its thumbnail is new and pops in again, so the
        // hover has to wait for that to end.
        form.urls << two[1];
        form.field->setSettings(form.settings());
        auto *last = static_cast<MediaThumb *>(form.field->tile("u_" + two[1]));
        QTRY_VERIFY(!last->poppingIn());
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QCoreApplication::sendEvent(last, &enter);
        QVERIFY(last->removeButton()->isVisible());
        QVERIFY(!last->retouchPill());
        QPointer<MediaThumb> gone(last);
        QTest::mouseClick(last->removeButton(), Qt::LeftButton);
        QCOMPARE(form.urls, QStringList{two[0]});
        // The address leaves the list within the click, but the thumbnail may be deleted a little
        // later, hence the poll.
        QTRY_VERIFY(!gone);

        // A click on a thumbnail opens the viewer on the whole list at its index.
        QStringList viewed;
        int at = -1;
        // Refers to the local variables above, so it must not outlast this test; cleanup() resets
        // the hooks.
        UploadFieldHooks::openViewer = [&](QWidget *, QStringList urls, int index) -> QCoro::Task<> {
            viewed = urls;
            at = index;
            co_return;
        };
        QTest::mouseClick(form.field->tile("u_" + two[0]), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(viewed, QStringList{two[0]});
        QCOMPARE(at, 0);
    }

    // When the picker throws, the field shows a toast and offers a sheet for typing an address. An
    // ftp address is refused and keeps the sheet open with an error; an https address is trimmed
    // of spaces and the line break and then delivered.
    void typedAddressWhenNoPicker()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        ImageForm form(queue.get(), {}, 9);
        UploadFieldHooks::pickFiles = [](QWidget *, QString,
                                         QStringList) -> QCoro::Task<std::optional<QStringList>> {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine.
            // The exception is then stored in the returned task and appears when that is awaited;
            // without it, the throw would leave the call directly.
            throw PlainException("no picker");
            co_return std::nullopt;
        };
        // Held without awaiting, since it ends only once the sheet below has been submitted with a
        // valid address.
        QCoro::Task<> picking = form.field->_pickFiles();
        QTRY_VERIFY(form.window.findChild<FormSheetView *>());
        QCOMPARE(m_toasts, QStringList{"文件选择不可用,改用粘贴图片地址"});
        auto *sheet = form.window.findChild<FormSheetView *>();
        sheet->controller("url")->setText("ftp://host/a.jpg");
        sheet->submit();
        QTRY_VERIFY(!sheet->error().isEmpty());
        QVERIFY(sheet->error().contains("请输入有效的图片 URL"));
        QVERIFY(form.urls.isEmpty());
        sheet->controller("url")->setText("  https://cdn.example/a.jpg \n");
        sheet->submit();
        await(std::move(picking));
        QCOMPARE(form.urls, QStringList{"https://cdn.example/a.jpg"});
        // A typed address goes straight to the list, without an upload task.
        QCOMPARE(f_fieldTasks(form), 0);
    }

    // Closes the form while its upload is held at the server. The queue owns the work, so the task
    // still finishes and stays listed, but the callback of the deleted field must not run.
    void closedFormGetsNoAddress()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        int delivered = 0;
        // On the heap, so that it can be deleted in the middle of the test; the field is its child
        // and goes with it.
        auto *window = new QWidget;
        ImageUploadFieldSettings s;
        s.queue = queue.get();
        s.maxCount = 9;
        s.onAdded = [&delivered](QString) -> QCoro::Task<> {
            ++delivered;
            co_return;
        };
        auto *field = new ImageUploadField(s, window);
        f.store.holdPuts(1);
        await(field->_enqueuePaths({{f.file("a.jpg", 2048), "a.jpg"}}));
        // value(0) gives a null pointer for an empty list instead of an invalid access, and the
        // next check catches that. The task is held here because the field will be gone when its
        // state is read.
        const UploadTaskPtr task = field->fieldTasks().value(0);
        QVERIFY(task);
        QTRY_COMPARE(f.backend.server.heldCount(), 1);
        // From here on field points to a deleted object and must not be used.
        delete window;
        f.backend.server.releaseHeld();
        QTRY_COMPARE(task->state, UploadState::done);
        QCOMPARE(delivered, 0);
        QVERIFY(queue->tasks().contains(task));
    }

    void videoObjectsAndCovers()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        // A task made from a known address with no local file behind it, which is why file_size is
        // 0 below.
        const UploadTaskPtr t = queue->enqueuePrebound("clip.mp4", UploadTarget::none(), "https://c/v.mp4");
        const QJsonObject v = VideoUploadField::_videoObj(*t, "https://c/v.mp4",
                                                          QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)));
        QCOMPARE(v.value("url").toString(), "https://c/v.mp4");
        QCOMPARE(v.value("file_url").toString(), "https://c/v.mp4");
        QCOMPARE(v.value("file_name").toString(), "clip.mp4");
        QCOMPARE(v.value("file_size").toInteger(), 0);
        QCOMPARE(v.value("file_type").toString(), "video");
        QCOMPARE(v.value("thumb_url").toString(), "https://c/v.mp4?ci-process=snapshot&time=1&format=jpg");
        // The time is passed in, so the text is fixed: 89 milliseconds are padded to .089, and no
        // time zone is added.
        QCOMPARE(v.value("created_at").toString(), "2026-03-04T05:06:07.089");

        // Order of choice for a cover: a thumb_url that is a full address wins; a relative one
        // such as /x.jpg is ignored, and the cover is made from the video address, with file_url
        // standing in for a missing url.
        QCOMPARE(VideoUploadField::videoCoverOf(QJsonObject{{"file_url", "https://c/w.mp4"}}),
                 "https://c/w.mp4?ci-process=snapshot&time=1&format=jpg");
        QCOMPARE(
            VideoUploadField::videoCoverOf(QJsonObject{{"url", "https://c/w.mp4"}, {"thumb_url", "/x.jpg"}}),
            "https://c/w.mp4?ci-process=snapshot&time=1&format=jpg");
        QCOMPARE(VideoUploadField::videoCoverOf(
                     QJsonObject{{"url", "https://c/w.mp4"}, {"thumb_url", "https://c/t.jpg"}}),
                 "https://c/t.jpg");
        QCOMPARE(VideoUploadField::videoUrlOf(QJsonObject{}), "");
        // A null "url" is no address: the "file_url" is shown, with its cover.
        const QJsonObject nullUrl{{"url", QJsonValue()}, {"file_url", "https://c/n.mp4"}};
        QCOMPARE(VideoUploadField::videoUrlOf(nullUrl), "https://c/n.mp4");
        QCOMPARE(VideoUploadField::videoCoverOf(nullUrl), "https://c/n.mp4?ci-process=snapshot&time=1&format=jpg");

        // Videos known only by their "file_url" show one tile each.
        VideoUploadFieldSettings s;
        s.queue = queue.get();
        s.maxCount = 9;
        s.videos = {nullUrl, QJsonObject{{"file_url", "https://c/m.mp4"}}};
        VideoUploadField field(s);
        // The key is v_ plus the address that was found. Built from url alone, both videos would
        // get the same bare key and could not be told apart.
        QCOMPARE(field.tileKeys(), (QStringList{"v_https://c/n.mp4", "v_https://c/m.mp4"}));
    }

    // A full video field reports the number of files left over, unlike the image field, which
    // names its maximum.
    void videoSlotsAndLeftOvers()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        QList<QJsonObject> three;
        for (int i = 0; i < 3; ++i)
            three << QJsonObject{{"url", QString("https://c/%1.mp4").arg(i)}};
        VideoUploadFieldSettings s;
        s.queue = queue.get();
        s.videos = three;
        s.maxCount = 3;
        VideoUploadField full(s);
        QVERIFY(!full.addTile());
        const QString v1 = sparse(home.path("v/1.mp4"), 100);
        const QString v2 = sparse(home.path("v/2.mov"), 100);
        await(full._enqueuePaths({{v1, "1.mp4"}, {v2, "2.mov"}}));
        QCOMPARE(m_toasts, QStringList{"超出数量上限,多余 2 个已忽略"});
        QVERIFY(full.fieldTasks().isEmpty());

        // A folder of two videos and a photo with one free place.
        m_toasts.clear();
        sparse(home.path("folder/a.mp4"), 100);
        sparse(home.path("folder/b.mkv"), 100);
        picture(home.path("folder/c.jpg"), Qt::red);
        // Two videos of at most three leave one place. The folder yields a.mp4 and b.mkv, so one
        // is taken and one is left over; c.jpg is no video and is not counted.
        s.videos = three.mid(0, 2);
        VideoUploadField one(s);
        await(one._enqueuePaths({{home.path("folder"), "folder"}}));
        QCOMPARE(one.fieldTasks().size(), 1);
        QVERIFY(one.fieldTasks().first()->isVideo);
        QCOMPARE(one.fieldTasks().first()->target.label, "表单视频");
        QCOMPARE(m_toasts, QStringList{"超出数量上限,多余 1 个已忽略"});

        m_toasts.clear();
        // The field is full by now, 2 addresses + 1 task, yet the toast speaks of the kind of
        // file: the filter by kind comes before the count.
        await(one._enqueuePaths({{home.path("folder/c.jpg"), "c.jpg"}}));
        QCOMPARE(m_toasts, QStringList{"没有可用的视频文件"});

        // A 2 GB video is accepted: videos have no size limit.
        s.videos = {};
        VideoUploadField empty(s);
        // The LL suffix makes the product 64 bits wide: 2 * 1024 * 1024 * 1024 = 2147483648, one
        // more than a 32-bit int can hold.
        await(empty._enqueuePaths({{sparse(home.path("huge.mp4"), 2LL * 1024 * 1024 * 1024), "huge.mp4"}}));
        QCOMPARE(empty.fieldTasks().size(), 1);
        // Removed at once, since a file system without sparse files would really give up 2 GB for
        // it.
        QFile::remove(home.path("huge.mp4"));
    }

    // Without targetFor a finished video reaches the form through onAdded as an object with name
    // and size. With it, the target's own callback gets the address and onAdded stays silent, so
    // the video is not delivered twice.
    void videoDeliveryWithAndWithoutTarget()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        QList<QJsonObject> added;
        VideoUploadFieldSettings s;
        s.queue = queue.get();
        s.maxCount = 9;
        s.onAdded = [&added](QJsonObject v) -> QCoro::Task<> {
            added << v;
            co_return;
        };
        VideoUploadField plain(s);
        await(plain._enqueuePaths({{f.file("a.mp4", 4096), "a.mp4"}}));
        QTRY_COMPARE(added.size(), 1);
        QCOMPARE(added.first().value("file_name").toString(), "a.mp4");
        QCOMPARE(added.first().value("file_size").toInteger(), 4096);
        QTRY_VERIFY(plain.fieldTasks().isEmpty());

        QStringList attached;
        s.targetFor = [&attached]() -> std::optional<UploadTarget> {
            return UploadTarget::callback("→ 团子 的视频", [&attached](QString url) -> QCoro::Task<> {
                attached << url;
                co_return;
            });
        };
        // Emptied so that the final check speaks for the second field alone.
        added.clear();
        VideoUploadField own(s);
        await(own._enqueuePaths({{f.file("b.mp4", 4096), "b.mp4"}}));
        QTRY_COMPARE(attached.size(), 1);
        // The tile leaves only after the done handling, which is where `onAdded` would have run.
        QTRY_VERIFY(own.fieldTasks().isEmpty());
        QVERIFY(added.isEmpty());
    }

    // Puts one tile in each state for the pictures, then works the buttons of the task tiles.
    void fieldScreenshots()
    {
        TempHome home;
        auto queue = stillQueue(home.documents());
        ImageForm form(queue.get(), urlsFrom(2), 9);
        form.base.onRetouch = [](QString) -> QCoro::Task<> { co_return; };
        form.field->setSettings(form.settings());
        await(form.field->_enqueuePaths({{picture(home.path("q.jpg"), QColor(0xd9, 0x8b, 0x5f)), "q.jpg"},
                                         {picture(home.path("r.jpg"), QColor(0x6f, 0x9b, 0xc8)), "r.jpg"},
                                         {picture(home.path("s.jpg"), QColor(0x9a, 0xb8, 0x73)), "s.jpg"}}));
        // A copy of the list, so the indexes keep meaning q, r and s after tiles have left the
        // field.
        const auto tasks = form.field->fieldTasks();
        tasks[1]->state = UploadState::uploading;
        tasks[1]->progress = 0.46;
        tasks[2]->state = UploadState::failed;
        // The paused queue moves nothing by itself. The states above were written by hand, and
        // this signal tells the field to read them.
        Q_EMIT queue->changed();
        QTest::qWait(300);
        QVERIFY(form.window.grab().save(screenshotDir() + "/image_field_tiles.png"));

        // Files dragged over the field light it, and the add tile asks to let go.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(home.path("q.jpg"))});
        QDragEnterEvent over(QPoint(8, 8), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.field, &over);
        QVERIFY(form.field->dragHover());
        QCOMPARE(form.field->addTile()->shownLabel(), "松手上传");
        QTest::qWait(250);
        QVERIFY(form.window.grab().save(screenshotDir() + "/image_field_drag_over.png"));
        QDragLeaveEvent away;
        QCoreApplication::sendEvent(form.field, &away);
        QVERIFY(!form.field->dragHover());
        QCOMPARE(form.field->addTile()->shownLabel(), "添加 / 拖入");

        // The failed tile: retry runs it again in the queue; remove drops the tile, the task stays failed.
        auto *failedTile = static_cast<TaskTile *>(form.field->tile("t_" + tasks[2]->id));
        QVERIFY(failedTile->retryButton()->isVisible());
        QVERIFY(failedTile->caption().isEmpty());
        QTest::mouseClick(failedTile->retryButton(), Qt::LeftButton);
        // The queue is still paused, so the retried task stops at queued instead of starting.
        QCOMPARE(tasks[2]->state, UploadState::queued);
        QCOMPARE(failedTile->caption(), "排队中");
        // Set back by hand to get the failed tile again, this time for its remove button.
        tasks[2]->state = UploadState::failed;
        Q_EMIT queue->changed();
        QTest::mouseClick(failedTile->removeButton(), Qt::LeftButton);
        QVERIFY(!form.field->fieldTasks().contains(tasks[2]));
        QVERIFY(queue->tasks().contains(tasks[2]));
        QCOMPARE(tasks[2]->state, UploadState::failed);

        // A cancel from the tile drops it; the queue marks the task canceled.
        auto *queuedTile = static_cast<TaskTile *>(form.field->tile("t_" + tasks[0]->id));
        // The cancel button of a queued tile is looked for under the pointer; the retry button
        // above needed no enter event.
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QCoreApplication::sendEvent(queuedTile, &enter);
        QVERIFY(queuedTile->cancelButton()->isVisible());
        QTest::mouseClick(queuedTile->cancelButton(), Qt::LeftButton);
        // Polled, as the queue may mark the task canceled only after the click has returned.
        QTRY_COMPARE(tasks[0]->state, UploadState::canceled);
        QVERIFY(!form.field->fieldTasks().contains(tasks[0]));

        VideoUploadFieldSettings vs;
        vs.queue = queue.get();
        vs.maxCount = 9;
        vs.videos = {QJsonObject{{"url", "https://cdn.invalid/v1.mp4"}}};
        QWidget window;
        window.resize(560, 200);
        auto *col = new QVBoxLayout(&window);
        auto *video = new VideoUploadField(vs);
        col->addWidget(video);
        window.show();
        await(video->_enqueuePaths({{sparse(home.path("v.mp4"), 100), "v.mp4"}}));
        QTest::qWait(300);
        QVERIFY(window.grab().save(screenshotDir() + "/video_field.png"));
    }

private:
    // Private but not a slot, so Qt Test does not take it for a test.
    static int f_fieldTasks(ImageForm &form) { return int(form.field->fieldTasks().size()); }
};

// The moc include after this is needed because a Q_OBJECT class is declared in a .cpp file;
// without it the meta-object would be missing at link time.
MEWSTEAD_TEST(TestUploadFields)
#include "test_upload_fields.moc"

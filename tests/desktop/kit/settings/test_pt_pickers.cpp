/*
 * Drives the image picking flow and the preview dialog of the settings pages in a test window,
 * with no real file picker or upload service. Tests that need them put their own functions into
 * the static PtImagePicking hooks before they start the flow, and those hooks are reset after each
 * test. A test then starts the flow by a tap or a direct call, reaches the open dialog through the
 * window's current route, and reads the outcome from the awaited task, the row's value line or the
 * number of toasts.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/net/errors.h"
#include "tests/support/await.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using mewstead::test::await;

namespace {

struct Window : mewstead::test::OverlayWindow {
    explicit Window(int height = 700) : OverlayWindow({.size = QSize(900, height)}) {}
    // Looks only inside the view of the current route and gives null while no dialog is open, so
    // it can be polled with QTRY_VERIFY. Callers check the result before they tap it.
    template <typename T> T *inDialog(const QString &name)
    {
        DialogRoute *r = route();
        return r && r->view() ? r->view()->findChild<T *>(name) : nullptr;
    }
};

// Waits in a real event loop. QTest::qWait flushes deferred deletions apart
// from the other posted events, which can drop a closing dialog's result.
bool spinUntil(const std::function<bool()> &done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // Each pass runs a fresh loop that the timer ends after 5 ms, so `done` is asked again
        // about every 5 ms.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more after the loop, so a condition that became true in the last pass still
    // counts. `done` must therefore be harmless to call repeatedly.
    return done();
}

// An empty optional is how a picker reports that the user cancelled.
QCoro::Task<std::optional<QStringList>> pickNothing(QWidget *)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QStringList>> noPicker(QWidget *)
{
    // The co_return below is never reached, but it makes this function a coroutine. The exception
    // is thus stored in the task and comes out where the task is awaited, not at the call.
    throw PlainException(QStringLiteral("no portal"));
    co_return std::nullopt;
}

QCoro::Task<> noSave(QString)
{
    co_return;
}

} // namespace

class TestPtPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and each data row, also when
    // the test fails, so neither the motion setting nor the hooks leak into the next one.
    void init() { AT::setReduceMotion(true); }
    void cleanup()
    {
        AT::setReduceMotion(false);
        PtImagePicking::reset();
    }

    void sizeLimitIs30MiB_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("uploaded");
        // 30 × 1024 × 1024 = 31457280, so the limit itself is still accepted and the first refused
        // size is 31457281.
        QTest::newRow("exactly 30 MiB") << qint64(31457280) << true;
        QTest::newRow("one byte more") << qint64(31457281) << false;
    }
    void sizeLimitIs30MiB()
    {
        QFETCH(qint64, size);
        QFETCH(bool, uploaded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size)); // sparse: nothing is written
        f.close();
        QStringList sent;
        // The outer lambda is no coroutine; it passes the path as an argument to an inner one
        // without captures. Arguments are copied into the coroutine's frame, while captures stay
        // in the lambda object, which may be gone when the coroutine resumes.
        PtImagePicking::pickFiles = [path](QWidget *) -> QCoro::Task<std::optional<QStringList>> {
            return
                [](QString p) -> QCoro::Task<std::optional<QStringList>> { co_return QStringList{p}; }(path);
        };
        PtImagePicking::upload = [&sent](QString name, QString) -> QCoro::Task<QString> {
            // Recorded when the hook is called, so `sent` counts upload attempts. For the
            // oversized file it must stay empty: the refusal comes before the upload, with one
            // toast.
            sent << name;
            return [](QString n) -> QCoro::Task<QString> {
                co_return QStringLiteral("https://cdn.example/") + n;
            }(name);
        };
        Window win;
        const std::optional<QString> url = await(ptPickImage(&win.w));
        QCOMPARE(url.has_value(), uploaded);
        QCOMPARE(sent.size(), uploaded ? 1 : 0);
        if (uploaded)
            QCOMPARE(*url, QStringLiteral("https://cdn.example/big.png"));
        QCOMPARE(win.toasts(), uploaded ? 0 : 1);
    }

    // "更换" and a cancelled picker change nothing and toast nothing; "移除" hands
    // the page the empty text and the row then reads unset, in gold.
    void imageRowReplaceCancelAndRemove()
    {
        PtImagePicking::pickFiles = pickNothing;
        Window win;
        QStringList changes;
        // Declared before the assignment because the handler captures it by reference: the lambda
        // is built before `new` returns, and the pointer is filled in by the time a tap calls it.
        PtImageRow *row = nullptr;
        row = new PtImageRow({.title = QStringLiteral("标志图"),
                              .url = QStringLiteral("https://cdn.example/logo.png"),
                              .hint = QStringLiteral("建议 81×81 的透明 PNG。"),
                              .removable = true,
                              .onChanged =
                                  [&changes, &row](QString v) {
                                      changes << v;
                                      row->setUrl(v);
                                      return noSave(v);
                                  }},
                             &win.w);
        row->resize(500, 56);
        row->show();
        QCOMPARE(row->row()->valueLine()->text(), QStringLiteral("已设置"));

        row->row()->tap();
        QTRY_VERIFY(win.inDialog<PtButton>(QStringLiteral("ptReplace")));
        win.inDialog<PtButton>(QStringLiteral("ptReplace"))->tap();
        // The dialog closes first and the row stays busy until the picker has answered. Checking
        // for "no change" before both waits end would prove nothing.
        QVERIFY(spinUntil([&win] { return !win.route(); }));
        QVERIFY(spinUntil([&row] { return !row->busy(); }));
        QVERIFY(changes.isEmpty());
        QCOMPARE(win.toasts(), 0);

        row->row()->tap();
        QTRY_VERIFY(win.inDialog<PtTextButton>(QStringLiteral("ptRemove")));
        win.inDialog<PtTextButton>(QStringLiteral("ptRemove"))->tap();
        QVERIFY(spinUntil([&changes] { return !changes.isEmpty(); }));
        // Exactly one change, holding an empty string: removal goes through the same onChanged as
        // a new address.
        QCOMPARE(changes, QStringList{QString()});
        QCOMPARE(row->row()->valueLine()->text(), QStringLiteral("未设置"));
        QCOMPARE(row->row()->valueLine()->style().color, PT::gold());
    }

    void notRemovableOffersNoRemoval()
    {
        Window win;
        auto task = ptImageActions(&win.w, QString(), false, QStringLiteral("https://cdn.example/a.png"));
        // Checked without a retry, so the dialog has to be open as soon as ptImageActions()
        // returns. Finding these two buttons also gives the missing "ptRemove" below its meaning,
        // since the dialog is known to be built.
        QVERIFY(win.inDialog<PtButton>(QStringLiteral("ptReplace")));
        QVERIFY(win.inDialog<PtTextButton>(QStringLiteral("ptCancel")));
        QVERIFY(!win.inDialog<PtTextButton>(QStringLiteral("ptRemove")));
        win.inDialog<PtButton>(QStringLiteral("ptReplace"))->tap();
        QCOMPARE(await(std::move(task)), std::optional<QString>(QStringLiteral("replace")));
    }

    void uploadFailureToastsAndKeepsTheImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte is enough: the file exists and is far below the size limit, so the flow gets as
        // far as the upload.
        f.write("x");
        f.close();
        PtImagePicking::pickFiles = [path](QWidget *) -> QCoro::Task<std::optional<QStringList>> {
            return
                [](QString p) -> QCoro::Task<std::optional<QStringList>> { co_return QStringList{p}; }(path);
        };
        PtImagePicking::upload = [](QString, QString) -> QCoro::Task<QString> {
            // Thrown inside a coroutine, so the failure arrives when the upload is awaited, as a
            // failed request would.
            return []() -> QCoro::Task<QString> {
                throw PlainException(QStringLiteral("文件不存在(可能已移动或无访问权限)"));
                co_return QString();
            }();
        };
        Window win;
        int changes = 0;
        auto *row = new PtImageRow({.title = QStringLiteral("封面图"),
                                    .onChanged =
                                        [&changes](QString v) {
                                            ++changes;
                                            return noSave(v);
                                        }},
                                   &win.w);
        row->show();
        row->row()->tap();
        // The row has no address, so the tap leads to the picker without a replace dialog to
        // answer. It must already be busy when tap() returns, or this wait would end at once and
        // the checks below would run too early.
        QTRY_VERIFY(!row->busy());
        QCOMPARE(changes, 0);
        QCOMPARE(win.toasts(), 1);
        QCOMPARE(row->row()->valueLine()->text(), QStringLiteral("未设置"));
    }

    // No file picker: the address form opens and keeps itself open until the
    // address begins with "http".
    void noPickerAsksForAnAddress()
    {
        PtImagePicking::pickFiles = noPicker;
        Window win;
        auto task = ptPickImage(&win.w);
        // The route's view may be the sheet itself or a widget that holds it, so both are tried;
        // null means no sheet yet.
        const auto shown = [&win]() -> FormSheetView * {
            QWidget *view = win.route() ? win.route()->view() : nullptr;
            if (!view)
                return nullptr;
            auto *sheet = qobject_cast<FormSheetView *>(view);
            return sheet ? sheet : view->findChild<FormSheetView *>();
        };
        QTRY_VERIFY(shown());
        FormSheetView *sheet = shown();
        QCOMPARE(sheet->title(), QStringLiteral("添加图片地址"));
        QWidget *box = sheet->fieldEditor(QStringLiteral("url"));
        QVERIFY(box);
        // The field's editor may likewise be the line edit or a box around it.
        auto *edit = qobject_cast<QLineEdit *>(box) ? qobject_cast<QLineEdit *>(box) : box->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->placeholderText(), QStringLiteral("https://…/photo.jpg"));
        QWidget *add = sheet->submitButton();
        edit->setText(QStringLiteral("ftp://x/a.png"));
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QTRY_COMPARE(sheet->error(), QStringLiteral("填一个 http 开头的图片地址"));
        // A refused address leaves the route open, so the same sheet, edit and button pointers
        // serve for the second try.
        QVERIFY(win.route());
        // The spaces around the address are deliberate: the result must come back without them.
        edit->setText(QStringLiteral("  https://cdn.example/b.png "));
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QCOMPARE(await(std::move(task)), std::optional<QString>(QStringLiteral("https://cdn.example/b.png")));
    }

    void previewDialogHeight_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("expected");
        // Both rows fit a height of the window less 40, capped at 760: 700 gives 660, while 1000
        // would give 960 and gets 760.
        QTest::newRow("700") << 700 << 660;
        QTest::newRow("1000") << 1000 << 760;
    }
    void previewDialogHeight()
    {
        QFETCH(int, window);
        QFETCH(int, expected);
        Window win(window);
        auto *page = new PtPage({.groups = {new QWidget},
                                 .preview = [] { return new QLabel(QStringLiteral("预览")); },
                                 .caption = QStringLiteral("买家冷启动时看到,约 1 秒")},
                                &win.w);
        page->resize(800, window);
        page->show();
        // Lets the resize and show events reach the page before its layout is read. At a width of
        // 800 it is not wide, and the preview is then opened by the button.
        QCoreApplication::processEvents();
        QVERIFY(!page->isWide());
        page->previewButton()->tap();
        QTRY_VERIFY(win.route() && win.route()->view());
        QWidget *box = win.route()->view();
        QCOMPARE(box->size(), QSize(360, expected));
        QVERIFY(box->findChild<PtPhonePane *>());
        // The dialog is closed and its route awaited before `win` goes out of scope.
        win.route()->pop();
        QVERIFY(spinUntil([&win] { return !win.route(); }));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
MEWSTEAD_TEST(TestPtPickers)
#include "test_pt_pickers.moc"

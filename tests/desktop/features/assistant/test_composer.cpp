/*
 * Drives a Composer with synthetic key, input-method, drag and file-picker input and checks what
 * it sends, attaches and reports. Each test builds its own Desk, which puts the composer in a
 * window over a chat answered by the fixture's server. The composer's callbacks only bump
 * counters, so a key press is judged by which counter moved. Input goes straight to the widget as
 * events, while results that may need the event loop are polled for with the QTRY macros. The
 * quick-drop rectangle and the file picker live outside any Desk, so a change to them can reach
 * the next test.
 */
#include "desktop/features/assistant/composer.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QMimeData>
#include <QTest>

using namespace mewstead::test;

namespace {
// A composer in a window over a chat on the loopback service, counting what its keys ask for.
struct Desk {
    // Declared before the window so that it is destroyed after it: the composer is a child of
    // win.w and goes with it, while the chat it was built on still exists.
    ChatFixture s;
    OverlayWindow win{WindowSetup{.size = QSize(520, 420)}};
    int sends = 0, prevs = 0, nexts = 0;
    Composer *composer;

    Desk()
    {
        composer = new Composer(s.c, {.onSend = [this] { ++sends; },
                                      .onHistPrev = [this] { ++prevs; },
                                      .onHistNext = [this] { ++nexts; }},
                                &win.w);
        composer->setGeometry(10, 200, 480, 180);
        composer->show();
    }

    // A call of a writing tool waiting for the user, on an answer that stays open.
    std::shared_ptr<BodyStream> body = std::make_shared<BodyStream>();
    // Empty unless pendTool() ran, which is how the destructor knows whether a send is still under
    // way.
    std::optional<QCoro::Task<>> turn;
    ToolTurnPtr pendTool()
    {
        // Both answers are in place before send() starts, so neither request can reach the server
        // ahead of its answer.
        s.f.server.on("POST", "/api/agent/tool-decision", Answer::json(QJsonObject{{"matched", true}}));
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        // The task is stored rather than awaited, because the answer stays open until the
        // destructor ends it.
        turn.emplace(s.c.send(QStringLiteral("删掉豆豆")));
        // The events are written only once the server has attached the body to a request; null
        // tells the test that this did not happen in time.
        if (!QTest::qWaitFor([&] { return body->isAttached(); }))
            return nullptr;
        // The second event refers to the call by the id the first one gave it, so the two must
        // agree.
        body->write(sse({{"tool_use", QJsonObject{{"id", "t1"}, {"name", "delete_cat"}}},
                         {"tool_pending", QJsonObject{{"id", "t1"}}}}));
        (void)QTest::qWaitFor([&] { return bool(s.c.pendingTool()); });
        return s.c.pendingTool();
    }
    ~Desk()
    {
        // This runs before any member is destroyed. The body is ended first so that the pending
        // send can finish; awaiting it with the stream still open would wait on an unfinished
        // reply.
        if (turn) {
            body->end();
            await(std::move(*turn));
        }
    }

    void drop(const QList<QUrl> &urls, QPoint at = QPoint(100, 60))
    {
        // Both events point at this one object without owning it. That works because sendEvent()
        // delivers them before it returns.
        QMimeData mime;
        mime.setUrls(urls);
        // The enter event comes first, as in a real drag, so the composer also passes through its
        // drag-over state, which drops() then checks has ended.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(composer, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(composer, &dropped);
    }

    QString sheet(const QString &name, qint64 size)
    {
        const QString path = s.file(name, 1);
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        // Sets the length without writing the bytes, so a file over the size limit costs little to
        // make.
        f.resize(size);
        return path;
    }
};
} // namespace

class TestComposer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The guard's state is static and outlives a Desk, so each test starts from a cleared one.
    void init() { QuickDropGuard::reset(); }

    // The empty input is one line: its hint is cut with an ellipsis to that line, never wrapped.
    void hintOnOneLine()
    {
        Desk d;
        auto *input = d.composer->findChild<ComposerInput *>();
        QVERIFY(input);
        d.composer->setGeometry(10, 200, 360, 180); // the panel's room for the input, and less
        QTRY_VERIFY(input->placeholderText().endsWith(u'…'));
        const QString shown = input->placeholderText();
        // Without its ellipsis, the shown hint must be a prefix of the full one: cut at the end,
        // not reworded.
        QVERIFY(ComposerInput::hint().startsWith(shown.chopped(1)));
        QVERIFY(input->fontMetrics().horizontalAdvance(shown) <= input->viewport()->width());
        d.composer->setGeometry(10, 200, 900, 180);
        QTRY_COMPARE(input->placeholderText(), ComposerInput::hint());
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        // Modifiers are stored as int to fit the column type; keys() casts them back.
        const int ctrl = Qt::ControlModifier, meta = Qt::MetaModifier, shift = Qt::ShiftModifier;
        QTest::newRow("Enter sends") << int(Qt::Key_Return) << 0 << false << "你好" << "send";
        QTest::newRow("keypad Enter sends") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << "你好"
                                            << "send";
        QTest::newRow("Shift+Enter breaks the line") << int(Qt::Key_Return) << shift << false << "你好" << "line";
        QTest::newRow("Ctrl+Enter sends") << int(Qt::Key_Return) << ctrl << false << "你好" << "send";
        QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << 0 << false << "你好" << "none";
        QTest::newRow("Up in an empty input recalls") << int(Qt::Key_Up) << 0 << false << "" << "prev";
        QTest::newRow("Up in a typed input moves") << int(Qt::Key_Up) << 0 << false << "你好" << "none";
        QTest::newRow("Down in a typed input recalls") << int(Qt::Key_Down) << 0 << false << "你好" << "next";
        QTest::newRow("Down in an empty input") << int(Qt::Key_Down) << 0 << false << "" << "none";
        QTest::newRow("pending: Ctrl+Enter approves") << int(Qt::Key_Return) << ctrl << true << "你好" << "approve";
        QTest::newRow("pending: Cmd+Enter approves") << int(Qt::Key_Enter) << meta << true << "" << "approve";
        QTest::newRow("pending: Escape refuses") << int(Qt::Key_Escape) << 0 << true << "你好" << "reject";
        QTest::newRow("pending: Enter sends") << int(Qt::Key_Return) << 0 << true << "你好" << "send";
        QTest::newRow("pending: Shift+Enter breaks the line") << int(Qt::Key_Return) << shift << true << "你好"
                                                              << "line";
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, pending);
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        Desk d;
        ToolTurnPtr tool;
        if (pending) {
            tool = d.pendTool();
            QVERIFY(tool);
        }
        ComposerInput *input = d.composer->input();
        input->setPlainText(text);
        // With the cursor at the end, a line break lands after the text, which is what the "line"
        // outcome expects.
        input->moveCursor(QTextCursor::End);
        QTest::keyClick(input, Qt::Key(key), Qt::KeyboardModifiers(mods));
        // Each counter is compared with 1 or 0, so a key that does two things fails as well. For
        // "approve" all three must stay 0.
        QCOMPARE(d.sends, int(outcome == QLatin1String("send")));
        QCOMPARE(d.prevs, int(outcome == QLatin1String("prev")));
        QCOMPARE(d.nexts, int(outcome == QLatin1String("next")));
        // Sending leaves the text in place here, since the callback only counts.
        QCOMPARE(input->toPlainText(), outcome == QLatin1String("line") ? text + u'\n' : text);
        if (tool) {
            // Any outcome other than approve or reject must leave the call waiting: a plain Enter
            // sends the text without deciding the tool.
            const ToolPhase phase = outcome == QLatin1String("approve")  ? ToolPhase::running
                                    : outcome == QLatin1String("reject") ? ToolPhase::error
                                                                         : ToolPhase::pending;
            QCOMPARE(tool->phase(), phase);
        }
    }

    // The Enter that commits an input method's composition only commits it.
    void enterCommittingACompositionSendsNothing()
    {
        Desk d;
        ComposerInput *input = d.composer->input();
        input->setFocus();
        // Preedit text belongs to the composition and not yet to the document.
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        QApplication::sendEvent(input, &composing);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(d.sends, 0);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("你"));
        QApplication::sendEvent(input, &commit);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(d.sends, 1);
        // An exact match shows that neither Enter left a line break and that the preedit "ni" is
        // gone.
        QCOMPARE(input->toPlainText(), QStringLiteral("你"));
    }

    void drops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("attached");
        QTest::addColumn<QString>("message");
        QStringList forty;
        for (int i = 0; i < 40; ++i)
            forty << QStringLiteral("p%1.jpg").arg(i);
        // 40 files against a limit of 30: the first 30 are attached and the message counts the
        // other 10.
        QTest::newRow("forty pictures") << forty << 30 << QStringLiteral("最多 30 个附件,已忽略后 10 个");
        // Two different refusals from one drop are joined into a single message with " · ".
        QTest::newRow("a big sheet and a program")
            << QStringList{"big.xlsx", "setup.exe"} << 0
            << QStringLiteral("「big.xlsx」表格太大,请先在 Excel 里筛选后再传 · 1 个文件类型不支持,已忽略");
        QTest::newRow("capital extension") << QStringList{"NOTES.MD"} << 1 << QString();
        QTest::newRow("no extension") << QStringList{"README"} << 0 << QStringLiteral("1 个文件类型不支持,已忽略");
    }

    void drops()
    {
        QFETCH(QStringList, names);
        QFETCH(int, attached);
        QFETCH(QString, message);
        Desk d;
        QList<QUrl> urls;
        for (const QString &n : names)
            urls << QUrl::fromLocalFile(n == QLatin1String("big.xlsx") ? d.sheet(n, 21 * 1024 * 1024)
                                                                       : d.s.file(n, 4));
        d.drop(urls);
        QVERIFY(!d.composer->dragOver());
        // An empty message means nothing was refused, so the count itself is polled. Otherwise the
        // message is awaited and the count must already be right by then.
        if (message.isEmpty()) {
            QTRY_COMPARE(d.s.c.attachments().size(), attached);
        } else {
            QTRY_COMPARE(d.composer->lastSnack(), message);
            QCOMPARE(d.s.c.attachments().size(), attached);
        }
        QCOMPARE(int(d.composer->findChildren<AttachmentChip *>().size()), attached);
        if (attached)
            QCOMPARE(d.s.c.attachments().first()->kind,
                     names.first() == QLatin1String("NOTES.MD") ? AttachmentKind::text : AttachmentKind::image);
    }

    // A drop the quick-drop panel takes is not attached here as well.
    void dropTakenByTheQuickDropPanel()
    {
        Desk d;
        // Covers the full 520 x 420 of Desk's window, so the drop point falls inside it.
        QuickDropGuard::setPanelRect(QRectF(0, 0, 520, 420));
        d.drop({QUrl::fromLocalFile(d.s.file(QStringLiteral("a.png"), 4))});
        QuickDropGuard::setPanelRect(std::nullopt);
        d.drop({QUrl::fromLocalFile(d.s.file(QStringLiteral("b.png"), 4))});
        QTRY_COMPARE(d.s.c.attachments().size(), 1);
        // The name shows that the single attachment came from the second drop, not from a late
        // first one.
        QCOMPARE(d.s.c.attachments().first()->name, QStringLiteral("b.png"));
    }

    void pickedFiles()
    {
        Desk d;
        Composer::Picker kept = Composer::picker();
        const QString sheet = d.sheet(QStringLiteral("账.xlsx"), 21 * 1024 * 1024);
        const QString photo = d.s.file(QStringLiteral("猫.jpg"), 4);
        // The captured paths live in the stored lambda, not in the coroutine's frame, so the
        // picker must not be replaced until pickAttachments() has finished.
        Composer::picker() = [=](QWidget *) -> QCoro::Task<std::optional<QStringList>> {
            co_return QStringList{sheet, photo};
        };
        await(d.composer->pickAttachments());
        QCOMPARE(d.s.c.attachments().size(), 1);
        // Looks through all the toasts present, since the first one may still be showing when the
        // second is checked.
        auto toastShown = [&](const QString &text) {
            for (ToastView *t : d.win.host()->toastLayer()->findChildren<ToastView *>())
                if (t->message() == text && t->isError())
                    return true;
            return false;
        };
        QVERIFY(toastShown(QStringLiteral("「账.xlsx」表格太大,请先在 Excel 里筛选后再传")));
        Composer::picker() = [](QWidget *) -> QCoro::Task<std::optional<QStringList>> {
            throw std::runtime_error("no portal");
            // Not reached, but co_return makes the lambda a coroutine: the exception then travels
            // through the task instead of being thrown by the call itself.
            co_return std::nullopt;
        };
        await(d.composer->pickAttachments());
        QVERIFY(toastShown(QStringLiteral("文件选择不可用,可直接把文件拖进对话框")));
        Composer::picker() = kept;
    }

    void sendOrStop()
    {
        Desk d;
        QVERIFY(!d.composer->canSend());
        d.s.attach({QStringLiteral("a.png")});
        // An attachment alone is enough to send; the input is still empty.
        QTRY_VERIFY(d.composer->canSend());
        QVERIFY(visibleChild<QWidget>(d.composer, QStringLiteral("composer-send")));
        d.s.c.setReplying(true);
        QTRY_VERIFY(visibleChild<QWidget>(d.composer, QStringLiteral("composer-stop")));
        // The attachment is still there, so it is the running reply that blocks sending.
        QVERIFY(!d.composer->canSend());
        d.s.c.setReplying(false);
    }
};

// The .moc include below must stay: the class has Q_OBJECT in a source file, and QTest finds the
// test slots through the meta-object defined there.
MEWSTEAD_TEST(TestComposer)
#include "test_composer.moc"

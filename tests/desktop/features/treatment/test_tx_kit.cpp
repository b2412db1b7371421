/*
 * Builds the treatment controls through their factory functions and checks what they do, announce,
 * paint and animate, without showing a window. Most tests hold a control in a unique_ptr, reach
 * its parts by object name or type, and send it a key through press(), which returns after the
 * handler has run. The controls keep no choice of their own, so the motion tests play the page's
 * part: they tap one control, build its successor and look at the animation it starts with. Other
 * tests read pixels or painted text runs, and the load test steers a promise by hand.
 */
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Delivers the key straight to w with sendEvent, which is synchronous: a handler's effect can be
// checked on the next line, and w needs neither focus nor a visible window.
void press(QWidget *w, int k = Qt::Key_Return)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A factory may return the Interactive itself or a widget that holds one, so the widget is tried
// first and then its descendants. When a name is given, a child of that name has to exist, because
// the search goes on inside it.
Interactive *tapTarget(QWidget *w, const QString &name = {})
{
    if (auto *i = qobject_cast<Interactive *>(w))
        return i;
    return name.isEmpty() ? w->findChild<Interactive *>()
                          : w->findChild<QWidget *>(name)->findChild<Interactive *>();
}

// Where one text run of a control lands: its distances from the control's edges (NaN: not
// written for this run).
struct Inset {
    QString run;
    // NaN marks an edge as not checked because 0 is a valid distance. NaN is unequal even to
    // itself, so it has to be detected with std::isnan and not by comparison.
    qreal left = qQNaN();
    qreal top = qQNaN();
    qreal right = qQNaN();
    qreal bottom = qQNaN();
};

} // namespace

// QFETCH columns travel through QVariant, which needs both types declared as metatypes. The macro
// specializes a Qt template and so has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::function<QWidget *()>)
Q_DECLARE_METATYPE(QList<Inset>)

// The treatment kit's controls: stateless, a control without a handler is disabled.
class TestTxKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsWithoutHandlerAreInert()
    {
        // An empty handler is what disables the control: it leaves the focus chain and its tap
        // target is inactive, although the button kind is the same as for a working one.
        std::unique_ptr<QWidget> off(txBtn(QStringLiteral("打印"), TxBtnKind::primary, {}));
        QCOMPARE(off->focusPolicy(), Qt::NoFocus);
        QVERIFY(!tapTarget(off.get())->isActive());
        int taps = 0;
        std::unique_ptr<QWidget> on(txBtn(
            QStringLiteral("打印"), TxBtnKind::ghost, [&] { ++taps; }, "Ctrl P"));
        QCOMPARE(on->focusPolicy(), Qt::StrongFocus);
        press(on.get());
        // Space has to trigger the handler just as Return does, so the two presses add up to
        // exactly 2 taps.
        press(on.get(), Qt::Key_Space);
        QCOMPARE(taps, 2);
    }

    // Each control tells assistive technology its role, name and state; pressing through it
    // is the control's own tap.
    void controlsAnnounceTheirState()
    {
        int taps = 0;
        std::unique_ptr<QWidget> check(txCheck(true, [&](bool) { ++taps; }, QStringLiteral("雪糕 核对过了")));
        std::unique_ptr<QWidget> toggle(txToggle(false, [](bool) {}, QStringLiteral("直接打印不弹窗")));
        std::unique_ptr<QWidget> radio(txRadioCard(QStringLiteral("每只一张"), QString(), true, [] {}));
        std::unique_ptr<QWidget> chip(txChip(QStringLiteral("呼吸道"), false, [] {}));
        std::unique_ptr<QWidget> off(txBtn(QStringLiteral("打印"), TxBtnKind::primary, {}));
        // Looks the interface up on the tap target, since that is the object that carries role,
        // name and state; the widget returned by the factory can be a mere wrapper.
        auto of = [](QWidget *w) { return QAccessible::queryAccessibleInterface(tapTarget(w)); };
        QAccessibleInterface *a = of(check.get());
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("雪糕 核对过了"));
        QVERIFY(a->state().checked);
        // Goes through the accessibility action instead of a key event. The counter at 1 shows
        // that this path ends in the same handler and calls it once.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(taps, 1);
        QCOMPARE(of(toggle.get())->role(), QAccessible::CheckBox);
        QVERIFY(!of(toggle.get())->state().checked);
        QCOMPARE(of(radio.get())->role(), QAccessible::RadioButton);
        QVERIFY(of(radio.get())->state().checked);
        // A chip is a button with a selection, not a check box: its state is read from selectable
        // and selected, and checked plays no part.
        QCOMPARE(of(chip.get())->role(), QAccessible::Button);
        QVERIFY(of(chip.get())->state().selectable && !of(chip.get())->state().selected);
        QCOMPARE(of(off.get())->role(), QAccessible::Button);
        QVERIFY(of(off.get())->state().disabled);
        // The disabled button offers no action names at all, so assistive technology has nothing
        // to invoke on it.
        QVERIFY(of(off.get())->actionInterface()->actionNames().isEmpty());
    }

    // The page rebuilds a toggle to change it: the new one slides its thumb over from the end
    // the tapped one showed; one built without a tap shows its end at once.
    void toggleThumbSlidesFromTheTappedEnd()
    {
        // With a duration of zero or less there is no halfway position to observe, so the test is
        // skipped rather than failed.
        if (AT::dFast() <= 0)
            QSKIP("motion is reduced here");
        bool got = false;
        std::unique_ptr<QWidget> tapped(txToggle(false, [&](bool v) { got = v; }, QStringLiteral("新生崽默认跟母亲同房")));
        press(tapped.get());
        QVERIFY(got);
        // The tapped toggle is still alive here, and its successor is built with the same label
        // and the opposite value, as a page does after a tap.
        std::unique_ptr<QWidget> rebuilt(txToggle(true, [](bool) {}, QStringLiteral("新生崽默认跟母亲同房")));
        QWidget *face = rebuilt->findChild<QWidget *>(QStringLiteral("tx-toggle-face"));
        QVERIFY(face);
        // Read before the event loop runs again, so the thumb is still close to the old end at 0.
        // The QTRY below then spins the loop until the animation has reached 1.
        QVERIFY(face->property("thumb").toReal() < 0.5);
        QTRY_COMPARE(face->property("thumb").toReal(), 1.0);
        // The earlier tap must not affect this third toggle, although it has the same label: its
        // thumb reads 0 immediately, with no event processing in between.
        std::unique_ptr<QWidget> plain(txToggle(false, [](bool) {}, QStringLiteral("新生崽默认跟母亲同房")));
        QCOMPARE(plain->findChild<QWidget *>(QStringLiteral("tx-toggle-face"))->property("thumb").toReal(), 0.0);
    }

    // The page rebuilds its pills, chips, radio cards and check boxes for a new choice: the one tapped
    // and the one that gave up the choice move from the looks they showed over 120 ms; one built
    // without a tap shows its look at once.
    void picksEaseFromTheTappedLooks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("pill") << 0;
        QTest::newRow("chip") << 1;
        QTest::newRow("radio card") << 2;
        QTest::newRow("check box") << 3;
    }
    void picksEaseFromTheTappedLooks()
    {
        QFETCH(int, kind);
        if (AT::dFast() <= 0)
            QSKIP("motion is reduced here");
        // Brings four factories with different signatures under one: a check box handler takes a
        // bool, which is dropped here, and kind 0 falls through to a pill that is 28 high without
        // a count.
        const auto make = [kind](const QString &label, bool selected, TxTap tap) {
            return kind == 1   ? txChip(label, selected, std::move(tap))
                   : kind == 2 ? txRadioCard(label, QString(), selected, std::move(tap))
                   : kind == 3 ? txCheck(selected, [tap = std::move(tap)](bool) { tap(); }, label)
                               : txPill(label, std::nullopt, selected, std::move(tap), 28);
        };
        // Returns an empty string when a running animation with exactly these end values has the
        // expected duration and curve, and otherwise a description of the difference. Comparing
        // with QString() therefore prints the reason on failure.
        const auto easing = [](QWidget *w, qreal from, qreal to) {
            for (QVariantAnimation *a : w->findChildren<QVariantAnimation *>())
                if (a->state() == QAbstractAnimation::Running && a->startValue().toReal() == from && a->endValue().toReal() == to)
                    return mewstead::test::differs({a->duration(), [c = a->easingCurve()](qreal t) { return c.valueForProgress(t); }},
                                                   120, mewstead::test::kEaseOutCubic);
            return QStringLiteral("not easing from %1 to %2").arg(from).arg(to);
        };
        QString chosen = QStringLiteral("进行中");
        std::unique_ptr<QWidget> a(make(QStringLiteral("进行中"), true, [] {}));
        std::unique_ptr<QWidget> b(make(QStringLiteral("已结束"), false, [&chosen] { chosen = QStringLiteral("已结束"); }));
        press(tapTarget(b.get()));
        QCOMPARE(chosen, QStringLiteral("已结束"));
        // The argument is evaluated before reset() deletes the old widget, so each successor is
        // constructed while its predecessor still exists. The labels stay the same and just the
        // selection changes sides.
        a.reset(make(QStringLiteral("进行中"), false, [] {}));
        b.reset(make(QStringLiteral("已结束"), true, [] {}));
        // The tapped control was unselected and fades in from 0 to 1, while the one that lost the
        // choice runs the other way, from 1 to 0.
        QCOMPARE(easing(b.get(), 0, 1), QString());
        QCOMPARE(easing(a.get(), 1, 0), QString());
        // Both successors have been built by now, so this further control with the same label has
        // to start at rest: either it has no animation or the one it has is not running.
        std::unique_ptr<QWidget> plain(make(QStringLiteral("已结束"), false, [] {}));
        QVERIFY(plain->findChildren<QVariantAnimation *>().isEmpty()
                || plain->findChild<QVariantAnimation *>()->state() != QAbstractAnimation::Running);
    }

    // A check or a toggle hands the opposite value on and stays as built.
    void checkAndToggleHandTheOppositeValue()
    {
        // One list collects from both controls, so it checks the values and their order: the
        // checked box reports false first, then the unchecked toggle reports true.
        QList<bool> seen;
        std::unique_ptr<QWidget> check(txCheck(
            true, [&](bool v) { seen.append(v); }, QStringLiteral("多选 A")));
        std::unique_ptr<QWidget> toggle(txToggle(
            false, [&](bool v) { seen.append(v); }, QStringLiteral("直接打印不弹窗")));
        press(check.get());
        press(toggle.get());
        QCOMPARE(seen, (QList<bool>{false, true}));
        // The box still reads as checked after handing on false. Changing its look is left to the
        // caller, who builds a new one with the new value.
        QCOMPARE(check->property("checked").toBool(), true);
    }

    // A stepper's side without a handler is disabled while the other side works.
    void stepperLimits()
    {
        int plus = 0;
        // The empty second argument is the minus handler. Each side is judged by its own handler,
        // so one may be off while the other works, as at the lower end of a range.
        std::unique_ptr<QWidget> s(txStepper(
            QStringLiteral("1 天"), {}, [&] { ++plus; }, QStringLiteral("少一天"), QStringLiteral("多一天")));
        auto *minus =
            qobject_cast<Interactive *>(s->findChild<QWidget *>(QStringLiteral("tx-stepper-minus")));
        auto *more = qobject_cast<Interactive *>(s->findChild<QWidget *>(QStringLiteral("tx-stepper-plus")));
        QVERIFY(minus && more);
        QVERIFY(!minus->isActive());
        QCOMPARE(minus->focusPolicy(), Qt::NoFocus);
        // The event is sent directly and so reaches the side even though it refuses focus. The
        // count of 1 afterwards comes from the plus side alone.
        press(minus);
        press(more);
        QCOMPARE(plus, 1);
        QCOMPARE(minus->accessibleName(), QStringLiteral("少一天"));
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("tx-stepper-value"))->text(), QStringLiteral("1 天"));
        // The value label has a set width of 66 even though nothing was shown or laid out by the
        // test, so the two sides do not shift when the text changes length.
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("tx-stepper-value"))->width(), 66);
    }

    // Each control's words stand at its written padding: read off the runs it paints.
    void wordsStandAtTheirPadding_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<Inset>>("insets");
        const auto tap = [] {};
        // The lambda is wrapped explicitly because a data row's type is taken from the argument,
        // and a bare lambda would not match the std::function column.
        QTest::newRow("chip") << std::function<QWidget *()>([tap] { return txChip(QStringLiteral("按房间"), false, tap); })
                              << 26 << QList<Inset>{{.run = QStringLiteral("按房间"), .left = 10, .right = 10}};
        // Two runs share the check: the label fixes the left padding and the count the right one.
        // Their inner edges stay NaN, so the gap between them is not tested.
        QTest::newRow("pill 26 high") << std::function<QWidget *()>([tap] {
            return txPill(QStringLiteral("今天"), 3, false, tap, 26);
        }) << 26 << QList<Inset>{{.run = QStringLiteral("今天"), .left = 10}, {.run = QStringLiteral("3"), .right = 10}};
        QTest::newRow("pill 28 high") << std::function<QWidget *()>([tap] {
            return txPill(QStringLiteral("用药中"), std::nullopt, true, tap, 28);
        }) << 28 << QList<Inset>{{.run = QStringLiteral("用药中"), .left = 13, .right = 13}};
        // The key cap keeps 4 inside its outline.
        QTest::newRow("button with a key cap") << std::function<QWidget *()>([tap] {
            return txBtn(QStringLiteral("打印小票"), TxBtnKind::ghost, tap, QStringLiteral("Ctrl P"));
        }) << 30 << QList<Inset>{{.run = QStringLiteral("打印小票"), .left = 14}, {.run = QStringLiteral("Ctrl P"), .right = 14 + 4}};
        // The ring at 12, 2 below the top padding; the title 10 after it.
        QTest::newRow("radio card") << std::function<QWidget *()>([tap] {
            // The left inset adds up to 12 + 14 + 10 = 36 and holds for both lines, so title and
            // subtitle have to start at the same x. A height of -1 skips the height check.
            return txRadioCard(QStringLiteral("每只一张"), QStringLiteral("标签 50×70"), false, tap);
        }) << -1 << QList<Inset>{{.run = QStringLiteral("每只一张"), .left = 12 + 14 + 10, .top = 10},
                                 {.run = QStringLiteral("标签 50×70"), .left = 12 + 14 + 10, .bottom = 10}};
        // With no second line the title alone has to meet both the top and the bottom padding,
        // which fails if an empty subtitle still takes up room.
        QTest::newRow("radio card without a subtitle") << std::function<QWidget *()>([tap] {
            return txRadioCard(QStringLiteral("每只一张"), QString(), true, tap);
        }) << -1 << QList<Inset>{{.run = QStringLiteral("每只一张"), .top = 10, .bottom = 10}};
    }
    void wordsStandAtTheirPadding()
    {
        QFETCH(std::function<QWidget *()>, make);
        QFETCH(int, height);
        QFETCH(QList<Inset>, insets);
        std::unique_ptr<QWidget> control(make());
        // No layout sizes a parentless control, so the test does: at least 240 wide, or the
        // minimum width if that is larger, and as high as its size hint.
        control->resize(std::max(control->minimumWidth(), 240), control->sizeHint().height());
        // A control of fixed width is measured at that width, so the right inset refers to its own
        // edge and not to the 240 given to stretchable ones.
        if (control->minimumWidth() == control->maximumWidth())
            control->resize(control->minimumWidth(), control->height());
        if (height > 0)
            QCOMPARE(control->height(), height);
        const QList<mewstead::test::ScreenText> runs = mewstead::test::screenTexts(control.get());
        // The conversion to QRectF matters for the far edges: for a width of 240, QRectF::right()
        // is 240 while QRect::right() is 239, which would put the right and bottom distances off
        // by one.
        const QRectF box(control->rect());
        for (const Inset &want : insets) {
            const auto run = std::find_if(runs.begin(), runs.end(),
                                          [&](const mewstead::test::ScreenText &t) { return t.text == want.run; });
            QVERIFY2(run != runs.end(), qPrintable(want.run));
            const QRectF r = run->rect;
            // A failing QVERIFY2 returns from this lambda and not from the test function, so the
            // remaining edges are still measured. Half a pixel of tolerance absorbs fractional
            // text positions.
            const auto near = [&](qreal got, qreal wanted, const char *edge) {
                if (std::isnan(wanted))
                    return;
                QVERIFY2(qAbs(got - wanted) <= 0.5,
                         qPrintable(QStringLiteral("%1 %2: %3, want %4").arg(want.run, QLatin1String(edge)).arg(got).arg(wanted)));
            };
            near(r.left() - box.left(), want.left, "left");
            near(r.top() - box.top(), want.top, "top");
            near(box.right() - r.right(), want.right, "right");
            near(box.bottom() - r.bottom(), want.bottom, "bottom");
        }
    }

    void listWidth_data()
    {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("width");
        // The width is 38 % of the space, held between 220 and the 280 passed in: 1000 gives 380
        // and is cut to 280, 700 gives 266 and stays, 500 gives 190 and is raised to 220.
        QTest::newRow("wide") << 1000.0 << 280.0;
        QTest::newRow("38 %") << 700.0 << 266.0;
        QTest::newRow("floor") << 500.0 << 220.0;
    }
    void listWidth()
    {
        QFETCH(qreal, available);
        QFETCH(qreal, width);
        QCOMPARE(txListWidth(available, 280), width);
    }

    void groupHeadAndDashedBox()
    {
        std::unique_ptr<QWidget> head(txGroupHead(QStringLiteral("用药中"), 3));
        QCOMPARE(head->findChild<QLabel *>(QStringLiteral("tx-group-title"))->text(),
                 QStringLiteral("用药中"));
        QCOMPARE(head->findChild<QLabel *>(QStringLiteral("tx-group-count"))->text(), QStringLiteral("3"));

        // An outline of no size paints nothing.
        QImage image(8, 8, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it has to be cleared before alpha can tell ink
        // from background.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&image);
            txPaintDashed(p, QRectF(2, 2, 0, 0), Qt::red, 4);
        }
        QCOMPARE(image.pixel(2, 2), QColor(Qt::transparent).rgba());

        // Along a straight edge the outline is dashes and gaps in a steady rhythm of 7 px, and the
        // rounded corners are dashed too.
        QImage zone(300, 60, QImage::Format_ARGB32);
        zone.fill(Qt::transparent);
        {
            QPainter p(&zone);
            p.setRenderHint(QPainter::Antialiasing);
            txPaintDashed(p, QRectF(zone.rect()), Qt::red, 10);
        }
        // Runs of inked and clear pixels along the top edge, past the corners; the first and the
        // last are cut by the stretch's ends.
        QList<std::pair<bool, int>> runs;
        // Covers x from 20 to 279, clear of the corners of radius 10. These 260 pixels hold about
        // 37 periods of 7, so roughly 74 runs, which is why more than 60 are expected below.
        for (int x = 20; x < 280; ++x) {
            // Antialiasing leaves partly covered pixels at the dash ends; one counts as inked from
            // about half coverage on.
            const bool inked = qAlpha(zone.pixel(x, 0)) > 127;
            if (runs.isEmpty() || runs.last().first != inked)
                runs.append({inked, 0});
            ++runs.last().second;
        }
        runs = runs.mid(1, runs.size() - 2);
        QVERIFY2(runs.size() > 60, qPrintable(QString::number(runs.size())));
        // Steps through neighbouring pairs, each one dash and one gap. Which comes first depends
        // on where the stretch was cut, so the inked one is picked; for runs of 4 and 3 the dash
        // is 4 and the sum 7.
        for (int i = 0; i + 1 < runs.size(); i += 2) {
            const int dash = runs[i].first ? runs[i].second : runs[i + 1].second;
            QVERIFY2(dash >= 4 && dash <= 5, qPrintable(QString::number(dash)));
            QCOMPARE(runs[i].second + runs[i + 1].second, 7);
        }
        int cornerInk = 0;
        // Counts any trace of ink in the 10 by 10 square that the corner arc passes through, as
        // the arc's antialiased pixels may be faint.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                cornerInk += qAlpha(zone.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY(cornerInk > 0);
        QCOMPARE(qAlpha(zone.pixel(0, 0)), 0); // rounded: the very corner stays clear
        std::unique_ptr<QWidget> box(
            txDashedBox(new QLabel(QStringLiteral("+ 新方子")), Qt::red, 10, QMargins(4, 4, 4, 4)));
        // Finding the label below the box shows that the box has become its parent, so it is
        // deleted along with the box.
        QVERIFY(box->findChild<QLabel *>());
    }

    // A load shows its placeholder until the value comes, then the built view; a failure the
    // error panel with the retry.
    void loadFollowsItsResult()
    {
        QWidget window;
        // The test keeps the writing end of the promise and so decides when the load ends. start()
        // comes before any result is added.
        auto gate = std::make_shared<QPromise<int>>();
        gate->start();
        // The future is taken by value so that it lives in the coroutine's frame for as long as
        // the coroutine is suspended. It resumes once the gate is finished.
        auto waitFor = [](QFuture<int> f) -> QCoro::Task<int> {
            co_await f;
            co_return f.result();
        };
        async::Shared<int> pending(waitFor(gate->future()));
        QWidget *load = txLoad<int>(
            pending, [](const int &n) { return new QLabel(QString::number(n) + QStringLiteral(" 只")); },
            [] {}, new QLabel(QStringLiteral("等一下")));
        load->setParent(&window);
        // Gives queued work a chance to run while the gate is still closed; the placeholder has to
        // survive that.
        QCoreApplication::processEvents();
        QVERIFY(load->findChild<QLabel *>()->text() == QStringLiteral("等一下"));
        gate->addResult(3);
        gate->finish();
        QTRY_VERIFY(static_cast<TxLoadHost *>(load)->settled());
        // Waiting for exactly one label makes sure the placeholder is gone and not merely joined
        // by the built view, so the findChild below cannot pick the wrong one.
        QTRY_COMPARE(load->findChildren<QLabel *>().size(), 1);
        QCOMPARE(load->findChild<QLabel *>()->text(), QStringLiteral("3 只"));

        auto failing = []() -> QCoro::Task<int> {
            throw std::runtime_error("断网了");
            // Not reached, but the co_return makes this lambda a coroutine. Without it the
            // exception would leave the call itself instead of being stored in the task.
            co_return 0;
        };
        int retries = 0;
        QWidget *broken = txLoad<int>(
            async::Shared<int>(failing()), [](const int &) { return new QLabel; }, [&] { ++retries; });
        broken->setParent(&window);
        QTRY_VERIFY(broken->findChild<QWidget *>(QStringLiteral("tx-error")));
        press(broken->findChild<QWidget *>(QStringLiteral("tx-error"))->findChild<Interactive *>());
        QCOMPARE(retries, 1);
    }

    // The panel words its error through the installed text function, and its retry runs.
    void errorPanelText()
    {
        // txErrorText() hands out a reference to a function shared by the whole process, so a copy
        // is kept here and put back at the end for the tests that follow.
        const auto saved = txErrorText();
        txErrorText() = [](const std::exception_ptr &) {
            return QStringLiteral("服务还没有开通这个功能,请等待更新");
        };
        int retries = 0;
        std::unique_ptr<QWidget> panel(
            txError(std::make_exception_ptr(std::runtime_error("404")), [&] { ++retries; }));
        QStringList texts;
        for (QLabel *l : panel->findChildren<QLabel *>())
            texts.append(l->text());
        // The fixed headline and the text from the installed function both have to appear. That
        // function ignores the exception, so the second text cannot stem from its "404" message.
        QVERIFY2(texts.contains(QStringLiteral("没加载出来")) &&
                     texts.contains(QStringLiteral("服务还没有开通这个功能,请等待更新")),
                 qPrintable(texts.join('|')));
        press(panel->findChild<Interactive *>());
        QCOMPARE(retries, 1);
        txErrorText() = saved;
    }
};

MEWSTEAD_TEST(TestTxKit)
#include "test_tx_kit.moc"

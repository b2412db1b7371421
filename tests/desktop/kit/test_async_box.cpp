#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/base/kit_paint.h"
#include "shared/core/net/errors.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/base/tween.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "tests/desktop/kit/page_gate.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QAbstractItemModelTester>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QtMath>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {
using TextGate = Gate<QString>;

AsyncBox<QString> *textBox(TextGate &gate, QWidget *parent = nullptr, QVariant loadKey = {})
{
    AsyncBox<QString>::Settings s;
    s.loader = [&gate] { return gate.call(); };
    s.builder = [](QWidget *, const QString &v) {
        auto *l = new QLabel;
        l->setText(v);
        return l;
    };
    s.loadKey = loadKey;
    return new AsyncBox<QString>(std::move(s), parent);
}

QString shownText(AsyncBoxBase *box)
{
    auto *l = qobject_cast<QLabel *>(box->content());
    return l ? l->text() : QString();
}

// Passes the loader's answer on, counting it when it arrives.
QCoro::Task<QString> counted(QCoro::Task<QString> answer, int *arrived)
{
    QString v = co_await std::move(answer);
    ++*arrived;
    co_return v;
}

bool showsSkeleton(QWidget *w)
{
    return qobject_cast<SkeletonShape *>(w) != nullptr;
}
} // namespace

class TestAsyncBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyTheNewestLoadIsShown_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("answers in order") << false;
        QTest::newRow("answers reversed") << true;
    }
    void onlyTheNewestLoadIsShown()
    {
        QFETCH(bool, newestFirst);
        TextGate gate;
        std::unique_ptr<AsyncBox<QString>> box(textBox(gate, nullptr, 1));
        box->setLoadKey(2);
        box->setLoadKey(3);
        QCOMPARE(gate.count(), 3);
        if (newestFirst) {
            gate.answer(2, QStringLiteral("三"));
            gate.answer(1, QStringLiteral("二"));
            gate.answer(0, QStringLiteral("一"));
        } else {
            gate.answer(0, QStringLiteral("一"));
            gate.answer(1, QStringLiteral("二"));
            gate.answer(2, QStringLiteral("三"));
        }
        QTRY_COMPARE(box->phase(), AsyncBoxBase::Phase::Shown);
        QTest::qWait(20); // let the older answers arrive too
        QCOMPARE(shownText(box.get()), QStringLiteral("三"));
        QCOMPARE(*box->value(), QStringLiteral("三"));
    }

    void inPlaceReloadKeepsValueAndIgnoresFailure()
    {
        TextGate gate;
        QWidget slot;
        auto *scope = new RevalidateScope(&slot);
        auto *box = textBox(gate, &slot);
        QCOMPARE(box->revalidation(), scope);
        gate.answer(0, QStringLiteral("旧"));
        QTRY_COMPARE(shownText(box), QStringLiteral("旧"));
        QWidget *shown = box->current();
        QVERIFY(qobject_cast<FadeIn *>(shown));

        scope->bump(); // the stage showed the view again
        QCOMPARE(gate.count(), 2);
        QCOMPARE(box->current(), shown); // no skeleton in between
        gate.fail(1);
        QTest::qWait(20);
        QCOMPARE(box->phase(), AsyncBoxBase::Phase::Shown);
        QCOMPARE(shownText(box), QStringLiteral("旧"));

        box->setRefreshKey(7);
        gate.answer(2, QStringLiteral("新"));
        QTRY_COMPARE(shownText(box), QStringLiteral("新"));
    }

    void failureShowsErrorAndRetryPassesThroughSkeleton()
    {
        TextGate gate;
        std::unique_ptr<AsyncBox<QString>> box(textBox(gate));
        QVERIFY(showsSkeleton(box->current()));
        gate.fail(0, "Exception: 服务器开小差");
        QTRY_COMPARE(box->phase(), AsyncBoxBase::Phase::Failed);
        auto *err = qobject_cast<ErrorState *>(box->current());
        QVERIFY(err);
        QVERIFY(err->maximumWidth() <= 560);
        // In a box wider than that it stands in the middle.
        box->resize(1000, 400);
        box->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(qAbs(err->geometry().left() - (box->width() - err->geometry().right() - 1)) <= 1,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(err->geometry().left()).arg(err->geometry().right()).arg(box->width())));

        // An in-place reload that fails again keeps the error view.
        box->setRefreshKey(1);
        gate.fail(1);
        QTest::qWait(20);
        QCOMPARE(box->phase(), AsyncBoxBase::Phase::Failed);

        // "重试" from the keyboard.
        err = qobject_cast<ErrorState *>(box->current());
        auto *retry = err->findChild<KitButton *>();
        QVERIFY(retry);
        QCOMPARE(retry->label(), QStringLiteral("重试"));
        QTest::keyClick(retry, Qt::Key_Space);
        QVERIFY(showsSkeleton(box->current()));
        gate.answer(2, QStringLiteral("好了"));
        QTRY_COMPARE(shownText(box.get()), QStringLiteral("好了"));
    }

    void answerAfterTheBoxIsGoneIsDropped()
    {
        TextGate gate;
        int arrived = 0;
        int built = 0;
        int placeholders = 0;
        AsyncBox<QString>::Settings s;
        s.loader = [&gate, &arrived] { return counted(gate.call(), &arrived); };
        s.builder = [&built](QWidget *, const QString &v) {
            ++built;
            return new QLabel(v);
        };
        s.placeholder = [&placeholders](QWidget *) {
            ++placeholders;
            return new QWidget;
        };
        auto *box = new AsyncBox<QString>(std::move(s));
        const int placeholdersBefore = placeholders;
        delete box;
        gate.answer(0, QStringLiteral("迟到"));
        QTRY_COMPARE(arrived, 1); // the answer did come back...
        QCoreApplication::processEvents();
        QCOMPARE(built, 0); // ...and reached no callback of the gone box
        QCOMPARE(placeholders, placeholdersBefore);
    }

    void emptyBentoSplitsTheHint()
    {
        std::unique_ptr<EmptyState> e(emptyBento(QStringLiteral("这一档没有订单 · 换个状态筛选看看")));
        QCOMPARE(e->titleText(), QStringLiteral("这一档没有订单"));
        QCOMPARE(e->bodyText(), QStringLiteral("换个状态筛选看看"));
        QCOMPARE(e->settings().rilo, Rilo::forHint(QStringLiteral("这一档没有订单 · 换个状态筛选看看")));
        QCOMPARE(e->settings().padding, QMargins(16, 24, 16, 24));
        std::unique_ptr<EmptyState> compact(
            emptyBento(QStringLiteral("这一档没有订单 · 换个状态筛选看看"), {.compact = true}));
        QCOMPARE(compact->bodyText(), QString());
        std::unique_ptr<EmptyState> whole(emptyBento(QStringLiteral("还没有记录")));
        QCOMPARE(whole->titleText(), QStringLiteral("还没有记录"));
    }

    // A centred body shows every line it wraps into, in a wide pane and in a narrow one.
    void emptyStateBodiesShowWhole_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("width");
        const QString longer = QStringLiteral("换个状态筛选看看,或者清掉搜索词;新登记的猫要过一会儿才会出现在这里,"
                                              "也可以从左上角的新增按钮直接登记一只");
        QTest::newRow("short, wide pane") << QStringLiteral("或按 Ctrl+K 直接搜名字。") << 700;
        QTest::newRow("long, wide pane") << longer << 700;
        QTest::newRow("long, narrow pane") << longer << 260;
    }
    void emptyStateBodiesShowWhole()
    {
        QFETCH(QString, body);
        QFETCH(int, width);
        QWidget pane;
        pane.resize(width, 600);
        auto *lay = new QVBoxLayout(&pane);
        lay->setAlignment(Qt::AlignCenter);
        lay->addWidget(new EmptyState(EmptyStateSettings{.title = QStringLiteral("从左侧选择一只猫查看档案"), .body = body}));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QLabel *label = nullptr;
        for (QLabel *l : pane.findChildren<QLabel *>())
            if (l->text() == body)
                label = l;
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(label->width() <= width);
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 × %2").arg(label->width()).arg(label->height())));
    }

    // Only the body is held to its column: in a wide place a long title takes the width it is
    // given before it breaks (two lines at most), while the state asks for no more than before.
    void emptyStateTitleTakesTheWidthGiven()
    {
        const QString title = QStringLiteral("这一档还没有任何订单记录,换个状态或时间段筛选再看看吧");
        QWidget pane;
        pane.resize(900, 600);
        auto *lay = new QVBoxLayout(&pane);
        auto *state = new EmptyState(EmptyStateSettings{.title = title, .body = QStringLiteral("或按 Ctrl+K 直接搜名字。")});
        lay->addWidget(state);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ClampedText *label = nullptr;
        for (QLabel *l : state->findChildren<QLabel *>())
            if (l->text() == title)
                label = dynamic_cast<ClampedText *>(l);
        QVERIFY(label);
        QVERIFY2(label->width() > 360, qPrintable(QString::number(label->width())));
        QCOMPARE(label->shownLines(), QStringList{title});
        QVERIFY(state->sizeHint().width() <= 360 + 32);
    }

    // The state shrinks to fit a place a little shorter than itself (never grows in a larger one),
    // its words wrap in a narrower one, every part inside its rect, the buttons still answering;
    // it is never drawn smaller than readable: in a shorter place its picture gives way, in one
    // shorter still (or narrower than its button) the whole state.
    void emptyStateShrinksToFitItsPlace_data()
    {
        QTest::addColumn<QSize>("place"); // fractions of the state's own size, in hundredths
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<int>("parts");
        QTest::newRow("roomy") << QSize(300, 300) << false << int(EmptyState::Parts::all);
        QTest::newRow("a little short") << QSize(100, 88) << true << int(EmptyState::Parts::all);
        QTest::newRow("narrow: the words wrap") << QSize(60, 300) << false << int(EmptyState::Parts::all);
        QTest::newRow("short") << QSize(300, 62) << false << int(EmptyState::Parts::text);
        QTest::newRow("narrower than its button") << QSize(15, 300) << false << int(EmptyState::Parts::none);
        QTest::newRow("flat") << QSize(300, 20) << false << int(EmptyState::Parts::none);
    }
    void emptyStateShrinksToFitItsPlace()
    {
        QFETCH(QSize, place);
        QFETCH(bool, smaller);
        QFETCH(int, parts);
        int taps = 0;
        QWidget pane;
        auto *lay = new QVBoxLayout(&pane);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSizeConstraint(QLayout::SetNoConstraint);
        auto *state = new EmptyState(EmptyStateSettings{.rilo = Rilo::forHint(QStringLiteral("x")),
                                                        .title = QStringLiteral("还没有洗护预约"),
                                                        .body = QStringLiteral("买家在小程序下单后会出现在这里"),
                                                        .actionLabel = QStringLiteral("去看看"),
                                                        .onAction = [&taps] { ++taps; }});
        const QSize natural = state->sizeHint();
        lay->addWidget(state);
        pane.setMinimumSize(1, 1);
        QVERIFY(showExposed(pane, QSize(natural.width() * place.width() / 100, natural.height() * place.height() / 100)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(int(state->parts()), parts);
        QCOMPARE(state->scale() < 1, smaller);
        QVERIFY(state->scale() >= 0.8 && state->scale() <= 1);
        if (!smaller)
            QCOMPARE(state->sizeHint(), natural);
        int shown = 0;
        for (QWidget *w : state->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(state))
                continue;
            ++shown;
            const QRect r(w->mapTo(state, QPoint(0, 0)), w->size());
            QVERIFY2(state->rect().contains(r), qPrintable(w->metaObject()->className()));
        }
        if (parts == int(EmptyState::Parts::none)) {
            QCOMPARE(shown, 0);
            return;
        }
        auto *button = state->findChild<KitButton *>();
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(taps, 1);
    }

    // The body's lines stand 1.6 times its 12-px size apart; its text is the plain text shown.
    void emptyStateBodyLineHeight()
    {
        const QString body = QStringLiteral("买家在小程序下单后会出现在这里");
        EmptyState state(EmptyStateSettings{.title = QStringLiteral("还没有"), .body = body});
        QLabel *label = nullptr;
        for (QLabel *l : state.findChildren<QLabel *>())
            if (l->text() == body)
                label = l;
        QVERIFY(label);
        const qreal step = 12 * 1.6;
        QCOMPARE(label->heightForWidth(1000), qCeil(step));
        const qreal lines = label->heightForWidth(70) / step; // wrapped into several
        QVERIFY2(lines > 2 && std::abs(lines - std::round(lines)) < 0.1, qPrintable(QString::number(lines)));
    }

    // A failure text holds whatever the service sent: it shows as the text it is,
    // in the labels and in the tool tip, never as markup.
    void errorStateShowsServiceTextAsPlainText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("markup") << QStringLiteral("<b>x</b><img src=\"qrc:/rilo/offline.png\">");
        QTest::newRow("entities and quotes") << QStringLiteral("a &amp; b < c \"d\"");
        QTest::newRow("long, with a tag at the end")
            << QStringLiteral("服务暂时不可用,请稍后再试一次,如果一直这样请联系客服处理<br>谢谢<i>配合</i>");
    }
    void errorStateShowsServiceTextAsPlainText()
    {
        QFETCH(QString, message);
        const auto failure = std::make_exception_ptr(NetworkException(message));
        const QString raw = rawErrorText(failure);
        QVERIFY(raw.contains(message.left(8)));
        ErrorState state(failure, {});
        int tips = 0;
        for (QLabel *l : state.findChildren<QLabel *>()) {
            if (!l->text().isEmpty())
                QCOMPARE(l->textFormat(), Qt::PlainText);
            if (l->toolTip().isEmpty())
                continue;
            ++tips;
            // What a tool tip shows: Qt takes it for rich text and renders it.
            const QString tip = l->toolTip();
            QTextDocument shown;
            if (Qt::mightBeRichText(tip))
                shown.setHtml(tip);
            else
                shown.setPlainText(tip);
            QCOMPARE(shown.toPlainText(), raw);
        }
        QCOMPARE(tips, 1);
        QCOMPARE(kit::plainToolTip(QString()), QString());
    }

    // In a card as narrow as the home's at the smallest window, a long failure's lines end with
    // an ellipsis inside the card: none reaches past it or shows half a line.
    void errorStateInANarrowCardShowsWholeLines_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("width");
        QTest::newRow("compact, 240") << true << 240;
        QTest::newRow("full, 240") << false << 240;
        QTest::newRow("full, 330") << false << 330;
    }
    void errorStateInANarrowCardShowsWholeLines()
    {
        QFETCH(bool, compact);
        QFETCH(int, width);
        const QString words = QStringLiteral("猫舍资料读取没有成功因为服务这会儿正在维护请过一会儿再打开首页看看今天的待办和财务数字");
        QWidget window;
        auto *card = new QWidget(&window);
        card->setGeometry(0, 0, width, 260);
        auto *l = new QVBoxLayout(card);
        l->setContentsMargins(16, 16, 16, 16);
        const auto failure = std::make_exception_ptr(std::runtime_error(QString(QStringLiteral("Exception: ") + words).toStdString()));
        l->addWidget(new ErrorState(failure, {}, compact));
        QVERIFY(showExposed(window, QSize(width + 100, 300)));
        QString painted;
        for (const ScreenText &t : screenTexts(&window)) {
            QVERIFY2(t.shown.adjusted(-1, -1, 1, 1).contains(t.rect),
                     qPrintable(t.text + QStringLiteral(" reaches past where it can show")));
            painted += t.text;
        }
        QVERIFY2(painted.contains(u'…') && painted.contains(QStringLiteral("加载失败")), qPrintable(painted));
        window.grab().save(screenshotDir(QStringLiteral("kit")) + QStringLiteral("/error-state-%1-%2.png").arg(compact ? "compact" : "full").arg(width));
    }

    void errorStateShowsRawLineOnlyWhenItDiffers()
    {
        const auto failure = std::make_exception_ptr(std::runtime_error("Exception: 连接超时"));
        ErrorState full(failure, {});
        QVERIFY(!full.humanText().isEmpty());
        ErrorState compact(failure, {}, true);
        QCOMPARE(compact.rawLine(), QString());
        if (full.humanText() != rawErrorText(failure))
            QCOMPARE(full.rawLine(), rawErrorText(failure));
    }

    // The states' buttons are the kit's primary and ghost buttons: their size, the ghost's
    // muted label beside its zinc glyph ("重试"), and the primary's fill eased towards its
    // label's colour under the pointer.
    void stateButtonsWearTheKitButtonLooks()
    {
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
                   std::abs(a.blue() - b.blue()) <= 6;
        };
        ErrorState error(std::make_exception_ptr(std::runtime_error("x")), {});
        auto *retry = error.findChild<KitButton *>();
        QVERIFY(retry);
        std::unique_ptr<QWidget> ghost(ghostButton(QStringLiteral("重试"), true, GlyphMark(list_glyphs::retry.codePoint)));
        QVERIFY(std::abs(retry->sizeHint().width() - ghost->sizeHint().width()) <= 1);
        QVERIFY(std::abs(retry->sizeHint().height() - ghost->sizeHint().height()) <= 1);
        // The most covered pixel of the label, and of the glyph, is in their own ink (the outline
        // left out).
        const QImage drawn = drawnAlone(retry);
        const auto inkIn = [&drawn](int from, int to) {
            QColor best;
            for (int x = from; x < to; ++x)
                for (int y = 4 * drawn.devicePixelRatio(); y < drawn.height() - 4 * drawn.devicePixelRatio(); ++y)
                    if (const QColor c = drawn.pixelColor(x, y); !best.isValid() || c.alpha() > best.alpha())
                        best = c;
            return best;
        };
        const int labelFrom = (16 + 14 + 6) * drawn.devicePixelRatio() + 1;
        QVERIFY2(near(inkIn(labelFrom, drawn.width() - 16 * drawn.devicePixelRatio()), AT::textMut),
                 qPrintable(inkIn(labelFrom, drawn.width()).name(QColor::HexArgb)));
        QVERIFY(near(inkIn(16 * drawn.devicePixelRatio(), (16 + 14) * drawn.devicePixelRatio()), AT::zinc400));

        EmptyState state(EmptyStateSettings{.title = QStringLiteral("还没有"), .actionLabel = QStringLiteral("去看看")});
        auto *go = state.findChild<KitButton *>();
        QVERIFY(go);
        std::unique_ptr<QWidget> primary(primaryButton(QStringLiteral("去看看")));
        QVERIFY(std::abs(go->sizeHint().width() - primary->sizeHint().width()) <= 1);
        QVERIFY(std::abs(go->sizeHint().height() - primary->sizeHint().height()) <= 1);
        const QPoint fillAt(6, go->height() / 2);
        QVERIFY(near(drawnColourAt(go, fillAt), AT::primary));
        const QPointF at(fillAt);
        QEnterEvent enter{at, at, go->mapToGlobal(at)};
        QCoreApplication::sendEvent(go, &enter);
        QTRY_COMPARE(go->hoverAmount(), 1.0);
        QVERIFY2(near(drawnColourAt(go, fillAt), mix(AT::primary, AT::onPrimary, 0.1)),
                 qPrintable(drawnColourAt(go, fillAt).name()));
    }
};

class TestPagedList : public QObject {
    Q_OBJECT
private:
    static PagedListSettings settings(PageGate &gate, int pageSize)
    {
        PagedListSettings s;
        s.loader = [&gate](int page, int size) { return gate.call(page, size); };
        s.pageSize = pageSize;
        s.emptyText = QStringLiteral("还没有洗护预约 · 买家在小程序下单后会出现在这里");
        s.itemHeight = [](const QJsonObject &) { return 40.0; };
        return s;
    }

private Q_SLOTS:
    // The skeleton stands for the very first load only; any later moment without rows, error or
    // first load is the empty state: the retry of a failed first page, a new reload key.
    void skeletonOnlyBeforeTheFirstLoad()
    {
        PageGate gate;
        PagedListView list(settings(gate, 20));
        QCOMPARE(list.phase(), PagedListView::Phase::Skeleton);
        gate.fail(0);
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Failed);
        auto *error = list.findChild<ErrorState *>();
        QVERIFY(error);
        error->retry();
        QCOMPARE(gate.count(), 2);
        QCOMPARE(gate.last().page, 0);
        QCOMPARE(list.phase(), PagedListView::Phase::Empty);
        gate.answer(1, {});
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Empty);
        list.setReloadKey(QStringLiteral("b"));
        QCOMPARE(gate.count(), 3);
        QCOMPARE(list.phase(), PagedListView::Phase::Empty);
        gate.answer(2, rowsFrom(0, 2));
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Rows);
    }

    // Rows enough for a vertical bar: it narrows the viewport, and the rows follow it instead of
    // standing past it over a bar to scroll sideways.
    // The rows sit in the kit's standard card, in both looks: its fill and
    // outline, and in the light look its shadow under the last 2 px.
    void rowsSitInTheStandardCard_data() { mewstead::test::addBothLooks(); }
    void rowsSitInTheStandardCard()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        PageGate gate;
        PagedListView list(settings(gate, 3));
        QVERIFY(showExposed(list, QSize(400, 300)));
        gate.answer(0, rowsFrom(0, 2));
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Rows);
        QWidget *card = list.listView()->parentWidget();
        Bento standard(nullptr);
        standard.resize(card->size());
        const QImage shown = mewstead::test::drawnAlone(card), wanted = mewstead::test::drawnAlone(&standard);
        const int w = card->width(), h = card->height(), room = Bento::shadowRoom();
        AT::applyMode(QStringLiteral("dark"));
        for (const QPoint at : {QPoint(3, h / 2), QPoint(0, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1),
                                QPoint(w / 2, h - 3)})
            QVERIFY2(shown.pixel(at) == wanted.pixel(at),
                     qPrintable(QStringLiteral("(%1, %2): %3, not %4")
                                    .arg(at.x()).arg(at.y())
                                    .arg(shown.pixelColor(at).name(QColor::HexArgb), wanted.pixelColor(at).name(QColor::HexArgb))));
        // The rows leave the shadow's room free.
        QCOMPARE(list.listView()->geometry().bottom(), h - 1 - 8 - room);
    }

    void rowsKeepToTheViewportWhenItNarrows()
    {
        PageGate gate;
        PagedListView list(settings(gate, 20));
        QVERIFY(showExposed(list, QSize(400, 300)));
        gate.answer(0, rowsFrom(0, 20));
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Rows);
        QListView *view = list.listView();
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        QCoreApplication::sendPostedEvents();
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(view->visualRect(list.model()->index(0)).width(), view->viewport()->width());
    }

    void failedThirdPageKeepsRowsAndRetriesTheSamePage()
    {
        PageGate gate;
        PagedListView list(settings(gate, 3));
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showExposed(list, QSize(400, 900))); // tall enough: every page's footer is in view
        gate.answer(0, rowsFrom(0, 3));
        QTRY_COMPARE(gate.count(), 2);
        QCOMPARE(gate.last().page, 1);
        gate.answer(1, rowsFrom(3, 3));
        QTRY_COMPARE(gate.count(), 3);
        QCOMPARE(gate.last().page, 2);
        gate.fail(2);
        QTRY_VERIFY(list.rows()->error());
        QCOMPARE(list.rows()->items().size(), 6);
        QCOMPARE(list.phase(), PagedListView::Phase::Rows);
        QTest::qWait(20);
        QCOMPARE(gate.count(), 3); // a failed footer does not ask by itself

        QListView *view = list.listView();
        const QModelIndex footer = list.model()->index(list.model()->rowCount() - 1);
        QVERIFY(footer.data(PagedListModel::FooterRole).toBool());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(footer).center());
        QCOMPARE(gate.count(), 4);
        QCOMPARE(gate.last().page, 2);
        // A full last page keeps the footer; the empty page after it ends the list.
        gate.answer(3, rowsFrom(6, 3));
        QTRY_COMPARE(gate.count(), 5);
        gate.answer(4, {});
        QTRY_VERIFY(!list.rows()->hasMore());
        QTRY_VERIFY(!list.model()->hasFooter());
        QCOMPARE(list.rows()->items().at(8).value("id").toInt(), 8);
    }

    void newReloadKeyDropsTheRunningAnswer()
    {
        PageGate gate;
        PagedListView list(settings(gate, 2));
        gate.answer(0, rowsFrom(0, 1));
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Rows);
        list.rows()->loadMore(); // nothing runs: asks page 1
        QCOMPARE(gate.count(), 2);
        list.setReloadKey(QStringLiteral("b"));
        QCOMPARE(gate.count(), 3);
        QCOMPARE(gate.last().page, 0);
        gate.answer(1, rowsFrom(50, 2)); // the dropped answer
        QTest::qWait(20);
        QCOMPARE(list.rows()->items().size(), 1); // old rows stay until the new first page
        gate.answer(2, {});
        QTRY_COMPARE(list.phase(), PagedListView::Phase::Empty);
    }
};

MEWSTEAD_TEST(TestAsyncBox)
MEWSTEAD_TEST(TestPagedList)
#include "test_async_box.moc"

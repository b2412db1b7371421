// The desk's small controls: which clicks they take, what they show, and a
// picture of them in both palettes.
#include "desktop/features/growth_video/desk/gv_caption_cell.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

class TestGvControls : public QObject {
    Q_OBJECT

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

private Q_SLOTS:
    void buttons()
    {
        int taps = 0;
        GvButton busy(QStringLiteral("生成"), [&] { ++taps; }, {.busy = true, .primary = true});
        click(&busy);
        QVERIFY(!busy.active());
        QVERIFY(busy.findChild<Spinner *>()); // the spinner stands for the icon
        GvButton noCallback(QStringLiteral("看看"), nullptr);
        click(&noCallback);
        QVERIFY(!noCallback.active());
        QCOMPARE(noCallback.fillColor(), AT::surface); // no hover fill without a callback
        GvButton off(QStringLiteral("生成"), [&] { ++taps; }, {.enabled = false, .primary = true});
        QCOMPARE(off.fillColor(), AT::whiteA08);
        QCOMPARE(off.contentColor(), AT::textFaint);
        click(&off);
        GvButton on(QStringLiteral("生成"), [&] { ++taps; }, {.primary = true});
        click(&on);
        QCOMPARE(taps, 1);
    }

    void segmentedControl()
    {
        QVariant got;
        int calls = 0;
        GvSeg seg({{QStringLiteral("9:16"), QStringLiteral("竖屏")}, {QStringLiteral("1:1"), QStringLiteral("方形")}},
                  QStringLiteral("9:16"), [&](const QVariant &v) { got = v; ++calls; });
        QVERIFY(!seg.cell(0)->onTap); // the selected cell calls nothing
        seg.cell(1)->onTap();
        QCOMPARE(calls, 1);
        QCOMPARE(got.toString(), QStringLiteral("1:1"));
        GvSeg still({{1.0, QStringLiteral("1×")}, {2.0, QStringLiteral("2×")}}, 1.0, nullptr);
        QVERIFY(!still.cell(1)->onTap);
    }

    void checkAndPill()
    {
        std::optional<bool> changed;
        GvCheck disabled(QStringLiteral("体重"), true, [&](bool v) { changed = v; }, QStringLiteral("没有称重记录"));
        click(&disabled);
        QVERIFY(!changed);
        QVERIFY(!disabled.shownChecked());
        GvCheck live(QStringLiteral("天数"), true, [&](bool v) { changed = v; }, std::nullopt);
        click(&live);
        QCOMPARE(changed, std::optional<bool>(false));
        int taps = 0;
        GvPill off(QStringLiteral("抖音"), false, false, [&] { ++taps; });
        click(&off);
        GvPill selected(QStringLiteral("小红书"), true, true, [&] { ++taps; });
        click(&selected); // also when selected
        QCOMPARE(taps, 1);
        QCOMPARE(gvValue(QStringLiteral("晨光"))->text(), QStringLiteral("晨光 ›"));
    }

    void labelsWholeAtTheirHint_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("range") << QStringLiteral("显示范围 · 第 1–3 段");
        QTest::newRow("whole film") << QStringLiteral("显示范围 · 全片");
        QTest::newRow("latin") << QStringLiteral("AI 换个说法");
        QTest::newRow("record") << QStringLiteral("记录原话:今天称了体重 3.5kg,长大了");
    }

    // A pill or a button at its own size hint shows its whole label: the hint rounds the label's
    // advance up, where a rounded-down width cut it to "…".
    void labelsWholeAtTheirHint()
    {
        QFETCH(QString, label);
        for (const bool selected : {false, true}) {
            GvPill pill(label, selected, true, [] {});
            pill.resize(pill.sizeHint());
            QCOMPARE(pill.shownLabel(), label);
        }
        for (const bool primary : {false, true}) {
            GvButton button(label, [] {}, {.primary = primary});
            button.resize(button.sizeHint());
            QCOMPARE(button.shownLabel(), label);
            GvButton withIcon(label, [] {}, {.icon = Glyphs::text(0xe65f), .primary = primary});
            withIcon.resize(withIcon.sizeHint());
            QCOMPARE(withIcon.shownLabel(), label);
        }
    }

    // A settings row with a tap is the kit's interactive row: Enter on it taps, a click taps; a
    // long value is cut with an ellipsis instead of widening the row. A row without a tap is plain.
    void settingsRow()
    {
        OverlayWindow win(WindowSetup{.size = QSize(240, 120)});
        auto *col = new QVBoxLayout(&win.w);
        int taps = 0;
        QLabel *value = gvValue(QStringLiteral("一段很长很长的音乐名字,长到一行放不下为止"));
        auto *row = new GvSetRow(QStringLiteral("音乐"), value, [&] { ++taps; }, true);
        QLabel *plainValue = gvValue(QStringLiteral("9:16"));
        auto *plainRow = new GvSetRow(QStringLiteral("比例"), plainValue, {}, false);
        col->addWidget(row);
        col->addWidget(plainRow);
        col->addStretch(1);
        QTRY_VERIFY(row->isVisible() && value->width() > 0);
        QVERIFY(!plainRow->tapTarget());
        QVERIFY(row->tapTarget());
        QVERIFY(row->width() <= 240);
        QVERIFY(value->width() < value->sizeHint().width());
        QVERIFY(value->geometry().right() < row->width());
        // At least 40 high inside the divider; the value ends at the row's right edge, the long one
        // 12 px after the label, cut to what is left.
        const auto at = [](QWidget *w, QWidget *in) { return QRect(w->mapTo(in, QPoint()), w->size()); };
        QVERIFY2(row->height() >= 40 && plainRow->height() >= 41, qPrintable(QStringLiteral("%1, %2").arg(row->height()).arg(plainRow->height())));
        QCOMPARE(at(plainValue, plainRow).right(), plainRow->width() - 1);
        QCOMPARE(at(value, row).right(), row->width() - 1);
        QLabel *label = nullptr;
        for (QLabel *l : row->findChildren<QLabel *>())
            if (l->text() == u"音乐")
                label = l;
        QVERIFY(label);
        QCOMPARE(at(value, row).left() - at(label, row).right() - 1, 12);
        QCOMPARE(label->font().pixelSize(), 13);
        row->tapTarget()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row->tapTarget(), Qt::Key_Return);
        QCOMPARE(taps, 1);
        click(row->tapTarget());
        QCOMPARE(taps, 2);
    }

    // A two-line caption is a one-line preview joined by " / ", cut at the cell's width (a long
    // one never widens its row); a click on it opens the segment dialog.
    void twoLineCaptionPreview()
    {
        OverlayWindow win(WindowSetup{.size = QSize(200, 80)});
        auto *col = new QVBoxLayout(&win.w);
        int opened = 0;
        GvCaptionFields fields;
        fields.text = QStringLiteral("三个月大的时候第一次自己爬上猫爬架\n从此每天都要上去巡视一圈才肯睡觉");
        fields.onOpen = [&] { ++opened; };
        auto *cell = new GvCaptionCell(fields);
        col->addWidget(cell);
        col->addStretch(1);
        QTRY_VERIFY(cell->isVisible() && cell->width() > 0);
        QVERIFY(cell->twoLine());
        QCOMPARE(cell->previewText(), QStringLiteral("三个月大的时候第一次自己爬上猫爬架 / 从此每天都要上去巡视一圈才肯睡觉"));
        QVERIFY(cell->width() <= 200);
        auto *preview = cell->findChild<QLabel *>(QStringLiteral("gvCaptionPreview"));
        QVERIFY(preview && preview->isVisible());
        QVERIFY(preview->geometry().right() < cell->width());
        QVERIFY(!cell->field()->isVisible());
        click(cell);
        QCOMPARE(opened, 1);
    }

    // The hint of an empty caption stays regular when the field is clicked; what is typed there
    // is semibold, and the hint is regular again once the field is emptied.
    void captionHintStaysRegular()
    {
        OverlayWindow win(WindowSetup{.size = QSize(300, 80), .activate = true});
        auto *col = new QVBoxLayout(&win.w);
        auto *cell = new GvCaptionCell(GvCaptionFields{});
        col->addWidget(cell);
        col->addStretch(1);
        QTRY_VERIFY(cell->isVisible() && cell->width() > 0);
        QLineEdit *field = cell->field();
        QCOMPARE(field->placeholderText(), QStringLiteral("＋ 加一句字幕"));
        click(cell);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->font().weight(), QFont::Normal);
        QTest::keyClicks(field, QStringLiteral("a"));
        QCOMPARE(field->font().weight(), QFont::DemiBold);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->font().weight(), QFont::Normal);
    }

    // The hover look eases over 120 ms, both ways, and jumps under reduce-motion.
    void hoverEases()
    {
        OverlayWindow win(WindowSetup{.size = QSize(300, 120)});
        auto *col = new QVBoxLayout(&win.w);
        auto *button = new GvButton(QStringLiteral("看样片"), [] {});
        auto *chip = new GvChip(QStringLiteral("到家纪念"), false, [] {});
        col->addWidget(button);
        col->addWidget(chip);
        QTRY_VERIFY(button->isVisible() && chip->isVisible());
        const auto enter = [](QWidget *w) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(w, &e);
        };
        const auto leave = [](QWidget *w) {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(w, &e);
        };
        enter(button);
        enter(chip);
        QVERIFY(button->hovered());
        QVERIFY(button->hoverLevel() < 1); // not at once
        QTRY_COMPARE(button->hoverLevel(), 1.0);
        QCOMPARE(button->fillColor(), AT::whiteA05);
        QCOMPARE(button->borderColor(), AT::whiteA15);
        QTRY_COMPARE(chip->hoverLevel(), 1.0);
        leave(button);
        QVERIFY(button->hoverLevel() > 0);
        QTRY_COMPARE(button->fillColor(), AT::surface);
        AT::setReduceMotion(true);
        leave(chip);
        QCOMPARE(chip->hoverLevel(), 0.0);
        enter(button);
        QCOMPARE(button->fillColor(), AT::whiteA05);
        AT::setReduceMotion(false);
    }

    // A picture of the controls in both palettes, and what it shows read off it: the fills of the
    // buttons, the dot, the chips and the pill, and the segmented control's raised cell, its full
    // height in the surface colour with its soft shadow in the frame's padding 1 px below.
    void pictures()
    {
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            OverlayWindow win(WindowSetup{.size = QSize(520, 300), .themed = true});
            auto *col = new QVBoxLayout(&win.w);
            auto *row = new QHBoxLayout;
            auto *primary = new GvButton(QStringLiteral("生成成长视频"), [] {}, {.primary = true});
            auto *secondary = new GvButton(QStringLiteral("看样片"), [] {});
            row->addWidget(primary);
            row->addWidget(secondary);
            row->addWidget(new GvButton(QStringLiteral("生成中"), [] {}, {.busy = true, .primary = true}));
            row->addWidget(new GvButton(QStringLiteral("不可用"), [] {}, {.enabled = false, .primary = true}));
            QWidget *dot = gvDot();
            row->addWidget(dot);
            col->addLayout(row);
            auto *chips = new QHBoxLayout;
            auto *chosen = new GvChip(QStringLiteral("成长日记"), true, [] {});
            auto *chip = new GvChip(QStringLiteral("到家纪念"), false, [] {});
            chips->addWidget(chosen);
            chips->addWidget(chip);
            chips->addWidget(new GvPill(QStringLiteral("抖音"), true, true, [] {}));
            auto *pill = new GvPill(QStringLiteral("视频号"), false, false, [] {});
            chips->addWidget(pill);
            chips->addStretch(1);
            col->addLayout(chips);
            auto *seg = new GvSeg({{QStringLiteral("9:16"), QStringLiteral("竖屏")}, {QStringLiteral("1:1"), QStringLiteral("方形")},
                                   {QStringLiteral("3:4"), QStringLiteral("3:4")}},
                                  QStringLiteral("9:16"), [](const QVariant &) {});
            col->addWidget(seg);
            col->addWidget(new GvCheck(QStringLiteral("体重"), true, [](bool) {}, std::nullopt));
            col->addWidget(new GvCheck(QStringLiteral("曲线"), true, [](bool) {}, QStringLiteral("称重不到两次")));
            col->addWidget(new GvSetRow(QStringLiteral("音乐"), gvValue(QStringLiteral("晨光")), [] {}, true));
            col->addWidget(new GvSetRow(QStringLiteral("比例"), gvValue(QStringLiteral("9:16")), nullptr, false));
            col->addStretch(1);
            QTRY_VERIFY(col->itemAt(0)->layout()->itemAt(0)->widget()->isVisible());
            const QImage shot = win.w.grab().toImage();
            QVERIFY(shot.save(screenshotDir(QStringLiteral("growth_video")) +
                              (dark ? QStringLiteral("/controls_dark.png") : QStringLiteral("/controls_light.png"))));
            const auto at = [&](QWidget *w, QPoint p) {
                return shot.pixelColor((QPointF(w->mapTo(&win.w, p)) * shot.devicePixelRatio()).toPoint());
            };
            // Above the label, inside the border.
            const auto beside = [](QWidget *w) { return QPoint(w->width() / 2, 2); };
            struct Point {
                const char *what;
                QWidget *w;
                QPoint p;
                QColor want;
            };
            QList<Point> points{
                {"primary button", primary, beside(primary), AT::primary},
                {"secondary button", secondary, beside(secondary), AT::surface},
                {"dot", dot, QPoint(5, 5), AT::rose},
                {"chip", chip, beside(chip), AT::surface},
                {"pill not enabled", pill, beside(pill), AT::surface},
            };
            if (!dark)
                points.append({"chosen chip, light", chosen, beside(chosen), AT::primary});
            QWidget *raised = seg->cell(0);
            points.append({"raised cell's foot", raised, QPoint(raised->width() / 2, raised->height() - 1), AT::surface});
            for (const Point &pt : points)
                QVERIFY2(at(pt.w, pt.p) == pt.want,
                         qPrintable(QStringLiteral("%1: %2, want %3").arg(QLatin1String(pt.what), at(pt.w, pt.p).name(QColor::HexArgb),
                                                                           pt.want.name(QColor::HexArgb))));
            // The shadow 0x1A141414 over the sunken frame, the row under the cell: blurred, it tints
            // that row toward the shadow's colour, about as far as the colour at full strength (its
            // layers, each rounded to 8 bits, may land 2 levels past it).
            const QColor shade = at(raised, QPoint(raised->width() / 2, raised->height()));
            const QColor s = QColor::fromRgba(0x1A141414);
            const qreal a = s.alphaF();
            const auto within = [a](int got, int top, int under) {
                const qreal full = top * a + under * (1 - a);
                return got >= std::min<qreal>(full, under) - 2 && got <= std::max<qreal>(full, under) + 2;
            };
            QVERIFY2(within(shade.red(), s.red(), AT::sunken.red()) && within(shade.green(), s.green(), AT::sunken.green()) &&
                         within(shade.blue(), s.blue(), AT::sunken.blue()),
                     qPrintable(shade.name() + u' ' + AT::sunken.name(QColor::HexArgb)));
            // Blurred over 2 px: the second row under the cell still carries some of it, fainter
            // than the first; so does the column beside the cell (read in the light look, where a
            // near-black shadow at 10 % shows on the frame).
            if (dark)
                continue;
            const QColor below = at(raised, QPoint(raised->width() / 2, raised->height() + 1));
            const QColor side = at(raised, QPoint(-1, raised->height() / 2));
            const auto darker = [](const QColor &c, const QColor &than) {
                return c.red() + c.green() + c.blue() < than.red() + than.green() + than.blue();
            };
            QVERIFY2(darker(shade, AT::sunken), qPrintable(shade.name()));
            QVERIFY2(darker(below, AT::sunken) && darker(shade, below), qPrintable(below.name()));
            QVERIFY2(darker(side, AT::sunken), qPrintable(side.name()));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestGvControls)
#include "test_gv_controls.moc"

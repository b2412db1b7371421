#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/module_intro.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/shell/update_dialog.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/domain/category/category_icons.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using mewstead::test::await;

namespace {

struct Window : mewstead::test::OverlayWindow {
    Window() : OverlayWindow({.size = QSize(900, 640), .themed = true, .activate = true}) {}
};

} // namespace

class TestKitPieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AT::setReduceMotion(false); }

    // A clamped text works its lines out once per width and keeps them: what it keeps reads as what a
    // fresh one lays out, also after its text or its font changed.
    void aClampedTextKeepsTheLinesAFreshOneLaysOut()
    {
        QFont font;
        font.setPixelSize(12);
        ClampedText text(QStringLiteral("布偶宝宝今天学会了爬架子。\n第二段").repeated(4), font, Qt::black, 3);
        const auto fresh = [&text](int width) {
            ClampedText again(text.text(), text.font(), Qt::black, 3);
            return std::tuple{again.linesAt(width), again.heightForWidth(width), again.sizeHint()};
        };
        const auto kept = [&text](int width) { return std::tuple{text.linesAt(width), text.heightForWidth(width), text.sizeHint()}; };
        for (const int width : {200, 90, 200, 400})
            QCOMPARE(kept(width), fresh(width));
        QCOMPARE(text.linesAt(90).size(), 3);
        text.setText(QStringLiteral("短"));
        QCOMPARE(text.linesAt(200), QStringList{QStringLiteral("短")});
        QCOMPARE(kept(200), fresh(200));
        text.setText(QStringLiteral("换了一段更长的文字,要折成几行才放得下。").repeated(3));
        QCOMPARE(kept(200), fresh(200));
        QFont big = font;
        big.setPixelSize(24);
        text.setFont(big);
        QCOMPARE(kept(200), fresh(200));
        QCOMPARE(kept(90), fresh(90));
    }

    // A cut one-line text is as tall as one built in the font it has now: callers build it at one size
    // and then give it their own font, and a row laid out round it must neither keep the first font's
    // height nor cut the second's glyphs; empty, it still keeps its line.
    void anElidedTextIsOneLineOfTheFontItHasNow()
    {
        for (const auto &[built, given, text] : {std::tuple{30, 12, QStringLiteral("布偶猫 · 雪球")},
                                                 std::tuple{12, 22, QStringLiteral("布偶猫 · 雪球")},
                                                 std::tuple{30, 12, QString()}}) {
            QWidget row;
            auto *lay = new QHBoxLayout(&row);
            lay->setContentsMargins(0, 0, 0, 0);
            auto *label = new ElidedText(text, built, 400, Qt::black);
            lay->addWidget(label);
            QFont f = label->font();
            f.setPixelSize(given);
            label->setFont(f);
            const ElidedText fresh(text, given, 400, Qt::black);
            QCOMPARE(fresh.font(), f);
            QVERIFY(fresh.minimumSizeHint().height() >= QFontMetrics(f).height());
            QCOMPARE(label->minimumSizeHint().height(), fresh.minimumSizeHint().height());
            QCOMPARE(label->sizeHint().height(), fresh.sizeHint().height());
            QCOMPARE(row.minimumSizeHint().height(), fresh.minimumSizeHint().height());
        }
    }

    // A panel tip's lines stand 1.5 font sizes apart (11 px text, 16.5 px rounded to 17), as drawn:
    // the same line repeated shows its ink 17 rows further down each time, and the tip asks for
    // exactly that height.
    void aPanelTipDrawsItsLinesOneAndAHalfSizesApart()
    {
        QWidget host;
        QLabel *tip = panelTip(QStringLiteral("猫猫\n猫猫\n猫猫"), &host);
        QCOMPARE(tip->font().pixelSize(), 11);
        QCOMPARE(tip->heightForWidth(200), 3 * 17);
        tip->resize(200, tip->heightForWidth(200));
        QImage img(tip->size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        tip->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<int> inkStarts;
        bool inInk = false;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < img.width() && !ink; ++x)
                ink = img.pixel(x, y) != qRgb(255, 255, 255);
            if (ink && !inInk)
                inkStarts << y;
            inInk = ink;
        }
        QCOMPARE(inkStarts.size(), 3);
        QCOMPARE(inkStarts[1] - inkStarts[0], 17);
        QCOMPARE(inkStarts[2] - inkStarts[1], 17);
    }

    // Every glyph role draws from the shipped icon font, not as a box.
    void glyphRolesExistInTheFont()
    {
        const QString family = CategoryIcons::fontFamily();
        const QRawFont raw = QRawFont::fromFont(Glyphs::font(24));
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), family);
        for (int g = int(Glyph::checkCircle); g <= int(Glyph::remaining); ++g)
            QVERIFY2(raw.supportsCharacter(Glyphs::codePoint(Glyph(g))),
                     qPrintable(QString::number(Glyphs::codePoint(Glyph(g)), 16)));
    }

    void spinnerStandsStillUnderReduceMotion()
    {
        Window win;
        AT::setReduceMotion(true);
        auto *s = new Spinner(16, 2, std::nullopt, &win.w);
        s->show();
        QVERIFY(!s->spinning());
        AT::setReduceMotion(false);
        QVERIFY(s->spinning());
        AT::setReduceMotion(true);
        QVERIFY(!s->spinning());
    }

    void rollingCells_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("drums"); // "i:steps" for each rolling cell
        QTest::newRow("last digit") << "1,234" << "1,239" << "4:5";
        QTest::newRow("9 to 1 forward") << "9" << "1" << "0:2";
        QTest::newRow("1 to 9 backward") << "1" << "9" << "0:-2";
        QTest::newRow("0 to 5") << "0" << "5" << "0:5";
        QTest::newRow("5 to 0") << "5" << "0" << "0:-5";
        QTest::newRow("98 to 102") << "98" << "102" << "1:1 2:4";
        QTest::newRow("yuan") << QStringLiteral("¥12") << QStringLiteral("¥13.5") << "4:3";
    }
    void rollingCells()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, drums);
        const QList<RollCell> start = RollingNumber::cellsAt(from, to, 0);
        const QList<RollCell> end = RollingNumber::cellsAt(from, to, 1);
        QStringList got;
        for (int i = 0; i < start.size(); ++i) {
            QVERIFY(!end[i].drum);
            if (!start[i].drum)
                continue;
            const int a = qRound(start[i].position);
            const int b = start[i].ch.toInt();
            got << QStringLiteral("%1:%2").arg(i).arg(RollingNumber::steps(a, b));
        }
        QCOMPARE(got.join(u' '), drums);
        QString shown;
        for (const RollCell &c : end)
            shown += c.ch;
        QCOMPARE(shown, to);
        // Drums turn through 0 for negative positions too.
        const auto face = RollingNumber::drumAt(-0.25);
        QCOMPARE(face.lower, 9);
        QCOMPARE(face.upper, 0);
    }

    void rollingNumberFirstShowAndReduceMotion()
    {
        RollingNumber n(QStringLiteral("12"), AT::monoStyle(AT::text, 32));
        QVERIFY(!n.rolling());
        n.setText(QStringLiteral("13"));
        QVERIFY(n.rolling());
        AT::setReduceMotion(true);
        n.setText(QStringLiteral("14"));
        QVERIFY(!n.rolling());
        QCOMPARE(n.cells().last().ch, QStringLiteral("4"));
    }

    void monogramSeal_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("diameter");
        QTest::addColumn<qreal>("chars");
        QTest::addColumn<qreal>("border");
        QTest::addColumn<QString>("character");
        QTest::newRow("30") << qreal(30) << QStringLiteral("橘子") << qreal(21) << qreal(10.5) << qreal(1) << QStringLiteral("橘");
        QTest::newRow("48") << qreal(48) << QStringLiteral(" 米 ") << qreal(28.32) << qreal(14.16) << qreal(1) << QStringLiteral("米");
        QTest::newRow("64") << qreal(64) << QStringLiteral("🐱咪") << qreal(44) << qreal(20) << qreal(1.5) << QStringLiteral("🐱");
        QTest::newRow("blank") << qreal(40) << QStringLiteral("  ") << qreal(23.6) << qreal(11.8) << qreal(1) << QStringLiteral("·");
    }
    void monogramSeal()
    {
        QFETCH(qreal, size);
        QFETCH(QString, name);
        MonogramSeal s(name, size);
        QTEST(s.sealDiameter(), "diameter");
        QTEST(s.charSize(), "chars");
        QTEST(s.borderWidth(), "border");
        QTEST(s.character(), "character");
    }

    void addButtonTakesNoSpaceWhenReadOnly()
    {
        Backend::setReadOnly(true);
        QWidget *none = addButton(QStringLiteral("新增"), [] {});
        QCOMPARE(none->maximumSize(), QSize(0, 0));
        delete none;
        Backend::setReadOnly(false);
        QWidget *some = addButton(QStringLiteral("新增"), [] {});
        QVERIFY(some->sizeHint().width() > 0);
        delete some;
    }

    // A full-width button narrower than its label cuts the label at its end with an ellipsis; its
    // first character stays.
    void fullButtonCutsItsLabelAtTheEnd()
    {
        Window win;
        QWidget *button = primaryButton(QStringLiteral("正在生成配乐稍候"), true, true);
        button->setParent(&win.w);
        button->setFixedWidth(90);
        button->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QString painted;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(button))
            painted += t.text;
        QVERIFY2(painted.startsWith(u'正') && painted.endsWith(u'…'), qPrintable(painted));
    }

    // A list row as narrow as the calendar's day panel at the smallest window: each line that
    // does not fit ends with an ellipsis inside the row, the lines that fit are whole.
    void listRowCutsItsLinesWithAnEllipsis_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("titleCut");
        QTest::newRow("a long subtitle") << QStringLiteral("幼猫周称重") << QStringLiteral("柚子 × 柠檬 × 樱桃 · 今天") << false;
        QTest::newRow("a long title") << QStringLiteral("给雪球和墨砚做第二针猫三联") << QStringLiteral("明天") << true;
    }
    void listRowCutsItsLinesWithAnEllipsis()
    {
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(bool, titleCut);
        Window win;
        auto *row = new ListRowW({.icon = Glyph{}, .title = title, .subtitle = subtitle}, &win.w);
        row->setFixedWidth(176);
        row->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QString painted;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(row)) {
            QVERIFY2(!mewstead::test::cutAtTheRight(t), qPrintable(t.text + QStringLiteral(" is cut at the row's edge")));
            painted += t.text;
        }
        const QString &cut = titleCut ? title : subtitle;
        const QString &whole = titleCut ? subtitle : title;
        QVERIFY2(painted.contains(whole), qPrintable(painted));
        QVERIFY2(painted.contains(cut.left(2)) && !painted.contains(cut.right(2)) && painted.count(u'…') == 1,
                 qPrintable(painted));
    }

    // A row's hover actions stand on a raised card with a shadow below it (dark look: black at 40 %
    // 12 px down, blurred over 32; light look: black at 8 %, 8 px down over 24): with the pointer
    // on the row, the row just under the card is darker than the same line away from it.
    void listRowHoverCardCastsItsShadow_data() { mewstead::test::addBothLooks(); }
    void listRowHoverCardCastsItsShadow()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        AT::setReduceMotion(true);
        {
            Window win;
            auto *row = new ListRowW({.icon = Glyph{}, .title = QStringLiteral("幼猫周称重"), .subtitle = QStringLiteral("今天"),
                                      .hoverActions = kit::text(QStringLiteral("编辑"), 12, 400, AT::text)},
                                     &win.w);
            row->setGeometry(20, 20, 420, 64);
            row->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QEnterEvent enter(QPointF(200, 30), QPointF(200, 30), QPointF(200, 30));
            QCoreApplication::sendEvent(row, &enter);
            QVERIFY(row->hoverCard()->isVisible());
            const QRect card = row->hoverCard()->geometry();
            QVERIFY(card.bottom() + 4 < row->height());
            const QImage shot = win.w.grab().toImage();
            const auto at = [&](int x, int y) {
                return shot.pixelColor((QPointF(row->mapTo(&win.w, QPoint(x, y))) * shot.devicePixelRatio()).toPoint());
            };
            const QColor under = at(card.center().x(), card.bottom() + 4);
            const QColor away = at(4, card.bottom() + 4);
            const auto sum = [](const QColor &c) { return c.red() + c.green() + c.blue(); };
            QVERIFY2(sum(under) < sum(away), qPrintable(under.name() + u' ' + away.name()));
        }
        AT::applyMode(QStringLiteral("dark"));
    }

    // The hover card fades in with its actions: as the pointer comes in, nothing of the card is
    // drawn yet, its button included (the button stood there at once while only the card's
    // fill faded); once the fade has run, the button is drawn.
    void listRowHoverActionsFadeWithTheirCard()
    {
        AT::setReduceMotion(false);
        Window win;
        auto *row = new ListRowW({.icon = Glyph{}, .title = QStringLiteral("幼猫周称重"), .subtitle = QStringLiteral("今天"),
                                  .hoverActions = kit::text(QStringLiteral("编辑"), 12, 400, AT::text)},
                                 &win.w);
        row->setGeometry(20, 20, 420, 64);
        row->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto cardShot = [&] {
            const QRect card(row->mapTo(&win.w, row->hoverCard()->geometry().topLeft()), row->hoverCard()->size());
            return win.w.grab(card).toImage();
        };
        QEnterEvent enter(QPointF(200, 30), QPointF(200, 30), QPointF(200, 30));
        QCoreApplication::sendEvent(row, &enter);
        QVERIFY(row->hoverCard()->isVisible());
        QCOMPARE(row->hoverOpacity(), 0.0);
        const QImage before = cardShot();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        QTRY_VERIFY(!row->hoverCard()->isVisible());
        const QImage away = cardShot();
        QCOMPARE(before, away);
        QCoreApplication::sendEvent(row, &enter);
        QTRY_COMPARE(row->hoverOpacity(), 1.0);
        QVERIFY(cardShot() != away);
    }

    // The hover card takes the place of the row's trailing piece (借配's status tag showed beside
    // the buttons): the piece goes while the card shows, its room kept, and comes back after.
    void listRowHoverCardTakesTheTrailingPlace()
    {
        AT::setReduceMotion(true);
        Window win;
        QWidget *tag = tagW(QStringLiteral("进行中"), AT::amber);
        auto *row = new ListRowW({.icon = Glyph{}, .title = QStringLiteral("团子 × 外借种公"), .subtitle = QStringLiteral("今天"),
                                  .trailing = tag,
                                  .hoverActions = kit::text(QStringLiteral("完成"), 12, 400, AT::text)},
                                 &win.w);
        row->setGeometry(20, 20, 420, 64);
        row->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(tag->isVisible());
        const QRect room = tag->geometry();
        QEnterEvent enter(QPointF(200, 30), QPointF(200, 30), QPointF(200, 30));
        QCoreApplication::sendEvent(row, &enter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(row->hoverCard()->isVisible());
        QVERIFY(!tag->isVisible());
        QCOMPARE(tag->geometry(), room);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        QVERIFY(!row->hoverCard()->isVisible());
        QVERIFY(tag->isVisible());
        AT::setReduceMotion(false);
    }

    // Four figure cards side by side at the smallest window: a figure wider than its card is
    // drawn smaller, whole, never cut at the card's edge.
    void kpiCardKeepsItsFigureWhole()
    {
        Window win;
        QWidget *card = kpiCard(QStringLiteral("借配收入"), QStringLiteral("¥36,000"));
        card->setParent(&win.w);
        card->setFixedWidth(118);
        card->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QString painted;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(card)) {
            QVERIFY2(!mewstead::test::cutAtTheRight(t), qPrintable(t.text + QStringLiteral(" is cut at the card's edge")));
            painted += t.text;
        }
        QVERIFY2(painted.contains(QStringLiteral("借配收入")) && painted.contains(u'¥') && painted.count(u'0') >= 3,
                 qPrintable(painted));
    }

    // A line running past a scroll area's right edge is cut unless the area scrolls on to it by
    // a bar a person sees.
    void aLineScrolledSidewaysIsNoCut_data()
    {
        QTest::addColumn<Qt::ScrollBarPolicy>("bar");
        QTest::addColumn<int>("scrolledTo"); // of the bar's maximum, in percent
        QTest::addColumn<bool>("cut");
        QTest::newRow("a bar that scrolls on") << Qt::ScrollBarAlwaysOn << 0 << false;
        QTest::newRow("a bar scrolled to its end") << Qt::ScrollBarAlwaysOn << 100 << true;
        QTest::newRow("no bar") << Qt::ScrollBarAlwaysOff << 0 << true;
    }
    void aLineScrolledSidewaysIsNoCut()
    {
        QFETCH(Qt::ScrollBarPolicy, bar);
        QFETCH(int, scrolledTo);
        QFETCH(bool, cut);
        Window win;
        auto *area = new QScrollArea(&win.w);
        area->setHorizontalScrollBarPolicy(bar);
        area->setFixedSize(200, 80);
        auto *row = new QWidget;
        row->setFixedSize(500, 40);
        // It runs past the viewport's right edge whatever the scroll.
        auto *line = new QLabel(QStringLiteral("一行很长很长很长很长很长很长很长很长的字"), row);
        line->setGeometry(0, 0, 500, 40);
        area->setWidget(row);
        area->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() * scrolledTo / 100);
        line->move(area->horizontalScrollBar()->value() + 100, 0);
        bool seen = false;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(area)) {
            seen = true;
            QCOMPARE(mewstead::test::cutAtTheRight(t), cut);
        }
        QVERIFY(seen);
    }

    void moduleIntroNarrowing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("600") << 600 << false << 600;
        QTest::newRow("591") << 591 << true << 591;
        QTest::newRow("1000") << 1000 << false << 760;
    }
    void moduleIntroNarrowing()
    {
        QFETCH(int, width);
        ModuleIntro intro(QStringLiteral("assets/rilo/idle.png"), QStringLiteral("还没有记录"), QStringLiteral("从这里开始"),
                          {{QStringLiteral("新建"), [] {}}, {QStringLiteral("导入"), [] {}}});
        intro.resize(width, 400);
        intro.show();
        QTEST(intro.narrow(), "narrow");
        QTEST(intro.contentRect().width(), "contentWidth");
        // The actions wrap 8 px apart, centred under the texts when narrow, from the start otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<Clickable *> actions = intro.findChildren<Clickable *>();
        QCOMPARE(actions.size(), 2);
        QWidget *row = actions.first()->parentWidget();
        const QRect first = actions.at(0)->geometry(), second = actions.at(1)->geometry();
        QCOMPARE(second.left() - first.right() - 1, 8);
        const int before = first.left(), after = row->width() - second.right() - 1;
        if (intro.narrow())
            QVERIFY2(std::abs(before - after) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(before).arg(after)));
        else
            QCOMPARE(before, 0);
    }

    void motionsShowAtOnceUnderReduceMotion()
    {
        AT::setReduceMotion(true);
        Window win;
        auto *fade = new FadeIn(new QLabel(QStringLiteral("你好")), 60, 8, &win.w);
        auto *seal = new SealStamp(52, QString(), 200, &win.w);
        fade->show();
        seal->show();
        QCOMPARE(fade->value(), 1.0);
        QCOMPARE(seal->value(), 1.0);
        showMoment(&win.w, QString(), QString(), QString(), QStringLiteral("小橘到新家了"));
        auto *moment = win.host()->toastLayer()->findChild<MomentToastView *>();
        QVERIFY(moment);
        QVERIFY(!moment->findChild<QLabel *>(QStringLiteral("momentBody")));
        QTest::qWait(100);
        QVERIFY(win.host()->toastLayer()->findChild<MomentToastView *>()); // still there: dwell time stays
        QWidget nowhere;
        showMoment(&nowhere, QString(), QString(), QString(), QStringLiteral("无处可放")); // no overlay: nothing
    }

    // Every seal the program names is a picture of the resource file, and the stamp draws it
    // (a seal that fails to load leaves its badge an empty circle).
    void everySealIsShippedAndDrawn_data()
    {
        QTest::addColumn<QString>("asset");
        for (const QString &asset : Seals::all())
            QTest::newRow(qPrintable(asset)) << asset;
    }
    void everySealIsShippedAndDrawn()
    {
        QFETCH(QString, asset);
        QVERIFY(QFile::exists(QStringLiteral(":/") + asset));
        const QImage full = Rilo::image(asset);
        QVERIFY(!full.isNull());
        QCOMPARE(full.width(), full.height());
        AT::setReduceMotion(true);
        Window win;
        auto *seal = new SealStamp(52, asset, 0, &win.w);
        seal->show();
        QCOMPARE(seal->value(), 1.0);
        const QImage shot = seal->grab().toImage();
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inked += qAlpha(shot.pixel(x, y)) > 200 && qRed(shot.pixel(x, y)) > 150 && qGreen(shot.pixel(x, y)) < 100;
        // Most of the round seal is its red.
        QVERIFY2(inked > shot.width() * shot.height() / 3, qPrintable(QString::number(inked)));
    }

    // A click during the entrance closes the moment from where it stands; the dwell timer later finds nothing.
    void momentClosesOnClick()
    {
        AT::setReduceMotion(false);
        Window win;
        showMoment(&win.w, QStringLiteral("三只幼崽平安出生"), QString(), QString(), QStringLiteral("新的一窝"));
        auto *moment = win.host()->toastLayer()->findChild<MomentToastView *>();
        QVERIFY(moment);
        QVERIFY(moment->findChild<QLabel *>(QStringLiteral("momentBody")));
        QVERIFY(moment->geometry().right() > win.w.width() - 100); // at the right edge
        QTest::qWait(60);
        const QPoint inside = moment->mapTo(&win.w, moment->cardRect().center());
        QTest::mouseClick(win.w.windowHandle(), Qt::LeftButton, {}, inside);
        QVERIFY(moment->closing());
        QTRY_VERIFY_WITH_TIMEOUT(!win.host()->toastLayer()->findChild<MomentToastView *>(), 1000);
    }

    // The art's fade and the seal's stamp run with the moment's entrance (the card enters as a
    // picture), not only once it rests.
    void momentPartsMoveWithItsEntrance()
    {
        AT::setReduceMotion(false);
        Window win;
        showMoment(&win.w, QStringLiteral("三只幼崽平安出生"), Rilo::forHint(QStringLiteral("x")), Seals::birth(),
                   QStringLiteral("新的一窝"));
        auto *moment = win.host()->toastLayer()->findChild<MomentToastView *>();
        QVERIFY(moment);
        auto *fade = moment->findChild<FadeIn *>();
        auto *seal = moment->findChild<SealStamp *>();
        QVERIFY(fade && seal);
        QVERIFY(fade->started());
        QVERIFY(seal->started());
        moment->close();
        QTRY_VERIFY_WITH_TIMEOUT(!win.host()->toastLayer()->findChild<MomentToastView *>(), 1000);
    }

    // A button's hover look eases in from the resting look; under reduce-motion it switches at once.
    void buttonHoverLookFades()
    {
        Window win;
        HoverBuilder *b = ghostButton(QStringLiteral("取消"));
        b->setParent(&win.w);
        b->show();
        auto box = [b] { return qobject_cast<kit::Box *>(b->content()); };
        QVERIFY(box());
        QCOMPARE(box()->shownLook().outline, AT::hairline);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(b, &enter);
        QCOMPARE(box()->look().outline, AT::whiteA15);
        QVERIFY(box()->shownLook().outline != AT::whiteA15); // not there yet
        QTRY_COMPARE(box()->shownLook().outline, AT::whiteA15);
        QCOMPARE(box()->shownLook().fill, AT::whiteA05);

        AT::setReduceMotion(true);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(b, &leave);
        QCOMPARE(box()->shownLook().outline, AT::hairline);
        QVERIFY(!box()->shownLook().fill.isValid());
    }

    // A control whose look is built again when the pointer comes onto it: a press that comes
    // with the entry (one batch of window events, before the new look is shown), or a turn
    // after it, counts as the click, and the look under the pointer is the hovered one.
    void aPressRightAfterTheEntryCounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("settle");
        for (const char *kind : {"primary", "ghost", "chip"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, at once").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, settled").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << true;
        }
    }
    void aPressRightAfterTheEntryCounts()
    {
        QFETCH(QString, kind);
        QFETCH(bool, settle);
        Window win;
        int taps = 0;
        const auto tap = [&taps] { ++taps; };
        QWidget *control = kind == u"chip" ? static_cast<QWidget *>(new ChipW(QStringLiteral("暹罗猫"), false, tap))
                           : new Clickable(kind == u"primary" ? primaryButton(QStringLiteral("填入内容"))
                                                              : ghostButton(QStringLiteral("取消")),
                                           tap);
        control->setParent(&win.w);
        control->move(100, 100);
        control->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *builder = control->findChild<HoverBuilder *>();
        const QPointer<QWidget> restingLook = builder->content();
        QWindow *window = win.w.windowHandle();
        QTest::mouseMove(window, QPoint(5, 5));
        const QPoint at = control->geometry().center();
        QCursor::setPos(win.w.mapToGlobal(at));
        mewstead::test::windowMouseEvent(window, QEvent::MouseMove, at, Qt::NoButton);
        if (settle)
            QCoreApplication::processEvents();
        mewstead::test::windowMouseEvent(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mewstead::test::windowMouseEvent(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QCoreApplication::processEvents();
        QCOMPARE(taps, 1);
        QVERIFY(builder->hovered());
        QVERIFY(!restingLook);
        QTRY_VERIFY(builder->content()->isVisible());
    }

    void fadeInDelayCurve()
    {
        // With delay 60 the visible part starts at 60 / 320 of the run.
        QCOMPARE(delayedCurve(60.0 / 320, 60, motion::Curve::easeOutCubic), 0.0);
        QVERIFY(delayedCurve(0.5, 60, motion::Curve::easeOutCubic) > 0);
        QCOMPARE(delayedCurve(1.0, 60, motion::Curve::easeOutCubic), 1.0);
        const SealStamp::Pose start = SealStamp::poseAt(0);
        QCOMPARE(start.scale, 1.4);
        QCOMPARE(start.opacity, 0.0);
        const SealStamp::Pose over = SealStamp::poseAt(1.3);
        QCOMPARE(over.scale, 1.4 - 0.4 * 1.2);
        QCOMPARE(over.opacity, 1.0);
    }

    void updateDialog()
    {
        AT::setReduceMotion(true);
        Updater::I().resetForTests();
        Updater::I().setVersionForTests(QStringLiteral("1.4.0"), 140);
        for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
            AT::applyMode(mode);
            Window win;
            UpdateInfo info;
            info.version = QStringLiteral("1.5.0");
            info.build = 150;
            info.minBuild = 145; // below the minimum: no putting off
            info.currentBuild = 140;
            info.size = 52428800;
            info.url = QStringLiteral("https://dl.example.com/mewstead_setup.exe");
            auto task = showUpdateDialog(&win.w, info);
            auto *view = win.route()->findChild<UpdateDialogView *>();
            QVERIFY(view);
            QVERIFY(!view->mayPostpone());
            QVERIFY(!view->findChild<QWidget *>(QStringLiteral("skip")));
            QVERIFY(!view->shell()->secondaryButton());
            QVERIFY(view->shell()->cancelButton());
            QCOMPARE(view->primaryLabel(), QStringLiteral("下载新版本"));
            QCOMPARE(view->findChild<QLabel *>(QStringLiteral("notes"))->text(), QStringLiteral("修复与改进。"));
            QVERIFY(!view->findChild<QLabel *>(QStringLiteral("releasedAt")));
            QTest::mouseClick(win.w.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); // the barrier holds
            QTest::qWait(20);
            QVERIFY(win.route() && !win.route()->isClosing());
            const QString shot = QStringLiteral("update_dialog_%1.png").arg(mode);
            QVERIFY(win.w.grab().save(QDir(mewstead::test::screenshotDir()).filePath(shot)));
            QTest::keyClick(view, Qt::Key_Escape); // Escape still closes
            await(std::move(task));
        }
        AT::applyMode(QStringLiteral("dark"));
        Updater::I().resetForTests();
    }

    void updateInstallOutcomes()
    {
        AT::setReduceMotion(true);
        Updater::I().resetForTests();
        Updater::I().setVersionForTests(QStringLiteral("1.4.0"), 140);
        QList<QUrl> opened;
        Updater::setShellForTests(Updater::Shell{[&](const QUrl &u) {
                                                     opened << u;
                                                     return true;
                                                 },
                                                 [](const QString &) { return true; }});
        Window win;
        UpdateInfo info;
        info.version = QStringLiteral("1.5.0");
        info.build = 150;
        info.currentBuild = 140;
        info.notes = QStringLiteral("新增出窝记录。");
        info.releasedAt = QStringLiteral("2026-12-01");

        // Without a package: the download page opens and the dialog closes with its toast.
        auto task = showUpdateDialog(&win.w, info);
        auto *view = win.route()->findChild<UpdateDialogView *>();
        QCOMPARE(view->primaryLabel(), QStringLiteral("去官网下载"));
        QVERIFY(view->mayPostpone());
        QVERIFY(view->shell()->secondaryButton());
        QVERIFY(!view->shell()->cancelButton()); // "稍后" is the one way out, no "取消" beside it
        QVERIFY(view->findChild<QLabel *>(QStringLiteral("releasedAt")));
        view->startInstall();
        await(std::move(task));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(win.host()->toastLayer()->findChildren<ToastView *>().size(), 1);

        // A package that cannot be verified: the dialog stays open with the updater's error.
        info.url = QStringLiteral("https://dl.example.com/mewstead_setup.exe");
        auto again = showUpdateDialog(&win.w, info);
        view = win.route()->findChild<UpdateDialogView *>();
        view->startInstall();
        QTRY_COMPARE(Updater::I().status(), Updater::kFailed);
        QTRY_VERIFY(!view->shell()->error().isEmpty());
        QCOMPARE(view->primaryLabel(), QStringLiteral("下载新版本"));
        QVERIFY(win.route() && !win.route()->isClosing());
        QTest::keyClick(view->shell(), Qt::Key_Escape);
        await(std::move(again));
        Updater::setShellForTests(std::nullopt);
        Updater::I().resetForTests();
    }
};

MEWSTEAD_TEST(TestKitPieces)
#include "test_kit_pieces.moc"

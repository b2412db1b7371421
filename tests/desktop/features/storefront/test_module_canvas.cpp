// The designer's live preview: placements by the page's spacing, the phone frame and its
// bars, selecting, hovering and dragging modules, the reveal of a new selection, the module
// drawings kept by map identity, and the basic previews drawn so far.

#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_renderer_rules.h"
#include "desktop/features/storefront/renderer/pc_rich_text.h"
#include "desktop/features/storefront/renderer/pc_topbars.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace pc;
using mewstead::test::screenshotDir;
using mewstead::test::showExposed;

namespace {

ojson::Value J(const char *json)
{
    return *ojson::read(QByteArray(json));
}

ojson::Map mod(const char *key, const char *object = "{}")
{
    return ojson::Map{{u"key"_qs, QString::fromUtf8(key)}, {u"object"_qs, J(object)}};
}

ojson::Map typed(int type, const char *object = "{}")
{
    return ojson::Map{{u"type"_qs, qint64(type)}, {u"object"_qs, J(object)}};
}

ojson::Map v2Config()
{
    return J("{\"space\": {\"v\": 2, \"gap\": \"standard\"}}").toMap();
}

// A page of `n` placeholder modules (type 7) that the page's spacing places as texts.
ojson::List placeholders(int n)
{
    ojson::List l;
    for (int i = 0; i < n; ++i) {
        ojson::Map m = typed(7);
        m.insert(u"key"_qs, u"text"_qs);
        l.append(m);
    }
    return l;
}

// `top` over `under` at `alpha`, as the painter blends an opaque colour.
QColor blend(const QColor &top, qreal alpha, const QColor &under)
{
    const auto mix = [alpha](int a, int b) { return qRound(a * alpha + b * (1 - alpha)); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void send(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void click(QWidget *w, const QPointF &at)
{
    send(w, QEvent::MouseMove, at);
    send(w, QEvent::MouseButtonPress, at);
    send(w, QEvent::MouseButtonRelease, at);
}

void drag(QWidget *w, const QPointF &from, const QPointF &to)
{
    send(w, QEvent::MouseMove, from);
    send(w, QEvent::MouseButtonPress, from);
    const QPointF step = (to - from) / 4;
    for (int i = 1; i <= 4; ++i) {
        QMouseEvent e(QEvent::MouseMove, from + step * i, w->mapToGlobal(from + step * i), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    send(w, QEvent::MouseButtonRelease, to);
}

QRectF rectOf(const Node &root, const QString &tag)
{
    const Node *n = find(root, tag);
    return n ? n->rect : QRectF(-1, -1, -1, -1);
}

QString textOf(const Node &root, const QString &tag)
{
    const Node *n = find(root, tag);
    return n ? n->text : u"(no "_qs + tag + u')';
}

// A window that fills itself with `color` (what lies under the phone and its shadow).
void fillWith(QWidget &w, const QColor &color)
{
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, color);
    w.setPalette(pal);
}

QColor pixelAt(QWidget &w, const QPointF &at)
{
    return w.grab().toImage().pixelColor(at.toPoint());
}

} // namespace

class TestModuleCanvas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // A long text shows the same lines as a short one cut where it is: the cut line ends in an
    // ellipsis, whether the text wraps under a cap or stays on one line.
    void longTextsAreCutAsAWhole_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("cap");
        QTest::newRow("one line") << false << 0;
        QTest::newRow("two lines") << true << 2;
    }
    void longTextsAreCutAsAWhole()
    {
        QFETCH(bool, wrap);
        QFETCH(int, cap);
        QString text;
        for (int i = 0; text.size() < 40'000; ++i)
            text += QStringLiteral("第%1段 布偶猫的日常\n").arg(i);
        pc::TextStyle style;
        style.size = 13;
        pc::NodeP n = pc::textNode(text, style, cap, wrap);
        pc::layout(*n, 240);
        QCOMPARE(int(n->lines.size()), wrap ? cap : 1);
        const QFontMetricsF fm(style.font());
        const QString last = n->lines.back().text;
        QVERIFY(last.endsWith(u'\u2026'));
        QVERIFY(fm.horizontalAdvance(last) <= 240);
        // The cut line holds as much as fits: one character more would not.
        const QString shown = last.chopped(1);
        const QString joined = QString(text).replace(u'\n', u' ');
        const qsizetype from = joined.indexOf(shown);
        QVERIFY(from >= 0);
        QVERIFY(fm.horizontalAdvance(joined.mid(from, shown.size() + 1) + u'\u2026') > 240);
    }

    // Every line of a long wrapped text, centred or to the right, stands where its own width puts
    // it in the widest line's box (each line is measured once).
    void longWrappedTextsPlaceEachLineByItsWidth_data()
    {
        QTest::addColumn<int>("align");
        QTest::newRow("centred") << int(Qt::AlignHCenter);
        QTest::newRow("right") << int(Qt::AlignRight);
    }
    void longWrappedTextsPlaceEachLineByItsWidth()
    {
        QFETCH(int, align);
        QString text;
        for (int i = 0; text.size() < 20'000; ++i)
            text += QStringLiteral("第%1段 布偶猫 ragdoll 的日常 ").arg(i);
        pc::TextStyle style;
        style.size = 13;
        pc::NodeP n = pc::textNode(text, style, 0, true);
        n->textAlign = Qt::Alignment(align);
        n->hug = true;
        pc::layout(*n, 240);
        QVERIFY(n->lines.size() > 100);
        const QFontMetricsF fm(style.font());
        qreal widest = 0;
        for (const pc::Node::Line &line : n->lines)
            widest = std::max(widest, fm.horizontalAdvance(line.text));
        for (const pc::Node::Line &line : n->lines) {
            const qreal room = std::min<qreal>(widest, 240) - fm.horizontalAdvance(line.text);
            QCOMPARE(line.at.x(), align == Qt::AlignRight ? room : room / 2);
        }
    }

    // A long wrapped text's layout is kept for the next layout of the same text (an undo lays the
    // page out again): laid out again it gives the lines, places and size of its first layout, and
    // a change of width, size, alignment or cap lays it out afresh.
    void aKeptLongTextLayoutEqualsItsFreshLayout_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("cap");
        QTest::newRow("width") << 300.0 << 13.0 << int(Qt::AlignLeft) << 0;
        QTest::newRow("size") << 240.0 << 15.0 << int(Qt::AlignLeft) << 0;
        QTest::newRow("align") << 240.0 << 13.0 << int(Qt::AlignHCenter) << 0;
        QTest::newRow("cap") << 240.0 << 13.0 << int(Qt::AlignLeft) << 40;
    }
    void aKeptLongTextLayoutEqualsItsFreshLayout()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, size);
        QFETCH(int, align);
        QFETCH(int, cap);
        QString text = QString::fromUtf8(QTest::currentDataTag());
        for (int i = 0; text.size() < 20'000; ++i)
            text += QStringLiteral("第%1段 布偶猫 ragdoll 的日常 ").arg(i);
        struct Laid {
            std::vector<std::pair<QString, QPointF>> lines;
            QSizeF size;
            qreal baseline;
        };
        const auto lay = [&](qreal w, qreal sz, int al, int mx, const QString &t) {
            pc::TextStyle style;
            style.size = sz;
            pc::NodeP n = pc::textNode(t, style, mx, true);
            n->textAlign = Qt::Alignment(al);
            n->hug = true;
            Laid laid{{}, pc::layout(*n, w), n->baseline};
            for (const pc::Node::Line &line : n->lines)
                laid.lines.emplace_back(line.text, line.at);
            return laid;
        };
        const auto same = [](const Laid &a, const Laid &b) {
            return a.lines == b.lines && a.size == b.size && a.baseline == b.baseline;
        };
        // Both first laid out with nothing kept for this text (each row's text is its own).
        const Laid changed = lay(width, size, align, cap, text);
        const Laid first = lay(240, 13, int(Qt::AlignLeft), 0, text);
        QVERIFY(changed.lines.size() > 30);
        QVERIFY(!same(first, changed));
        // Again, from what is kept, and with a copy of the text that shares nothing with it.
        QVERIFY(same(lay(width, size, align, cap, text), changed));
        QVERIFY(same(lay(240, 13, int(Qt::AlignLeft), 0, QString(text.constData(), text.size())), first));
    }

    // A long article painted for a window of it shows in that window what it shows painted whole
    // (only the lines the painter reaches are drawn), at both pixel ratios.
    void aLongArticleDrawsTheLinesInReachAsPaintedWhole_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void aLongArticleDrawsTheLinesInReachAsPaintedWhole()
    {
        QFETCH(qreal, ratio);
        QString html = u"<p>"_qs;
        for (int i = 0; i < 400; ++i)
            html += QStringLiteral("第%1句 布偶猫 <b>ragdoll</b> 在窗台上晒太阳, gjpqy ÅÉ. ").arg(i);
        html += u"</p>"_qs;
        NodeP body = pcRichBody(html, Qt::AlignLeft, PcScope::forPage(storefront::PageStyle::paperPreset()));
        const QSizeF size = pc::layout(*body, 300);
        QVERIFY(size.height() > 2000);
        const auto paintAt = [&](QSize pixels, qreal top) {
            QImage img(pixels * ratio, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(ratio);
            img.fill(Qt::white);
            QPainter p(&img);
            p.translate(0, -top);
            pc::paint(*body, p);
            return img;
        };
        const QImage whole = paintAt(QSize(300, int(std::ceil(size.height()))), 0);
        for (const qreal top : {0.0, 777.0, std::floor(size.height()) - 200}) {
            const QImage part = paintAt(QSize(300, 200), top);
            const QImage same = whole.copy(QRect(QPoint(0, int(std::lround(top * ratio))), part.size()));
            QCOMPARE(part.convertToFormat(QImage::Format_ARGB32), same.convertToFormat(QImage::Format_ARGB32));
        }
        // Painted again, the block draws from the glyphs it kept: what a block made anew draws.
        const QImage again = paintAt(QSize(300, 200), 777);
        body = pcRichBody(html, Qt::AlignLeft, PcScope::forPage(storefront::PageStyle::paperPreset()));
        pc::layout(*body, 300);
        QCOMPARE(paintAt(QSize(300, 200), 777), again);
    }

    // A long block's layout is kept and taken again only by a block that reads and looks the
    // same: one that differs in its colours, its bold runs, its alignment or its width paints as
    // that block made with nothing kept (eight other long blocks laid out in between).
    void aLongBlockIsKeptForItsOwnLookOnly_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("ink");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("width");
        QTest::newRow("the same") << true << false << int(Qt::AlignLeft) << 300;
        QTest::newRow("no bold runs") << false << false << int(Qt::AlignLeft) << 300;
        QTest::newRow("another palette") << true << true << int(Qt::AlignLeft) << 300;
        QTest::newRow("centred") << true << false << int(Qt::AlignHCenter) << 300;
        QTest::newRow("narrower") << true << false << int(Qt::AlignLeft) << 250;
    }

    void aLongBlockIsKeptForItsOwnLookOnly()
    {
        QFETCH(bool, bold);
        QFETCH(bool, ink);
        QFETCH(int, align);
        QFETCH(int, width);
        const auto article = [](const QString &word, bool strong) {
            const QString shown = strong ? QString(u"<b>"_qs + word + u"</b>"_qs) : word;
            QString html = u"<p>"_qs;
            for (int i = 0; i < 200; ++i)
                html += QStringLiteral("第%1句 布偶猫 %2 在窗台上晒太阳. ").arg(i).arg(shown);
            return QString(html + u"</p>"_qs);
        };
        const auto paint = [](const QString &html, const PcScope &scope, Qt::Alignment alignment, int w) {
            NodeP body = pcRichBody(html, alignment, scope);
            const QSizeF size = pc::layout(*body, w);
            QImage img(QSize(w, 600), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.translate(0, 300 - size.height() / 2);
            pc::paint(*body, p);
            return img;
        };
        const PcScope paper = PcScope::forPage(storefront::PageStyle::paperPreset());
        const PcScope other = PcScope::forPage(storefront::PageStyle::inkPreset());
        const QString first = article(u"ragdoll"_qs, true), second = article(u"ragdoll"_qs, bold);
        QVERIFY(first.size() >= 4096);
        const QImage before = paint(first, paper, Qt::AlignLeft, 300);
        const QImage after = paint(second, ink ? other : paper, Qt::Alignment(align), width);
        for (int i = 0; i < 8; ++i)
            paint(article(QString::number(i), false), paper, Qt::AlignLeft, 300);
        QCOMPARE(after, paint(second, ink ? other : paper, Qt::Alignment(align), width));
        QCOMPARE(after == before, QByteArray(QTest::currentDataTag()) == "the same");
    }

    void placements()
    {
        // Without spacing of version 2 every module keeps its own margins.
        const ojson::List modules{mod("text", "{\"content\": \"x\"}"), mod("compose-cats"), mod("text", "{\"content\": \"y\"}")};
        for (const storefront::ModuleLayout &entry : storefront::layoutModules(modules, J("{}"))) {
            const PcPlacement p = placeOf(entry);
            QCOMPARE(p.above, 0.0);
            QCOMPARE(p.below, 0.0);
            QVERIFY(p.module.sameAs(entry.module));
        }

        // A module that keeps its gaps in its frame: the list draws them, from a copy.
        const QByteArray before = ojson::write(modules);
        const QList<storefront::ModuleLayout> l = storefront::layoutModules(modules, v2Config());
        const PcPlacement pet = placeOf(l.at(1));
        QCOMPARE(pet.above, 24.0);
        QCOMPARE(pet.below, 0.0); // not the last
        QCOMPARE(ojson::write(pet.module.value(u"object"_qs).toMap().value(u"spacing"_qs)),
                 QByteArray("{\"top\":0,\"bottom\":0,\"inset\":16}"));
        QVERIFY(!pet.module.sameAs(modules.at(1).toMap()));
        QCOMPARE(ojson::write(l.at(1).module.value(u"object"_qs).toMap().value(u"spacing"_qs)),
                 QByteArray("{\"top\":24,\"bottom\":0,\"inset\":16}"));
        QCOMPARE(ojson::write(modules), before);
        // The others: the gaps the page draws, the gap between two drawn once.
        QCOMPARE(placeOf(l.at(0)).above, l.at(0).gapTop);
        QCOMPARE(placeOf(l.at(2)).above, 24.0);
        QCOMPARE(placeOf(l.at(2)).below, l.at(2).belowPx); // the last of the chain

        // The last of the chain keeping its own gap gets the gap below.
        const ojson::List petLast{mod("text", "{\"content\": \"x\"}"), mod("compose-cats")};
        const QList<storefront::ModuleLayout> l2 = storefront::layoutModules(petLast, v2Config());
        QVERIFY(l2.at(1).isLast);
        QCOMPARE(placeOf(l2.at(1)).below, l2.at(1).belowPx);
        QVERIFY(l2.at(1).belowPx > 0);
    }

    void frameAndBars_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("strip");
        QTest::addColumn<QColor>("pill");
        const QColor grey(0xE0, 0xE0, 0xE0);
        QTest::newRow("title on paper") << QByteArray("{}") << u"title"_qs << QColor(Qt::white) << grey;
        QTest::newRow("search on paper") << QByteArray("{\"topbar\": {\"mode\": \"search\"}}") << u"search"_qs
                                         << storefront::PcPageTokens::paper().bg << grey;
        QTest::newRow("immersive on ink")
            << QByteArray("{\"pageStyle\": \"ink\", \"topbar\": {\"mode\": \"immersive\"}}") << u"immersive"_qs
            << storefront::PcPageTokens::from(storefront::PageStyle::inkPreset()).bg
            << storefront::PcPageTokens::from(storefront::PageStyle::inkPreset()).line;
        QTest::newRow("unknown mode") << QByteArray("{\"topbar\": {\"mode\": \"fancy\"}}") << u"title"_qs
                                      << QColor(Qt::white) << grey;
    }
    void frameAndBars()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, mode);
        QFETCH(QColor, strip);
        QFETCH(QColor, pill);
        ojson::Page page;
        page.setGlobalConfig(ojson::read(config)->toMap());
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QCOMPARE(canvas.topbar().mode, mode);
        const PcStatusStripLook look = statusStripOf(canvas.scope().tokens, mode);
        QCOMPARE(look.fill, strip);
        QCOMPARE(look.pill, pill);
        QCOMPARE(canvas.bodyRect().top(), qreal(6 + 26 + (mode == u"search" ? 88 : 0)));
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        QCOMPARE(pixelAt(canvas, QPointF(30, 6 + 13)), strip);
        QCOMPARE(pixelAt(canvas, QPointF(387 / 2.0, 6 + 13)), pill);
    }

    // An empty page's note stands in the middle of the body; the floating buttons 14 from the
    // body's right edge and 16 above its bottom, read off the painted screen.
    void theEmptyNoteAndTheFloatsStandInPlace()
    {
        const auto inked = [](const QImage &img, const QRect &within, int darkerThan) {
            QRect box;
            for (int y = within.top(); y <= within.bottom(); ++y)
                for (int x = within.left(); x <= within.right(); ++x)
                    if (qGray(img.pixel(x, y)) < darkerThan)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        ojson::Page page;
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        const QRectF body = canvas.bodyRect();
        const QRect note = inked(canvas.grab().toImage(), body.toRect().adjusted(2, 2, -2, -2), 200);
        QVERIFY(!note.isEmpty());
        QVERIFY2(qAbs(QRectF(note).adjusted(0, 0, 1, 1).center().x() - body.center().x()) <= 1, qPrintable(QString::number(note.center().x())));
        QVERIFY2(qAbs(QRectF(note).adjusted(0, 0, 1, 1).center().y() - body.center().y()) <= 1.5, qPrintable(QString::number(note.center().y())));

        page.setGlobalConfig(J("{\"float\": {\"items\": [\"top\"]}}").toMap());
        page.setModules(ojson::List{typed(9, "{\"style\": \"space\"}")});
        const QRect corner = body.toRect().adjusted(int(body.width()) / 2, int(body.height()) / 2, -1, -1);
        QTRY_VERIFY(!inked(canvas.grab().toImage(), corner, 100).isEmpty());
        const QRect button = inked(canvas.grab().toImage(), corner, 100);
        QVERIFY2(qAbs(button.right() + 1 - (body.right() - 14)) <= 1, qPrintable(QString::number(button.right())));
        QVERIFY2(qAbs(button.bottom() + 1 - (body.bottom() - 16)) <= 1, qPrintable(QString::number(button.bottom())));
        QVERIFY2(qAbs(button.width() - 44) <= 2, qPrintable(QString::number(button.width())));
        // Assistive tools hear the button by its name, where it is drawn.
        QAccessibleInterface *screen = QAccessible::queryAccessibleInterface(canvas.viewport());
        QVERIFY(screen);
        QCOMPARE(screen->childCount(), 1);
        QAccessibleInterface *heard = screen->child(0);
        QVERIFY(heard && heard->isValid());
        QCOMPARE(heard->text(QAccessible::Name), u"回到顶部"_qs);
        QCOMPARE(heard->parent(), screen);
        const QRect at(canvas.viewport()->mapFromGlobal(heard->rect().topLeft()), heard->rect().size());
        QVERIFY2(at.adjusted(-1, -1, 1, 1).contains(button), qPrintable(QStringLiteral("%1,%2 %3×%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
        // Without buttons there is nothing to hear.
        page.setGlobalConfig(J("{}").toMap());
        QTRY_COMPARE(screen->childCount(), 0);
    }

    void thePhoneCastsItsShadowBesideAndBelowIt()
    {
        QWidget holder;
        fillWith(holder, Qt::white);
        auto *canvas = new PcModuleCanvas(&holder);
        canvas->setGeometry(40, 20, 387, 600);
        QVERIFY(showExposed(holder, QSize(467, 700)));
        auto *shadow = holder.findChild<QWidget *>(u"phoneShadow"_qs);
        QVERIFY(shadow);
        QVERIFY(shadow->isVisible());
        QCOMPARE(shadow->geometry(), QRect(40 - 15, 20, 387 + 30, 600 + 31));
        // Under the canvas: black at 0x55 blurred around the frame moved 16 px down.
        const QImage shot = holder.grab().toImage();
        QVERIFY(qGray(shot.pixel(40 + 387 / 2, 20 + 600 + 10)) < 250);
        QCOMPARE(shot.pixelColor(40 + 387 / 2, 20 + 600 + 40), QColor(Qt::white));
        QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + u"/canvas_shadow.png"_qs));
        // It follows the canvas and goes with it.
        canvas->move(60, 30);
        QCOMPARE(shadow->geometry().topLeft(), QPoint(60 - 15, 30));
        canvas->hide();
        QVERIFY(!shadow->isVisible());
        QPointer<QWidget> kept(shadow);
        delete canvas;
        QVERIFY(!kept);
    }

    // Under an opaque screen the shadow paints only the ring around the frame: the window shows
    // what it shows with the shadow painted whole, after a paint of the whole window and after a
    // frame of the screen alone (the real frames, read back from the window's own pixels).
    void theShadowUnderTheScreenShowsAsPaintedWhole_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::newRow("opaque frame") << QColor(0xF5, 0xF5, 0xF7);
        QTest::newRow("see-through frame") << QColor(0x20, 0x80, 0xF0, 0x60);
    }

    void theShadowUnderTheScreenShowsAsPaintedWhole()
    {
        QFETCH(QColor, background);
        QWidget holder;
        fillWith(holder, QColor(0xE8, 0xE0, 0xD0));
        auto *canvas = new PcModuleCanvas(&holder);
        canvas->setGeometry(40, 20, 387, 600);
        ojson::Page page;
        page.setModules(placeholders(6));
        canvas->setPage(&page);
        canvas->setBackground(background);
        QVERIFY(showExposed(holder, QSize(467, 700)));
        const auto frameOf = [&](bool cut, bool screenOnly) {
            PcModuleCanvas::setShadowCut(cut);
            holder.repaint();
            if (screenOnly) {
                canvas->setStoreName(QString()); // the screen painted again, nothing else asked
                canvas->viewport()->repaint();
            }
            return holder.screen()->grabWindow(holder.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage whole = frameOf(false, false);
        QCOMPARE(frameOf(true, false), whole);
        QCOMPARE(frameOf(true, true), whole);
        QCOMPARE(holder.grab().toImage().convertToFormat(QImage::Format_RGB32), whole);
        PcModuleCanvas::setShadowCut(true);
        // The shadow is there: darker under the frame's bottom edge than the holder.
        QVERIFY(qGray(whole.pixel(40 + 387 / 2, 20 + 600 + 10)) < qGray(whole.pixel(5, 5)));
    }

    // A change of the column that keeps the screen (modules moved, taken out or added) takes the
    // pixels of each module drawn as it was to its new place and paints only the rest: the window
    // then shows, after the real frame, what the screen painted whole shows, the frame's smooth
    // edge over the shadow included.
    void aChangedColumnShowsAsPaintedWhole_data()
    {
        QTest::addColumn<QList<int>>("order"); // places on the first page; -1 a module added
        QTest::addColumn<int>("scroll");
        QTest::addColumn<bool>("see");
        QTest::newRow("first two swapped") << QList<int>{1, 0, 2, 3, 4, 5, 6, 7} << 0 << true;
        QTest::newRow("last to the top") << QList<int>{7, 0, 1, 2, 3, 4, 5, 6} << 0 << true;
        QTest::newRow("one taken out") << QList<int>{0, 2, 3, 4, 5, 6, 7} << 0 << true;
        QTest::newRow("one added") << QList<int>{0, -1, 1, 2, 3, 4, 5, 6, 7} << 0 << true;
        QTest::newRow("scrolled, two swapped") << QList<int>{0, 1, 3, 2, 4, 5, 6, 7} << 150 << true;
        QTest::newRow("see-through frame") << QList<int>{7, 0, 1, 2, 3, 4, 5, 6} << 0 << false;
    }

    void aChangedColumnShowsAsPaintedWhole()
    {
        QFETCH(QList<int>, order);
        QFETCH(int, scroll);
        QFETCH(bool, see);
        const ojson::List first{typed(3), typed(2, "{\"content\": \"猫舍每周六开放参观,请提前预约。\"}"),
                                typed(5, "{\"text\": \"预约看猫\"}"), typed(1, "{\"title\": \"本周新到\"}"), typed(3),
                                typed(2, "{\"content\": \"短\"}"), typed(9), typed(3)};
        QWidget holder;
        fillWith(holder, QColor(0x30, 0x50, 0x40));
        auto *canvas = new PcModuleCanvas(&holder);
        canvas->setGeometry(40, 20, 387, 600);
        ojson::Page page;
        page.setModules(first);
        canvas->setPage(&page);
        if (!see)
            canvas->setBackground(QColor(0x20, 0x80, 0xF0, 0x60));
        QVERIFY(showExposed(holder, QSize(467, 700)));
        canvas->verticalScrollBar()->setValue(scroll);
        QCOMPARE(canvas->scrollOffset(), scroll);
        const auto frame = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            return holder.screen()->grabWindow(holder.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        frame();
        const int whole = canvas->screenPaints(), partial = canvas->partialPaints();
        ojson::List next;
        for (const int at : order)
            next.append(at < 0 ? typed(1, "{\"title\": \"新来的\"}") : first.at(at));
        page.setModules(next);
        const QImage changed = frame();
        QCOMPARE(canvas->screenPaints(), whole);
        QCOMPARE(canvas->partialPaints(), partial + 1);
        // The same screen painted whole (a new size paints it all).
        canvas->resize(387, 601);
        frame();
        canvas->resize(387, 600);
        canvas->verticalScrollBar()->setValue(scroll);
        const QImage painted = frame();
        QVERIFY(canvas->screenPaints() > whole);
        QCOMPARE(changed, painted);
    }

    // The frame's outline and border ring are kept for the last height painted: canvases of two
    // heights painted in turns each show what a canvas of that height shows when painted alone.
    void theFrameOfEachHeightShowsAsPaintedAlone()
    {
        ojson::Page page;
        page.setModules(placeholders(8));
        const auto frameOf = [&](int height, PcModuleCanvas *other) {
            QWidget holder;
            auto *canvas = new PcModuleCanvas(&holder);
            canvas->setGeometry(0, 0, 387, height);
            canvas->setPage(&page);
            if (!showExposed(holder, QSize(387, height)))
                return QImage();
            if (other)
                other->viewport()->repaint(); // another height painted last
            canvas->viewport()->repaint();
            return holder.screen()->grabWindow(holder.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage tall = frameOf(600, nullptr);
        const QImage shortOne = frameOf(420, nullptr);
        QVERIFY(!tall.isNull() && !shortOne.isNull());
        QWidget otherHolder;
        auto *other = new PcModuleCanvas(&otherHolder);
        other->setGeometry(0, 0, 387, 420);
        other->setPage(&page);
        QVERIFY(showExposed(otherHolder, QSize(387, 420)));
        QCOMPARE(frameOf(600, other), tall);
        other->resize(387, 600);
        QCOMPARE(frameOf(420, other), shortOne);
    }

    void frameColour()
    {
        QCOMPARE(frameColorOf(J("{\"background\": \"#102030\"}"), QColor(Qt::red)), QColor(0x10, 0x20, 0x30));
        QCOMPARE(frameColorOf(J("{\"background\": \"nope\", \"pageStyle\": \"none\"}"), QColor(Qt::red)).isValid(), true);
        QCOMPARE(storeNameOf(ojson::Value(u""_qs)), u"店铺名称"_qs);
    }

    void searchBarSizes()
    {
        storefront::TopbarView v;
        v.mode = u"search"_qs;
        v.left = u"none"_qs;
        v.right = u"none"_qs;
        NodeP bar = pcTopbarSearch(v, u"猫"_qs, PcScope::forPage(storefront::PageStyle::paperPreset()));
        layout(*bar, 375);
        QCOMPARE(bar->rect.height(), 88.0);
        const Node *field = find(*bar, u"search-field"_qs);
        QVERIFY(field);
        QCOMPARE(field->rect.left(), 12.0 + 8 + 4);
        QCOMPARE(field->rect.right(), 375.0 - 4 - 8 - 12);
        v.left = u"category"_qs;
        bar = pcTopbarSearch(v, QString(60, u'长'), PcScope::forPage(storefront::PageStyle::paperPreset()));
        layout(*bar, 375);
        QCOMPARE(find(*bar, u"search-field"_qs)->rect.left(), 12.0 + 40 + 4);
        const Node *name = find(*bar, u"store-name"_qs);
        QCOMPARE(name->lines.size(), size_t(1));
        QVERIFY(name->lines.front().text.endsWith(u'\u2026'));
        QVERIFY(name->rect.right() <= find(*bar, u"capsule"_qs)->rect.left() - 8 + 0.01);
    }

    void placeholderCard()
    {
        NodeP card = pcPlaceholderCard(typed(7, "{\"loadMode\": 1}"));
        layout(*card, 375);
        QCOMPARE(find(*card, u"placeholder-name"_qs)->text, u"模块 7 · 真机含动效/数据"_qs);
        QCOMPARE(find(*card, u"placeholder-summary"_qs)->text, u"本地数据"_qs);
        QCOMPARE(card->rect.left(), 12.0);
        QCOMPARE(card->rect.width(), 375.0 - 24);
        // The column centred across the card, 18 in from its top and bottom: the icon, 6, the
        // name, 3, the summary.
        const QRectF icon = rectOf(*card, u"glyph"_qs), name = rectOf(*card, u"placeholder-name"_qs),
                     summary = rectOf(*card, u"placeholder-summary"_qs);
        QCOMPARE(card->rect.top(), 6.0);
        QCOMPARE(icon.size(), QSizeF(22, 22));
        QCOMPARE(icon.top(), card->rect.top() + 18);
        QCOMPARE(icon.center().x(), card->rect.center().x());
        QCOMPARE(name.top(), icon.bottom() + 6);
        QCOMPARE(name.center().x(), card->rect.center().x());
        QCOMPARE(summary.top(), name.bottom() + 3);
        QCOMPARE(summary.center().x(), card->rect.center().x());
        QCOMPARE(card->rect.bottom(), summary.bottom() + 18);
        card = pcPlaceholderCard(ojson::Map{{u"type"_qs, 200.0}, {u"name"_qs, u""_qs}, {u"object"_qs, J("{\"loadMode\": 0}")}});
        layout(*card, 375);
        QCOMPARE(find(*card, u"placeholder-name"_qs)->text, u"商品橱窗 · 真机含动效/数据"_qs);
        QCOMPARE(find(*card, u"placeholder-summary"_qs)->text, u"远程数据"_qs);
        card = pcPlaceholderCard(typed(3));
        layout(*card, 375);
        QVERIFY(!find(*card, u"placeholder-summary"_qs));
    }

    void selectHoverAndOutline()
    {
        ojson::Page page;
        page.setGlobalConfig(v2Config());
        page.setModules(placeholders(3));
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        QSignalSpy selects(&canvas, &PcModuleCanvas::selectRequested);

        const QRectF m1 = canvas.moduleRect(1);
        QVERIFY(canvas.itemRect(1).top() < m1.top()); // the page's gap above it
        click(canvas.viewport(), m1.center());
        QCOMPARE(selects.size(), 1);
        QCOMPARE(selects.first().first().toInt(), 1);
        // The gap above the module selects nothing.
        click(canvas.viewport(), QPointF(m1.center().x(), (canvas.itemRect(1).top() + m1.top()) / 2));
        QCOMPARE(selects.size(), 1);
        // A press on one module and a release on another is no click.
        send(canvas.viewport(), QEvent::MouseButtonPress, canvas.moduleRect(0).center());
        send(canvas.viewport(), QEvent::MouseButtonRelease, canvas.moduleRect(2).center());
        QCOMPARE(selects.size(), 1);

        // Outlines by pixel: hovered 1.0 px of the accent at 45 %, selected 1.6 px of it; modules
        // sit on whole pixels, so the top row of each outline is covered whole.
        canvas.setSelectedIndex(2);
        send(canvas.viewport(), QEvent::MouseMove, canvas.moduleRect(0).center());
        QCOMPARE(canvas.hoveredIndex(), 0);
        const QImage img = canvas.grab().toImage();
        const QRectF m0 = canvas.moduleRect(0), m2 = canvas.moduleRect(2);
        QCOMPARE(m0.top(), std::floor(m0.top()));
        const int x = int(m0.center().x());
        const QColor under0 = img.pixelColor(x, int(m0.top()) + 3); // the card's outer margin
        QVERIFY2(near(img.pixelColor(x, int(m0.top())), blend(AT::accent, 0.45, under0)),
                 qPrintable(img.pixelColor(x, int(m0.top())).name()));
        QCOMPARE(img.pixelColor(x, int(m0.top()) + 1), under0);
        QCOMPARE(img.pixelColor(x, int(m2.top())).rgb(), AT::accent.rgb());
        QVERIFY(img.pixelColor(x, int(m2.top()) + 1) != img.pixelColor(x, int(m2.top()) + 3)); // the 0.6 px more
        QCOMPARE(img.pixelColor(x, int(canvas.moduleRect(1).top())), img.pixelColor(x, int(canvas.moduleRect(1).top()) + 3));
        // Both handles show.
        const QColor handle0 = img.pixelColor(canvas.handleRect(0).topLeft().toPoint() + QPoint(8, 1));
        QVERIFY(near(handle0, blend(AT::accent, 0.92, under0), 4));
        // Leaving the module ends its hover; the selection stays outlined.
        send(canvas.viewport(), QEvent::MouseMove, QPointF(canvas.moduleRect(0).center().x(), (canvas.itemRect(1).top() + canvas.moduleRect(1).top()) / 2));
        QCOMPARE(canvas.hoveredIndex(), -1);
        send(canvas.viewport(), QEvent::MouseMove, canvas.moduleRect(0).center());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas.viewport(), &leave);
        QCOMPARE(canvas.hoveredIndex(), -1);
        QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + u"/canvas_outlines.png"_qs));
    }

    // The hover is the pointer's last entry into a module: when the page moves that module away
    // under a still pointer, its outline goes with it, and the pointer's next move enters anew.
    void aHoveredModuleKeepsItsHoverWhereItMoves()
    {
        ojson::Page page;
        page.setModules(placeholders(3));
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        const QPointF still = canvas.moduleRect(0).center();
        send(canvas.viewport(), QEvent::MouseMove, still);
        QCOMPARE(canvas.hoveredIndex(), 0);
        // The first module moved to the end, as the designer does after a drop.
        page.edit([&] {
            ojson::List mods = page.modules();
            const ojson::Value first = mods.at(0);
            mods.removeAt(0);
            mods.append(first);
        });
        QTRY_COMPARE(canvas.moduleCount(), 3);
        QTRY_COMPARE(canvas.hoveredIndex(), 2);
        // Taken off the page, it takes its outline with it.
        page.edit([&] { page.modules().removeAt(2); });
        QTRY_COMPARE(canvas.moduleCount(), 2);
        QTRY_COMPARE(canvas.hoveredIndex(), -1);
        // The pointer's next move enters the module under it.
        send(canvas.viewport(), QEvent::MouseMove, still + QPointF(1, 0));
        QCOMPARE(canvas.hoveredIndex(), 0);
    }

    void dragsReportPlacesBeforeRemoval_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("over"); // the module whose lower half the drop is on, -1 above all
        QTest::addColumn<int>("to");   // -1: nothing reported
        QTest::newRow("first below the second") << 0 << 1 << 2;
        QTest::newRow("third to the top") << 2 << -1 << 0;
        QTest::newRow("second on itself") << 1 << 1 << -1;
        QTest::newRow("first to the end") << 0 << 2 << 3;
    }
    void dragsReportPlacesBeforeRemoval()
    {
        QFETCH(int, from);
        QFETCH(int, over);
        QFETCH(int, to);
        ojson::Page page;
        page.setModules(placeholders(3));
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        QSignalSpy reorders(&canvas, &PcModuleCanvas::reorderRequested);
        QSignalSpy selects(&canvas, &PcModuleCanvas::selectRequested);
        send(canvas.viewport(), QEvent::MouseMove, canvas.moduleRect(from).center());
        QCOMPARE(canvas.hoveredIndex(), from);
        const QPointF handle = canvas.handleRect(from).center();
        const QPointF target = over < 0 ? QPointF(100, canvas.moduleRect(0).top() + 2)
                                        : QPointF(100, canvas.moduleRect(over).bottom() - 2);
        drag(canvas.viewport(), handle, target);
        QCOMPARE(canvas.draggedIndex(), -1);
        QCOMPARE(selects.size(), 0);
        if (to < 0) {
            QCOMPARE(reorders.size(), 0);
            return;
        }
        QCOMPARE(reorders.size(), 1);
        QCOMPARE(reorders.first().at(0).toInt(), from);
        QCOMPARE(reorders.first().at(1).toInt(), to);
        // Nothing moved by the canvas itself.
        QCOMPARE(page.modules().size(), 3);
    }

    void draggedCopyKeepsThePageColours()
    {
        ojson::Page page;
        page.setGlobalConfig(J("{\"pageStyle\": \"ink\"}").toMap());
        page.setModules(ojson::List{typed(5, "{\"button\": {\"text\": \"买\", \"link\": \"/p\"}}"), typed(7)});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        send(canvas.viewport(), QEvent::MouseMove, canvas.moduleRect(0).center());
        const QPointF grab = canvas.handleRect(0).center();
        send(canvas.viewport(), QEvent::MouseButtonPress, grab);
        const QPointF low(200, canvas.moduleRect(1).bottom() + 80);
        QMouseEvent move(QEvent::MouseMove, low, canvas.mapToGlobal(low), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.viewport(), &move);
        QCOMPARE(canvas.draggedIndex(), 0);
        // The lifted copy's solid button keeps the ink page's inverse fill.
        const QColor inverse = storefront::PcPageTokens::from(storefront::PageStyle::inkPreset()).inverse;
        const qreal copyTop = low.y() - (grab.y() - canvas.moduleRect(0).top());
        QCOMPARE(pixelAt(canvas, QPointF(40, copyTop + 30)).rgb(), inverse.rgb());
        send(canvas.viewport(), QEvent::MouseButtonRelease, low);
        QCOMPARE(canvas.draggedIndex(), -1);
    }

    void revealScrollsOnlyToANewSelection()
    {
        AT::setReduceMotion(false);
        ojson::Page page;
        page.setModules(placeholders(30));
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 600)));
        canvas.setSelectedIndex(0); // the first selection reveals nothing
        QTest::qWait(20);
        QCOMPARE(canvas.scrollOffset(), 0);

        // A module just below the visible part: scrolled to, over the ease curve.
        const int below = [&] {
            for (int i = 0; i < canvas.moduleCount(); ++i)
                if (canvas.moduleRect(i).top() > canvas.bodyRect().bottom())
                    return i;
            return -1;
        }();
        QVERIFY(below > 0);
        const qreal itemTop = canvas.itemRect(below).top() - canvas.bodyRect().top();
        const qreal itemH = canvas.itemRect(below).height();
        canvas.setSelectedIndex(below);
        QTRY_VERIFY(canvas.revealRunning());
        QTRY_VERIFY(!canvas.revealRunning());
        const int expected = qRound(itemTop - (canvas.bodyRect().height() - itemH) * 0.25);
        QCOMPARE(canvas.scrollOffset(), expected);
        // The same selection again scrolls nothing; nor do -1 and N.
        canvas.setSelectedIndex(below);
        canvas.setSelectedIndex(-1);
        canvas.setSelectedIndex(canvas.moduleCount());
        QTest::qWait(20);
        QVERIFY(!canvas.revealRunning());
        QCOMPARE(canvas.scrollOffset(), expected);
        // The last module, far below the visible part (a module picked in the list, or one just
        // added at the foot of a long page), is scrolled to as well: the page's end.
        const int last = canvas.moduleCount() - 1;
        QVERIFY(canvas.moduleRect(last).top() > canvas.bodyRect().bottom() + 2 * canvas.bodyRect().height());
        canvas.setSelectedIndex(last);
        QTRY_VERIFY(canvas.revealRunning());
        QTRY_VERIFY(!canvas.revealRunning());
        QVERIFY(canvas.bodyRect().contains(canvas.moduleRect(last)));
        const int end = canvas.scrollOffset();
        QVERIFY(end > expected);
        // The wheel scrolls the column.
        QWheelEvent wheel(QPointF(100, 300), canvas.mapToGlobal(QPointF(100, 300)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.viewport(), &wheel);
        QVERIFY(canvas.scrollOffset() < end);
    }

    // A write the designer names (a text field of one module's form) lays out only the modules
    // around it: over a seeded run of writes into modules of every spacing kind, floating ones
    // and their intents among them, the layouts and places are those of the whole page laid out.
    // A write named to the canvas lays out only the modules around it, and so do unnamed changes
    // (moves, maps put back, writes in place), each stretch of nearby changes on its own (a swap of
    // two modules far apart is two): each time as the whole page does.
    void aNamedWriteLaysOutAsTheWholePage_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("named writes") << true;
        QTest::newRow("unnamed writes, moves and maps put back") << false;
    }
    void aNamedWriteLaysOutAsTheWholePage()
    {
        QFETCH(bool, named);
        const QStringList kinds{u"title"_qs, u"photo"_qs, u"banner"_qs, u"multi-menu"_qs, u"guide-nav"_qs, u"compose-statis"_qs,
                                u"notice"_qs, u"text"_qs, u"separator"_qs, u"swiper"_qs, u"goods-search"_qs, u"magic-cube"_qs,
                                u"compose-cats"_qs, u"video"_qs};
        const QList<ojson::Value> intents{u"page"_qs, u"none"_qs, qint64(0), qint64(18), qint64(40)};
        QRandomGenerator rnd(20261219);
        const auto intent = [&] { return intents.at(int(rnd.bounded(qsizetype(intents.size())))); };
        ojson::List modules;
        for (int i = 0; i < 40; ++i) {
            const QByteArray kind = kinds.at(int(rnd.bounded(qsizetype(kinds.size())))).toUtf8();
            ojson::Map m = mod(kind.constData(), "{\"title\": \"t\"}");
            m.value(u"object"_qs).toMap().insert(u"space"_qs, ojson::Map{{u"above"_qs, intent()}, {u"below"_qs, intent()}, {u"side"_qs, u"page"_qs}});
            if (rnd.bounded(6) == 0)
                m.insert(u"position"_qs, true);
            modules.append(m);
        }
        ojson::Page page;
        page.setModules(modules);
        page.setGlobalConfig(v2Config());
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        for (int step = 0; step < 300; ++step) {
            const int c = int(rnd.bounded(40));
            ojson::Map m = page.modules().at(c).toMap();
            ojson::Map object = m.value(u"object"_qs).toMap();
            switch (rnd.bounded(5)) {
            case 0: object.insert(u"title"_qs, QString::number(step)); break;
            case 1: object.insert(u"space"_qs, ojson::Map{{u"above"_qs, intent()}, {u"below"_qs, intent()}, {u"side"_qs, intent()}}); break;
            case 2: m.insert(u"position"_qs, rnd.bounded(2) == 0); break;
            case 3: object.insert(u"inline"_qs, rnd.bounded(2) == 0); break;
            default: object.remove(u"space"_qs); break;
            }
            if (named) {
                canvas.hintChange(c);
                page.touch();
            } else if (const int kind = int(rnd.bounded(3)); kind == 0) {
                page.touch(); // the write in place alone
            } else {
                page.edit([&] {
                    ojson::List l = page.modules();
                    const int to = int(rnd.bounded(40));
                    if (kind == 1) { // two modules trade places, as a drag or an undo of one leaves them
                        const ojson::Value moved = l.at(c);
                        l[c] = l.at(to);
                        l[to] = moved;
                    } else {
                        l[c] = *ojson::read(ojson::write(l.at(c))); // a map put back, as an undo reads it
                    }
                });
            }
            const QList<storefront::ModuleLayout> whole = storefront::layoutModules(page.modules(), page.globalConfig());
            const QList<storefront::ModuleLayout> &seen = canvas.layouts();
            QCOMPARE(seen.size(), whole.size());
            for (int i = 0; i < whole.size(); ++i) {
                const storefront::ModuleLayout &a = seen.at(i), &b = whole.at(i);
                const QString at = QString::number(step) + u'/' + QString::number(i);
                QVERIFY2(a.gapTop == b.gapTop && a.gapBottom == b.gapBottom && a.abovePx == b.abovePx && a.belowPx == b.belowPx &&
                             a.aboveMode == b.aboveMode && a.belowMode == b.belowMode && a.aboveWhy == b.aboveWhy &&
                             a.belowWhy == b.belowWhy && a.isLast == b.isLast && a.outOfFlow == b.outOfFlow &&
                             a.selfGap == b.selfGap && a.managed == b.managed,
                         qPrintable(at));
                QVERIFY2(ojson::write(a.module) == ojson::write(b.module), qPrintable(at));
                const PcPlacement placed = placeOf(b);
                QVERIFY2(canvas.placement(i)->above == placed.above && canvas.placement(i)->below == placed.below, qPrintable(at));
            }
        }
    }

    // The editor tells the selection on each refresh: the same index again paints nothing, a new
    // one paints its outlines; a change of the page paints the places it changed (a swap of two
    // modules of one height: their two places, not the screen).
    void theSameSelectionAgainPaintsNothing()
    {
        ojson::Page page;
        page.setModules(ojson::List{typed(9), typed(9), typed(9), typed(9)});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        canvas.setSelectedIndex(1);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        struct Paints : QObject {
            QList<QRegion> regions;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    regions.append(static_cast<QPaintEvent *>(e)->region());
                return false;
            }
        } paints;
        canvas.viewport()->installEventFilter(&paints);
        QTest::qWait(30);
        paints.regions.clear();
        canvas.setSelectedIndex(1);
        QTest::qWait(30);
        QCOMPARE(paints.regions.size(), 0);
        canvas.setSelectedIndex(2);
        QTRY_COMPARE(paints.regions.size(), 1);
        paints.regions.clear();
        page.edit([&] {
            ojson::List l = page.modules();
            const ojson::Value first = l.at(0);
            l[0] = l.at(3);
            l[3] = first;
        });
        canvas.setSelectedIndex(2);
        QTRY_COMPARE(paints.regions.size(), 1);
        QVERIFY(paints.regions.first().intersects(canvas.itemRect(0).toAlignedRect()));
        QVERIFY(!paints.regions.first().contains(canvas.itemRect(1).toAlignedRect().center()));
    }

    // A look drawn before and put back off the screen (an undo bringing back a long title) owes its
    // drawing, made on the turns after the frame, or at once when it is painted first: the column,
    // the module's drawing and the screen scrolled to it are those of the page drawn afresh.
    void aLookPutBackOffTheScreenIsDrawnAsAfresh_data()
    {
        QTest::addColumn<bool>("scrollFirst");
        QTest::newRow("drawn after the frame") << false;
        QTest::newRow("scrolled to before then") << true;
    }
    void aLookPutBackOffTheScreenIsDrawnAsAfresh()
    {
        QFETCH(bool, scrollFirst);
        QString longTitle;
        while (longTitle.size() < 3000)
            longTitle += QStringLiteral("布偶猫的一天 ragdoll ");
        ojson::List modules;
        for (int i = 0; i < 30; ++i) { // each its own look
            modules.append(mod("title"));
            modules[i].toMap().value(u"object"_qs).toMap().insert(u"title"_qs, QString(u"本周新到 "_qs + QString::number(i)));
        }
        const int far = 24;
        modules[far].toMap().value(u"object"_qs).toMap().insert(u"title"_qs, longTitle);
        ojson::Page page;
        page.setModules(modules);
        page.setGlobalConfig(v2Config());
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 500)));
        QVERIFY(canvas.itemRect(far).top() > canvas.height());
        const QByteArray before = ojson::write(page.modules().at(far));
        page.edit([&] { page.modules().at(far).toMap().value(u"object"_qs).toMap().insert(u"title"_qs, u"改过"_qs); });
        QTest::qWait(20);
        const int builds = canvas.moduleBuilds();
        page.edit([&] { page.modules()[far] = *ojson::read(before); }); // as the undo reads a map back
        QCOMPARE(canvas.moduleBuilds(), builds); // owed, not drawn in the change's turn

        PcModuleCanvas fresh;
        fresh.setPage(&page);
        QVERIFY(showExposed(fresh, QSize(387, 500)));
        const auto scrollTo = [&](PcModuleCanvas &c) { c.verticalScrollBar()->setValue(int(c.itemRect(far).top()) - 60 + c.scrollOffset()); };
        if (scrollFirst) {
            scrollTo(canvas);
            QCOMPARE(canvas.moduleBuilds(), builds);
        } else {
            QTRY_COMPARE(canvas.moduleBuilds(), builds + 1);
        }
        for (int i = 0; i < canvas.moduleCount(); ++i) // in the column's own places
            QCOMPARE(canvas.itemRect(i).translated(0, canvas.scrollOffset()), fresh.itemRect(i).translated(0, fresh.scrollOffset()));
        scrollTo(canvas);
        scrollTo(fresh);
        QCOMPARE(canvas.scrollOffset(), fresh.scrollOffset());
        QCOMPARE(canvas.grab().toImage(), fresh.grab().toImage());
        QCOMPARE(canvas.moduleBuilds(), builds + 1);
        QCOMPARE(canvas.moduleNode(far)->rect, fresh.moduleNode(far)->rect);
    }

    void oneEditRebuildsOneModule()
    {
        ojson::Page page;
        page.setModules(ojson::List{typed(9), typed(5, "{\"button\": {\"text\": \"买\"}}"), typed(7)});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QCOMPARE(canvas.moduleBuilds(), 3);
        page.edit([&] {
            page.modules().at(1).toMap().value(u"object"_qs).toMap().insert(u"fit"_qs, u"center"_qs);
        });
        QCOMPARE(canvas.moduleBuilds(), 4);
        QCOMPARE(find(*canvas.moduleNode(1), u"button"_qs)->rect.width(), 160.0);
        page.touch();
        QCOMPARE(canvas.moduleBuilds(), 4);
        // A map the designer replaces starts afresh, even with the same text.
        page.edit([&] {
            ojson::List l = page.modules();
            l[2] = typed(7);
        });
        QCOMPARE(canvas.moduleBuilds(), 5);
        // A new page style rebuilds every module.
        page.setGlobalConfig(J("{\"pageStyle\": \"ink\"}").toMap());
        QCOMPARE(canvas.moduleBuilds(), 8);
    }

    void buttonsAndSeparators()
    {
        const PcScope scope = PcScope::forPage(storefront::PageStyle::paperPreset());
        const auto boxOf = [&](const char *object, const QString &tag) {
            NodeP n = pcModulePreview(typed(5, object), scope, 375);
            layout(*n, 375);
            const Node *b = find(*n, tag);
            return b ? b->rect : QRectF();
        };
        // A centred solid button of two characters: 160 × 44 in the middle.
        const QRectF centred = boxOf("{\"button\": {\"text\": \"购买\", \"link\": \"/p\"}, \"fit\": \"center\"}", u"button"_qs);
        QCOMPARE(centred.size(), QSizeF(160, 44));
        QCOMPARE(centred.center().x(), 375 / 2.0);
        QCOMPARE(boxOf("{\"button\": {\"text\": \"购买\", \"link\": \"/p\"}}", u"button"_qs), QRectF(20, 10, 335, 44));
        // An empty button: the sample label, dimmed, and the notice.
        NodeP empty = pcModulePreview(typed(5), scope, 375);
        layout(*empty, 375);
        QCOMPARE(find(*empty, u"button-label"_qs)->text, u"按钮文字"_qs);
        QCOMPARE(find(*empty, u"buyer-notice"_qs)->text, u"没写字或没配去处,买家看不到"_qs);

        const auto line = [&](const char *object) {
            NodeP n = pcModulePreview(typed(9, object), scope, 375);
            layout(*n, 375);
            return std::make_pair(find(*n, u"separator-line"_qs)->rect, n->rect.height());
        };
        QCOMPARE(line("{}").first, QRectF(16, 10, 343, 1));
        QCOMPARE(line("{\"width\": 50}").first, QRectF(375 / 4.0, 10, 375 / 2.0, 2));
        QCOMPARE(line("{\"style\": \"space\", \"paddingTop\": 8, \"paddingBottom\": 4}").second, 12.0);
        QCOMPARE(line("{\"style\": \"short\"}").first, QRectF((375 - 24) / 2.0, 10, 24, 2));
    }

    void banners()
    {
        const PcScope scope = PcScope::forPage(storefront::PageStyle::paperPreset());
        NodeP blank = pcModulePreview(typed(12), scope, 375);
        layout(*blank, 375);
        QCOMPARE(textOf(*blank, u"banner-title"_qs), u"还没写 Banner 内容"_qs);
        QCOMPARE(textOf(*blank, u"buyer-notice"_qs), u"还没写内容,买家看不到"_qs);
        QVERIFY(find(*blank, u"banner"_qs));
        QCOMPARE(find(*blank, u"banner"_qs)->opacity, 1.0); // the dim is on the whole padded module
        QVERIFY(blank->children.front()->opacity < 1);

        // Side layout: a 100-px picture, 12-px side margins at least, the text after it.
        NodeP side = pcModulePreview(
            typed(12, "{\"hMargin\": 4, \"title\": \"到店礼\", \"image\": \"https://cdn.example/b.jpg\"}"), scope, 375);
        layout(*side, 375);
        QCOMPARE(rectOf(*side, u"banner"_qs).topLeft(), QPointF(12, 10));
        QCOMPARE(rectOf(*side, u"banner"_qs).width(), 351.0);
        QCOMPARE(rectOf(*side, u"banner-picture"_qs), QRectF(24, 22, 100, 100));
        QCOMPARE(rectOf(*side, u"banner-title"_qs).left(), 24.0 + 100 + 14);
        QVERIFY(!find(*side, u"buyer-notice"_qs));
        // A button text without a destination is dropped once the banner has content of its own.
        NodeP unlinked = pcModulePreview(typed(12, "{\"title\": \"到店礼\", \"button\": {\"text\": \"去看看\"}}"), scope, 375);
        layout(*unlinked, 375);
        QVERIFY(!find(*unlinked, u"banner-button"_qs));
        // Top layout: the picture across the card at 16:9.
        NodeP top = pcModulePreview(
            typed(12, "{\"layout\": \"top\", \"title\": \"到店礼\", \"image\": \"https://cdn.example/b.jpg\"}"), scope, 375);
        layout(*top, 375);
        const QRectF pic = rectOf(*top, u"banner-picture"_qs);
        QCOMPARE(pic.width(), 375.0 - 32 - 24);
        QCOMPARE(pic.height(), pic.width() * 9 / 16);

        // Every line: the text column 2 in and 12 under the picture on top, centred beside it at
        // the side; the description 5 under the title, the button 8 under the description.
        for (const char *layoutName : {"top", "side"}) {
            const QByteArray object = QByteArray("{\"layout\": \"") + layoutName +
                                      "\", \"title\": \"到店礼\", \"description\": \"新客进店领一份\","
                                      " \"image\": \"https://cdn.example/b.jpg\", \"button\": {\"text\": \"去看看\", \"link\": \"/p\"}}";
            NodeP full = pcModulePreview(typed(12, object.constData()), scope, 375);
            layout(*full, 375);
            const QRectF picture = rectOf(*full, u"banner-picture"_qs), title = rectOf(*full, u"banner-title"_qs),
                         description = rectOf(*full, u"banner-description"_qs), button = rectOf(*full, u"banner-button"_qs);
            QCOMPARE(picture.topLeft(), QPointF(16 + 12, 10 + 12));
            QCOMPARE(description.top(), title.bottom() + 5);
            QVERIFY2(qAbs(button.top() - (description.bottom() + 8)) < 1, qPrintable(QString::number(button.top())));
            if (QByteArray(layoutName) == "top") {
                QCOMPARE(title.left(), picture.left() + 2);
                QCOMPARE(title.top(), picture.bottom() + 12);
            } else {
                QCOMPARE(title.left(), picture.right() + 14);
                QCOMPARE((title.top() + button.bottom()) / 2, picture.center().y());
            }
        }
    }

    void screenshots()
    {
        for (const char *config : {"{\"topbar\": {\"mode\": \"search\"}, \"float\": {\"items\": [\"cart\", \"top\"]}}",
                                   "{\"pageStyle\": \"ink\", \"topbar\": {\"mode\": \"immersive\"}}", "{}"}) {
            ojson::Page page;
            page.setGlobalConfig(J(config).toMap());
            page.setModules(ojson::List{typed(5, "{\"button\": {\"text\": \"立即预约\", \"link\": \"/p\"}}"), typed(9),
                                        typed(200), typed(12, "{\"title\": \"到店礼\", \"description\": \"新客到店领一份猫条\"}"), typed(202),
                                        typed(5, "{\"variant\": \"outline\", \"fit\": \"center\"}")});
            PcModuleCanvas canvas;
            canvas.setPage(&page);
            canvas.setStoreName(u"栖爪猫舍"_qs);
            canvas.setSelectedIndex(0);
            QVERIFY(showExposed(canvas, QSize(387, 700)));
            const QString name = u"/canvas_"_qs + canvas.topbar().mode + u".png"_qs;
            QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + name));
        }
    }
};
MEWSTEAD_TEST(TestModuleCanvas)
#include "test_module_canvas.moc"

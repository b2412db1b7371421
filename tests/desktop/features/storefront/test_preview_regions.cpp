// Where the previews take the pointer and how their long texts end: the pointer over tab bars
// (a hand over a tab, the arrow over the gaps between tabs and after the last), rounded regions,
// the rounded press of the family planet's tabs, the room after the last category tab, the texts
// that end at a width (an ellipsis within the width) and the captions that are centred.

#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/storefront/page_previews/brand_preview.h"
#include "desktop/features/storefront/page_previews/pc_home_preview.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/page_previews/splash_preview.h"
#include "desktop/features/storefront/pc_tabular_text.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_cat_list.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/pets/pc_planet.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/shop_editor/module_list.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>

using namespace pc;
using mewstead::test::showExposed;

namespace {

ojson::Value J(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    return v ? *v : ojson::Value();
}

ojson::Map module(int type, const char *key, const QByteArray &object, const QByteArray &list = "[]")
{
    return ojson::Map{{u"type"_qs, qint64(type)}, {u"key"_qs, QString::fromLatin1(key)}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

const PcScope &paper()
{
    static const PcScope s = PcScope::forPage(storefront::PageStyle::paperPreset());
    return s;
}

// Cats filed under two categories "a" and "b".
const QByteArray kFiled = "[{\"categoryId\": \"a\", \"cat\": {\"id\": 1, \"name\": \"团子\"}},"
                          " {\"categoryId\": \"b\", \"cat\": {\"id\": 2, \"name\": \"年糕\"}}]";
const QByteArray kTwoCategories = "{\"loadMode\": 1, \"categories\": [{\"id\": \"a\", \"name\": \"英短\"}, {\"id\": \"b\", \"name\": \"布偶\"}]}";

const Node *nodeOf(const PcLiveModule &m, const QString &tag)
{
    return m.root() ? find(*m.root(), tag) : nullptr;
}

void moveTo(QWidget *w, const QPointF &at)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// One module in the designer's canvas, shown, the pointer moved over it by real events.
struct OneModule {
    ojson::Page page;
    PcModuleCanvas canvas;
    bool show(const ojson::Map &module)
    {
        page.setModules(ojson::List{module});
        canvas.setPage(&page);
        return showExposed(canvas, QSize(387, 900)) && canvas.liveModule(0);
    }
    PcLiveModule *live() const { return canvas.liveModule(0); }
    // The pointer's shape at a point of the module.
    Qt::CursorShape shapeAt(const QPointF &at)
    {
        moveTo(canvas.viewport(), canvas.moduleRect(0).topLeft() + at);
        return canvas.viewport()->cursor().shape();
    }
};

bool inked(const QImage &img, int x, int y, const QColor &ground)
{
    return img.pixelColor(x, y) != ground;
}

} // namespace

class TestPreviewRegions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Over every tab bar of the previews the pointer shows a hand where a click acts (on a tab)
    // and the arrow where it does nothing: between two tabs and after the last.
    void pointerOverTabBars_data()
    {
        QTest::addColumn<ojson::Map>("module");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("tabs");
        QTest::newRow("goods tabs") << module(201, "goods-tabs", "{}") << u"goods-tab-"_qs << 4;
        QTest::newRow("cat list") << module(102, "compose-cat-list", kTwoCategories, kFiled) << u"pet-tab-"_qs << 2;
        QTest::newRow("family planet") << module(108, "compose-planet", "{}",
                                                 "[{\"cat\": {\"id\": 1, \"name\": \"团子\"}}, {\"cat\": {\"id\": 2, \"name\": \"年糕\"}}]")
                                       << u"pet-tab-"_qs << 2;
    }
    void pointerOverTabBars()
    {
        QFETCH(ojson::Map, module);
        QFETCH(QString, prefix);
        QFETCH(int, tabs);
        OneModule m;
        QVERIFY(m.show(module));
        const PcLiveModule &live = *m.live();
        const Node *first = nodeOf(live, prefix + u'0');
        const Node *second = nodeOf(live, prefix + u'1');
        const Node *last = nodeOf(live, prefix + QString::number(tabs - 1));
        QVERIFY(first && second && last && !nodeOf(live, prefix + QString::number(tabs)));
        const qreal y = first->rect.center().y();
        const auto shapeAt = [&](qreal x) { return m.shapeAt(QPointF(x, y)); };
        QCOMPARE(shapeAt(first->rect.center().x()), Qt::PointingHandCursor);
        QCOMPARE(shapeAt(second->rect.center().x()), Qt::PointingHandCursor);
        QVERIFY(second->rect.left() - first->rect.right() > 4);
        QCOMPARE(shapeAt((first->rect.right() + second->rect.left()) / 2), Qt::ArrowCursor);
        QCOMPARE(shapeAt(last->rect.right() + 4), Qt::ArrowCursor);
    }

    // A region the preview rounds takes the pointer inside its rounding only: the cat list's
    // round layout buttons, the planet's generation items (corners of 6 px).
    void roundedRegionsTakeThePointerInsideOnly_data()
    {
        QTest::addColumn<ojson::Map>("module");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<qreal>("corner"); // how far into the box from its top-left corner, both ways
        QTest::newRow("layout button") << module(102, "compose-cat-list", kTwoCategories, kFiled) << u"cat-list-single"_qs << 5.0;
        QTest::newRow("generation item") << module(108, "compose-planet", "{}", "[{\"cat\": {\"id\": 1, \"name\": \"团子\"}}]")
                                         << u"planet-gen-3"_qs << 1.0;
    }
    void roundedRegionsTakeThePointerInsideOnly()
    {
        QFETCH(ojson::Map, module);
        QFETCH(QString, tag);
        QFETCH(qreal, corner);
        OneModule m;
        QVERIFY(m.show(module));
        const Node *region = nodeOf(*m.live(), tag);
        QVERIFY(region && region->radius > 0);
        QCOMPARE(m.shapeAt(region->rect.center()), Qt::PointingHandCursor);
        const QPointF outside = region->rect.topLeft() + QPointF(corner, corner);
        QCOMPARE(m.shapeAt(outside), Qt::ArrowCursor);
        QVERIFY(!m.live()->tap(outside));
    }

    // A press shows the wash its preview gives over the pressed region, rounded where the region
    // is rounded: the planet's tabs in the accent at 10 % with 6-px corners, the showcase's
    // segments in black at 5 % (on a dark page too), the cat list's tabs in the ink at 5 %.
    void pressWash_data()
    {
        QTest::addColumn<ojson::Map>("module");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QColor>("wash");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<bool>("inkPage"); // the dark page, whose ink is light
        QColor accent = paper().palette.accent;
        accent.setAlphaF(0.1f);
        QColor ink = paper().palette.ink;
        ink.setAlphaF(0.05f);
        const QByteArray two = "[{\"cat\": {\"id\": 1, \"name\": \"团子\"}}, {\"cat\": {\"id\": 2, \"name\": \"年糕年糕年糕\"}}]";
        QTest::newRow("planet tab") << module(108, "compose-planet", "{}", two) << pcPetTabTag(1) << accent << true << false;
        QTest::newRow("showcase segment") << module(106, "compose-pet-showcase", kTwoCategories, kFiled) << u"showcase-seg-1"_qs
                                          << QColor(0, 0, 0, 13) << false << true;
        QTest::newRow("cat list tab") << module(102, "compose-cat-list", kTwoCategories, kFiled) << pcPetTabTag(1) << ink << false << false;
    }
    void pressWash()
    {
        QFETCH(ojson::Map, module);
        QFETCH(QString, tag);
        QFETCH(QColor, wash);
        QFETCH(bool, rounded);
        QFETCH(bool, inkPage);
        std::unique_ptr<PcLiveModule> live = pcLiveModuleFor(module);
        QVERIFY(live);
        live->setInputs(module, inkPage ? PcScope::forPage(storefront::PageStyle::inkPreset()) : paper(), 375);
        QVERIFY(!AT::reduceMotion());
        QVERIFY(nodeOf(*live, tag));
        const QRectF region = nodeOf(*live, tag)->rect;
        const QColor ground(Qt::white);
        // Just inside the region's top edge, in its middle (clear of its text), and its corner.
        const QPoint middleAt(int(region.center().x()), int(std::ceil(region.top())) + 1);
        const QPoint cornerAt(int(std::ceil(region.left())), int(std::ceil(region.top())));
        const QImage before = pc::render(*const_cast<Node *>(live->root()), 375, 1, ground);
        QVERIFY(live->tap(region.center()));
        const QImage after = pc::render(*const_cast<Node *>(live->root()), 375, 1, ground);
        QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
        expected.fill(before.pixelColor(middleAt));
        {
            QPainter p(&expected);
            p.fillRect(QRect(0, 0, 1, 1), wash);
        }
        const QColor got = after.pixelColor(middleAt), want = expected.pixelColor(0, 0);
        QVERIFY2(std::abs(got.red() - want.red()) <= 1 && std::abs(got.green() - want.green()) <= 1 && std::abs(got.blue() - want.blue()) <= 1,
                 qPrintable(QStringLiteral("%1 where %2 was wanted").arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb))));
        if (rounded)
            QCOMPARE(after.pixelColor(cornerAt), before.pixelColor(cornerAt));
    }

    // Space follows every tab of the bars whose tabs each keep room after them, the last one too:
    // the row runs on 18 px past its last tab (the cat list's and the rail's category tabs, the
    // video wall's filters).
    void lastTabKeepsItsSpace_data()
    {
        QTest::addColumn<ojson::Map>("module");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("rowTag");
        QByteArray cats = "{\"loadMode\": 1, \"categories\": [";
        QByteArray items = "[";
        for (int i = 0; i < 3; ++i) {
            cats += (i ? ", " : "") + QByteArray("{\"id\": \"c") + QByteArray::number(i) + "\", \"name\": \"分类\"}";
            items += (i ? ", " : "") + QByteArray("{\"categoryId\": \"c") + QByteArray::number(i) + "\", \"cat\": {\"id\": " +
                     QByteArray::number(i + 1) + ", \"name\": \"猫\"}}";
        }
        cats += "]}";
        items += "]";
        QTest::newRow("cat list") << module(102, "compose-cat-list", cats, items) << 3 << u"tab-row"_qs;
        // The rail shows its tabs for categories loaded on the buyer's side.
        QTest::newRow("cat rail") << module(109, "compose-cat-scroll", QByteArray(cats).replace("\"loadMode\": 1, ", ""), "[]") << 3
                                  << u"tab-row"_qs;
        QTest::newRow("video wall") << module(110, "compose-video-wall", "{\"loadMode\": 1}",
                                              "[{\"cat\": {\"id\": 1, \"name\": \"团子\", \"photos\": [\"http://x/1.jpg\"],"
                                              " \"videos\": [\"http://x/1.mp4\"]}}]")
                                    << 3 << u"vw-tabs"_qs;
    }
    void lastTabKeepsItsSpace()
    {
        QFETCH(ojson::Map, module);
        QFETCH(int, tabs);
        QFETCH(QString, rowTag);
        std::unique_ptr<PcLiveModule> live = pcLiveModuleFor(module);
        QVERIFY(live);
        live->setInputs(module, paper(), 375);
        const Node *row = nodeOf(*live, rowTag);
        const Node *last = nodeOf(*live, pcPetTabTag(tabs - 1));
        QVERIFY(row && last && !nodeOf(*live, pcPetTabTag(tabs)));
        qreal end = 0;
        for (const NodeP &c : row->children)
            end = std::max(end, c->rect.right());
        QCOMPARE(end - last->rect.right(), 18.0);
    }
};

class TestTextCaps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every text that elides ends with "…" within the width it is given, on the last of the
    // lines it may take (two lines show two lines, the second cut, never a third): the preview
    // nodes, the kit's clamped and elided labels, the settings kit's text line and the growth
    // desk's capped labels.
    void elisionAtAWidth_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("lines");
        for (const qreal w : {60.0, 140.0, 300.0}) {
            QTest::addRow("tabular text %g", w) << u"tabular"_qs << w << 1;
            QTest::addRow("node text %g", w) << u"node"_qs << w << 1;
            QTest::addRow("node text, two lines %g", w) << u"node"_qs << w << 2;
            QTest::addRow("clamped text %g", w) << u"clamped"_qs << w << 1;
            QTest::addRow("clamped text, two lines %g", w) << u"clamped"_qs << w << 2;
            QTest::addRow("elided label %g", w) << u"elided"_qs << w << 1;
            QTest::addRow("settings text line %g", w) << u"settings"_qs << w << 1;
            QTest::addRow("desk label %g", w) << u"desk"_qs << w << 1;
            QTest::addRow("desk label, two lines %g", w) << u"desk"_qs << w << 2;
            QTest::addRow("empty state title %g", w) << u"empty title"_qs << w << 2;
            QTest::addRow("module row sub line %g", w) << u"module sub"_qs << w << 2;
        }
        QTest::addRow("module row hint, six lines") << u"module sub"_qs << 60.0 << 6;
    }
    void elisionAtAWidth()
    {
        QFETCH(QString, helper);
        QFETCH(qreal, width);
        QFETCH(int, lines);
        const QString text = u"始于 2019 · 杭州市西湖区文三路 · CFA 认证 / TICA 认证 / 世界猫协 认证 · 2024 年度优秀猫舍 · 每一只都在家里养大,"
                             "出窝前做完两次疫苗和三次驱虫"_qs;
        const pc::TextStyle style = pcSansStyle(Qt::black, 12);
        QString shown;
        qreal used = 0;
        if (helper == u"tabular") {
            NodeP t = pcTabularText(text, style);
            t->shrink = true;
            NodeP r = row({t});
            pc::layout(*r, width);
            used = t->rect.width();
            shown = pcTabularShown(text, style, t->rect.width());
            used = std::max(used, pcTabularWidth(shown, style));
        } else if (helper == u"node") {
            NodeP t = textNode(text, style, lines, lines > 1);
            pc::layout(*t, width);
            QCOMPARE(t->lines.size(), size_t(lines));
            QVERIFY(t->rect.height() <= lines * style.size * style.height + 0.01);
            // A wrapped line's closing space hangs past the width, as it does in every text engine.
            for (const Node::Line &l : t->lines)
                used = std::max(used, QFontMetricsF(style.font()).horizontalAdvance(l.text.trimmed()));
            shown = t->lines.back().text;
        } else if (helper == u"empty title") {
            // Read as it paints, in a state as wide as the width and its padding: the runs of
            // each line, at most two of them, the second cut.
            EmptyState state(EmptyStateSettings{.title = text, .padding = QMargins(16, 24, 16, 24)});
            state.resize(int(width) + 32, 600);
            QMap<int, QString> rows;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(&state)) {
                rows[qRound(t.rect.center().y())] += t.text;
                used = std::max(used, t.rect.right() - 16);
                QVERIFY2(t.rect.left() >= 16 - 0.5, qPrintable(t.text));
            }
            QCOMPARE(rows.size(), lines);
            shown = rows.last();
        } else if (helper == u"module sub") {
            // The shop editor's module rows, as the list paints them: the sub line under the
            // name (a hint takes up to six lines), the last line cut, nothing past the list.
            storefront::ModuleListView list;
            list.rowsModel()->setRows({storefront::ModuleListRow{.index = 0, .name = u"图"_qs, .sub = text, .hint = lines > 2}});
            QVERIFY(showExposed(list, QSize(int(width) + 140, 400)));
            list.layoutRowsNow();
            QMap<int, QString> rows;
            qreal right = 0;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(list.viewport())) {
                if (t.text == u"图" || t.text.size() == 1)
                    continue; // the name, the marks
                rows[qRound(t.rect.center().y())] += t.text;
                right = std::max(right, t.rect.right());
            }
            QCOMPARE(rows.size(), lines);
            shown = rows.last();
            used = right - list.viewport()->width() + width;
        } else if (helper == u"elided" || helper == u"settings" || (helper == u"desk" && lines == 1)) {
            // The labels are read as they paint: the text runs drawn at that width.
            std::unique_ptr<QWidget> label;
            if (helper == u"elided")
                label.reset(new ElidedText(text, 12, 400, Qt::black));
            else if (helper == u"desk")
                label.reset(gvui::label(text, 12, 400, Qt::black, nullptr, 1));
            else
                label = std::make_unique<PtTextLine>(text, PT::rowTitle());
            label->resize(int(width), 24);
            qreal right = 0;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(label.get())) {
                shown += t.text;
                right = std::max(right, t.rect.right());
            }
            used = right;
        } else {
            std::unique_ptr<QLabel> label(helper == u"desk" ? gvui::label(text, 12, 400, Qt::black, nullptr, lines)
                                                            : new ClampedText(text, kit::uiFont(12), Qt::black, lines));
            auto *clamped = dynamic_cast<ClampedText *>(label.get());
            QVERIFY(clamped);
            const ClampedText &c = *clamped;
            const QStringList shownLines = c.linesAt(int(width));
            QCOMPARE(shownLines.size(), lines);
            QCOMPARE(c.heightForWidth(int(width)), lines * c.fontMetrics().lineSpacing());
            for (const QString &l : shownLines)
                used = std::max(used, QFontMetricsF(kit::uiFont(12)).horizontalAdvance(l.trimmed()));
            shown = shownLines.back();
        }
        QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
        QVERIFY2(used <= width + 0.5, qPrintable(QStringLiteral("%1 px wide at %2").arg(used).arg(width)));
        if (lines == 1)
            QVERIFY(text.startsWith(shown.chopped(1)));
    }

    // A caption the previews centre sits in the middle of its frame (the ink of its line, not
    // only its box): the brand page's empty text in its body, the splash's short facts line on
    // the page, the cat list's foot under its cards.
    void centredCaptions_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("brand page, empty") << 0 << u"brand-empty"_qs << u"brand-body"_qs << true;
        QTest::newRow("splash facts") << 1 << u"splash-bottom"_qs << u"mini-page"_qs << false;
        QTest::newRow("cat list foot") << 2 << u"foot"_qs << u"cat-list-grid"_qs << false;
    }
    void centredCaptions()
    {
        QFETCH(int, which);
        QFETCH(QString, caption);
        QFETCH(QString, frame);
        QFETCH(bool, vertical);
        NodeP root;
        PcCatList list;
        if (which == 0) {
            root = brandPreview({});
        } else if (which == 1) {
            root = splashPreview(MiniSplash{{}, u"暖阳猫舍"_qs, {}, {}, u"始于 2019 · 杭州"_qs});
        } else {
            list.setInputs(module(102, "compose-cat-list", kTwoCategories, kFiled), paper(), 375);
            root = std::make_shared<Node>(*list.root());
        }
        pc::layout(*root, 375);
        const Node *c = find(*root, caption);
        const Node *f = find(*root, frame);
        QVERIFY(c && f);
        // The ink's middle: a text node's line, or a tabular text's own width.
        qreal inkLeft = c->rect.left(), inkWidth = c->rect.width();
        if (c->kind == Node::Kind::Text && !c->lines.empty()) {
            inkLeft += c->lines.front().at.x();
            inkWidth = QFontMetricsF(c->style.font()).horizontalAdvance(c->lines.front().text);
        }
        QVERIFY2(std::abs(inkLeft + inkWidth / 2 - f->rect.center().x()) < 0.5,
                 qPrintable(QStringLiteral("ink centred at %1, frame at %2").arg(inkLeft + inkWidth / 2).arg(f->rect.center().x())));
        if (vertical)
            QVERIFY2(std::abs(c->rect.center().y() - f->rect.center().y()) < 0.5,
                     qPrintable(QStringLiteral("%1 against %2").arg(c->rect.center().y()).arg(f->rect.center().y())));
    }

    // A line of facts in tabular figures keeps to its page's 20-px margins, elided, whatever its
    // length: the splash's and the home page's.
    void factsLinesStayInsideTheirMargins_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("tag");
        QTest::newRow("splash") << u"splash"_qs << u"splash-bottom"_qs;
        QTest::newRow("home") << u"home"_qs << u"info-line"_qs;
    }
    void factsLinesStayInsideTheirMargins()
    {
        QFETCH(QString, page);
        QFETCH(QString, tag);
        const QString facts = u"始于 2019 · 杭州市西湖区文三路 1234 号 · CFA 认证 / TICA 认证 / 世界猫协 认证 / 国际猫协 认证"_qs;
        NodeP root;
        if (page == u"splash") {
            root = splashPreview(MiniSplash{{}, u"暖阳猫舍"_qs, {}, {}, facts});
        } else {
            HomePreview home;
            home.name = u"暖阳猫舍"_qs;
            home.infoLine = facts;
            root = home.build();
        }
        pc::layout(*root, mini::kPageW);
        const Node *line = find(*root, tag);
        QVERIFY(line);
        QVERIFY(line->rect.left() >= 20 && line->rect.right() <= mini::kPageW - 20);
        QVERIFY(pcTabularShown(facts, miniSans(mini::kMuted, 12), line->rect.width()).endsWith(u'…'));
        // No ink of it in the margins; some inside them.
        const QImage img = pc::render(*root, mini::kPageW, 1, mini::kPage);
        bool inside = false;
        for (int y = int(line->rect.top()); y < int(line->rect.bottom()); ++y) {
            for (int x = 0; x < 20; ++x) {
                QVERIFY2(!inked(img, x, y, mini::kPage), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                const int right = int(mini::kPageW) - 1 - x;
                QVERIFY2(!inked(img, right, y, mini::kPage), qPrintable(QStringLiteral("ink at %1,%2").arg(right).arg(y)));
            }
            for (int x = 20; x < int(mini::kPageW) - 20 && !inside; ++x)
                inside = inked(img, x, y, mini::kPage);
        }
        QVERIFY(inside);
    }
};

MEWSTEAD_TEST(TestPreviewRegions)
MEWSTEAD_TEST(TestTextCaps)
#include "test_preview_regions.moc"

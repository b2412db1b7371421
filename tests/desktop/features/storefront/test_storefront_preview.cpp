// The storefront preview's shared pieces, by their layout: state boxes and skeletons, the
// module frame, header and meta line, the pet card, photo marks, the sideways scroller, and
// the dashed hair line. Pictures of the frame and cards go to the screenshot folder.

#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_node_view.h"
#include "desktop/features/storefront/pc_pet_card.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/kit/paint/pc_dashed_line_painter.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/pets/pet_record.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/glyphs.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/process_memory.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace pc;

namespace {

// The text must be valid JSON, because the parsed result is dereferenced directly. The tests pass
// short literals here, so a mistake in one belongs to the test and not to the code under test.
ojson::Value J(const char *json)
{
    return *ojson::read(QByteArray(json));
}

// The node's rectangle after laying `root` out at `width`.
QRectF laidOut(const NodeP &root, const QString &tag, qreal width)
{
    // The tree is laid out before the search, since a node's rectangle holds nothing useful until
    // layout has run. A missing tag gives a rectangle of width -1, so a check such as "at least
    // 150 wide" fails instead of reading a null node.
    layout(*root, width);
    const Node *n = find(*root, tag);
    return n ? n->rect : QRectF(-1, -1, -1, -1);
}

// The JSON is the only input; the second argument is the same constant for each pet, so two pets
// made here differ only by their literals.
storefront::NormalizedPet petOf(const char *json)
{
    return *storefront::normalizePet(J(json), 1709611200000);
}

// Wraps the settings under test in the outer map a module has, so that a test writes just the
// "object" part. The type and key are fixed.
ojson::Value petModule(const char *object)
{
    return ojson::Map{{QStringLiteral("type"), 102}, {QStringLiteral("key"), QStringLiteral("compose-cat-list")},
                      {QStringLiteral("object"), J(object)}};
}

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row and reads its columns with QFETCH.
// No test leaves a member behind for the next, as the class has none.
class TestStorefrontPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A shifted row of clipped boxes paints only the boxes in the painter's sight; the others are
    // left out, and what shows is the same.
    void aShiftedRowPaintsOnlyTheBoxesInSight()
    {
        // One counter for each box, raised by the box's own painter. The painters hold a reference
        // to this vector, so it must live until painting is done.
        std::vector<int> painted(20, 0);
        std::vector<NodeP> boxes;
        for (int i = 0; i < 20; ++i) {
            // The index is captured by value, because the painter runs long after the loop has
            // moved on. Hues step by 17, up to 19 * 17 = 323, so no two boxes share a colour and a
            // pixel tells which box drew it.
            NodeP b = custom(100, 50, [&painted, i](QPainter &p, const QRectF &r) {
                ++painted[size_t(i)];
                p.fillRect(r, QColor::fromHsv(i * 17, 200, 200));
            });
            // A clipped box cannot draw outside its rectangle, which is what makes it right to
            // judge by the rectangle alone whether the box can be left out.
            b->clip = true;
            boxes.push_back(b);
        }
        NodeP r = row(boxes);
        layout(*r, 2000);
        // With the row moved 450 px left, box 4 (400 to 500) lands at -50 to 50 and box 6 (600 to
        // 700) at 150 to 250. Box 7 would begin at 250, just past the 250 px image, so it must not
        // be painted though it touches the edge.
        r->paintShift = QPointF(-450, 0);
        QImage img(250, 50, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            paint(*r, p);
        }
        // x 450 to 700 of the row: boxes 4 to 6.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(painted[size_t(i)], i >= 4 && i <= 6 ? 1 : 0);
        // Pixel 25 is x 475 of the row, inside box 4, and pixel 225 is x 675, inside box 6. Both
        // ends of the visible stretch are checked, so a wrong shift would show as a wrong hue.
        QCOMPARE(img.pixel(25, 25), QColor::fromHsv(4 * 17, 200, 200).rgb());
        QCOMPARE(img.pixel(225, 25), QColor::fromHsv(6 * 17, 200, 200).rgb());
    }

    // A module a million pixels tall, dimmed and in a rounded clip, painted in a phone's frame:
    // its layers are of the frame's size (the peak memory barely moves), and the visible part
    // is drawn as before, clip and dimming included.
    // A text that takes a row's free width puts what follows it at the row's end; a column
    // taller than its children centres them when asked; a centred or right-set text in a
    // stretched column spans it, so that its alignment shows.
    void rowsAndColumnsPlaceTheirChildren()
    {
        const pc::TextStyle st = pcSansStyle(Qt::black, 13, 1.4);
        NodeP label = textNode(QStringLiteral("查看完整档案"), st, 1, false);
        // The flexible child gets what the fixed one leaves: 343 - 12 = 331, which also pushes the
        // chevron's right edge to 343.
        label->flex = 1;
        NodeP chevron = box();
        chevron->width = 12;
        chevron->height = 12;
        NodeP r = row({label, chevron}, 0, Align::Center);
        pc::layout(*r, 343);
        QCOMPARE(label->rect.width(), 331.0);
        QCOMPARE(chevron->rect.right(), 343.0);

        NodeP inner = box();
        inner->height = 20;
        NodeP col = column({inner}, 0, Align::Stretch);
        col->height = 40;
        // Here main sets where the children stand along the column's height: 40 - 20 leaves 20 px,
        // half of it above, so the child's top is at 10.
        col->main = Align::Center;
        pc::layout(*col, 100);
        QCOMPARE(inner->rect.top(), 10.0);

        NodeP centred = textNode(QStringLiteral("2 代"), st, 1, false);
        // Only the alignment differs between the two texts. The aligned one has to take the whole
        // 180 px, or centring it within its own width would change nothing to be seen.
        centred->textAlign = Qt::AlignHCenter;
        NodeP left = textNode(QStringLiteral("2 代"), st, 1, false);
        NodeP both = column({centred, left}, 0, Align::Stretch);
        pc::layout(*both, 180);
        QCOMPARE(centred->rect.width(), 180.0);
        // A line's position is relative to its node. A text narrower than 60 px, centred in 180,
        // begins at more than (180 - 60) / 2 = 60.
        QVERIFY(centred->lines.front().at.x() > 60);
        QVERIFY(left->rect.width() < 60); // a left-set text keeps to its own width
    }

    void tallModulesPaintThroughLayersOfTheView_data()
    {
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("rounded clip") << true << 1.0;
        QTest::newRow("dimmed") << false << 0.5;
        QTest::newRow("both") << true << 0.5;
    }
    void tallModulesPaintThroughLayersOfTheView()
    {
        QFETCH(bool, rounded);
        QFETCH(qreal, opacity);
        NodeP fill = box();
        fill->fill = QColor(Qt::red);
        // At the frame's pixel ratio of 2, a layer as large as this module would need 710 by
        // 2,000,000 pixels of 4 bytes, about 5.7 GB. The frame itself takes 4.8 MB, so the two
        // ways of painting cannot be confused in the memory check.
        fill->height = 1'000'000;
        NodeP module = box(fill);
        // Either of the two settings calls for a layer: the rounded clip to cut the corners, the
        // opacity to dim the content as one piece. The rows try them apart and together.
        module->clip = rounded;
        module->radius = rounded ? 12 : 0;
        module->opacity = opacity;
        NodeP page = box(module);
        page->padding = QMarginsF(10, 10, 10, 10);
        layout(*page, 375);
        QImage frame(375 * 2, 800 * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        frame.fill(Qt::white);
        // Read after the frame is allocated and filled, so that the frame's own pixels do not
        // count towards the growth measured below.
        const qint64 before = mewstead::test::peakKib();
        {
            QPainter p(&frame);
            // The module's top, at 10 px in the page, moves to -190. Its rounded corners are thus
            // above the frame, and the frame's top row cuts through the module's straight sides.
            p.translate(0, -200); // scrolled a little
            paint(*page, p);
        }
        // The limit is 64 MiB in KiB: ample for layers of the frame's size, far too little for one
        // of the module's height. On failure the message gives the growth.
        QVERIFY2(mewstead::test::peakKib() - before < 64 * 1024,
                 qPrintable(QString::number(mewstead::test::peakKib() - before)));
        // Inside: red, dimmed when asked; the frame's top edge is not the module's, so no corner there.
        const QColor inside = frame.pixelColor(375, 10);
        QCOMPARE(inside.red(), 255);
        // Red has no green, so green shows how much of the white page comes through: none at full
        // opacity, 255 / 2 = 127.5 at half. The one step allowed below covers rounding either way.
        const int dimmed = opacity < 1 ? 127 : 0;
        QVERIFY(qAbs(inside.green() - dimmed) <= 1);
        // Device pixel 21 is 10.5 px across, just inside the module's left edge at 10. If the
        // rounding were applied to the visible part and not to the whole module, a 12 px corner
        // would leave this pixel white.
        QVERIFY(qAbs(frame.pixelColor(2 * 10 + 1, 2).green() - dimmed) <= 1);
        // Outside the module the page shows.
        QCOMPARE(frame.pixelColor(5, 400), QColor(Qt::white));
    }


    // The expected counts show the limits. Three 216 px cards with 12 px gaps take 672 px, so at
    // 375 the rail runs past its edge, while eight take 1812 and do not fill 2000. A double row
    // holds two cells and a grid row one, so rows 9 ending in six cells shows a cap.
    void skeletons_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("railCard");
        QTest::addColumn<int>("cards");
        QTest::newRow("rail at 375") << QStringLiteral("rail") << 1 << 375.0 << 216.0 << 3;
        QTest::newRow("rail at 2000") << QStringLiteral("rail") << 1 << 2000.0 << 216.0 << 8;
        QTest::newRow("rail card width 0 is 216") << QStringLiteral("rail") << 1 << 900.0 << 0.0 << 6;
        QTest::newRow("double, rows 0 is one row") << QStringLiteral("double") << 0 << 375.0 << 216.0 << 2;
        QTest::newRow("grid, rows 9 is six") << QStringLiteral("grid") << 9 << 375.0 << 216.0 << 6;
    }
    void skeletons()
    {
        QFETCH(QString, layout);
        QFETCH(int, rows);
        QFETCH(double, width);
        QFETCH(double, railCard);
        QFETCH(int, cards);
        PcModuleStateParams p;
        p.state = QStringLiteral("loading");
        p.layout = layout;
        p.rows = rows;
        p.railCardWidth = railCard;
        p.cardRatio = QStringLiteral("4:5");
        NodeP n = pcModuleState(p, PcScope(), width);
        // The namespace is needed here, because the fetched variable named layout hides the
        // function of that name.
        pc::layout(*n, width);
        const std::vector<const Node *> cells = findAll(*n, QStringLiteral("skeleton-card"));
        QCOMPARE(int(cells.size()), cards);
        if (layout == u"rail") {
            // A card width of 0 counts as unset and falls back to 216, so cards stand 228 px apart
            // in both cases. The step is measured from left edge to left edge and therefore
            // includes the gap.
            QCOMPARE(cells[1]->rect.left() - cells[0]->rect.left(), (railCard > 0 ? railCard : 216) + 12);
            // The rail is clipped to the width it has.
            QCOMPARE(n->rect.width(), width);
        } else {
            QCOMPARE(cells[0]->rect.height() > cells[0]->rect.width(), true); // 4:5 photo plus the bars
        }
        // Grid cells stand one under the other, so the gap is measured downwards, from the first
        // cell's bottom to the second one's top.
        if (layout == u"grid")
            QCOMPARE(cells[1]->rect.top() - cells[0]->rect.bottom(), 19.0);
    }

    // Where the parts of the empty and failed boxes land: the icon, title, hint and action in one
    // centred column inside 26 px above and below, 12 / 4 / 12 px apart.
    void stateBoxPlaces_data()
    {
        // Both states share one layout and differ in the tag of their last part, so the action's
        // tag is a column and the same measurements serve for both.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("action");
        QTest::newRow("empty, with its link") << QStringLiteral("empty") << QStringLiteral("empty-link");
        QTest::newRow("failed, with its button") << QStringLiteral("error") << QStringLiteral("retry");
    }
    void stateBoxPlaces()
    {
        QFETCH(QString, state);
        QFETCH(QString, action);
        PcModuleStateParams p;
        p.state = state;
        // Texts of more than one line: each line is centred on its own.
        p.emptyTitle = p.errorTitle = QStringLiteral("这一块的内容暂时还没有准备好,请稍后再回来看看这里");
        p.emptyHint = QStringLiteral("绑定分类或在档案中开启公开后,这里会显示;也可以先去挑几只猫放进来看看效果。");
        // No width is passed to the builder this time; the box learns it from the layout call
        // alone and must still fill it.
        NodeP n = pcModuleState(p, PcScope());
        const qreal width = 343;
        pc::layout(*n, width);
        const QRectF box = n->rect;
        // The column and the icon are reached by their place in the tree: the column is the box's
        // first child and the icon the column's first. Putting another node before either would
        // make the checks below measure the wrong thing.
        const Node *column = n->children.front().get();
        const QRectF icon = column->children.front()->rect;
        const Node *title = find(*n, QStringLiteral("state-title"));
        const Node *hint = find(*n, QStringLiteral("state-hint"));
        const Node *act = find(*n, action);
        QVERIFY(title && hint && act);
        QCOMPARE(box.width(), width);
        QCOMPARE(icon.size(), QSizeF(24, 24));
        // These checks go down the box, each measuring from the part above it: 26 px, the icon,
        // 12, the title, 4, the hint, 12, the action, 26. A wrong gap therefore fails at its own
        // line and not at the ones after it.
        QCOMPARE(icon.top() - box.top(), 26.0);
        QCOMPARE(icon.center().x(), box.center().x());
        QCOMPARE(title->rect.top() - icon.bottom(), 12.0);
        QCOMPARE(hint->rect.top() - title->rect.bottom(), 4.0);
        QCOMPARE(act->rect.top() - hint->rect.bottom(), 12.0);
        QCOMPARE(box.bottom() - act->rect.bottom(), 26.0);
        QCOMPARE(act->rect.center().x(), box.center().x());
        // The title's and the hint's lines stand centred on the box, inside its 16 px sides.
        QVERIFY(title->lines.size() > 1);
        // The 16 px sides leave 343 - 32 = 311 px for the text.
        for (const Node *t : {title, hint}) {
            QVERIFY(t->rect.left() >= box.left() + 16 && t->rect.right() <= box.right() - 16);
            for (const Node::Line &line : t->lines) {
                const qreal advance = QFontMetricsF(t->style.font()).horizontalAdvance(line.text);
                const qreal middle = t->rect.left() + line.at.x() + advance / 2;
                QVERIFY2(qAbs(middle - box.center().x()) <= 0.5,
                         qPrintable(QStringLiteral("%1 centred at %2, the box at %3").arg(t->tag).arg(middle).arg(box.center().x())));
            }
        }
    }

    // The grey blocks of a card cell and of a single row, as the loading box draws them.
    void skeletonBlocks()
    {
        PcModuleStateParams p;
        p.state = QStringLiteral("loading");
        p.layout = QStringLiteral("double");
        p.cardRatio = QStringLiteral("1:1");
        // The number of rows is left at its default, which gives one row of two cells.
        NodeP n = pcModuleState(p, PcScope());
        const qreal width = 343;
        pc::layout(*n, width);
        const std::vector<const Node *> cells = findAll(*n, QStringLiteral("skeleton-card"));
        QCOMPARE(int(cells.size()), 2);
        // Two cells share what the 12 px gap leaves: (343 - 12) / 2 = 165.5 px each. With the
        // ratio 1:1 the photo block is then 165.5 px square.
        QCOMPARE(cells[0]->rect.width(), (width - 12) / 2);
        QCOMPARE(cells[1]->rect.left() - cells[0]->rect.right(), 12.0);
        const std::vector<const Node *> blocks = findAll(*cells[0], QStringLiteral("block"));
        QCOMPARE(int(blocks.size()), 3);
        const qreal cw = cells[0]->rect.width();
        QCOMPARE(blocks[0]->rect.size(), QSizeF(cw, cw));
        QCOMPARE(blocks[0]->radius, 6.0);
        // Each entry is the gap above a bar, its height, and its width as a share of the cell's.
        // In a cell of 165.5 px the bars are 92.68 and 132.4 px wide.
        const struct {
            qreal gap, height, fraction;
        } bars[] = {{10, 14, 0.56}, {8, 10, 0.8}};
        for (int i = 0; i < 2; ++i) {
            const QRectF r = blocks[size_t(i) + 1]->rect;
            // Block i is the one above bar i: the photo for the first bar, the first bar for the
            // second. This relies on findAll giving the blocks from top to bottom.
            QCOMPARE(r.top() - blocks[size_t(i)]->rect.bottom(), bars[i].gap);
            QCOMPARE(r.height(), bars[i].height);
            QCOMPARE(r.width(), cw * bars[i].fraction);
            QCOMPARE(r.left(), cells[0]->rect.left());
            QCOMPARE(blocks[size_t(i) + 1]->radius, 4.0);
        }

        p.layout = QStringLiteral("single");
        // Assigning a new tree lets go of the old one, so the node pointers in cells and blocks
        // must not be used from here on.
        n = pcModuleState(p, PcScope());
        pc::layout(*n, width);
        const Node *single = find(*n, QStringLiteral("skeleton-single"));
        const std::vector<const Node *> parts = findAll(*single, QStringLiteral("block"));
        QCOMPARE(int(parts.size()), 4);
        // A single row has a photo of fixed size, 104 by 125, though the ratio is still set to
        // 1:1. The single pet card has the same photo size, so the row does not jump when the card
        // replaces it.
        QCOMPARE(parts[0]->rect, QRectF(single->rect.topLeft(), QSizeF(104, 125)));
        // The text begins at 104 + 14 = 118 and has 343 - 118 = 225 px, which makes the three bars
        // 126, 180 and 144 px wide.
        const qreal textLeft = single->rect.left() + 104 + 14, textW = width - 104 - 14;
        // The tops count from the row's own top, each adding the heights and 8 px gaps above it:
        // 4, then 26, then 44.
        const struct {
            qreal top, height, fraction;
        } lines[] = {{4, 14, 0.56}, {4 + 14 + 8, 10, 0.8}, {4 + 14 + 8 + 10 + 8, 10, 0.64}};
        for (int i = 0; i < 3; ++i) {
            const QRectF r = parts[size_t(i) + 1]->rect;
            QCOMPARE(r, QRectF(textLeft, single->rect.top() + lines[i].top, textW * lines[i].fraction, lines[i].height));
        }
        // The space between rows is a margin under each row, so it is not part of the row's
        // rectangle.
        QCOMPARE(single->margin.bottom(), 14.0);
    }

    void singleRowsAndStates()
    {
        PcModuleStateParams p;
        p.state = QStringLiteral("loading");
        p.layout = QStringLiteral("single");
        p.rows = 2;
        NodeP n = pcModuleState(p, PcScope(), 375.0);
        pc::layout(*n, 375);
        QCOMPARE(int(findAll(*n, QStringLiteral("skeleton-single")).size()), 2);
        QCOMPARE(int(findAll(*n, QStringLiteral("skeleton-card")).size()), 0);
        // These two states mean that there is content to show, so the state box must take no room
        // at all.
        for (const char *s : {"single", "ready"}) {
            p.state = QString::fromLatin1(s);
            NodeP none = pcModuleState(p, PcScope());
            QCOMPARE(pc::layout(*none, 375), QSizeF(0, 0));
        }
        p.state = QStringLiteral("empty");
        p.emptyAction = PcEmptyAction{QString(), QStringLiteral("bind")};
        // The tree can be searched without a layout: which parts exist is settled when it is
        // built, and only their rectangles wait for the layout.
        NodeP empty = pcModuleState(p, PcScope());
        QVERIFY(find(*empty, QStringLiteral("empty-box"))->dashed);
        QVERIFY(!find(*empty, QStringLiteral("empty-link")));
        p.state = QStringLiteral("error");
        NodeP error = pcModuleState(p, PcScope());
        QCOMPARE(find(*error, QStringLiteral("error-box"))->borderWidth, 1.0);
        // Going through laidOut gives this tree its layout, which it has not had before. If the
        // button were missing, the width would be -1 and the check would fail.
        QVERIFY(laidOut(error, QStringLiteral("retry"), 375).width() >= 150);
        // The empty box's paw, the error box's refresh and a link's chevron are the icon font's.
        const NodeP link = pcActionLink(QStringLiteral("更多"), Qt::black);
        const std::pair<const Node *, const char *> icons[] = {
            {find(*empty, QStringLiteral("icon-paw")), "pets"},
            {find(*error, QStringLiteral("icon-refresh")), "refresh"},
            {find(*link, QStringLiteral("icon-chevron")), "chevron_right"},
        };
        for (const auto &[box, name] : icons) {
            // Ends the test with the icon's name when its node was not found, before the loop
            // below reads through the pointer.
            QVERIFY2(box, name);
            const Node *node = box; // the glyph's text, inside the square it is centred in
            // Goes down through first children until a node with text is reached. A childless node
            // ends the walk too, and the text is then empty.
            while (node->text.isEmpty() && !node->children.empty())
                node = node->children.front().get();
            // The text is read as whole code points, since an icon may lie beyond the 16-bit range
            // and take two units in a QString. With no text the code is 0, so the check fails
            // without reading past the end.
            QVERIFY2(mewstead::test::drawsIcon(node->text.toUcs4().value(0), QString::fromLatin1(name)), name);
            QCOMPARE(node->style.font().family(), Glyphs::family());
        }
    }

    // Items decide first: one gives "single" and three give "ready", even while the status is
    // still "loading". Without items the status decides, and a missing one counts as loading. A
    // negative count is taken as no items. With manageStates off the state is still reported, but
    // the child is shown whatever it is.
    void frameStates_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("childShown");
        QTest::newRow("one item") << 1 << QStringLiteral("success") << true << QStringLiteral("single") << true;
        QTest::newRow("three items") << 3 << QStringLiteral("loading") << true << QStringLiteral("ready") << true;
        QTest::newRow("idle") << 0 << QStringLiteral("idle") << true << QStringLiteral("loading") << false;
        QTest::newRow("no status") << 0 << QString() << true << QStringLiteral("loading") << false;
        QTest::newRow("empty") << 0 << QStringLiteral("success") << true << QStringLiteral("empty") << false;
        QTest::newRow("error") << 0 << QStringLiteral("error") << true << QStringLiteral("error") << false;
        QTest::newRow("states off") << 0 << QStringLiteral("error") << false << QStringLiteral("error") << true;
        QTest::newRow("negative count") << -3 << QStringLiteral("success") << true << QStringLiteral("empty") << false;
    }
    void frameStates()
    {
        QFETCH(int, count);
        QFETCH(QString, status);
        QFETCH(bool, manage);
        QFETCH(QString, state);
        QFETCH(bool, childShown);
        PcModuleShellParams p;
        p.module = petModule("{\"title\": \"在售\"}");
        p.status = status;
        p.itemCount = count;
        p.manageStates = manage;
        // The state is asked for on its own and the frame is then built from the same parameters,
        // so the name reported and the part shown are checked against each other.
        QCOMPARE(pcModuleShellInfo(p, PcScope()).state, state);
        // The builder stands for the frame's user. Its tagged box appears in the tree only if the
        // frame chose to call it.
        NodeP frame = pcModuleShell(p, PcScope(), [](const PcScope &, std::optional<qreal>) {
            NodeP b = box();
            b->height = 10;
            b->tag = QStringLiteral("body");
            return b;
        }, 375.0);
        QCOMPARE(find(*frame, QStringLiteral("body")) != nullptr, childShown);
        // The title has to stay in each of these states, so a module keeps its heading while it
        // loads or fails.
        QVERIFY(find(*frame, QStringLiteral("title")));
    }

    void frameSkeletonIsOneRow()
    {
        // The frame asks its state box for one skeleton row, whatever rows its user gives.
        PcModuleShellParams p;
        p.module = petModule("{\"title\": \"在售\"}");
        p.status = QStringLiteral("loading");
        p.manageStates = true;
        p.layout = QStringLiteral("grid");
        p.rows = 4;
        // No builder is given, because the loading state does not show the child.
        NodeP frame = pcModuleShell(p, PcScope(), {}, 375.0);
        pc::layout(*frame, 375);
        // A grid has one cell in a row, so passing the 4 rows on would give four cells here.
        QCOMPARE(int(findAll(*frame, QStringLiteral("skeleton-card")).size()), 1);
    }

    void frameLook()
    {
        // The statistics strip lets the frame decide and passes no empty action.
        PcModuleShellParams p;
        // The settings cover the frame's three sources at once: the spacing, the background
        // outside the box, and a custom surface colour for the box itself.
        p.module = ojson::Map{{QStringLiteral("key"), QStringLiteral("compose-statis")},
                              {QStringLiteral("object"),
                               J("{\"title\": \"数据\", \"spacing\": {\"top\": 5, \"bottom\": 7, \"inset\": 20}, "
                                 "\"background\": \"#102030\", \"colorMode\": \"custom\", \"colors\": {\"surface\": \"#fafafa\"}}")}};
        p.status = QStringLiteral("success");
        p.manageStates = true;
        p.emptyTitle = QStringLiteral("还没有可展示的数据");
        p.emptyHint = QStringLiteral("在配置里添加统计项后,这里会显示。");
        // The action is optional; with no value the box has its title and hint only, as the
        // missing link below confirms.
        p.emptyAction.reset();
        NodeP frame = pcModuleShell(p, PcScope(), {}, 375.0);
        const QSizeF size = pc::layout(*frame, 375);
        const Node *box = find(*frame, QStringLiteral("empty-box"));
        QVERIFY(box);
        QVERIFY(!find(*frame, QStringLiteral("empty-link")));
        QCOMPARE(find(*frame, QStringLiteral("state-title"))->lines.front().text, QStringLiteral("还没有可展示的数据"));
        // The inset holds on both sides, so the box begins at 20 and is 375 - 40 = 335 px wide.
        QCOMPARE(box->rect.left(), 20.0);
        QCOMPARE(box->rect.width(), 375.0 - 40);
        // The box takes the custom surface colour and the frame the module's background. The two
        // differ in the settings so that a mix-up would show.
        QCOMPARE(*box->fill, QColor(0xfa, 0xfa, 0xfa));
        QCOMPARE(*frame->fill, QColor(0x10, 0x20, 0x30));
        // The top and bottom spacing lies outside the frame's rectangle: the frame begins at 5,
        // and the whole is 5 + 7 = 12 px taller than the frame.
        QCOMPARE(frame->rect.top(), 5.0);
        QCOMPARE(size.height(), frame->rect.height() + 12);
    }

    void headerTitleRoom()
    {
        PcModuleHeaderParams p;
        storefront::ModuleHeader h;
        // The title must be far wider than 200 px, as the test is about where it is cut. A title
        // that fits would say nothing of the room it was given.
        h.title = QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长的标题");
        h.align = QStringLiteral("center");
        p.header = h;
        p.sideRules = true;
        NodeP n = pcModuleHeader(p, PcScope());
        // 200 - 21 - 21 - 1: the cut title fills the room up to less than one 16 px glyph.
        const qreal w = laidOut(n, QStringLiteral("title"), 200).width();
        // The lower limit matters as much as the upper one: without it, a title cut far too early
        // would pass. It also catches a missing title, whose width would be -1.
        QVERIFY2(w <= 157 && w > 157 - 16, qPrintable(QString::number(w)));
        QVERIFY(find(*n, QStringLiteral("title"))->lines.front().text.endsWith(QChar(0x2026)));
        const std::vector<const Node *> rules = findAll(*n, QStringLiteral("side-rule"));
        QCOMPARE(int(rules.size()), 2);
        // What the title leaves, less 18 px for the gaps, is split evenly between the rules: a
        // title of 150 px gives (200 - 150 - 18) / 2 = 16 px on each side.
        QCOMPARE(rules[0]->rect.width(), (200.0 - w - 18) / 2);
        QCOMPARE(rules[1]->rect.width(), rules[0]->rect.width());
        QCOMPARE(rules[0]->rect.height(), 1.0);
        // Without rules only the 1 px is kept back.
        p.sideRules = false;
        // The parameters are read when the tree is built, so a changed flag needs a new tree;
        // laying the old one out again would keep the rules.
        n = pcModuleHeader(p, PcScope());
        const qreal unruled = laidOut(n, QStringLiteral("title"), 200).width();
        QVERIFY(unruled <= 199 && unruled > 199 - 16);
        QCOMPARE(find(*n, QStringLiteral("title"))->lines.size(), size_t(1));
        p.wrapTitle = true;
        n = pcModuleHeader(p, PcScope());
        layout(*n, 200);
        QVERIFY(find(*n, QStringLiteral("title"))->lines.size() > 1);
    }

    void headerParts()
    {
        // With neither title nor action the header is not visible, and building it anyway gives a
        // node of no size, so a caller need not check first.
        storefront::ModuleHeader empty;
        QVERIFY(!pcHeaderVisible(empty));
        PcModuleHeaderParams p;
        p.header = empty;
        QCOMPARE(layout(*pcModuleHeader(p, PcScope()), 300), QSizeF(0, 0));

        // An action alone is enough to show the header. The title row is kept to carry it, there
        // is no title node, and the link still stands at the right edge.
        storefront::ModuleHeader onlyAction;
        onlyAction.action.text = QStringLiteral("查看地图");
        p.header = onlyAction;
        NodeP n = pcModuleHeader(p, PcScope());
        layout(*n, 300);
        QVERIFY(find(*n, QStringLiteral("title-row")));
        QVERIFY(!find(*n, QStringLiteral("title")));
        QCOMPARE(find(*n, QStringLiteral("action-link"))->rect.right(), 300.0);
        QVERIFY(find(*n, QStringLiteral("action-link"))->rect.height() >= 24);

        storefront::ModuleHeader odd;
        odd.title = QStringLiteral("标题");
        // This size is not one the header gives a special look: the title comes out at 16 px with
        // 0.5 px between letters.
        odd.size = QStringLiteral("XL");
        odd.index = true;
        p.header = odd;
        n = pcModuleHeader(p, PcScope());
        QCOMPARE(find(*n, QStringLiteral("title"))->style.size, 16.0);
        QCOMPARE(find(*n, QStringLiteral("title"))->style.letterSpacing, 0.5);
        odd.index = false;
        p.header = odd;
        // The node n is still the tree built with index on, while the one built here has it off.
        // Equal sizes show that the flag takes no room.
        QCOMPARE(layout(*pcModuleHeader(p, PcScope()), 300), layout(*n, 300));
        // Read from the module when no header is given.
        p.header.reset();
        // The header's parts come from two levels of the module: the description from subTitle
        // beside the title, the eyebrow from the nested header.
        p.module = petModule("{\"title\": \"猫\", \"subTitle\": \"d\", \"header\": {\"eyebrow\": \"E\"}}");
        n = pcModuleHeader(p, PcScope());
        QVERIFY(find(*n, QStringLiteral("eyebrow")) && find(*n, QStringLiteral("description")));
    }

    // The header's parts by what it carries: 6 px under the eyebrow, 8 px under the title row
    // before a description and 12 px without one, 14 px under the description, the action link
    // 9 px after the title area, and the title standing where its alignment puts it.
    void headerGaps_data()
    {
        // Each row switches parts on or off, so the gaps are checked both between neighbours and
        // where a part is missing, as when the title row comes first or last.
        QTest::addColumn<QString>("align");
        QTest::addColumn<bool>("eyebrow");
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("action");
        QTest::newRow("left, everything") << QStringLiteral("left") << true << true << true;
        QTest::newRow("centred, title alone") << QStringLiteral("center") << false << false << false;
        QTest::newRow("right, with its action") << QStringLiteral("right") << false << false << true;
        QTest::newRow("centred, eyebrow and description") << QStringLiteral("center") << true << true << false;
    }
    void headerGaps()
    {
        QFETCH(QString, align);
        QFETCH(bool, eyebrow);
        QFETCH(bool, description);
        QFETCH(bool, action);
        storefront::ModuleHeader h;
        h.title = QStringLiteral("在售猫咪");
        h.align = align;
        if (eyebrow)
            h.eyebrow = QStringLiteral("NEW ARRIVALS");
        if (description)
            h.description = QStringLiteral("本周新到三只英短,两只蓝猫一只银渐层,都已打完两针疫苗,欢迎到店来看看它们");
        if (action)
            h.action.text = QStringLiteral("查看全部");
        PcModuleHeaderParams p;
        p.header = h;
        NodeP n = pcModuleHeader(p, PcScope());
        const qreal width = 343;
        const QSizeF size = layout(*n, width);
        const QRectF titleRow = find(*n, QStringLiteral("title-row"))->rect;
        const Node *title = find(*n, QStringLiteral("title"));
        const QRectF area = find(*n, QStringLiteral("title-area"))->rect;
        // Without an eyebrow its 6 px gap must go too, so that the title row begins at the very
        // top.
        if (eyebrow)
            QCOMPARE(titleRow.top() - find(*n, QStringLiteral("eyebrow"))->rect.bottom(), 6.0);
        else
            QCOMPARE(titleRow.top(), 0.0);
        if (description) {
            const QRectF d = find(*n, QStringLiteral("description"))->rect;
            QCOMPARE(d.top() - titleRow.bottom(), 8.0);
            QCOMPARE(size.height() - d.bottom(), 14.0);
        } else {
            QCOMPARE(size.height() - titleRow.bottom(), 12.0);
        }
        // The title area and the link fill the row between them. Without a link the area reaches
        // the right edge, so a right-set title moves out to it.
        if (action) {
            const QRectF link = find(*n, QStringLiteral("action-link"))->rect;
            QCOMPARE(link.left() - area.right(), 9.0);
            QCOMPARE(link.right(), width);
        } else {
            QCOMPARE(area.right(), width);
        }
        // Every line of the title, the eyebrow and the description where the alignment puts it.
        const auto placed = [&](const Node *t, const QRectF &room) {
            for (const Node::Line &line : t->lines) {
                const qreal advance = QFontMetricsF(t->style.font()).horizontalAdvance(line.text);
                const qreal left = t->rect.left() + line.at.x();
                const qreal off = align == u"left"    ? left - room.left()
                                  : align == u"right" ? left + advance - room.right()
                                                      : left + advance / 2 - room.center().x();
                if (qAbs(off) > 0.5)
                    return QStringLiteral("%1 line \"%2\" stands %3 px off; ").arg(t->tag, line.text).arg(off);
            }
            return QString();
        };
        // The title is held against its own area, since an action link narrows it. The eyebrow and
        // the description have the header's full width. A part that the row leaves out is not
        // found and is skipped.
        QString faults = placed(title, area);
        for (const char *tag : {"eyebrow", "description"})
            if (const Node *t = find(*n, QString::fromLatin1(tag)))
                faults += placed(t, QRectF(0, 0, width, 1));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    void metaLine()
    {
        const storefront::NormalizedPet pet = petOf("{\"sex\": 1, \"age\": \"3个月\", \"variety\": \"布偶\"}");
        storefront::ModuleFields fields;
        // The order is part of the check: sex, age, then variety, whatever the order of the fields
        // in the JSON might be.
        QCOMPARE(pcMetaParts(pet, fields), (QStringList{QStringLiteral("弟弟"), QStringLiteral("3个月"), QStringLiteral("布偶")}));
        NodeP line = pcMetaLine(pcMetaParts(pet, fields), PcScope());
        // Three parts with a separator between neighbours make 3 + 2 = 5 spans, so odd places hold
        // separators and even ones the words.
        QCOMPARE(int(line->spans.size()), 5);
        QCOMPARE(line->spans[1].first, QStringLiteral("  |  "));
        QCOMPARE(line->spans[1].second.size, 9.0);
        QCOMPARE(line->spans[0].second.weight, 300);
        const storefront::NormalizedPet hidden = petOf("{\"sex\": 1, \"age\": \"3个月\", \"variety\": \"布偶\", \"is_show_age\": 0}");
        // The age can be hidden from two sides: by the pet's own record here, and by the module's
        // field settings below. Either one is enough.
        QCOMPARE(pcMetaParts(hidden, fields).size(), 2);
        fields.age = false;
        QCOMPARE(pcMetaParts(pet, fields).size(), 2);
        NodeP none = pcMetaLine({}, PcScope());
        QVERIFY(layout(*none, 100).width() == 0);
        // A long line ends in an ellipsis within its width.
        NodeP longLine = pcMetaLine({QString(40, QChar(u'猫')), QStringLiteral("布偶")}, PcScope());
        QVERIFY(layout(*longLine, 120).width() <= 120);
        // The runs are what is left to draw after the layout has cut the line, while the spans
        // keep the full text. The layout above must therefore come first.
        QVERIFY(longLine->spanRuns.back().first.endsWith(QChar(0x2026)));
    }

    void petCards()
    {
        const ojson::Value module = petModule("{}");
        PcPetCardParams p;
        p.module = module;
        // No pet has been set yet, and a card without one takes no room.
        QCOMPARE(layout(*pcPetCard(p, PcScope()), 300), QSizeF(0, 0));

        p.pet = petOf("{\"name\": \"\", \"price\": 2000, \"category\": 1}");
        p.variant = QStringLiteral("double");
        NodeP card = pcPetCard(p, PcScope());
        layout(*card, 170);
        QCOMPARE(find(*card, QStringLiteral("name"))->lines.front().text, QStringLiteral("未命名"));
        // The foot of the card has the price here, so the arrow gives way to it.
        QVERIFY(!find(*card, QStringLiteral("arrow")));
        QVERIFY(find(*card, QStringLiteral("price")));
        // The badge is measured from the photo's corner and not the card's. It sits 8 px in on the
        // double card and 6 px in on the single one further down.
        QCOMPARE(find(*card, QStringLiteral("badge"))->rect.topLeft() - find(*card, QStringLiteral("photo"))->rect.topLeft(),
                 QPointF(8, 8));
        // With no ratio given, the double card's photo is 1.06 times as high as it is wide: 170 *
        // 1.06 = 180.2 px.
        QCOMPARE(find(*card, QStringLiteral("photo"))->rect.height(), 170 * 1.06);
        {
            // The badge is as wide as its dot, gap and text with 7 and 8 px inside, 20 high; not the
            // photo's width between the insets.
            const Node *badge = find(*card, QStringLiteral("badge"));
            const Node *text = find(*badge, QStringLiteral("badge-text"));
            // The first 5 is the dot and the second the gap after it. A text 24 px wide gives 34
            // px of content and a badge of 7 + 34 + 8 = 49 px.
            const qreal content = 5 + 5 + QFontMetricsF(text->style.font()).horizontalAdvance(text->lines.front().text);
            QVERIFY2(qAbs(badge->rect.width() - (7 + content + 8)) <= 1,
                     qPrintable(QStringLiteral("%1 wide for %2 of content").arg(badge->rect.width()).arg(content)));
            QCOMPARE(badge->rect.height(), 20.0);
        }

        // The level slot never shows the price; without a level the single card keeps its arrow.
        p.module = petModule("{\"fields\": {\"priceAs\": \"level\"}}");
        p.variant = QStringLiteral("single");
        card = pcPetCard(p, PcScope());
        layout(*card, 343);
        QVERIFY(!find(*card, QStringLiteral("price")));
        QVERIFY(find(*card, QStringLiteral("arrow")));
        QCOMPARE(find(*card, QStringLiteral("photo"))->rect.size(), QSizeF(104, 125));
        QCOMPARE(find(*card, QStringLiteral("badge"))->rect.topLeft() - find(*card, QStringLiteral("photo"))->rect.topLeft(),
                 QPointF(6, 6));
        p.variant = QStringLiteral("double");
        card = pcPetCard(p, PcScope());
        // With neither a price nor a level to show, the double card leaves out the foot
        // altogether, while the single card above kept an arrow. This needs no layout, as only the
        // part's presence is asked.
        QVERIFY(!find(*card, QStringLiteral("foot")));
        // This pet has both a price and a level text, so the check shows that the level is chosen
        // over the price when the module asks for it.
        p.pet = petOf("{\"name\": \"Mimi\", \"price\": 2000, \"tag\": 2, \"tagText\": \"赛级\"}");
        p.variant = QStringLiteral("rail");
        card = pcPetCard(p, PcScope());
        layout(*card, 216);
        QCOMPARE(find(*card, QStringLiteral("level"))->lines.front().text, QStringLiteral("赛级"));
        QVERIFY(!find(*card, QStringLiteral("price")));
        QCOMPARE(find(*card, QStringLiteral("arrow"))->rect.right(), 216.0);

        // The single card's sides take the taller height; the foot sits at the bottom.
        p.module = petModule("{\"borderType\": \"image\"}");
        // The marketing price is below the normal one, so the card shows both, with the original
        // struck through.
        p.pet = petOf("{\"name\": \"Mimi\", \"price\": 3000, \"marketing\": {\"price\": 2500}, \"introduce\": \"亲人\"}");
        p.variant = QStringLiteral("single");
        card = pcPetCard(p, PcScope());
        layout(*card, 343);
        // The few lines of text are shorter than the 125 px photo, so the foot reaches the photo's
        // bottom only if the text side is stretched to the same height.
        QCOMPARE(find(*card, QStringLiteral("foot"))->rect.bottom(), find(*card, QStringLiteral("photo"))->rect.bottom());
        QVERIFY(find(*card, QStringLiteral("price-original"))->style.strike);
        // The note comes with the module's borderType of "image" and stands 4 px above the photo's
        // bottom edge.
        QVERIFY(find(*card, QStringLiteral("frame-note")));
        QCOMPARE(find(*card, QStringLiteral("frame-note"))->rect.bottom(), find(*card, QStringLiteral("photo"))->rect.bottom() - 4);
    }

    // Eight is the last count drawn as separate marks when the bar is allowed; from nine on the
    // bar takes their place. Asking for dots or switching the bar off keeps the marks. A count of
    // zero draws neither.
    void progressMarks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("marks");
        QTest::addColumn<bool>("progressBar");
        QTest::newRow("eight lines") << 8 << false << true << 8 << false;
        QTest::newRow("nine, bar when many") << 9 << false << true << 0 << true;
        QTest::newRow("nine dots") << 9 << true << true << 9 << false;
        QTest::newRow("nine, no bar") << 9 << false << false << 9 << false;
        QTest::newRow("none") << 0 << false << true << 0 << false;
    }
    void progressMarks()
    {
        QFETCH(int, count);
        QFETCH(bool, dots);
        QFETCH(bool, bar);
        QFETCH(int, marks);
        QFETCH(bool, progressBar);
        // The values go by position: the count, the current place, two settings left unset, then
        // dots and bar. In the row with no marks the current place of 2 lies outside the range and
        // must do no harm.
        NodeP n = pcProgressMarks({count, 2, std::nullopt, std::nullopt, dots, bar}, PcScope());
        layout(*n, 300);
        const std::vector<const Node *> found = findAll(*n, QStringLiteral("mark"));
        QCOMPARE(int(found.size()), marks);
        QCOMPARE(find(*n, QStringLiteral("progress-bar")) != nullptr, progressBar);
        // The current mark, at index 2, is 16 px wide and the others 6, with 6 px between them.
        // Dots are left out of this check, as are tables of two marks or fewer, which have no
        // index 2.
        if (marks > 2 && !dots) {
            QCOMPARE(found[2]->rect.width(), 16.0);
            QCOMPARE(found[0]->rect.width(), 6.0);
            QCOMPARE(found[1]->rect.left() - found[0]->rect.right(), 6.0);
        }
        if (progressBar)
            QCOMPARE(n->rect.size(), QSizeF(120, 2));
    }

    void wheelScrollsSideways()
    {
        auto *row = new QWidget;
        row->setFixedSize(1000, 50);
        PcHScroll scroller(row);
        scroller.resize(300, 50);
        scroller.show();
        // The window has to be shown before scrolling: only once the view has its size is it known
        // how far the row can move.
        QVERIFY(QTest::qWaitForWindowExposed(&scroller));
        scroller.setOffset(100);
        // The delta goes in as the wheel's angle and the pixel delta stays empty, as with a plain
        // mouse wheel. The event is sent to the viewport and handled before the call returns, so
        // the offset can be read at once.
        const auto wheel = [&](QPoint delta) {
            QWheelEvent e(QPointF(10, 10), scroller.mapToGlobal(QPointF(10, 10)), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroller.viewport(), &e);
        };
        // Turning the wheel down, a negative y, moves the row forward by the same amount: 100 + 40
        // = 140.
        wheel(QPoint(0, -40));
        QCOMPARE(scroller.offset(), 140.0);
        wheel(QPoint(0, 40));
        QCOMPARE(scroller.offset(), 100.0);
        // A turn far beyond the end stops at the last position, 1000 - 300 = 700, and does not run
        // past it.
        wheel(QPoint(0, -5000));
        QCOMPARE(scroller.offset(), scroller.maxOffset());
        QCOMPARE(scroller.maxOffset(), 700.0);
        scroller.setOffset(100);
        // As soon as there is a sideways part, the vertical one must not be turned into scrolling.
        // An offset of 140 would mean that it was, so only that value is ruled out.
        wheel(QPoint(30, -40)); // a trackpad's sideways swipe is the view's own
        QVERIFY(scroller.offset() != 140.0);
    }

    void givenController()
    {
        // Declared outside the inner block so that it is still there when the scroller is
        // destroyed at the block's end.
        QScrollBar controller(Qt::Horizontal);
        {
            auto *row = new QWidget;
            row->setFixedSize(1000, 50);
            PcHScroll scroller(row, &controller);
            scroller.resize(300, 50);
            scroller.show();
            QVERIFY(QTest::qWaitForWindowExposed(&scroller));
            QCOMPARE(scroller.controller(), &controller);
            // The scroller sets the range of the given bar itself: the row's 1000 px less the 300
            // in view.
            QCOMPARE(controller.maximum(), 700);
            // The link is tried in both directions: a value set on the bar moves the row, and a
            // wheel turn over the row moves the bar from 100 to 140.
            controller.setValue(100);
            QCOMPARE(scroller.offset(), 100.0);
            QWheelEvent e(QPointF(10, 10), scroller.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -40), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroller.viewport(), &e);
            QCOMPARE(controller.value(), 140);
        }
        // The caller's controller outlives the scroller.
        controller.setValue(5);
        QCOMPARE(controller.value(), 5);
    }

    void dashedLine()
    {
        const PcDashedLinePainter line{Qt::black};
        // Dashes of 4 px with 3 px between them begin at 0 and 7. The second would end at 11 and
        // is cut at the line's end, 10. Their y of 0.5 is the middle of the 1 px height.
        const QList<QLineF> d = line.dashes(QSizeF(10, 1));
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[0], QLineF(0, 0.5, 4, 0.5));
        QCOMPARE(d[1], QLineF(7, 0.5, 10, 0.5));
        QImage img(10, 2, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        line.paint(p, QSizeF(10, 2));
        // Painting is ended before the pixels are read, so that everything drawn has reached the
        // image.
        p.end();
        // Pixel 1 lies in the first dash, 0 to 4, and pixel 5 in the gap, 4 to 7.
        QVERIFY(qGray(img.pixel(1, 0)) < 128);
        QCOMPARE(img.pixel(5, 0), QColor(Qt::white).rgba());
        // Changing just the last of the five values must ask for a repaint, while a border with
        // the same values must not.
        const PcDashedBorderPainter border{Qt::black, 9, 1, 4, 3};
        QVERIFY(!border.shouldRepaint(PcDashedBorderPainter{Qt::black, 9, 1, 4, 3}));
        QVERIFY(border.shouldRepaint(PcDashedBorderPainter{Qt::black, 9, 1, 4, 2}));
        QVERIFY(line.shouldRepaint(PcDashedLinePainter{Qt::red}));
        // For the line the colour decides: a black line given 2 as its second value does not ask
        // for a repaint.
        QVERIFY(!line.shouldRepaint(PcDashedLinePainter{Qt::black, 2}));
    }

    void equalStyleRebuildsNothing()
    {
        // The fill comes from the scope's tokens, so the built tree shows which page style it was
        // built with.
        PcNodeView view([](const PcScope &scope, std::optional<qreal>) {
            NodeP b = box();
            b->height = 10;
            b->fill = scope.tokens.bg;
            return b;
        });
        view.resize(100, 10);
        // Counted after the resize, so that builds caused by it are not taken for builds caused by
        // the style.
        const int builds = view.buildCount();
        storefront::PageStyle renamed = storefront::PageStyle::paperPreset();
        renamed.name = QStringLiteral("另一个名字");
        renamed.statusBar = QStringLiteral("white");
        // The name and the status bar do not count when styles are compared, so the view reports
        // no change and keeps its tree.
        QVERIFY(!view.setPageStyle(renamed));
        QCOMPARE(view.buildCount(), builds);
        // A style that does differ is reported as a change and has rebuilt the tree by the time
        // the call returns, since the count and the root are read straight after it.
        QVERIFY(view.setPageStyle(storefront::PageStyle::inkPreset()));
        QCOMPARE(view.buildCount(), builds + 1);
        QCOMPARE(*view.root()->fill, QColor(0x12, 0x12, 0x14));
    }

    void roundedClipIsAntialiased()
    {
        NodeP inner = box();
        inner->height = 40;
        inner->fill = Qt::black;
        NodeP outer = box(inner);
        // The radius and the clip are set on the outer box while the colour is the inner one's, so
        // a cut corner can only come from the clip.
        outer->radius = 10;
        outer->clip = true;
        const QImage img = render(*outer, 40, 1, Qt::white);
        QCOMPARE(img.pixel(0, 0), QColor(Qt::white).rgba()); // the corner is cut
        QCOMPARE(img.pixel(20, 20), QColor(Qt::black).rgba());
        // Along the curve some pixels are neither: the edge is smoothed.
        bool grey = false;
        // In row 2 the 10 px corner's edge runs from x 4 down to about 2.9, so pixel 3 is partly
        // covered and comes out grey. A hard-edged clip would leave only black and white.
        for (int x = 0; x < 10; ++x)
            grey = grey || (qGray(img.pixel(x, 2)) > 20 && qGray(img.pixel(x, 2)) < 235);
        QVERIFY(grey);
    }

    void photoPictureAndHits()
    {
        PcPetCardParams p;
        p.pet = petOf("{\"name\": \"Mimi\", \"thumb\": \"https://cdn.example/m.jpg\"}");
        p.variant = QStringLiteral("single");
        p.module = petModule("{}");
        NodeP card = pcPetCard(p, PcScope());
        // The list of picture addresses is read from the tree before it is laid out or painted, so
        // a caller can fetch them ahead.
        QCOMPARE(pictures(*card), QStringList{QStringLiteral("https://cdn.example/m.jpg")});
        QSize asked;
        // The source records the size asked for and returns a picture of another size, so the
        // painter has to fit it to the box. Blue for an unexpected address would make the red
        // check below fail.
        const PictureSource red = [&](const QString &url, QSize fit) {
            asked = fit;
            QImage img(50, 50, QImage::Format_ARGB32_Premultiplied);
            img.fill(url.endsWith(u"m.jpg") ? Qt::red : Qt::blue);
            return img;
        };
        const QImage withPicture = render(*card, 343, 1, Qt::white, red);
        // The photo box is 104 by 125, and twice that is asked for even though the image is
        // rendered at a ratio of 1.
        QCOMPARE(asked, QSize(208, 250)); // twice the box
        // This pixel is near the middle of the photo box, well away from the badge's corner and
        // the rounded edges.
        QCOMPARE(withPicture.pixel(52, 60), QColor(Qt::red).rgba());
        QCOMPARE(withPicture.pixel(0, 0), QColor(Qt::white).rgba()); // the photo's rounded corner
        // Without the picture the photo box shows the page's track colour.
        const QImage without = render(*card, 343, 1, Qt::white);
        QCOMPARE(QColor(without.pixel(52, 60)), storefront::PcPageTokens::paper().track);

        // Hit regions: the header's action link; elsewhere nothing.
        storefront::ModuleHeader h;
        h.title = QStringLiteral("标题");
        h.action.text = QStringLiteral("更多");
        PcModuleHeaderParams hp;
        hp.header = h;
        NodeP head = pcModuleHeader(hp, PcScope());
        // Hit testing works on the rectangles, so the layout has to come before it.
        layout(*head, 300);
        const QRectF link = find(*head, QStringLiteral("action-link"))->rect;
        QCOMPARE(hitTest(*head, link.center()), QStringLiteral("action-link"));
        // The point lies over the title area, which answers to no click, so the result is empty.
        QCOMPARE(hitTest(*head, QPointF(5, 5)), QString());
    }

    // A card shown in a view asks for its photo once and paints it when it has come.
    void viewLoadsItsPictures()
    {
        QTemporaryDir cache;
        // The loader is one object for the whole process. A fresh folder and an emptied memory
        // make sure that the picture has to come from the server and not from an earlier load.
        NetImageLoader::instance().setDiskFolder(cache.path());
        NetImageLoader::instance().clearMemory();
        mewstead::test::LoopbackServer server;
        server.on("GET", "/cat.png", mewstead::test::Answer::bytes(mewstead::test::redPng(QSize(8, 8)), "image/png"));
        const QString url = server.baseUrl() + QStringLiteral("/cat.png");
        // The address is captured by value, because the view keeps the builder and may run it
        // again later.
        PcNodeView view([url](const PcScope &scope, std::optional<qreal>) {
            PcPetCardParams p;
            p.pet = petOf("{}");
            // Set after the pet is made, because the server's address is known only when the test
            // runs.
            p.pet->thumb = url;
            p.variant = QStringLiteral("single");
            p.module = petModule("{}");
            return pcPetCard(p, scope);
        });
        view.resize(343, 140);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The picture arrives through the event loop, so the check is repeated until the pixel is
        // red or the time runs out. Each try paints the view again, which also tests that repeated
        // painting sends no further request.
        QTRY_COMPARE(view.grab().toImage().pixelColor(52, 60), QColor(Qt::red));
        view.repaint(); // painted again from memory, not asked again
        QCOMPARE(server.count("/cat.png"), 1);
    }

    void serifFace()
    {
        const pc::TextStyle serif = pcSerifStyle(Qt::black, 15);
        QCOMPARE(serif.families.first(), QStringLiteral("NotoSerifSC"));
        QCOMPARE(serif.height, 1.4);
        QCOMPARE(serif.weight, 600);
        // The style names the family it asks for, while QFontInfo names the font actually found.
        // The two names differ, so this shows that the request reaches the serif font and not a
        // fallback.
        QCOMPARE(QFontInfo(serif.font()).family(), QStringLiteral("Noto Serif CJK SC"));
        const pc::TextStyle sans = pcSansStyle(Qt::black, 12);
        // The sans style names no family and so leaves the choice to the application's default
        // font.
        QVERIFY(sans.families.isEmpty());
        QCOMPARE(sans.height, 1.5);
        // Without any scope a piece is drawn with the paper style and the fallback palette.
        const PcScope none;
        QCOMPARE(none.style, storefront::PageStyle::paperPreset());
        QCOMPARE(none.palette, storefront::PcPalette::fallback());
        QCOMPARE(none.resolve(std::nullopt), storefront::PcPalette::fallback());
    }

    // Odd settings and widths (none, zero, unbounded) through every piece: nothing may crash.
    void oddSettingsNeverCrash()
    {
        // The fixed seed gives the same settings in each run, so a failure can be repeated.
        QRandomGenerator rng(31);
        // The texts include blanks, one far too long for its place, broken colours, a ratio that
        // divides by zero, a negative number and half of a surrogate pair.
        const QStringList texts = {QString(), QStringLiteral(" "), QString(300, QChar(u'猫')), QStringLiteral("rgb(1,2"),
                                   QStringLiteral("#12345"), QStringLiteral("1:0"), QStringLiteral("-5"),
                                   QString(QChar(0xD800))};
        const auto anyText = [&] { return texts.at(rng.bounded(texts.size())); };
        const QStringList states = {QStringLiteral("loading"), QStringLiteral("empty"), QStringLiteral("error"),
                                    QStringLiteral("single"), QStringLiteral("x")};
        const QList<qreal> widths = {0, 1, 40, 375, 2000, std::numeric_limits<qreal>::infinity()};
        for (int round = 0; round < 120; ++round) {
            ojson::Map object;
            for (const char *k : {"title", "subTitle", "fontSize", "background", "fontColor", "variant", "borderType"})
                object.insert(QString::fromLatin1(k), anyText());
            // A negative inset would make the content wider than the module. One of 400 on both
            // sides is more than most of the widths tried, so the room left inside falls below
            // zero.
            object.insert(QStringLiteral("spacing"), ojson::Map{{QStringLiteral("inset"), rng.bounded(2) ? -30 : 400}});
            const ojson::Value module = ojson::Map{{QStringLiteral("key"), QStringLiteral("compose-cats")},
                                                   {QStringLiteral("object"), object}};
            const qreal w = widths.at(rng.bounded(widths.size()));
            PcModuleShellParams sp;
            sp.module = module;
            // The list mixes real statuses with names of states and an unknown word, so the frame
            // also has to cope with a status it does not know.
            sp.status = states.at(rng.bounded(states.size()));
            sp.manageStates = true;
            sp.layout = rng.bounded(2) ? QStringLiteral("rail") : QStringLiteral("double");
            sp.cardRatio = anyText();
            sp.railCardWidth = rng.bounded(2) ? ojson::Value(-1) : ojson::Value(anyText());
            PcPetCardParams cp;
            cp.pet = petOf("{}");
            cp.pet->name = anyText();
            cp.pet->introduce = anyText();
            cp.pet->categoryText = anyText();
            cp.variant = rng.bounded(2) ? QStringLiteral("single") : QStringLiteral("rail");
            cp.module = module;
            cp.cardRatio = anyText();
            const PcScope scope = PcScope::forPage(rng.bounded(2) ? storefront::PageStyle::inkPreset()
                                                                  : storefront::PageStyle::paperPreset());
            // The count runs from 0 to 19 and the current place from -5 to 14, so the place often
            // lies before the first mark or after the last.
            for (NodeP n : {pcModuleShell(sp, scope, {}, w), pcPetCard(cp, scope),
                            pcProgressMarks({int(rng.bounded(20)), int(rng.bounded(20)) - 5, {}, {}, false, true}, scope)}) {
                const QSizeF size = layout(*n, w);
                // With an unbounded width the height must still be finite, or a column holding
                // this piece could not be laid out.
                QVERIFY(std::isfinite(size.height()));
                // An image needs a real size, so widths of zero and infinity are tried in the
                // layout only.
                if (std::isfinite(w) && w > 0)
                    render(*n, w);
            }
        }
    }

    void picturesForAPerson()
    {
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("storefront"));
        int n = 0;
        // The loop keeps pointers to the presets, which works because these functions return
        // references to lasting objects.
        for (const storefront::PageStyle *style : {&storefront::PageStyle::paperPreset(), &storefront::PageStyle::inkPreset()}) {
            const PcScope scope = PcScope::forPage(*style);
            for (const char *status : {"loading", "success", "error"}) {
                PcModuleShellParams p;
                p.module = petModule("{\"title\": \"在售猫咪\", \"header\": {\"description\": \"本周新到\", \"action\": {\"text\": \"查看全部\", \"link\": \"x\"}}}");
                p.status = QString::fromLatin1(status);
                p.manageStates = true;
                p.layout = QStringLiteral("double");
                // With no builder and no items, the "success" status ends in the empty box, so the
                // three pictures show loading, empty and failed.
                NodeP frame = pcModuleShell(p, scope, {}, 375.0);
                const QImage img = render(*frame, 375, 2, scope.tokens.bg);
                QVERIFY(img.save(dir + QStringLiteral("/frame_%1_%2.png").arg(style->key, QString::fromLatin1(status))));
                ++n;
            }
            const storefront::NormalizedPet pet =
                petOf("{\"name\": \"奶糖\", \"sex\": 2, \"age\": \"3个月\", \"variety\": \"布偶\", \"category\": 1,"
                      " \"price\": 8800, \"marketing\": {\"price\": 6800}, \"introduce\": \"亲人,爱撒娇,已驱虫两次。\"}");
            for (const char *variant : {"single", "double"}) {
                PcPetCardParams p{pet, QString::fromLatin1(variant), petModule("{}"), QStringLiteral("4:5")};
                NodeP card = pcPetCard(p, scope);
                NodeP framed = box(card);
                framed->padding = QMarginsF(16, 12, 16, 12);
                // Comparing with a QByteArray compares the letters, where two plain char pointers
                // would compare addresses. The padding takes 32 px, which leaves the single card
                // 343 px and the double one 158.
                const QImage img = render(*framed, variant == QByteArray("single") ? 375 : 190, 2, scope.tokens.bg);
                QVERIFY(img.save(dir + QStringLiteral("/card_%1_%2.png").arg(style->key, QString::fromLatin1(variant))));
                ++n;
            }
        }
        // Two styles, each with three frames and two cards, make 2 * (3 + 2) = 10. The number must
        // be changed along with either list.
        QCOMPARE(n, 10);
    }
};
// The class is defined in a .cpp file, so its generated meta-object code has to be included here,
// after the class. Without it the slots could not be found and the program would not link.
MEWSTEAD_TEST(TestStorefrontPreview)
#include "test_storefront_preview.moc"

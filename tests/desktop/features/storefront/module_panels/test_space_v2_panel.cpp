// The page-spacing panel on a small page: who owns a gap, where it is, the side inset.

#include "desktop/features/storefront/module_panels/space_v2_panel.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QSlider>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

// The parse result is dereferenced without a check, so the text has to be valid JSON with an
// object at its top.
ojson::Map mapOf(const QString &text)
{
    return ojson::read(text.toUtf8())->toMap();
}

// Writes the value back as JSON, so a string compares with its quotes on: the stored word none
// comes out as "none" with both quote marks.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

ojson::Map pageConfig()
{
    return mapOf(u"{\"space\": {\"v\": 2, \"gap\": \"standard\"}}"_qs);
}

// The label of a segment and whether it shows as the choice.
bool selected(QWidget *root, const QString &label)
{
    // The first label with this text decides, by its weight: DemiBold or heavier counts as chosen.
    // A label that isn't there gives false, the same as one not chosen.
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == label)
            return l->font().weight() >= QFont::DemiBold;
    return false;
}

bool tapLabel(QWidget *root, const QString &label)
{
    // Leaves right after the tap, because a tap can redraw the segments and the rest of this list
    // may then point at labels already gone.
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == label) {
            tap(l);
            return true;
        }
    return false;
}

// The page the panels edit. The onChange callback holds this object's address, so a Page must stay
// in place and outlive its panels; the tests declare it before the host or the panel for that
// reason.
struct Page {
    ojson::List modules;
    ojson::Map config = pageConfig();
    int changes = 0;
    SpaceV2Panel::Setup setupFor(int index)
    {
        SpaceV2Panel::Setup s;
        s.module = modules.at(index).toMap();
        // The whole list is laid out and one entry taken, since a module's gaps depend on its
        // neighbours and not on the module alone.
        s.layout = layoutModules(modules, config).at(index);
        // The tests read the panel's edits back through page.modules, so the maps handed over here
        // have to be shared with the page, not deep copies.
        s.modules = modules;
        s.config = config;
        s.nameOf = [](const ojson::Map &m) { return m.value(u"name"_qs).toString(); };
        s.onChange = [this] { ++changes; };
        return s;
    }
};

} // namespace

class TestSpaceV2Panel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aGapBelongsToOneOfItsModules()
    {
        Page page;
        page.modules = ojson::List{mapOf(u"{\"key\": \"text\", \"name\": \"文本\", \"object\": {}}"_qs),
                                   mapOf(u"{\"key\": \"button\", \"name\": \"按钮\", \"object\": {}}"_qs)};
        QWidget host;
        auto *upper = new SpaceV2Panel(page.setupFor(0), &host);
        QVERIFY(showExposed(host, QSize(420, 900)));
        // The name between the brackets is the neighbour's, fetched through nameOf.
        QCOMPARE(upper->findChild<QLabel *>(u"where-below"_qs)->text(), u"和「按钮」之间"_qs);
        QVERIFY(selected(upper->findChild<QWidget *>(u"gap-below"_qs), u"跟随页面"_qs));
        QVERIFY(tapLabel(upper->findChild<QWidget *>(u"gap-below"_qs), u"紧贴"_qs));
        // The tap writes to both modules, "none" to the upper one's below and "page" to the lower
        // one's above, yet it reports a single change.
        QCOMPARE(page.changes, 1);
        QCOMPARE(textOf(page.modules.at(0).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"below"_qs)),
                 u"\"none\""_qs);
        QCOMPARE(textOf(page.modules.at(1).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"above"_qs)),
                 u"\"page\""_qs);
        QVERIFY(selected(upper->findChild<QWidget *>(u"gap-below"_qs), u"紧贴"_qs)); // drawn again at once

        // The lower module shows the gap as 紧贴 too: its upper neighbour owns it.
        auto *lower = new SpaceV2Panel(page.setupFor(1), &host);
        // This setup is built after the tap, so its layout already has the closed gap although the
        // module's own above says "page".
        QVERIFY(selected(lower->findChild<QWidget *>(u"gap-above"_qs), u"紧贴"_qs));
        QCOMPARE(lower->findChild<QWidget *>(u"gapValue-above"_qs)->findChild<QLabel *>(u"sliderValue"_qs)->text(), u"0px"_qs);

        // 自定义 starts from the laid-out gap and a move stores whole pixels, the slider kept.
        QVERIFY(tapLabel(lower->findChild<QWidget *>(u"gap-below"_qs), u"自定义"_qs));
        auto *slider = lower->findChild<QWidget *>(u"gapSlider-below"_qs)->findChild<QSlider *>();
        QVERIFY(slider);
        slider->setValue(40);
        QCOMPARE(page.modules.at(1).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"below"_qs).toDouble(),
                 40.0);
        // The same pointer as before: replacing the slider on a value change would cut off a drag
        // in progress.
        QCOMPARE(lower->findChild<QWidget *>(u"gapSlider-below"_qs)->findChild<QSlider *>(), slider);
    }

    void whereTheGapIs_data()
    {
        // An empty first stands for the two-module page, a title followed by a text, with the
        // panel on the text.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("below");
        QTest::newRow("text") << "{\"key\": \"text\", \"object\": {}}" << "离页面顶部" << "离页面底部";
        QTest::newRow("full-bleed picture") << "{\"key\": \"photo\", \"object\": {\"space\": {\"side\": \"bleed\"}}}"
                                            << "离页面顶部 · 通栏图贴边" << "离页面底部 · 通栏图贴边";
        QTest::newRow("after a title") << "" << "和「标题」之间 · 紧跟标题" << "离页面底部";
    }
    void whereTheGapIs()
    {
        QFETCH(QString, first);
        Page page;
        int index = 0;
        if (first.isEmpty()) {
            page.modules.append(mapOf(u"{\"key\": \"title\", \"name\": \"标题\", \"object\": {}}"_qs));
            page.modules.append(mapOf(u"{\"key\": \"text\", \"object\": {}}"_qs));
            index = 1;
        } else {
            page.modules.append(mapOf(first));
        }
        SpaceV2Panel panel(page.setupFor(index));
        QTEST(panel.findChild<QLabel *>(u"where-above"_qs)->text(), "above");
        QTEST(panel.findChild<QLabel *>(u"where-below"_qs)->text(), "below");
    }

    void sideInsetHasAFloor()
    {
        Page page;
        // The stored side of 5 lies under the floor of 12 set below, so the value label, the
        // slider's minimum and its position all have to read 12.
        page.modules = ojson::List{mapOf(u"{\"key\": \"banner\", \"object\": {\"space\": {\"side\": 5}}}"_qs)};
        SpaceV2Panel::Setup s = page.setupFor(0);
        s.sideMin = 12;
        // Made without a parent; the panel adopts it, as the parent check below shows, and so
        // deletes it too.
        auto *extra = new QLabel(u"extra"_qs);
        s.extraRows = {extra};
        SpaceV2Panel panel(s);
        QCOMPARE(panel.findChild<QWidget *>(u"sideValue"_qs)->findChild<QLabel *>(u"sliderValue"_qs)->text(), u"12px"_qs);
        // A side stored as a number, not as a named choice, shows as 自定义.
        QVERIFY(selected(panel.findChild<QWidget *>(u"side"_qs), u"自定义"_qs));
        auto *slider = panel.findChild<QWidget *>(u"sideSlider"_qs)->findChild<QSlider *>();
        QCOMPARE(slider->minimum(), 12);
        QCOMPARE(slider->value(), 12);
        QCOMPARE(extra->parentWidget(), &panel);

        // Not editable: no side rows at all.
        s = page.setupFor(0);
        s.sideEditable = false;
        SpaceV2Panel fixed(s);
        QVERIFY(!fixed.findChild<QWidget *>(u"side"_qs));
        QVERIFY(!fixed.findChild<QWidget *>(u"sideValue"_qs));
    }
};

MEWSTEAD_TEST(TestSpaceV2Panel)

#include "test_space_v2_panel.moc"

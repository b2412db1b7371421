// The pet module forms as a merchant meets them: which sections and fields a
// module shows for its style and settings, and what a pick stores.

#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

// The text must parse and have a map at its root, because the result of read is dereferenced
// without a check. Test maps are written as JSON literals, so key order and the kind of each
// number are exactly as typed.
ojson::Map mapOf(const QString &text)
{
    return ojson::read(text.toUtf8())->toMap();
}

// Comparing serialised text rather than values makes a check strict: key order counts, and so does
// the kind of number, as a stored 24 gives "24" while a stored double gives "24.0".
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// Reads the title straight from the stored module instead of from a widget, so it proves that a
// keystroke reached the map. An entry must exist at index 0.
QString list0Title(const ojson::Map &module)
{
    return module.value(u"list"_qs).toList().at(0).toMap().value(u"title"_qs).toString();
}

// One window with one editor in it, shared by nearly all tests here. The module forms are
// installed in the constructor body, before any open() call can build an editor. The counter runs
// over the whole life of the rig: opening a second module does not reset it.
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(1000, 900), .themed = true, .activate = true}) { installModuleForms(); }
    BackendFixture f;
    ModuleEditor *editor = nullptr;
    int changes = 0;

    // The map comes in by value, yet the tests read the editor's edits from their own variable: a
    // copied ojson::Map refers to the same contents. The previous editor is deleted first, so
    // widget pointers taken from it must not be used after a second open(). On the first call the
    // pointer is null and the delete does nothing.
    ModuleEditor *open(ojson::Map module)
    {
        delete editor;
        editor = new ModuleEditor(std::move(module), [this] { ++changes; }, std::nullopt, &w);
        editor->setGeometry(0, 0, 420, 880);
        editor->show();
        return editor;
    }
    // Queued events run first, so that whatever a tap or refresh() has posted reaches the editor
    // before flush() is called. Tests call this before they look at widgets again. Stored values
    // are often read without it, since a text edit is written at once.
    void settle()
    {
        QCoreApplication::processEvents();
        editor->flush();
    }
};

// Long forms run below the window: a tap brings its target into view first.
void tapShown(QWidget *editor, QWidget *w)
{
    // QVERIFY returns from this helper and not from the test that called it. A null target is
    // recorded as a failure and is not passed on to the scroll area, but the caller still goes on
    // to its next line.
    QVERIFY(w);
    editor->findChild<QScrollArea *>()->ensureWidgetVisible(w);
    QCoreApplication::processEvents();
    tap(w);
}

// Returns the first match in findChildren order, or null. Visibility is judged relative to root,
// so a label scrolled out of view still counts while one in a hidden section does not. Prefix
// matching is for long tips, of which a test quotes only the beginning.
QLabel *visibleLabel(QWidget *root, const QString &text, bool prefix = false)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if ((prefix ? l->text().startsWith(text) : l->text() == text) && l->isVisibleTo(root))
            return l;
    return nullptr;
}

// The choice is read from the font weight, since a chosen label is drawn at DemiBold or heavier. A
// missing label gives false just like an unchosen one, so a check for "not chosen" has to prove
// separately that the label is there.
bool chipSelected(QWidget *root, const QString &label)
{
    QLabel *l = visibleLabel(root, label);
    return l && l->font().weight() >= QFont::DemiBold;
}

// Titles come from the object names: "section-版式" loses its eight leading characters and gives
// "版式". The list follows findChildren order, not position on screen, and hidden sections are left
// out. Tests compare the whole list, so a section added, dropped or moved in the tree fails them.
QStringList sectionTitles(QWidget *editor)
{
    QStringList out;
    for (QWidget *w : editor->findChildren<QWidget *>())
        if (w->objectName().startsWith(u"section-") && w->isVisibleTo(editor))
            out << w->objectName().mid(8);
    return out;
}

// What a row expects to see: an object name, "!name" (absent), "text:…" (a label beginning so),
// "selected:…" (a chosen segment), "!selected:…" (a segment shown, not chosen), "field:key=text" (a text
// field's text), "step:name=value" (a stepper's value).
void expectShown(QWidget *editor, const QStringList &checks)
{
    // The checks with a named prefix must be tried before the bare "!" one. Were "!selected:2 行"
    // to reach that last branch, it would look for an object called "selected:2 行", find none and
    // pass without testing anything. As in tapShown, a failed check leaves this helper only.
    for (const QString &c : checks) {
        // Both halves are needed: the label has to be shown and has to be unchosen. Without the
        // first half, a misspelt or removed option would pass.
        if (c.startsWith(u"!selected:")) {
            QVERIFY2(visibleLabel(editor, c.mid(10)) && !chipSelected(editor, c.mid(10)), qPrintable(c));
        } else if (c.startsWith(u"!text:")) {
            QVERIFY2(!visibleLabel(editor, c.mid(6), true), qPrintable(c));
        } else if (c.startsWith(u"text:")) {
            QVERIFY2(visibleLabel(editor, c.mid(5), true), qPrintable(c));
        } else if (c.startsWith(u"selected:")) {
            QVERIFY2(chipSelected(editor, c.mid(9)), qPrintable(c));
        } else if (c.startsWith(u"slider:")) {
            // "rotateZ=90" splits into the name and the expected text, so the row is
            // "slider-rotateZ" and its value label must read "90". The stepper and field checks
            // split the same way.
            const QStringList kv = c.mid(7).split(u'=');
            auto *row = editor->findChild<QWidget *>(QStringLiteral("slider-") + kv.at(0));
            auto *value = row ? row->findChild<QLabel *>(u"sliderValue"_qs) : nullptr;
            QVERIFY2(value, qPrintable(c));
            QCOMPARE(value->text(), kv.at(1));
        } else if (c.startsWith(u"step:")) {
            const QStringList kv = c.mid(5).split(u'=');
            auto *row = editor->findChild<QWidget *>(QStringLiteral("stepper-") + kv.at(0));
            auto *value = row ? row->findChild<QLabel *>(u"stepValue"_qs) : nullptr;
            QVERIFY2(value, qPrintable(c));
            QCOMPARE(value->text(), kv.at(1));
        } else if (c.startsWith(u"field:")) {
            // An empty right side is meaningful: "hdr#title=" splits into "hdr#title" and "",
            // which demands an empty field. A second "=" in the expected text would be cut off, as
            // only the first two parts are read.
            const QStringList kv = c.mid(6).split(u'=');
            auto *f = editor->findChild<LabeledText *>(QStringLiteral("field-") + kv.at(0));
            QVERIFY2(f && f->lineEdit(), qPrintable(c));
            QCOMPARE(f->lineEdit()->text(), kv.at(1));
        } else if (c.startsWith(u'!')) {
            // Passes when the object does not exist and also when it exists but is hidden, so a
            // form may either drop a field or hide it. Tests that need the widget truly gone call
            // findChild themselves.
            auto *w = editor->findChild<QWidget *>(c.mid(1));
            QVERIFY2(!w || !w->isVisibleTo(editor), qPrintable(c));
        } else {
            auto *w = editor->findChild<QWidget *>(c);
            QVERIFY2(w && w->isVisibleTo(editor), qPrintable(c));
        }
    }
}

} // namespace

// Works on whole modules through the editor. The table test pins sections, fields and stored
// values for many module types; the other slots cover what one tap cannot show, such as several
// edits in a row, focus kept through redraws and the removal of entries.
class TestPetForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row streams its values in the order of these columns. Titles and shown describe the
    // form as opened, before the tap. An empty tap skips the tap but not the stored checks, so
    // such a row pins what opening alone leaves in the map or writes into it.
    void formsBySkinAndSettings_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("tap");
        // "key=stored text" in the settings map; "module.key=…" in the module map.
        QTest::addColumn<QStringList>("stored");
        // The sections that open many of the new-style forms, in their order. Rows append the
        // module's own sections to it; forms that lack one of the six, such as type 101 without
        // 卡片字段, spell out their list instead.
        const QStringList v2Shell{"风格", "标题组", "配色", "间距", "卡片字段", "动效"};
        const QString remote = "text:「远程」模式下右边只显示版式";

        // With no skin and no loadMode stored, the form takes the new style and shows the remote
        // notice. The tap creates the card map, which was absent before.
        QTest::newRow("100 new style, remote by default")
            << "{\"type\": 100, \"key\": \"compose-cats\", \"object\": {}}"
            << v2Shell + QStringList{"版式", "链接", "数据"}
            << QStringList{"seg-cardRatio", "selected:横幅", "pageSize", "switch-showCategoryCount", remote,
                           "text:远程模式下买家看到的卡片不带宠物的「介绍」"}
            << "方图" << QStringList{"card={\"ratio\":\"1:1\"}"};
        // "9:9" is not among the choices, so the form highlights 横幅 while the map keeps "9:9".
        // Showing a default must not write it, or merely opening a module would change the shop's
        // data.
        QTest::newRow("100 unlisted ratio shows the default, unwritten")
            << "{\"type\": 100, \"key\": \"compose-cats\", \"object\": {\"card\": {\"ratio\": \"9:9\"}, \"loadMode\": 1}}"
            << v2Shell + QStringList{"版式", "链接", "数据"} << QStringList{"selected:横幅", "!text:「远程」"}
            << "" << QStringList{"card={\"ratio\":\"9:9\"}"};
        QTest::newRow("100 old style")
            << "{\"type\": 100, \"key\": \"compose-cats\", \"object\": {\"skin\": \"legacy\"}}"
            << QStringList{"风格", "外观", "链接", "数据"} << QStringList{"field-background", "field-itemBackground", "!seg-cardRatio"}
            << "本地" << QStringList{"loadMode=1"};
        QTest::newRow("101 old style")
            << "{\"type\": 101, \"key\": \"compose-statis\", \"object\": {\"skin\": \"legacy\", \"variant\": \"inline\"}}"
            << QStringList{"风格", "外观", "说明"} << QStringList{"field-color", "switch-reality", "!seg-position"}
            << "" << QStringList{};
        // The position lives in two places, variant in the settings and position in the module
        // map, and one tap must write both. The next row checks the way back, where position
        // becomes an empty string and the key stays.
        QTest::newRow("101 inline")
            << "{\"type\": 101, \"key\": \"compose-statis\", \"object\": {}}"
            << QStringList{"风格", "标题组", "配色", "间距", "位置", "外观", "说明"}
            << QStringList{"!field-color", "selected:页面流内", "text:新版风格的默认位置"}
            << "首页顶部浮层" << QStringList{"variant=\"absolute\"", "module.position=\"absolute\""};
        // Choosing absolute also takes away the title, colour and spacing sections that the inline
        // form has, and brings field-color, which the inline form hides.
        QTest::newRow("101 absolute")
            << "{\"type\": 101, \"key\": \"compose-statis\", \"position\": \"absolute\", \"object\": {\"variant\": \"absolute\"}}"
            << QStringList{"风格", "位置", "外观", "说明"} << QStringList{"field-color", "text:浮在首图上"}
            << "页面流内" << QStringList{"variant=\"inline\"", "module.position=\"\""};
        // The settings hold no radius, so 16 and 100 are defaults that the form displays. The tap
        // then leaves the card tabs by storing "default" instead of removing styleType.
        QTest::newRow("102 old style with card tabs")
            << "{\"type\": 102, \"key\": \"compose-cat-list\", \"object\": {\"skin\": \"legacy\", \"styleType\": \"card-tab\"}}"
            << QStringList{"风格", "外观", "卡片颜色", "分类样式", "卡片标签风格", "链接", "数据"}
            << QStringList{"field-itemRadius", "field:itemRadius=16", "field:categoryRadius=100", "img-prefixIcon"}
            << "默认列表" << QStringList{"styleType=\"default\""};
        // One tap on 单列 writes variant and layoutMode together. A change that updates just one of
        // them would leave the two keys disagreeing.
        QTest::newRow("102 new style, local")
            << "{\"type\": 102, \"key\": \"compose-cat-list\", \"object\": {\"loadMode\": 1}}"
            << QStringList{"风格", "标题组", "配色", "间距", "卡片字段", "外观", "链接", "数据"}
            << QStringList{"text:手动挑猫时", "!text:「远程」", "selected:竖版", "!field-itemRadius", "text:文字色在新版里仍然生效"}
            << "单列" << QStringList{"variant=\"single\"", "layoutMode=\"single\""};
        // Stored modes may hold the text "0" as well as a number. Reading accepts the text and
        // highlights 普通; the next row shows that a fresh pick of 普通 writes the number 0, without
        // quotes.
        QTest::newRow("103 mode \"0\" reads 普通")
            << "{\"type\": 103, \"key\": \"compose-cat-slide\", \"object\": {\"skin\": \"legacy\", \"mode\": \"0\"}}"
            << QStringList{"风格", "外观", "尺寸", "播放", "数据", "链接"}
            << QStringList{"selected:普通", "field:width=750", "field:interval=5000"}
            << "过渡动画" << QStringList{"mode=\"transformer\""};
        QTest::newRow("103 普通 stores the number 0")
            << "{\"type\": 103, \"key\": \"compose-cat-slide\", \"object\": {\"skin\": \"legacy\", \"mode\": \"tinder\"}}"
            << QStringList{"风格", "外观", "尺寸", "播放", "数据", "链接"} << QStringList{"selected:滑动卡片"}
            << "普通" << QStringList{"mode=0"};
        QTest::newRow("103 new style")
            << "{\"type\": 103, \"key\": \"compose-cat-slide\", \"object\": {}}"
            << v2Shell + QStringList{"版式", "数据", "链接"} << QStringList{"switch-showThumbs", "selected:4:5 竖幅", "!seg-mode"}
            << "16:9 横幅" << QStringList{"card={\"ratio\":\"16:9\"}"};
        QTest::newRow("104 old style")
            << "{\"type\": 104, \"key\": \"compose-auto-scroll\", \"object\": {\"skin\": \"legacy\"}}"
            << QStringList{"风格", "内容", "外观", "背景", "链接", "数据"}
            << QStringList{"field:duration=50000", "selected:正向", "text:反向", "field-t_title", "field-button#text"}
            << "反向" << QStringList{"direction=2"};
        QTest::newRow("104 new style")
            << "{\"type\": 104, \"key\": \"compose-auto-scroll\", \"object\": {}}"
            << v2Shell + QStringList{"版式", "内容", "背景", "链接", "数据"}
            << QStringList{"selected:标准", "selected:向右", "text:向左", "!field-t_title", "!field-duration"}
            << "宽" << QStringList{"cardWidth=320"};
        // There is no tap here, yet breadList is expected as an empty list: opening the form adds
        // the missing list, so that entries can later be appended to the one that is stored.
        QTest::newRow("105 old style")
            << "{\"type\": 105, \"key\": \"compose-cat-introduce\", \"object\": {\"skin\": \"legacy\"}}"
            << QStringList{"风格", "外观", "尺寸/播放", "特性列表 · 0", "按钮/数据", "链接"}
            << QStringList{"field:radius=0", "field:interval=5000", "switch-autoplay", "addItem"}
            << "" << QStringList{"breadList=[]"};
        // Only 2, 3 and 5 lines are offered. A stored 4 leaves all three unhighlighted, unlike an
        // unlisted card ratio, which falls back to a shown default.
        QTest::newRow("105 four lines matches no option")
            << "{\"type\": 105, \"key\": \"compose-cat-introduce\", \"object\": {\"introMaxLines\": 4}}"
            << v2Shell + QStringList{"版式", "特性列表 · 0", "按钮/数据", "链接"}
            << QStringList{"!selected:2 行", "!selected:3 行", "!selected:5 行", "switch-showFacts", remote,
                           "text:远程模式下买家看到的卡片不带宠物的「介绍」"}
            << "5 行" << QStringList{"introMaxLines=5"};
        // photoSizeMode stays "manual" after the border turns solid, so switching the border does
        // not throw away the merchant's picture sizing. The missing categories list is filled in
        // as an empty one.
        QTest::newRow("106 frame picture, then a plain border keeps the picture area")
            << "{\"type\": 106, \"key\": \"compose-pet-showcase\", \"object\": {\"borderType\": \"image\", \"photoSizeMode\": \"manual\"}}"
            << v2Shell + QStringList{"版式", "数据", "分类器", "背景", "角落图标", "分类列表 · 0", "链接"}
            << QStringList{"seg-photoSizeMode", "selected:保持组件原样", "addItem", "corner-topLeft", "!field-ci_topLeft_s"}
            << "纯色描边" << QStringList{"borderType=\"solid\"", "photoSizeMode=\"manual\"", "categories=[]"};
        // The entry 3 is not a map but still takes a place, so the count is five and the last card
        // is 分类 5. At five categories the add button is gone. The unlisted "4:5" shows the default
        // ratio and stays stored.
        QTest::newRow("106 unlisted ratio, five categories")
            << "{\"type\": 106, \"key\": \"compose-pet-showcase\", \"object\": {\"card\": {\"ratio\": \"4:5\"}, "
               "\"categories\": [{\"name\": \"a\"}, {\"name\": \"b\"}, 3, {\"name\": \"c\"}, {\"name\": \"d\"}]}}"
            << v2Shell + QStringList{"版式", "数据", "分类器", "背景", "角落图标", "分类列表 · 5", "链接"}
            << QStringList{"selected:竖幅(默认)", "!addItem", "!seg-photoSizeMode", "text:分类 5"}
            << "" << QStringList{"card={\"ratio\":\"4:5\"}"};
        // The corner icons hold a plain text where a map belongs, and three corners are missing.
        // Opening alone turns this into four complete maps, each disabled with an empty icon list
        // and size 24, in the fixed order top left, top right, bottom left, bottom right.
        QTest::newRow("106 old style")
            << "{\"type\": 106, \"key\": \"compose-pet-showcase\", \"object\": {\"skin\": \"legacy\", \"cornerIcons\": {\"topLeft\": \"x\"}}}"
            << QStringList{"风格", "数据", "卡片颜色", "分类器", "卡片/播放", "背景", "角落图标", "分类列表 · 0", "链接"}
            << QStringList{"slider-categoryFontSize", "slider-cardGap", "slider-autoPlayInterval", "field-borderColor"}
            << "" << QStringList{"cornerIcons={\"topLeft\":{\"enabled\":false,\"icon\":[],\"size\":24},\"topRight\":{\"enabled\":false,\"icon\":[],\"size\":24},"
                                 "\"bottomLeft\":{\"enabled\":false,\"icon\":[],\"size\":24},\"bottomRight\":{\"enabled\":false,\"icon\":[],\"size\":24}}"};
        // Here the entries sit in the module map, not in the settings, hence the "module." prefix.
        // Opening writes the missing list, as it does for breadList.
        QTest::newRow("107 old style without a spacing context")
            << "{\"type\": 107, \"key\": \"compose-magic-record\", \"object\": {\"skin\": \"legacy\"}}"
            << QStringList{"风格", "外观", "魔镜列表 · 0"} << QStringList{"field:vMarginTop=0", "text:添加魔镜项"}
            << "" << QStringList{"module.list=[]"};
        QTest::newRow("107 new style")
            << "{\"type\": 107, \"key\": \"compose-magic-record\", \"object\": {}, \"list\": []}"
            << QStringList{"风格", "标题组", "配色", "间距", "对比列表 · 0"} << QStringList{"text:添加对比项", "text:配了不止一项时"}
            << "" << QStringList{};
        // The litter variant hides the generations choice and the legend switch, and adds a note
        // about the preview. The row after it starts from the other variant and expects both
        // controls back and the note gone.
        QTest::newRow("108 litter")
            << "{\"type\": 108, \"key\": \"compose-planet\", \"object\": {\"variant\": \"litter\"}}"
            << QStringList{"风格", "标题组", "配色", "间距", "版式", "背景", "链接", "数据"}
            << QStringList{"text:右边的预览仍按血统树画", "!seg-generations", "!switch-showLegend", "selected:一窝的来处"}
            << "血统树" << QStringList{"variant=\"tree\""};
        // A number read as the double 3.0 must still match the 3 代 choice. The pick that follows
        // stores the integer 2, so the text is "2" and not "2.0".
        QTest::newRow("108 generations 3.0")
            << "{\"type\": 108, \"key\": \"compose-planet\", \"object\": {\"generations\": 3.0}}"
            << QStringList{"风格", "标题组", "配色", "间距", "版式", "背景", "链接", "数据"}
            << QStringList{"selected:3 代", "switch-showLegend", "!text:右边的预览仍按血统树画"} << "2 代" << QStringList{"generations=2"};
        // Four generations are not offered, so 2 代 is highlighted while the stored 4 stays. Here
        // the fallback is shown, whereas four intro lines in type 105 highlight nothing.
        QTest::newRow("108 generations 4")
            << "{\"type\": 108, \"key\": \"compose-planet\", \"object\": {\"generations\": 4}}"
            << QStringList{"风格", "标题组", "配色", "间距", "版式", "背景", "链接", "数据"} << QStringList{"selected:2 代"}
            << "" << QStringList{"generations=4"};
        // An older picture value given as plain text is rewritten on opening: the surrounding
        // spaces are trimmed and the address is wrapped as a one-entry list of {url} maps.
        QTest::newRow("108 old style, a picture as text")
            << "{\"type\": 108, \"key\": \"compose-planet\", \"object\": {\"skin\": \"legacy\", \"backgroundImage\": \" http://x/a.png \"}}"
            << QStringList{"风格", "颜色", "星球色", "尺寸/时长", "背景", "链接", "数据"}
            << QStringList{"field-planetOtherColor", "field:orbit2Duration=0", "field-vMarginBottom"}
            << "" << QStringList{"backgroundImage=[{\"url\":\"http://x/a.png\"}]"};
        // Three rows together pin when the tip about the category strip appears. Remote with the
        // new style: absent. Local with the old style: absent. Local with the new style: shown.
        // Both conditions are needed.
        QTest::newRow("109 remote")
            << "{\"type\": 109, \"key\": \"compose-cat-scroll\", \"object\": {}}"
            << QStringList{"风格", "标题组", "配色", "间距", "卡片字段", "版式", "内容", "链接", "数据"}
            << QStringList{remote, "!text:分类条只在", "selected:标准", "selected:价格", "linkRow-查看全部链接"}
            << "" << QStringList{};
        QTest::newRow("109 local, old style")
            << "{\"type\": 109, \"key\": \"compose-cat-scroll\", \"object\": {\"loadMode\": 1, \"skin\": \"legacy\"}}"
            << QStringList{"风格", "内容", "颜色", "链接", "数据"} << QStringList{"!text:分类条只在", "!text:「远程」", "field-t_title", "field-sectionBgColor"}
            << "" << QStringList{};
        QTest::newRow("109 local, new style")
            << "{\"type\": 109, \"key\": \"compose-cat-scroll\", \"object\": {\"loadMode\": 1}}"
            << QStringList{"风格", "标题组", "配色", "间距", "卡片字段", "版式", "内容", "链接", "数据"}
            << QStringList{"text:分类条只在", "!text:「远程」"} << "" << QStringList{};
        // Ten is not one of 4, 6, 8 and 12, so none of these is highlighted, and the pick of 8 张
        // then replaces it.
        QTest::newRow("110 ten items match no option")
            << "{\"type\": 110, \"key\": \"compose-video-wall\", \"object\": {\"maxItems\": 10}}"
            << QStringList{"风格", "标题组", "配色", "间距", "版式", "背景", "链接", "数据"}
            << QStringList{"!selected:4 张", "!selected:6 张", "!selected:8 张", "!selected:12 张", "selected:全部", "pageSize", "img-backgroundImage"}
            << "8 张" << QStringList{"maxItems=8"};
        // The slider shows 90 for a stored 120 because it holds the value within its range. The
        // map must keep 120, so the clamping is for display and is not written back on opening.
        QTest::newRow("110 old style, rotation over the range")
            << "{\"type\": 110, \"key\": \"compose-video-wall\", \"object\": {\"skin\": \"legacy\", \"rotateZ\": 120}}"
            << QStringList{"风格", "文案", "颜色", "3D 效果", "尺寸", "背景", "链接", "数据"}
            << QStringList{"slider:rotateZ=90", "field-t_stat3Value", "!pageSize"}
            << "" << QStringList{"rotateZ=120"};
        // With no theme stored the form reads as light, and the accent field shows its default
        // colour. There is no load mode control, since a footprint module takes no list of pets to
        // load.
        QTest::newRow("111 new style, light by default")
            << "{\"type\": 111, \"key\": \"compose-footprint\", \"object\": {}}"
            << QStringList{"风格", "标题组", "配色", "间距", "版图", "版图颜色", "说明"}
            << QStringList{"selected:浅色", "text:版图换成浅底灰点", "text:这几项两种主题下都生效", "field:accentColor=#C9A24B",
                           "!field-mutedColor", "!field-numColor", "!loadMode"}
            << "墨底金点" << QStringList{"theme=\"ink\""};
        QTest::newRow("111 ink")
            << "{\"type\": 111, \"key\": \"compose-footprint\", \"object\": {\"theme\": \"ink\"}}"
            << QStringList{"风格", "标题组", "配色", "间距", "版图", "版图颜色", "说明"}
            << QStringList{"text:保持星图原本的墨底金点", "!text:这几项两种主题下都生效"} << "" << QStringList{};
        QTest::newRow("111 old style")
            << "{\"type\": 111, \"key\": \"compose-footprint\", \"object\": {\"skin\": \"legacy\"}}"
            << QStringList{"风格", "内容", "版图颜色", "外观", "说明"}
            << QStringList{"field:background=", "field:numColor=#C3A356", "text:还没有任何已点亮的城市时"} << "" << QStringList{};
        // The six sections of a type 200 shelf, shared by the two rows below because the layout
        // changes the tips and leaves the sections alone.
        const QStringList shelf{"排法", "取哪些商品", "显示什么", "标题", "颜色", "外观"};
        // With no show map stored, the form displays a full set of defaults. The tap changes the
        // cart alone, yet all six keys are written, so the other five are fixed at what the
        // merchant saw at that moment.
        QTest::newRow("200 new shelf: the legacy extras, stored whole on the first change")
            << "{\"type\": 200, \"object\": {}}" << shelf
            << QStringList{"text:现在是原来的横滑小卡。", "text:三列、横滑不放加购按钮。", "selected:不显示", "!selected:圆钮", "field:vMarginTop=24",
                           "commoditySourcePanel"}
            << "圆钮"
            << QStringList{"show={\"struck\":false,\"sales\":false,\"member\":false,\"cart\":\"circle\",\"badge\":true,\"soldout\":\"hide\"}"};
        QTest::newRow("200 two columns: no cart tip until three")
            << "{\"type\": 200, \"object\": {\"layout\": \"two\"}}" << shelf
            << QStringList{"!text:现在是原来的横滑小卡。", "!text:三列、横滑不放加购按钮。"} << "三列" << QStringList{"layout=\"three\""};
        // A limit of 0 is below the stepper's lowest value and shows as 1. Type 201 also has its
        // own defaults for what is shown: the cart button is chosen here, while the 200 shelf
        // starts without it.
        QTest::newRow("201 tabs without show: the map defaults, limit 0 shows 1")
            << "{\"type\": 201, \"object\": {\"limit\": 0}}" << QStringList{"Tab", "商品", "显示什么", "标题"}
            << QStringList{"selected:圆钮", "selected:变淡留着", "!text:三列、横滑不放加购按钮。", "step:limit=1", "selected:自动用商品分类",
                           "switch-showAll", "field:hdr#title="}
            << "列表" << QStringList{"layout=\"list\""};
        // The upper end of the same stepper: 35 shows as 20. With tabs already stored, the source
        // choice reads 自己挑, and the button for adding a tab appears.
        QTest::newRow("201 limit 35 shows 20")
            << "{\"type\": 201, \"object\": {\"limit\": 35, \"tabs\": [{\"name\": \"a\"}]}}" << QStringList{"Tab", "商品", "显示什么", "标题"}
            << QStringList{"step:limit=20", "selected:自己挑", "addTab"} << "" << QStringList{};
        // A header that was never stored gets the default title 领券, while the next row stores an
        // empty title and must see it stay empty. The form has to tell a missing key from an empty
        // string.
        QTest::newRow("202 a new coupons module is titled 领券")
            << "{\"type\": 202, \"object\": {}}" << QStringList{"放哪些券", "排法", "标题"}
            << QStringList{"field:hdr#title=领券", "selected:本店现在能领的", "text:买家能领的券自动列出来", "couponsPanel"}
            << "自己挑" << QStringList{"mode=\"pick\""};
        QTest::newRow("202 an emptied title stays empty")
            << "{\"type\": 202, \"object\": {\"mode\": \"pick\", \"header\": {\"title\": \"\"}}}" << QStringList{"放哪些券", "排法", "标题"}
            << QStringList{"field:hdr#title=", "text:挑 1–6 张", "text:还没挑券"} << "一行一张" << QStringList{"layout=\"list\""};
        QTest::newRow("203 parent foods")
            << "{\"type\": 203, \"object\": {}}" << QStringList{"谁看得到", "标题", "排法", "吃完日期"}
            << QStringList{"field:t_title=你家的猫在吃", "selected:一只猫一张卡", "switch-showRunOut"} << "横排,可以滑"
            << QStringList{"layout=\"row\""};
        QTest::newRow("26 notice")
            << "{\"type\": 26, \"object\": {\"tone\": \"ink\"}}" << QStringList{"公告", "样子"}
            << QStringList{"noticeEmpty", "selected:一行滚动", "text:多条轮流出", "selected:墨底", "selected:放"} << "整段显示"
            << QStringList{"mode=\"block\""};
        // The item forms: menus, banner, horizontal scroll, video grid, guide bar, cube, goods search.
        QTest::newRow("11 multi-row menu, a non-map entry counted")
            << "{\"type\": 11, \"key\": \"multi-menu\", \"object\": {}, \"list\": [3, {\"name\": \"猫粮\"}]}"
            << QStringList{"外观", "菜单项 · 2"}
            << QStringList{"field:column=4", "selected:线性", "slider:iconSize=50", "slider:nameSize=24", "text:菜单项 2",
                           "menuBadgeField", "decorIconPicker", "selected:不加", "!badgeStyle", "linkRow-链接"}
            << "纯文字" << QStringList{"iconStyle=\"text\""};
        // No iconStyle is stored, but an icon background is, and from that the form derives the
        // 浅底方圆 choice. Type 20 offers no column field, unlike type 11.
        QTest::newRow("20 menu: no columns, an own icon background reads chip")
            << "{\"type\": 20, \"key\": \"menu\", \"object\": {\"iconBackground\": {\"hex\": \"#123456\"}}}"
            << QStringList{"外观", "菜单项 · 0"} << QStringList{"!field-column", "selected:浅底方圆", "addItem"}
            << "" << QStringList{"module.list=[]"};
        // The tap sets the layout only, yet the settings also hold an empty image list afterwards:
        // the form adds it without any upload.
        QTest::newRow("12 banner")
            << "{\"type\": 12, \"key\": \"banner\", \"object\": {}}" << QStringList{"内容", "按钮", "外观"}
            << QStringList{"field-title", "field-desc", "pics", "field-button#text", "linkRow-按钮链接", "selected:左图右文",
                           "field:topMargin=10", "field:hMargin=10", "field:background=#333333"}
            << "图在上" << QStringList{"layout=\"top\"", "image=[]"};
        // The non-map entry 2 is part of the count in the section title but gets no card, so 项目 2
        // must not appear. In the type 11 menu above, a non-map entry does shift the numbering of
        // the one after it.
        QTest::newRow("21 horizontal scroll")
            << "{\"type\": 21, \"key\": \"horizontal-scroll\", \"object\": {\"items\": [{\"image\": \"http://127.0.0.1:1/a.png\"}, 2]}}"
            << QStringList{"项目 · 2", "标题", "尺寸", "颜色/背景"}
            << QStringList{"text:项目 1", "!text:项目 2", "linkRow-跳转链接", "addItem", "field:height=0", "bfnum-radius",
                           "field:hMargin=0", "img-backgroundImage", "field-hdr#title", "field-hdr#action.text"}
            << "" << QStringList{};
        QTest::newRow("22 video grid")
            << "{\"type\": 22, \"key\": \"video-grid\", \"object\": {}}" << QStringList{"标题", "尺寸", "播放", "说明"}
            << QStringList{"text:视频文件上传请在 App 装修台完成", "field:gap=0", "field:margin=0", "bfnum-radius", "switch-muted",
                           "switch-showControls", "switch-resetOnLeave"}
            << "" << QStringList{};
        // The border map is created empty, and the colour field stays hidden until border.show is
        // on. The default colour is therefore shown later without having been stored here.
        QTest::newRow("23 guide bar: the border colour waits for its switch")
            << "{\"type\": 23, \"key\": \"guide-nav\", \"object\": {}}" << QStringList{"导流项 · 0", "布局", "颜色", "边框", "尺寸"}
            << QStringList{"selected:顶部", "switch-sticky", "switch-border.show", "!field-border#color", "field:gap=16",
                           "field:topHeight=100", "field:itemPaddingVertical=10", "field:itemBgColor=#333333"}
            << "侧边" << QStringList{"layout=\"side\"", "border={}"};
        // The row2 layout draws two cells, so five entries leave 5 − 2 = 3 over, the number in the
        // tip. The second entry is the number 2, not a map, and its card reads as not yet filled
        // in.
        QTest::newRow("24 row2 with five entries: the surplus tip")
            << "{\"type\": 24, \"key\": \"magic-cube\", \"object\": {}, \"list\": [{\"title\": \"a\"}, 2, {}, {}, {}]}"
            << QStringList{"版式", "格子 · 2", "标题"}
            << QStringList{"cubeLayout", "selected:8", "selected:压在图上", "text:多出来的 3 格不显示。", "!cubeAddTwo", "text:第 2 格 · 还没配",
                           "field:cc_0_title=a", "!switch-auto", "!text:删掉这一格", "!text:这种版式格子挤"}
            << "一行三个" << QStringList{"layout=\"row3\""};
        // Neither the gap 5 nor the text style "x" is on offer, so 8 and 压在图上 are highlighted.
        // Tapping 12 writes the gap and nothing else: the unknown style is still "x" afterwards.
        QTest::newRow("24 left one right two: the tight tip, a stored style off the list")
            << "{\"type\": 24, \"object\": {\"layout\": \"left1right2\", \"textStyle\": \"x\", \"gap\": 5}}"
            << QStringList{"版式", "格子 · 3", "标题"}
            << QStringList{"selected:压在图上", "selected:8", "text:这种版式格子挤,「图下」按「压在图上」画。"}
            << "12" << QStringList{"gap=12", "textStyle=\"x\""};
        // Tiles stop at eight cards, so ten entries show eight. At that limit the button for
        // adding two cells is gone, and this layout gives no surplus tip.
        QTest::newRow("24 tiles with ten entries: eight cards")
            << "{\"type\": 24, \"object\": {\"layout\": \"tiles\"}, \"list\": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}"
            << QStringList{"版式", "格子 · 8", "标题"} << QStringList{"!cubeAddTwo", "!cubeSurplus", "switch-auto", "!seg-textStyle", "text:删掉这一格"}
            << "" << QStringList{};
        QTest::newRow("25 outline shows the button text")
            << "{\"type\": 25, \"key\": \"goods-search\", \"object\": {\"style\": \"outline\"}}" << QStringList{"搜索框"}
            << QStringList{"selected:描边带按钮", "field-t_placeholder", "field-t_buttonText", "!hotwordsField"}
            << "带热词" << QStringList{"style=\"hotwords\""};
        // An unknown style is shown as 浅底圆角 and left in the map as it was, the same rule as for
        // unlisted ratios and text styles.
        QTest::newRow("25 an unknown style reads plate")
            << "{\"type\": 25, \"object\": {\"style\": \"x\"}}" << QStringList{"搜索框"}
            << QStringList{"selected:浅底圆角", "!field-t_buttonText", "!hotwordsField"} << "" << QStringList{"style=\"x\""};
    }

    // Runs once for each row: open, compare the form, tap if the row names a label, then compare
    // the map. The form is checked first because a tap may change which sections and fields exist.
    void formsBySkinAndSettings()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, shown);
        QFETCH(QString, tap);
        QFETCH(QStringList, stored);
        Rig rig;
        // This variable is kept for the end of the test. The editor gets a copy that refers to the
        // same contents, so the map here shows what the tap stored.
        ojson::Map m = mapOf(module);
        rig.open(m);
        QVERIFY(!rig.editor->readOnly());
        QCOMPARE(sectionTitles(rig.editor), titles);
        expectShown(rig.editor, shown);
        if (!tap.isEmpty()) {
            QLabel *label = visibleLabel(rig.editor, tap);
            QVERIFY2(label, qPrintable(tap));
            // A layout tile takes the click on its box; the label under it only names it.
            QWidget *target = label;
            // Just the label's direct siblings are searched for a "thumb-" box, so a tile
            // elsewhere in the form is not hit. For an ordinary segment the list is empty,
            // value(0) gives null and the label remains the target.
            if (QWidget *box = label->parentWidget()
                                   ->findChildren<QWidget *>(QRegularExpression(u"^thumb-"_qs), Qt::FindDirectChildrenOnly)
                                   .value(0))
                target = box;
            // Long forms run below the window: bring the choice into view first.
            rig.editor->findChild<QScrollArea *>()->ensureWidgetVisible(target);
            QCoreApplication::processEvents();
            // The qualified name is required: the local string fetched from the column "tap" hides
            // the helper function of the same name.
            mewstead::test::tap(target);
            rig.settle();
            QVERIFY(rig.changes >= 1);
        }
        const ojson::Map object = m.value(u"object"_qs).toMap();
        for (const QString &s : stored) {
            // Splitting at the first "=" alone keeps any later one inside the expected text.
            // "module.position=\"absolute\"" gives the key "module.position", which loses seven
            // characters to become "position" and is looked up in the module map; other keys go to
            // the settings map.
            const qsizetype eq = s.indexOf(u'=');
            const QString key = s.left(eq);
            const ojson::Value v = key.startsWith(u"module.") ? m.value(key.mid(7)) : object.value(key);
            QCOMPARE(textOf(v), s.mid(eq + 1));
        }
    }

    void sectionsFollowTheChoices()
    {
        // Picking 卡片标签 adds its section; 远程 adds the notice.
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 102, \"key\": \"compose-cat-list\", \"object\": {\"skin\": \"legacy\", \"loadMode\": 1}}");
        rig.open(m);
        // Absence is proved before the first tap; otherwise the later checks could pass on a form
        // that always shows the section and the notice.
        QVERIFY(!sectionTitles(rig.editor).contains(u"卡片标签风格"_qs));
        QVERIFY(!visibleLabel(rig.editor, u"「远程」"_qs, true));
        QLabel *tabs = visibleLabel(rig.editor, u"卡片标签"_qs);
        rig.editor->findChild<QScrollArea *>()->ensureWidgetVisible(tabs);
        QCoreApplication::processEvents();
        tap(tabs);
        rig.settle();
        QVERIFY(sectionTitles(rig.editor).contains(u"卡片标签风格"_qs));
        // Looked up after settle() and not before the first tap, since that tap changes the form's
        // sections.
        QLabel *remote = visibleLabel(rig.editor, u"远程"_qs);
        rig.editor->findChild<QScrollArea *>()->ensureWidgetVisible(remote);
        QCoreApplication::processEvents();
        tap(remote);
        rig.settle();
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"loadMode"_qs)), u"2"_qs);
        QTRY_VERIFY(visibleLabel(rig.editor, u"「远程」"_qs, true));
        // Exactly two: each of the two taps reports one change, and the redraws between them
        // report none.
        QCOMPARE(rig.changes, 2);
    }

    // Adds two entries to the same list and edits the first, to prove that they do not share one
    // default map. It then follows the first entry through record mode.
    void compareItemsAreIndependentCopies()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 107, \"key\": \"compose-magic-record\", \"object\": {}}");
        rig.open(m);
        tap(visibleLabel(rig.editor, u"添加对比项"_qs));
        rig.settle();
        tap(visibleLabel(rig.editor, u"添加对比项"_qs));
        rig.settle();
        // The list and the entries taken from it refer to the stored data, so later edits in the
        // form can be read through these variables without fetching them again.
        const ojson::List list = m.value(u"list"_qs).toList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(textOf(list.at(0)), u"{\"mode\":\"manual\",\"recordIndexStart\":0,\"recordIndexEnd\":-1,\"beforeImage\":\"\",\"afterImage\":\"\","
                                     "\"beforeLabel\":\"Before\",\"afterLabel\":\"After\",\"beforeSubLabel\":\"3 Months\",\"afterSubLabel\":\"2 Years\"}"_qs);
        ojson::Map first = list.at(0).toMap();
        const ojson::Map second = list.at(1).toMap();
        QVERIFY(first.identity() != second.identity());
        // The field names carry the entry's key instead of its position, which is how a test can
        // address the fields of one particular card.
        const QString id = u"mg_"_qs + ModuleEditor::itemKey(first) + u'_';
        auto *label = rig.editor->findChild<LabeledText *>(u"field-"_qs + id + u"beforeLabel"_qs);
        QVERIFY(label);
        // setText makes the line edit signal a change just as typing does. The checks follow
        // without settle(), which shows that the value is written directly and the second entry is
        // untouched.
        label->lineEdit()->setText(u"Kitten"_qs);
        QCOMPARE(first.value(u"beforeLabel"_qs).toString(), u"Kitten"_qs);
        QCOMPARE(second.value(u"beforeLabel"_qs).toString(), u"Before"_qs);

        // Record mode: a cleared index stores its default, "2" the integer 2.
        first.insert(u"cat"_qs, ojson::Map{{u"name"_qs, u"团子"_qs}});
        auto *mode = rig.editor->findChild<QWidget *>(u"seg-"_qs + id + u"mode"_qs);
        QVERIFY(mode);
        // The search starts at this segment, not at the editor, because the second entry has a
        // segment with the same label.
        tap(visibleLabel(mode, u"宠物记录"_qs));
        rig.settle();
        QCOMPARE(first.value(u"mode"_qs).toString(), u"auto"_qs);
        QVERIFY(visibleLabel(rig.editor, u"「宠物记录」模式需先在 App/web 装修台选定宠物(cat 已选:团子)"_qs, true));
        auto *start = rig.editor->findChild<LabeledText *>(u"field-"_qs + id + u"recordIndexStart"_qs);
        auto *end = rig.editor->findChild<LabeledText *>(u"field-"_qs + id + u"recordIndexEnd"_qs);
        QVERIFY(start && end);
        QCOMPARE(end->lineEdit()->text(), u"-1"_qs);
        start->lineEdit()->setText(u" 2 "_qs);
        QCOMPARE(textOf(first.value(u"recordIndexStart"_qs)), u"2"_qs);
        // An emptied end index goes back to -1, its default, instead of leaving an empty text in
        // the map. The start index below falls back to its own default 0 when the text is not a
        // number.
        end->lineEdit()->setText(QString());
        QCOMPARE(textOf(first.value(u"recordIndexEnd"_qs)), u"-1"_qs);
        start->lineEdit()->setText(u"x"_qs);
        QCOMPARE(textOf(first.value(u"recordIndexStart"_qs)), u"0"_qs);
        // The bare findChild demands that the picture field does not exist at all. A hidden one
        // would fail here.
        QVERIFY(!rig.editor->findChild<QWidget *>(u"img-"_qs + id + u"beforeImage"_qs));
    }

    // The title is limited in the map but not in the field. Cutting the field's text while someone
    // types would disturb the input, so the two are allowed to differ, even after a redraw.
    void parentFoodsTitleStoresSixteen()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 203, \"object\": {}}");
        rig.open(m);
        auto *title = rig.editor->findChild<LabeledText *>(u"field-t_title"_qs);
        QVERIFY(title);
        // One space, nineteen 猫 and an emoji. Trimming must come before the cut: the result is
        // sixteen 猫, whereas cutting to sixteen first and trimming afterwards would leave fifteen.
        const QString typed = u" "_qs + QString(19, u'猫') + QString::fromUcs4(U"\U0001F431");
        title->lineEdit()->setText(typed);
        QCOMPARE(m.value(u"object"_qs).toMap().value(u"title"_qs).toString(), QString(16, u'猫'));
        rig.settle();
        QCOMPARE(title->lineEdit()->text(), typed);
    }

    void aCardKeepsItsTextWhenAnEarlierOneGoes()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 105, \"key\": \"compose-cat-introduce\", \"object\": {\"breadList\": "
                             "[{\"title\": \"亲人\"}, {\"title\": \"安静\"}]}}");
        rig.open(m);
        const ojson::List list = m.value(u"object"_qs).toMap().value(u"breadList"_qs).toList();
        const ojson::Map second = list.at(1).toMap();
        // The key is built from the second entry before anything is removed. It names the same
        // card after the first one goes and this entry moves from index 1 to index 0.
        const QString key = u"field-bl_"_qs + ModuleEditor::itemKey(second) + u"_t"_qs;
        auto *title = rig.editor->findChild<LabeledText *>(key);
        QVERIFY(title);
        title->lineEdit()->setFocus();
        title->lineEdit()->end(false);
        // The text arrives as an input method commit, the way Chinese is typed, rather than as key
        // presses. The caret was put at the end beforehand, so 安静 becomes 安静温顺.
        QInputMethodEvent commit;
        commit.setCommitString(u"温顺"_qs);
        QCoreApplication::sendEvent(title->lineEdit(), &commit);
        QCOMPARE(second.value(u"title"_qs).toString(), u"安静温顺"_qs);
        // A redraw (an upload of another card ending, say) leaves the field with the focus.
        rig.editor->refresh();
        rig.settle();
        QVERIFY(title->lineEdit()->hasFocus());
        QList<QWidget *> cards;
        for (QWidget *w : rig.editor->findChildren<QWidget *>(u"itemCard"_qs))
            if (w->isVisibleTo(rig.editor))
                cards << w;
        QCOMPARE(cards.size(), 2);
        // findChildren does not promise screen order, so the cards are sorted by their top edge in
        // editor coordinates. That makes cards.first() the upper card, whose removal is the point
        // of this test.
        std::sort(cards.begin(), cards.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(rig.editor, QPoint()).y() < b->mapTo(rig.editor, QPoint()).y();
        });
        tapShown(rig.editor, cards.first()->findChild<QWidget *>(u"removeItem"_qs));
        rig.settle();
        // The list was fetched before the tap and still shows the removal, as it refers to the
        // stored one.
        QCOMPARE(list.size(), 1);
        QVERIFY(sectionTitles(rig.editor).contains(u"特性列表 · 1"_qs));
        // The same key must lead to a field with the typed text, while the heading beside it has
        // been renumbered to 特性 1. Identity follows the entry and the number follows the position.
        auto *kept = rig.editor->findChild<LabeledText *>(key);
        QVERIFY(kept);
        QCOMPARE(kept->lineEdit()->text(), u"安静温顺"_qs);
        QVERIFY(visibleLabel(rig.editor, u"特性 1"_qs));
    }

    void aCornerSwitchedOnShowsItsSize()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 106, \"key\": \"compose-pet-showcase\", \"object\": {}}");
        rig.open(m);
        // While the corner is off its size field is not created at all, which a bare findChild
        // checks more strictly than a hidden field would need.
        QVERIFY(!rig.editor->findChild<QWidget *>(u"field-ci_topRight_s"_qs));
        tap(rig.editor->findChild<QWidget *>(u"corner-topRight"_qs)->findChild<SwitchMark *>());
        rig.settle();
        auto *size = rig.editor->findChild<LabeledText *>(u"field-ci_topRight_s"_qs);
        QVERIFY(size);
        QCOMPARE(size->lineEdit()->text(), u"24"_qs);
        QVERIFY(rig.editor->findChild<QWidget *>(u"img-ci_topRight_icon"_qs));
        size->lineEdit()->setText(u"30.5"_qs);
        // The whole corner map is compared, so the switch, the untouched icon list and the
        // fractional size are all checked at once, along with their order.
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"cornerIcons"_qs).toMap().value(u"topRight"_qs)),
                 u"{\"enabled\":true,\"icon\":[],\"size\":30.5}"_qs);
        size->lineEdit()->setText(u"abc"_qs);
        // Text that is not a number falls back to the default size, stored as a double: the
        // expected text is "24.0", where an untouched corner has the integer 24.
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"cornerIcons"_qs).toMap().value(u"topRight"_qs).toMap().value(u"size"_qs)), u"24.0"_qs);
        // Typing in the size beside the picture keeps the focus through a redraw.
        size->lineEdit()->setText(u"3"_qs);
        rig.editor->findChild<QScrollArea *>()->ensureWidgetVisible(size);
        size->lineEdit()->setFocus();
        size->lineEdit()->end(false);
        QTest::keyClicks(size->lineEdit(), u"2"_qs);
        rig.editor->refresh();
        rig.settle();
        QVERIFY(size->lineEdit()->hasFocus());
        QCOMPARE(size->lineEdit()->text(), u"32"_qs);
    }

    // A feature's icon has its title beside it, a corner's picture its size: one row each.
    void picturesStandBesideTheirFields_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("picture"); // object names, "<id>" the first item's identity
        QTest::addColumn<QString>("field");
        QTest::newRow("feature icon and title")
            << u"{\"type\": 105, \"key\": \"compose-cat-introduce\", \"object\": {\"breadList\": [{\"icon\": \"\", \"title\": \"亲人\"}]}}"_qs
            << u"img-bl_<id>_icon"_qs << u"field-bl_<id>_t"_qs;
        QTest::newRow("corner picture and size")
            << u"{\"type\": 106, \"key\": \"compose-pet-showcase\", \"object\": {\"cornerIcons\": {\"topLeft\": {\"enabled\": true}}}}"_qs
            << u"img-ci_topLeft_icon"_qs << u"field-ci_topLeft_s"_qs;
        QTest::newRow("cube cell picture and title")
            << u"{\"type\": 24, \"key\": \"magic-cube\", \"object\": {\"layout\": \"row2\"}, \"list\": [{\"title\": \"幼猫\"}]}"_qs
            << u"img-cc_0_url"_qs << u"field-cc_0_title"_qs;
    }
    void picturesStandBesideTheirFields()
    {
        QFETCH(QString, module);
        QFETCH(QString, picture);
        QFETCH(QString, field);
        Rig rig;
        ojson::Map m = mapOf(module);
        // The entry's key is taken before the editor opens, which works because opening keeps the
        // same entry. The corner and cube rows have no breadList; their id stays empty and is not
        // used, as their names contain no "<id>".
        const ojson::Value bread = m.value(u"object"_qs).toMap().value(u"breadList"_qs);
        const QString id = bread.isList() ? ModuleEditor::itemKey(bread.toList().at(0).toMap()) : QString();
        rig.open(m);
        rig.settle();
        // replace() changes the fetched string in place, so the failure message below prints the
        // final object names and not the pattern.
        auto *pic = rig.editor->findChild<QWidget *>(picture.replace(u"<id>"_qs, id));
        auto *text = rig.editor->findChild<QWidget *>(field.replace(u"<id>"_qs, id));
        QVERIFY2(pic && text, qPrintable(picture + u' ' + field));
        QVERIFY(pic->isVisibleTo(rig.editor) && text->isVisibleTo(rig.editor));
        // Both rectangles are mapped to the editor, because the widgets may have different parents
        // and their own coordinates could not be compared.
        const QRect p(pic->mapTo(rig.editor, QPoint(0, 0)), pic->size());
        const QRect t(text->mapTo(rig.editor, QPoint(0, 0)), text->size());
        // QRect::right() is the last column inside the rectangle, so a strict comparison means no
        // overlap but lets the two touch. With equal tops, this makes them one row.
        QVERIFY2(t.left() > p.right(), qPrintable(QStringLiteral("%1 | %2").arg(p.right()).arg(t.left())));
        QCOMPARE(t.top(), p.top());
    }

    // The price slot shows either the price or the level, and the choice is an extra priceAs key
    // in the fields map. The steps cover picking it with nothing stored, going back, and picking
    // it over a stored map.
    void priceSlotRewritesTheFields()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 109, \"key\": \"compose-cat-scroll\", \"object\": {}}");
        rig.open(m);
        tapShown(rig.editor, visibleLabel(rig.editor, u"等级"_qs));
        rig.settle();
        const auto fields = [&] { return textOf(m.value(u"object"_qs).toMap().value(u"fields"_qs)); };
        // With no fields map stored, the first pick writes the full default set and appends
        // priceAs, so the other fields keep what the form was showing.
        QCOMPARE(fields(), u"{\"sex\":true,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":true,\"priceAs\":\"level\"}"_qs);
        QVERIFY(chipSelected(rig.editor, u"等级"_qs));
        tapShown(rig.editor, visibleLabel(rig.editor, u"价格"_qs));
        rig.settle();
        // Going back removes priceAs instead of storing a value for the price, and the written
        // defaults stay.
        QCOMPARE(fields(), u"{\"sex\":true,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":true}"_qs);
        // A stored map is the start: its own keys stay.
        m.value(u"object"_qs).toMap().insert(u"fields"_qs, ojson::Map{{u"age"_qs, false}});
        // The map was changed directly, behind the editor's back, so the form has to be told to
        // read it again before the next tap.
        rig.editor->refresh();
        rig.settle();
        tapShown(rig.editor, visibleLabel(rig.editor, u"等级"_qs));
        rig.settle();
        // Nothing is merged in this time: the stored map held just age, and the pick adds its one
        // key. The defaults are used only when the map is missing.
        QCOMPARE(fields(), u"{\"age\":false,\"priceAs\":\"level\"}"_qs);
    }

    void footprintColoursAreStoredAsTyped()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 111, \"key\": \"compose-footprint\", \"object\": {\"skin\": \"legacy\", \"background\": {\"hex\": \"#111111\"}}}");
        rig.open(m);
        const ojson::Map object = m.value(u"object"_qs).toMap();
        // The accent field shows a default colour, but opening the form must not store it.
        QVERIFY(!object.contains(u"accentColor"_qs));
        auto *accent = rig.editor->findChild<LabeledText *>(u"field-accentColor"_qs);
        accent->lineEdit()->setText(u"#123456"_qs);
        // A colour typed as text is stored wrapped in a {hex} map. The background below starts out
        // in that shape, and its field shows the bare text.
        QCOMPARE(textOf(object.value(u"accentColor"_qs)), u"{\"hex\":\"#123456\"}"_qs);
        auto *card = rig.editor->findChild<LabeledText *>(u"field-background"_qs);
        QCOMPARE(card->lineEdit()->text(), u"#111111"_qs);
        // Clearing a colour keeps the key with an empty hex, so a colour the merchant emptied
        // differs from one never set.
        card->lineEdit()->setText(QString());
        QCOMPARE(textOf(object.value(u"background"_qs)), u"{\"hex\":\"\"}"_qs);
    }

    // Saves pictures for the eye and compares nothing: two theme modes, twelve module types and
    // two styles give 2 × 12 × 2 = 48 images.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // The mode is applied before the rig is built, so window and form are created in the
            // colours of that pass.
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            for (const auto &[code, key] : QList<std::pair<int, QString>>{{100, u"compose-cats"_qs}, {101, u"compose-statis"_qs},
                                                                          {102, u"compose-cat-list"_qs}, {103, u"compose-cat-slide"_qs},
                                                                          {104, u"compose-auto-scroll"_qs}, {105, u"compose-cat-introduce"_qs},
                                                                          {106, u"compose-pet-showcase"_qs}, {107, u"compose-magic-record"_qs},
                                                                          {108, u"compose-planet"_qs}, {109, u"compose-cat-scroll"_qs},
                                                                          {110, u"compose-video-wall"_qs}, {111, u"compose-footprint"_qs}}) {
                for (const QString &skin : {u"v2"_qs, u"legacy"_qs}) {
                    Rig rig;
                    rig.open(mapOf(QStringLiteral("{\"type\": %1, \"key\": \"%2\", \"object\": {\"skin\": \"%3\"}}").arg(code).arg(key, skin)));
                    // Taller than the window on purpose, so that a long form fits without
                    // scrolling. grab() renders the widget itself and includes the part that lies
                    // below the window.
                    rig.editor->setGeometry(0, 0, 420, 2600);
                    QTest::qWait(30);
                    rig.editor->grab().save(screenshotDir(u"storefront"_qs)
                                            + QStringLiteral("/form_%1_%2_%3.png").arg(code).arg(skin, dark ? u"dark"_qs : u"light"_qs));
                }
            }
        }
        // The mode outlives this test, and the last pass was light. Putting dark back keeps that
        // pass from reaching the tests that run afterwards.
        AT::applyMode(u"dark"_qs);
    }
};

// The item forms' lists and their two small editors: new entries, pictures, badges, hot words,
// the cube's cells and the guide bar's border.
class TestItemForms : public QObject {
    Q_OBJECT

    static QString url(int n) { return QStringLiteral("http://127.0.0.1:1/%1.png").arg(n); }
    // Null when no row has that name, and also when the row is some other kind of widget, so the
    // callers' QVERIFY covers both cases.
    static ImageUploadField *upload(QWidget *editor, const QString &name)
    {
        auto *row = editor->findChild<QWidget *>(u"img-"_qs + name);
        return row ? qobject_cast<ImageUploadField *>(row) : nullptr;
    }

private Q_SLOTS:
    void menuEntriesAndTheirIcons()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 11, \"key\": \"multi-menu\", \"object\": {}}");
        rig.open(m);
        tapShown(rig.editor, visibleLabel(rig.editor, u"添加菜单项"_qs));
        rig.settle();
        const ojson::List list = m.value(u"list"_qs).toList();
        QCOMPARE(textOf(list), u"[{\"name\":\"菜单\",\"iconText\":\"\",\"icon\":[],\"linkType\":\"\",\"link\":\"\"}]"_qs);
        ojson::Map item = list.at(0).toMap();
        const QString id = ModuleEditor::itemKey(item);
        // An own icon twice: one {url}.
        ImageUploadField *own = upload(rig.editor, u"mu_"_qs + id);
        QVERIFY(own);
        // Calls the handler that runs when a picture has been added, with an invented address, so
        // no real upload takes place. await lets the handler finish before the map is read.
        await(own->settings().onAdded(url(1)));
        rig.settle();
        // Fetched again after settle(), because the redraw that follows a stored icon may have
        // replaced the field.
        own = upload(rig.editor, u"mu_"_qs + id);
        await(own->settings().onAdded(url(2)));
        QCOMPARE(textOf(item.value(u"icon"_qs)), u"[{\"url\":\"http://127.0.0.1:1/2.png\"}]"_qs);
        // Removing the picture leaves an empty list, the same shape as in a new entry, rather than
        // dropping the key.
        own->settings().onRemove(url(2));
        QCOMPARE(textOf(item.value(u"icon"_qs)), u"[]"_qs);
        rig.settle();
        // "按名字" fills the empty icon text with the name's first character, in the field too.
        auto *picker = rig.editor->findChild<QWidget *>(u"decorIconPicker"_qs);
        QVERIFY(picker);
        item.insert(u"name"_qs, u"猫粮"_qs);
        item.insert(u"iconMode"_qs, u"text"_qs);
        // Name and icon mode were written straight into the map, so the form must be refreshed
        // before it offers 按名字.
        rig.editor->refresh();
        rig.settle();
        tapShown(rig.editor, visibleLabel(picker, u"按名字"_qs));
        rig.settle();
        QCOMPARE(item.value(u"iconText"_qs).toString(), u"猫"_qs);
        QCOMPARE(rig.editor->findChild<LabeledText *>(u"field-mi_"_qs + id)->lineEdit()->text(), u"猫"_qs);
    }

    // The module brings its own defaultItem, which a new entry must copy at every level. A shallow
    // copy would share the nested list and map, and editing one menu entry would then alter the
    // template for those added later.
    void aMenuTemplateIsCopiedDeep()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 20, \"key\": \"menu\", \"object\": {}, \"defaultItem\": {\"name\": \"D\", \"icon\": [], \"query\": {\"a\": 1}}}");
        rig.open(m);
        tapShown(rig.editor, visibleLabel(rig.editor, u"添加菜单项"_qs));
        rig.settle();
        ojson::Map added = m.value(u"list"_qs).toList().at(0).toMap();
        // These two lines edit the nested values directly. The icon list and the query map are the
        // parts a shallow copy would share, so they are what the last comparison watches.
        added.value(u"icon"_qs).toList().append(ojson::Map{{u"url"_qs, url(1)}});
        added.value(u"query"_qs).toMap().insert(u"a"_qs, 2);
        auto *name = rig.editor->findChild<LabeledText *>(u"field-mn_"_qs + ModuleEditor::itemKey(added));
        QVERIFY(name);
        name->lineEdit()->setText(u"猫砂"_qs);
        QCOMPARE(added.value(u"name"_qs).toString(), u"猫砂"_qs);
        QCOMPARE(textOf(m.value(u"defaultItem"_qs)), u"{\"name\":\"D\",\"icon\":[],\"query\":{\"a\":1}}"_qs);
    }

    void bannerAndScrollPictures()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 12, \"key\": \"banner\", \"object\": {}}");
        rig.open(m);
        auto *pics = rig.editor->findChild<ImageUploadField *>(u"pics"_qs);
        QVERIFY(pics);
        QCOMPARE(pics->settings().maxCount, 1);
        await(pics->settings().onAdded(url(1)));
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"image"_qs)), u"[{\"url\":\"http://127.0.0.1:1/1.png\"}]"_qs);

        ojson::Map h = mapOf("{\"type\": 21, \"key\": \"horizontal-scroll\", \"object\": {}}");
        // This deletes the banner's editor and its widgets, so pics must not be touched from here
        // on.
        rig.open(h);
        tapShown(rig.editor, visibleLabel(rig.editor, u"添加项目"_qs));
        rig.settle();
        const ojson::List items = h.value(u"object"_qs).toMap().value(u"items"_qs).toList();
        // A new entry holds null for all three keys, unlike the menu and guide bar entries, which
        // start with empty texts and lists.
        QCOMPARE(textOf(items), u"[{\"image\":null,\"link\":null,\"linkType\":null}]"_qs);
        ojson::Map item = items.at(0).toMap();
        ImageUploadField *image = upload(rig.editor, u"hs_"_qs + ModuleEditor::itemKey(item));
        QVERIFY(image);
        await(image->settings().onAdded(url(3)));
        // A scroll entry keeps its picture as a plain address, while the banner stores a list of
        // {url} maps. Both use the same upload field with different handlers.
        QCOMPARE(item.value(u"image"_qs).toString(), url(3));
        rig.settle();
        QVERIFY(visibleLabel(rig.editor, u"项目 1"_qs));
        upload(rig.editor, u"hs_"_qs + ModuleEditor::itemKey(item))->settings().onRemove(url(3));
        // Removal returns the key to null and keeps it present, which is the state a new entry
        // starts in.
        QVERIFY(item.contains(u"image"_qs) && item.value(u"image"_qs).isNull());
    }

    // The settings are empty, so the switches show pure defaults. These differ from key to key,
    // and a common default of off would get two of the three wrong.
    void videoGridSwitchDefaults()
    {
        Rig rig;
        rig.open(mapOf("{\"type\": 22, \"key\": \"video-grid\", \"object\": {}}"));
        const auto on = [&](const QString &key) { return rig.editor->findChild<QWidget *>(u"switch-"_qs + key)->findChild<SwitchMark *>()->value(); };
        QVERIFY(on(u"muted"_qs));
        QVERIFY(!on(u"showControls"_qs));
        QVERIFY(on(u"resetOnLeave"_qs));
    }

    // Drives the badge field alone, without an editor. The item passed in refers to the same
    // contents the field writes to, so each step can be read from it.
    void badges()
    {
        ojson::Map item = mapOf("{\"name\": \"a\", \"badge\": {\"text\": \"热卖\", \"style\": \"gold\"}}");
        int changes = 0;
        MenuBadgeField field(item, [&] { ++changes; });
        field.show();
        QCOMPARE(field.choice(), u"热卖"_qs);
        // 自己写 shows the text field with the word, and writes nothing.
        field.pick(u"custom"_qs);
        QCOMPARE(changes, 0);
        auto *text = field.findChild<PanelTextField *>(u"badgeText"_qs);
        QVERIFY(text);
        QCOMPARE(text->text(), u"热卖"_qs);
        // Five characters typed over it: four stored, the field keeps what was typed.
        text->lineEdit()->selectAll();
        // The typed characters replace the selected word. The stored badge is cut to four, "abcd",
        // and keeps its gold style, since changing the text must not touch the other key.
        QTest::keyClicks(text->lineEdit(), u"abcde"_qs);
        QCOMPARE(textOf(item.value(u"badge"_qs)), u"{\"text\":\"abcd\",\"style\":\"gold\"}"_qs);
        QCOMPARE(field.findChild<PanelTextField *>(u"badgeText"_qs)->lineEdit()->text(), u"abcde"_qs);
        // Choosing none removes the whole badge, style included.
        field.pick(u"none"_qs);
        QVERIFY(!item.contains(u"badge"_qs));
        // No badge: a style is only shown, never stored.
        field.pick(u"custom"_qs);
        field.pickStyle(u"plate"_qs);
        QVERIFY(!item.contains(u"badge"_qs));
        // style() answers from the stored badge: as nothing is stored, it reads "ink" although
        // "plate" was picked just before.
        QCOMPARE(field.style(), u"ink"_qs);
        // A style off the list reads 墨底 and is written as "ink".
        ojson::Map odd = mapOf("{\"badge\": {\"text\": \"限时\", \"style\": \"neon\"}}");
        MenuBadgeField other(odd, [] {});
        // 限时 is not one of the fixed words, so it counts as the merchant's own text. In the first
        // item, 热卖 was recognised as a fixed word.
        QCOMPARE(other.choice(), u"custom"_qs);
        QCOMPARE(other.style(), u"ink"_qs);
        other.pick(u"新品"_qs);
        QCOMPARE(textOf(odd.value(u"badge"_qs)), u"{\"text\":\"新品\",\"style\":\"ink\"}"_qs);
    }

    void hotWords()
    {
        // A real overlay window is needed because the warning about too many words is a toast, and
        // the log listens on this window's toast layer.
        OverlayWindow window(WindowSetup{.size = QSize(480, 600), .themed = true});
        auto *log = new ToastLog(window.host()->toastLayer());
        ojson::Map object = mapOf("{\"hotwords\": [{\"text\": \" 幼猫粮 \"}, {\"text\": \"\", \"word\": \"猫砂\"}]}");
        auto *field = new HotwordsField(object, [] {}, &window.w);
        field->show();
        // Shows how stored entries become words: " 幼猫粮 " is trimmed, and an entry with an empty
        // text falls back to its word key. Nothing is written yet; the first add() rewrites them
        // as plain texts.
        QCOMPARE(field->words(), (QStringList{u"幼猫粮"_qs, u"猫砂"_qs}));
        // Seven characters keep six; older maps are written back as texts.
        field->input()->setText(u"1234567"_qs);
        field->add();
        QCOMPARE(textOf(object.value(u"hotwords"_qs)), u"[\"幼猫粮\",\"猫砂\",\"123456\"]"_qs);
        QCOMPARE(field->input()->text(), QString());
        // A word already there: the input clears, nothing is written.
        object.insert(u"hotwords"_qs, ojson::List{u"a"_qs});
        // The list was replaced from outside, so the field must read it again before the duplicate
        // is tried.
        field->refresh();
        field->input()->setText(u" a "_qs);
        field->add();
        QCOMPARE(textOf(object.value(u"hotwords"_qs)), u"[\"a\"]"_qs);
        QCOMPARE(field->input()->text(), QString());
        // Adds 2 to 8, seven words on top of "a", which reaches the limit of eight exactly.
        for (int i = 2; i <= 8; ++i) {
            field->input()->setText(QString::number(i));
            field->add();
        }
        QCOMPARE(field->words().size(), 8);
        // At the limit the entry row may be missing or hidden. The next step still sets the input
        // directly, so the limit in add() is tested independently of the hidden row.
        QVERIFY(!field->findChild<QWidget *>(u"hotwordEntry"_qs) || !field->findChild<QWidget *>(u"hotwordEntry"_qs)->isVisibleTo(field));
        QVERIFY(visibleLabel(field, u"热词 · 8/8"_qs));
        // A ninth: the toast, and the input keeps its text.
        field->input()->setText(u"九"_qs);
        field->add();
        // The toast may appear a little later, hence the waiting check. The input keeps its text
        // here, unlike after a duplicate, so the merchant need not type the word again once there
        // is room.
        QTRY_VERIFY(log->shown.contains(u"最多 8 个热词"_qs));
        QCOMPARE(field->input()->text(), u"九"_qs);
        QCOMPARE(field->words().size(), 8);
        field->remove(u"a"_qs);
        QCOMPARE(field->words().size(), 7);
        QCOMPARE(field->words().first(), u"2"_qs);
    }

    // Cells differ from the other lists: cards can outnumber entries, and fields are named by
    // position. For tiles the card count goes up to the next even number, so 3 entries give 4
    // cards and 5 give 6, with a maximum of eight.
    void cubeCells()
    {
        Rig rig;
        // Tiles with 3 entries: 4 cards; 加两格 pads to 6.
        ojson::Map m = mapOf("{\"type\": 24, \"object\": {\"layout\": \"tiles\"}, \"list\": [{\"title\": \"a\"}, {\"title\": \"b\"}, {\"title\": \"c\"}]}");
        rig.open(m);
        QVERIFY(sectionTitles(rig.editor).contains(u"格子 · 4"_qs));
        // Typing in a cell's title (beside its picture) keeps the focus and the caret through a redraw.
        auto *typing = rig.editor->findChild<LabeledText *>(u"field-cc_0_title"_qs);
        QVERIFY(typing);
        rig.editor->findChild<QScrollArea *>()->ensureWidgetVisible(typing);
        typing->lineEdit()->setFocus();
        typing->lineEdit()->end(false);
        QTest::keyClicks(typing->lineEdit(), u"x"_qs);
        rig.editor->refresh();
        rig.settle();
        // Read from the module, "a" plus the typed "x" gives "ax". The caret at 2 shows that the
        // redraw did not set the text anew and throw the caret elsewhere.
        QCOMPARE(list0Title(m), u"ax"_qs);
        QVERIFY(typing->lineEdit()->hasFocus());
        QCOMPARE(typing->lineEdit()->cursorPosition(), 2);
        tapShown(rig.editor, rig.editor->findChild<QWidget *>(u"cubeAddTwo"_qs));
        rig.settle();
        // Fetched once and read again after the removal below, since it refers to the stored list.
        ojson::List list = m.value(u"list"_qs).toList();
        QCOMPARE(list.size(), 6);
        QCOMPARE(textOf(list.at(5)), u"{\"url\":\"\",\"title\":\"\",\"subtitle\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}"_qs);
        QVERIFY(sectionTitles(rig.editor).contains(u"格子 · 6"_qs));
        // Removing the first cell: the cards that move up show their own entries' texts.
        tapShown(rig.editor, visibleLabel(rig.editor, u"删掉这一格"_qs));
        rig.settle();
        QCOMPARE(list.size(), 5);
        // Names here go by position, so field-cc_0_title exists both before and after the removal.
        // It must now show "b", the text of the entry that moved up, and not what the removed cell
        // held.
        QCOMPARE(rig.editor->findChild<LabeledText *>(u"field-cc_0_title"_qs)->lineEdit()->text(), u"b"_qs);
        QCOMPARE(rig.editor->findChild<LabeledText *>(u"field-cc_1_title"_qs)->lineEdit()->text(), u"c"_qs);
        // Automatic categories off stores "", the cards come back with their entries.
        m.value(u"object"_qs).toMap().insert(u"auto"_qs, u"categories"_qs);
        rig.editor->refresh();
        rig.settle();
        // With automatic categories on, the title carries no count because there are no cells to
        // edit, and a note takes their place. The entries stay in the list.
        QVERIFY(sectionTitles(rig.editor).contains(u"格子"_qs));
        QVERIFY(!sectionTitles(rig.editor).contains(u"格子 · 6"_qs));
        QVERIFY(rig.editor->findChild<AutoCategoriesNote *>());
        tapShown(rig.editor, rig.editor->findChild<QWidget *>(u"switch-auto"_qs)->findChild<SwitchMark *>());
        rig.settle();
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"auto"_qs)), u"\"\""_qs);
        QVERIFY(sectionTitles(rig.editor).contains(u"格子 · 6"_qs));
        QCOMPARE(rig.editor->findChild<LabeledText *>(u"field-cc_0_title"_qs)->lineEdit()->text(), u"b"_qs);

        // A row3 cube with an empty list: the third title pads three cells.
        ojson::Map row3 = mapOf("{\"type\": 24, \"object\": {\"layout\": \"row3\"}}");
        rig.open(row3);
        rig.settle();
        auto *third = rig.editor->findChild<LabeledText *>(u"field-cc_2_title"_qs);
        QVERIFY(third);
        // The edit goes to index 2 of a list that does not exist yet. It must first be filled to
        // three entries, so the first two are present with empty titles.
        third->lineEdit()->setText(u"幼猫专区"_qs);
        const ojson::List cells = row3.value(u"list"_qs).toList();
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells.at(2).toMap().value(u"title"_qs).toString(), u"幼猫专区"_qs);
        QCOMPARE(cells.at(0).toMap().value(u"title"_qs).toString(), QString());
        // A non-map entry becomes a map on its first edit.
        ojson::List odd;
        odd.append(3);
        // The lookup changes the list: the number 3 at index 0 is replaced by an empty map, and
        // that same map is returned, so an edit made through it lands in the list.
        QCOMPARE(textOf(cubeItemAt(odd, 0)), u"{}"_qs);
        QCOMPARE(textOf(odd), u"[{}]"_qs);
    }

    void guideEntriesAndBorder()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 23, \"key\": \"guide-nav\", \"object\": {}}");
        rig.open(m);
        tapShown(rig.editor, visibleLabel(rig.editor, u"添加导流项"_qs));
        rig.settle();
        const ojson::List list = m.value(u"list"_qs).toList();
        QCOMPARE(textOf(list), u"[{\"name\":\"新导流\",\"icon\":[],\"iconText\":\"\",\"linkType\":\"shop\",\"link\":\"\"}]"_qs);
        // Typing into the name keeps the focus and the caret through the redraws.
        const ojson::Map item = list.at(0).toMap();
        auto *name = rig.editor->findChild<LabeledText *>(u"field-gn_"_qs + ModuleEditor::itemKey(item));
        QVERIFY(name);
        rig.editor->findChild<QScrollArea *>()->ensureWidgetVisible(name);
        name->lineEdit()->setFocus();
        // With the caret after the first character, typing "ab" turns 新导流 into 新ab导流 and leaves
        // the caret at 1 + 2 = 3. A redraw that reset the text would move it.
        name->lineEdit()->setCursorPosition(1);
        QTest::keyClicks(name->lineEdit(), u"ab"_qs);
        rig.editor->refresh();
        rig.settle();
        QCOMPARE(item.value(u"name"_qs).toString(), u"新ab导流"_qs);
        QCOMPARE(name->lineEdit()->cursorPosition(), 3);
        QVERIFY(name->lineEdit()->hasFocus());
        // The border colour shows after its switch; "fff" stores {"hex": "#fff"}.
        tapShown(rig.editor, rig.editor->findChild<QWidget *>(u"switch-border.show"_qs)->findChild<SwitchMark *>());
        rig.settle();
        // Taken after the switch was tapped, and it refers to the stored map, so the colour
        // written below can be read through it.
        const ojson::Map border = m.value(u"object"_qs).toMap().value(u"border"_qs).toMap();
        QVERIFY(border.value(u"show"_qs).toBool());
        auto *color = rig.editor->findChild<LabeledText *>(u"field-border#color"_qs);
        QVERIFY(color && color->isVisibleTo(rig.editor));
        // The field offers a default although border holds no colour yet.
        QCOMPARE(color->lineEdit()->text(), u"#e8e8e8"_qs);
        // The missing "#" is added on storing, so colours typed with and without it end up in one
        // form.
        color->lineEdit()->setText(u"fff"_qs);
        QCOMPARE(textOf(border.value(u"color"_qs)), u"{\"hex\":\"#fff\"}"_qs);
        // The entry's delete mark stands beside its name, level with the input; a tap removes the entry.
        rig.settle();
        // Fetched again, as the redraws since the first lookup may have replaced the field that
        // name pointed to.
        name = rig.editor->findChild<LabeledText *>(u"field-gn_"_qs + ModuleEditor::itemKey(item));
        QWidget *remove = nullptr;
        // Keeps the last visible mark. With a single entry in the list there is one to find, and
        // hidden leftovers are skipped.
        for (QWidget *w : rig.editor->findChildren<QWidget *>(u"removeItem"_qs))
            if (w->isVisibleTo(rig.editor))
                remove = w;
        QVERIFY(name && remove);
        const QRect input(name->lineEdit()->mapTo(rig.editor, QPoint(0, 0)), name->lineEdit()->size());
        const QRect mark(remove->mapTo(rig.editor, QPoint(0, 0)), remove->size());
        QVERIFY2(mark.left() >= input.right(), "the mark is right of the name");
        // Centres are compared because mark and input differ in height; two pixels of difference
        // allow for rounding.
        QVERIFY2(qAbs(mark.center().y() - input.center().y()) <= 2, "the mark is level with the name's input");
        tapShown(rig.editor, remove);
        rig.settle();
        QCOMPARE(m.value(u"list"_qs).toList().size(), 0);
        QVERIFY(sectionTitles(rig.editor).contains(u"导流项 · 0"_qs));
    }

    // Follows the search form across a change of style: the button text belongs to outline and
    // goes away, and the hot words belong to the new style and come in, working inside the editor
    // as they do on their own.
    void searchShowsTheHotWordsForItsStyle()
    {
        Rig rig;
        ojson::Map m = mapOf("{\"type\": 25, \"object\": {\"style\": \"outline\"}}");
        rig.open(m);
        tapShown(rig.editor, visibleLabel(rig.editor, u"带热词"_qs));
        rig.settle();
        QVERIFY(!rig.editor->findChild<QWidget *>(u"field-t_buttonText"_qs) ||
                !rig.editor->findChild<QWidget *>(u"field-t_buttonText"_qs)->isVisibleTo(rig.editor));
        auto *words = rig.editor->findChild<HotwordsField *>();
        QVERIFY(words && words->isVisibleTo(rig.editor));
        words->input()->setText(u"猫砂"_qs);
        words->add();
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"hotwords"_qs)), u"[\"猫砂\"]"_qs);
        // At least one change for the style and one for the word. The lower bound leaves room for
        // further reports and does not fix their number.
        QVERIFY(rig.changes >= 2);
    }
};

// Registers both classes with the test runner. The moc file must be included at the end because
// the classes with Q_OBJECT are defined in a .cpp, and their generated code needs the definitions
// above it.
MEWSTEAD_TEST(TestPetForms)
MEWSTEAD_TEST(TestItemForms)
#include "test_pet_forms.moc"

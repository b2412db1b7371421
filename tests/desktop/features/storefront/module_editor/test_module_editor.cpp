// The module editor as the designer uses it: one editor per module map, forms
// written into that map in place, redraws that keep what the merchant types.

#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/tags.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

// The parse result is dereferenced unchecked, so the text has to be valid JSON with an object at
// the top. A broken fixture string fails here, before the code under test runs.
ojson::Map mapOf(const QString &text)
{
    return ojson::read(text.toUtf8())->toMap();
}

// Comparing written text checks more than values: key order and number kind count too. A stored
// 3.0 writes as "3.0" and a stored 3 as "3", so a field that changes the kind of a number is
// noticed.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// Sends the whole string as one input method commit, so Chinese text needs no key codes and the
// line edit sees a single edit. The commit goes in at the cursor and replaces a selection; callers
// that want to overwrite must call selectAll() first.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

// Field names carry the control key after "field-", so "t_title" finds "field-t_title". Plain text
// fields use the prefix "t_" and header fields "hdr#". The result is null when the form has no
// such field.
QLineEdit *lineOf(QWidget *root, const QString &ctrlKey)
{
    auto *f = root->findChild<LabeledText *>(QStringLiteral("field-") + ctrlKey);
    return f ? f->lineEdit() : nullptr;
}

// Installs a form for one type code while it lives.
struct FormScope {
    int code;
    // The form that was installed for this code before, handed back by setModuleForm() and put in
    // place again by the destructor, so one test's form does not leak into the next.
    ModuleForm was;
    // The tests declare the scope before the Rig. Locals die in reverse order, so the form stays
    // installed for as long as the editor that may build from it.
    FormScope(int c, ModuleForm form) : code(c), was(setModuleForm(c, std::move(form))) {}
    ~FormScope() { setModuleForm(code, was); }
};

// Hosts one editor at a time in an overlay window, with the backend fixture beside it. Dialogs the
// editor opens land in the window's route, not under the editor, so they are reached with
// inRoute() and not with find().
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(1000, 760), .themed = true, .activate = true}) {}
    BackendFixture f;
    ModuleEditor *editor = nullptr;
    // Counts calls of the editor's change callback. It runs on across open() calls, so tests
    // compare it with a known earlier value or use a fresh Rig.
    int changes = 0;

    // The map is passed by value, but copies of an ojson::Map share one map. That is why a test
    // can keep its own m and read the editor's writes from it afterwards.
    ModuleEditor *open(ojson::Map module, std::optional<ModuleSpaceContext> space = std::nullopt)
    {
        // Widget pointers taken from the previous editor are dead after this. On the first call
        // the pointer is null and the delete does nothing.
        delete editor;
        editor = new ModuleEditor(std::move(module), [this] { ++changes; }, std::move(space), &w);
        editor->setGeometry(0, 0, 420, 740);
        editor->show();
        return editor;
    }
    template <typename T = QWidget> T *find(const QString &name) const { return editor->findChild<T *>(name); }
    // Lets queued events run first and then flushes the editor. Call it after an edit and before
    // checking widgets that a redraw updates or replaces.
    void settle()
    {
        QCoreApplication::processEvents();
        editor->flush();
    }
};

bool tapLabel(QWidget *root, const QString &label)
{
    // Visibility is judged relative to root, so a label in a hidden part of the form is skipped
    // while the root itself need not be on screen. The first match is tapped; false means there
    // was none.
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == label && l->isVisibleTo(root)) {
            tap(l);
            return true;
        }
    return false;
}

// A segment shows its choice in a heavier face.
bool chipSelected(QWidget *root, const QString &label)
{
    // The first label with this text decides, hidden or not. A missing label also gives false, so
    // a check for "not selected" says more next to one that finds the selected label.
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == label)
            return l->font().weight() >= QFont::DemiBold;
    return false;
}

QStringList sectionTitles(QWidget *editor)
{
    // findChildren() walks the tree in child order, so the list shows the order in which the
    // sections were added. The name "section-风格" loses its first 8 characters and leaves "风格";
    // hidden sections are left out.
    QStringList out;
    for (QWidget *w : editor->findChildren<QWidget *>())
        if (w->objectName().startsWith(u"section-") && w->isVisibleTo(editor))
            out << w->objectName().mid(8);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot with a twin ending in _data runs once per row of
// that twin, with a new Rig or editor each time.
class TestModuleEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codesWithoutAFormAreReadOnly_data()
    {
        // An empty or absent name falls back to "模块" and the type code, and an absent type reads
        // as -1. The odd contents (2.0, null, "z" before "a", text in place of an object) are
        // there to show that opening leaves them as they were.
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("name");
        QTest::newRow("6") << "{\"type\": 6, \"name\": \"旧轮播\", \"object\": {\"a\": [1, 2.0]}}" << "旧轮播";
        QTest::newRow("10") << "{\"type\": 10, \"name\": \"\", \"object\": \"x\"}" << "模块 10";
        QTest::newRow("13") << "{\"type\": 13, \"list\": [{\"k\": null}]}" << "模块 13";
        QTest::newRow("150") << "{\"type\": 150, \"name\": \"\"}" << "模块 150";
        QTest::newRow("-1") << "{\"type\": -1, \"key\": \"x\"}" << "模块 -1";
        QTest::newRow("missing") << "{\"object\": {\"z\": 1, \"a\": 2}}" << "模块 -1";
    }
    void codesWithoutAFormAreReadOnly()
    {
        QFETCH(QString, module);
        QFETCH(QString, name);
        // The form is installed for code 9, which none of the rows uses, so the rows stay
        // read-only while the same setup proves the opposite at the end.
        FormScope form(9, [](ModuleEditor &e) { return QList<EditorSection>{{u"样式"_qs, {e._txt(u"文字"_qs, u"t"_qs)}}}; });
        Rig rig;
        ojson::Map m = mapOf(module);
        // Taken before the editor exists, so a write made while it is being built would show up in
        // the later comparison.
        const QString before = textOf(m);
        ModuleEditor *e = rig.open(m);
        QVERIFY(e->readOnly());
        QCOMPARE(rig.find<QLabel>(u"readonlyName"_qs)->text(), name);
        QVERIFY(rig.find(u"moduleReadonly"_qs));
        QCOMPARE(textOf(m), before);
        QCOMPARE(rig.changes, 0);

        // A code with a form gets it.
        rig.open(mapOf(u"{\"type\": 9}"_qs));
        QVERIFY(!rig.editor->readOnly());
        QVERIFY(lineOf(rig.editor, u"t_t"_qs));
    }

    // A form taller than the pane scrolls under the program's own thin bar.
    void aLongFormScrollsUnderTheKitsBar()
    {
        FormScope form(100, [](ModuleEditor &e) {
            QList<EditorSection> sections;
            // Eight sections make the content taller than the 740 pixel editor. With too few the
            // bar's maximum would stay 0 and the wait below would time out.
            for (int i = 0; i < 8; ++i)
                sections << EditorSection{u"段落 "_qs + QString::number(i), {e._txt(u"标题"_qs, u"title"_qs + QString::number(i))}};
            return sections;
        });
        Rig rig;
        rig.open(mapOf(u"{\"type\": 100, \"object\": {}}"_qs));
        // isVisible() on the bar is true only when its ancestors are shown as well, so the window
        // has to be on screen before the bar is checked.
        QVERIFY(showExposed(rig.w, QSize(1000, 760)));
        auto *scroll = rig.editor->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(kit::hasScrollLook(scroll));
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);
        QCOMPARE(bar->width(), kit::kScrollBarThickness);
    }

    // The key follows the identity of the map and not its content: a second handle to the same map
    // gives the same key, a deep copy with equal content gives another.
    void editorsAreKeyedByTheMap()
    {
        ojson::Map m = mapOf(u"{\"type\": 100, \"object\": {\"title\": \"a\"}}"_qs);
        ojson::Map sameMap = m;
        const ojson::Map copy = ojson::deepCopy(m).toMap();
        QCOMPARE(editorKeyOf(m), editorKeyOf(sameMap));
        QVERIFY(editorKeyOf(copy) != editorKeyOf(m));
        // Both temporaries live until the end of the expression, so two empty maps are compared
        // while both exist.
        QVERIFY(editorKeyOf(ojson::Map()) != editorKeyOf(ojson::Map()));
    }

    // Follows one line edit through several redraws. The form is built again each time, but the
    // field widget, its focus, its cursor and its text have to stay.
    void typedTextSurvivesARedraw()
    {
        FormScope form(100, [](ModuleEditor &e) {
            return QList<EditorSection>{{u"内容"_qs, {e._txt(u"标题"_qs, u"title"_qs), e._switchField(u"显示"_qs, u"on"_qs, true)}},
                                        {u"更多"_qs, {e._numField(u"间隔"_qs, u"gap"_qs, 3)}}};
        });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 100, \"object\": {\"title\": \"旧\"}}"_qs);
        rig.open(m);
        QVERIFY(showExposed(rig.w, QSize(1000, 760)));
        QLineEdit *title = lineOf(rig.editor, u"t_title"_qs);
        QVERIFY(title);
        QCOMPARE(title->text(), u"旧"_qs);

        // A switch rebuilds the form and reports once; bumps in one turn make one redraw.
        const int builds = rig.editor->builds();
        tap(rig.find(u"switch-on"_qs)->findChild<SwitchMark *>());
        QCOMPARE(m.value(u"object"_qs).toMap().value(u"on"_qs).toBool(), false);
        QCOMPARE(rig.changes, 1);
        // The tap has already asked for a redraw. This second request falls in the same turn, and
        // the count may rise by only one once the events run.
        rig.editor->_bump();
        QCoreApplication::processEvents();
        QCOMPARE(rig.editor->builds(), builds + 1);

        title->setFocus();
        // Moves the cursor to the end without selecting, so the commit is added after "旧" and
        // gives "旧猫" instead of replacing it.
        title->end(false);
        typeInto(title, u"猫"_qs);
        QCOMPARE(textOf(m.value(u"object"_qs)), u"{\"title\":\"旧猫\",\"on\":false}"_qs);
        // Three reports so far: the switch, the explicit _bump() and the typed character. A
        // _bump() therefore reports as well as asking for a redraw.
        QCOMPARE(rig.changes, 3);
        QCOMPARE(rig.editor->builds(), builds + 1); // typing only reports
        QVERIFY(title->hasFocus());
        rig.editor->_bump();
        QCoreApplication::processEvents();
        QCOMPARE(rig.editor->builds(), builds + 2);
        // The very same widget is expected, not an equal one. A new line edit would lose the
        // focus, the cursor position and any input method composition under way.
        QCOMPARE(lineOf(rig.editor, u"t_title"_qs), title);
        QVERIFY(title->hasFocus());
        QCOMPARE(title->text(), u"旧猫"_qs);
        QCOMPARE(title->cursorPosition(), 2);

        // A value written from outside does not overwrite the typed text: the cache is the truth.
        m.value(u"object"_qs).toMap().insert(u"title"_qs, u"外"_qs);
        // The map now says "外" while the field still shows "旧猫". Even an explicit refresh must not
        // pull the outside value into a field this editor has already cached.
        rig.editor->refresh();
        rig.settle();
        QCOMPARE(title->text(), u"旧猫"_qs);

        // Another map (a deep copy included) starts from its own values.
        ojson::Map copy = ojson::deepCopy(m).toMap();
        // The copy was made after the outside write, so it holds "外". The first editor is deleted
        // here together with title, hence the new lookup.
        rig.open(copy);
        QCOMPARE(lineOf(rig.editor, u"t_title"_qs)->text(), u"外"_qs);
    }

    void spacingSection_data()
    {
        // The last three columns are read only in rows where section is true; in "no context" and
        // "out of flow" they are just fillers.
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("context");
        QTest::addColumn<bool>("outOfFlow");
        QTest::addColumn<bool>("section");
        QTest::addColumn<bool>("sideEditable");
        QTest::addColumn<int>("sideMin");
        QTest::addColumn<bool>("menuRow");
        QTest::newRow("no context") << "{\"type\": 12, \"key\": \"banner\"}" << false << false << false << true << 0 << false;
        QTest::newRow("out of flow") << "{\"type\": 12, \"key\": \"banner\"}" << true << true << false << true << 0 << false;
        QTest::newRow("banner") << "{\"type\": 12, \"key\": \"banner\"}" << true << false << true << true << 12 << false;
        QTest::newRow("multi-menu") << "{\"type\": 20, \"key\": \"multi-menu\"}" << true << false << true << true << 0 << true;
        QTest::newRow("legacy pet") << "{\"type\": 104, \"key\": \"compose-cat-scroll\", \"object\": {\"skin\": \"legacy\"}}" << true
                                    << false << true << false << 0 << false;
        QTest::newRow("title") << "{\"type\": 1, \"key\": \"title\"}" << true << false << true << true << 0 << false;
    }
    void spacingSection()
    {
        QFETCH(QString, module);
        QFETCH(bool, context);
        QFETCH(bool, outOfFlow);
        ojson::Map m = mapOf(module);
        std::optional<ModuleSpaceContext> space;
        if (context) {
            ModuleLayout layout;
            layout.module = m;
            layout.managed = true;
            layout.outOfFlow = outOfFlow;
            space = ModuleSpaceContext{layout, ojson::List{m}, ojson::Map()};
        }
        // The editor is built without a window or a change callback, which is enough because the
        // test only asks it for its spacing setup and edits nothing.
        ModuleEditor e(m, {}, space);
        const std::optional<SpaceGroupSetup> setup = e.spaceGroupSetup();
        QTEST(setup.has_value(), "section");
        // The flag follows the presence of a context alone. An out-of-flow module still counts as
        // using page spacing although it gets no section of its own.
        QCOMPARE(e._v2Space(), context);
        // Without a setup there is nothing to compare the remaining columns with, and reading
        // through the empty optional would be undefined.
        if (!setup)
            return;
        QTEST(setup->sideEditable, "sideEditable");
        QTEST(setup->sideMin, "sideMin");
        QTEST(setup->menuSideRow, "menuRow");
    }

    void spaceContextOfAModule()
    {
        ojson::List modules{mapOf(u"{\"type\": 1, \"key\": \"title\"}"_qs), mapOf(u"{\"type\": 12, \"key\": \"banner\"}"_qs)};
        ojson::Map config;
        QVERIFY(!ModuleSpaceContext::of(modules, config, 0)); // the page has no spacing layout
        config.insert(u"space"_qs, createPageSpace());
        const std::optional<ModuleSpaceContext> c = ModuleSpaceContext::of(modules, config, 1);
        QVERIFY(c);
        QVERIFY(c->layout.managed);
        QVERIFY(!c->layout.outOfFlow);
        // The context keeps a handle to the page's own list, not a copy; sameAs() checks identity.
        QVERIFY(c->modules.sameAs(modules));
        // The list has two modules, so index 2 is just past its end. It and -1 give an empty
        // result instead of an out-of-range read.
        QVERIFY(!ModuleSpaceContext::of(modules, config, 2));
        QVERIFY(!ModuleSpaceContext::of(modules, config, -1));
    }

    // The slider shows the inset of one side and the map stores both sides together: 30 stored
    // shows as 15px, and moving the slider to 10 stores 20.
    void menuSideInsetIsHalfTheStoredMargin()
    {
        FormScope form(20, [](ModuleEditor &e) { return QList<EditorSection>{{u"边距"_qs, {e._menuSideRow()}}}; });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 20, \"key\": \"multi-menu\", \"object\": {\"marginHorizontal\": 30}}"_qs);
        rig.open(m);
        auto *slider = rig.find<QSlider>(u"panelSlider"_qs);
        QVERIFY(slider);
        QCOMPARE(slider->value(), 15);
        QCOMPARE(rig.find<QLabel>(u"sliderValue"_qs)->text(), u"15px"_qs);
        slider->setValue(10);
        QCOMPARE(textOf(m.value(u"object"_qs)), u"{\"marginHorizontal\":20}"_qs);
        rig.settle();
        // The redraw after a slider move must keep the slider itself, or a drag under way would
        // lose its widget. Only the label text changes.
        QCOMPARE(rig.find<QSlider>(u"panelSlider"_qs), slider);
        QCOMPARE(rig.find<QLabel>(u"sliderValue"_qs)->text(), u"10px"_qs);
    }

    void fieldValues_data()
    {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // "" clears the field; "-" leaves it untouched
        QTest::addColumn<QString>("stored");
        QTest::newRow("number from text") << "num" << "{\"n\": \"16\"}" << "16" << "16.5" << "{\"n\":16.5}";
        // A value above what the field might suggest is shown as stored. Clearing the field stores
        // the default, 3, written as the floating-point number 3.0.
        QTest::newRow("number cleared") << "num" << "{\"n\": 5000}" << "5000" << "" << "{\"n\":3.0}";
        // "12px" does not read as a number, so the default is shown, but the stored text stays
        // until the merchant types something.
        QTest::newRow("number with a unit") << "num" << "{\"n\": \"12px\"}" << "3" << "-" << "{\"n\":\"12px\"}";
        // The whole string "-2" arrives in one commit; the minus sign is dropped and the digit
        // kept, so 2.0 is stored.
        QTest::newRow("no minus sign") << "num" << "{}" << "3" << "-2" << "{\"n\":2.0}";
        QTest::newRow("colour typed") << "color" << "{}" << "#333333" << "ff0000" << "{\"c\":{\"hex\":\"#ff0000\"}}";
        // An ordinary colour field always puts "#" in front, so "ff0000" becomes "#ff0000" and a
        // cleared field leaves a lone "#". The next row, where empty is allowed, stores an empty
        // string instead.
        QTest::newRow("colour cleared") << "color" << "{\"c\": {\"hex\": \"#123456\"}}" << "#123456" << ""
                                        << "{\"c\":{\"hex\":\"#\"}}";
        QTest::newRow("colour may be empty") << "colorEmpty" << "{\"c\": {\"hex\": \"#123456\"}}" << "#123456" << ""
                                             << "{\"c\":{\"hex\":\"\"}}";
        QTest::newRow("colour as text") << "color" << "{\"c\": \"red\"}" << "red" << "-" << "{\"c\":\"red\"}";
        // A map without hex shows the default colour, or nothing where empty is allowed. Neither
        // case writes to the map.
        QTest::newRow("colour map without hex") << "color" << "{\"c\": {}}" << "#333333" << "-" << "{\"c\":{}}";
        QTest::newRow("empty colour map without hex") << "colorEmpty" << "{\"c\": {}}" << "" << "-" << "{\"c\":{}}";
        QTest::newRow("text kept as typed") << "txt" << "{\"t\": 12}" << "12" << " a " << "{\"t\":\" a \"}";
        QTest::newRow("button text") << "button" << "{}" << "" << "去看看" << "{\"button\":{\"text\":\"去看看\"}}";
    }
    void fieldValues()
    {
        QFETCH(QString, builder);
        QFETCH(QString, object);
        // builder is captured by value because the form is kept and called later, when the editor
        // builds.
        FormScope form(100, [builder](ModuleEditor &e) {
            QWidget *w = nullptr;
            if (builder == u"num")
                w = e._numField(u"数字"_qs, u"n"_qs, 3);
            else if (builder == u"color" || builder == u"colorEmpty")
                w = e._colorField(u"颜色"_qs, u"c"_qs, e.settings().value(u"c"_qs), builder == u"colorEmpty");
            else if (builder == u"txt")
                w = e._txt(u"文字"_qs, u"t"_qs);
            else
                w = e._nbText();
            return QList<EditorSection>{{u"字段"_qs, {w}}};
        });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 100, \"object\": "_qs + object + u"}"_qs);
        rig.open(m);
        auto *field = rig.editor->findChild<LabeledText *>();
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        QTEST(edit->text(), "shown");
        QFETCH(QString, typed);
        if (typed.isEmpty()) {
            edit->selectAll();
            // An empty commit string would leave the selection in place, so clearing needs a real
            // Backspace key.
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (typed != u"-") {
            edit->selectAll();
            typeInto(edit, typed);
        }
        QTEST(textOf(m.value(u"object"_qs)), "stored");
    }

    void choiceFields()
    {
        FormScope form(100, [](ModuleEditor &e) {
            return QList<EditorSection>{{u"字段"_qs,
                                         {e._switchField(u"自动播放"_qs, u"auto"_qs, true), e._switchField(u"循环"_qs, u"loop"_qs, false),
                                          e._sliderField(u"圆角"_qs, u"r"_qs, 0, 200, 8), e._loadModeField()}}};
        });
        Rig rig;
        // "loop" holds a number where a boolean is expected, "r" lies above the slider's top of
        // 200, and "auto" and "loadMode" are missing: each field meets a value it cannot show
        // directly.
        ojson::Map m = mapOf(u"{\"type\": 100, \"object\": {\"loop\": 1, \"r\": 250}}"_qs);
        rig.open(m);
        QVERIFY(showExposed(rig.w, QSize(1000, 760)));
        // Looks the switch up on each call, because a redraw may have put another widget in its
        // place.
        auto switchOf = [&](const QString &key) {
            return rig.find(u"switch-"_qs + key)->findChild<SwitchMark *>();
        };
        QVERIFY(switchOf(u"auto"_qs)->value()); // missing: the default
        QVERIFY(!switchOf(u"loop"_qs)->value()); // a stored 1 is no boolean true
        auto *slider = rig.find<QSlider>(u"fieldSlider"_qs);
        // The slider counts in hundredths. The stored 250 is held to 200 for display, which makes
        // 20000; further down, the position 1250 is stored as 12.5 and labelled "12.50".
        QCOMPARE(slider->value(), 200 * 100);
        QCOMPARE(rig.find(u"slider-r"_qs)->findChild<QLabel *>(u"sliderValue"_qs)->text(), u"200"_qs);
        QVERIFY(chipSelected(rig.find(u"loadMode"_qs), u"远程"_qs)); // no loadMode reads as remote
        QVERIFY(!chipSelected(rig.find(u"loadMode"_qs), u"本地"_qs));
        QCOMPARE(textOf(m.value(u"object"_qs)), u"{\"loop\":1,\"r\":250}"_qs); // shown defaults are not stored

        tap(switchOf(u"auto"_qs));
        QCOMPARE(textOf(m.value(u"object"_qs)), u"{\"loop\":1,\"r\":250,\"auto\":false}"_qs);
        rig.settle();
        QVERIFY(!switchOf(u"auto"_qs)->value());
        slider->setValue(1250);
        QCOMPARE(m.value(u"object"_qs).toMap().value(u"r"_qs).toDouble(), 12.5);
        QVERIFY(m.value(u"object"_qs).toMap().value(u"r"_qs).isDouble());
        rig.settle();
        QCOMPARE(rig.find<QSlider>(u"fieldSlider"_qs), slider);
        QCOMPARE(rig.find(u"slider-r"_qs)->findChild<QLabel *>(u"sliderValue"_qs)->text(), u"12.50"_qs);
        QVERIFY(tapLabel(rig.find(u"loadMode"_qs), u"本地"_qs));
        QCOMPARE(m.value(u"object"_qs).toMap().value(u"loadMode"_qs).toInt(), 1);
        QVERIFY(m.value(u"object"_qs).toMap().value(u"loadMode"_qs).isInt());
    }

    void backgroundImageBecomesAList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("list");
        // Text is trimmed and wrapped as a single entry, while empty text and values of other
        // kinds become an empty list. An existing list is kept whole, even an entry with an empty
        // url.
        QTest::newRow("text") << "\" http://x \"" << "[{\"url\":\"http://x\"}]";
        QTest::newRow("empty text") << "\"\"" << "[]";
        QTest::newRow("number") << "3" << "[]";
        QTest::newRow("list kept") << "[{\"url\": \"a\"}, {\"url\": \"\"}]" << "[{\"url\":\"a\"},{\"url\":\"\"}]";
    }
    void backgroundImageBecomesAList()
    {
        QFETCH(QString, stored);
        FormScope form(100, [](ModuleEditor &e) { return QList<EditorSection>{{u"背景"_qs, {e._imgList()}}}; });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 100, \"object\": {\"backgroundImage\": "_qs + stored + u"}}"_qs);
        rig.open(m);
        QTEST(textOf(m.value(u"object"_qs).toMap().value(u"backgroundImage"_qs)), "list");
        // The conversion writes to the map while the form is being built but is not reported, so
        // merely opening a module does not count as an edit.
        QCOMPARE(rig.changes, 0);
    }

    void pageSizeIsClampedByTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("below") << "3" << 4;
        QTest::newRow("above") << "500" << 100;
        QTest::newRow("inside") << "30" << 30;
    }
    void pageSizeIsClampedByTheField()
    {
        QFETCH(QString, typed);
        FormScope form(102, [](ModuleEditor &e) {
            // The numbers are the upper and then the lower limit: 3 is raised to 4, 500 is cut to
            // 100 and 30 passes unchanged.
            return QList<EditorSection>{{u"数据"_qs, {e._pageSizeField(u"每页条数"_qs, 100, 4)}}};
        });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 102, \"object\": {}}"_qs);
        rig.open(m);
        auto *field = rig.find<PanelNumField>(u"pageSize"_qs);
        QVERIFY(field);
        QCOMPARE(field->lineEdit()->text(), u"20"_qs);
        field->lineEdit()->selectAll();
        typeInto(field->lineEdit(), typed);
        // The limit applies as soon as the text is committed, without leaving the field. The cast
        // is needed because QTEST wants the actual value in the type of the column, int.
        QTEST(int(m.value(u"object"_qs).toMap().value(u"pageSize"_qs).toInt()), "stored");
        QVERIFY(m.value(u"object"_qs).toMap().value(u"pageSize"_qs).isInt());
        rig.settle();
        QCOMPARE(rig.find<PanelNumField>(u"pageSize"_qs), field);
    }

    void headerRowsWriteANewHeaderMap()
    {
        FormScope form(1, [](ModuleEditor &e) {
            QList<QWidget *> rows{e._hdrText(u"标题"_qs, u"title"_qs, u"标题"_qs)};
            rows << e._hdrActionRows();
            return QList<EditorSection>{{u"标题组"_qs, rows}};
        });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 1, \"object\": {}}"_qs);
        rig.open(m);
        QVERIFY(rig.editor->_hdr(u"title"_qs).isNull());
        QVERIFY(!m.value(u"object"_qs).toMap().contains(u"header"_qs)); // reading makes no header
        typeInto(lineOf(rig.editor, u"hdr#title"_qs), u"新品"_qs);
        // Keeps a handle to the first header map. The next edit must put a new map in its place,
        // so that whoever holds this one still sees "新品" without the "!".
        const ojson::Map first = m.value(u"object"_qs).toMap().value(u"header"_qs).toMap();
        QCOMPARE(textOf(first), u"{\"title\":\"新品\"}"_qs);
        typeInto(lineOf(rig.editor, u"hdr#title"_qs), u"!"_qs);
        QVERIFY(!m.value(u"object"_qs).toMap().value(u"header"_qs).toMap().sameAs(first)); // replaced, not changed
        QCOMPARE(textOf(first), u"{\"title\":\"新品\"}"_qs);

        typeInto(lineOf(rig.editor, u"hdr#action.text"_qs), u"全部"_qs);
        // Typing the action's text creates the whole action at once, with empty link fields and an
        // empty query beside it.
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"header"_qs)),
                 u"{\"title\":\"新品!\",\"action\":{\"text\":\"全部\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}"_qs);
    }

    void linkRowsWriteTheirTarget()
    {
        FormScope form(1, [](ModuleEditor &e) {
            QList<QWidget *> rows = e._hdrActionRows();
            rows << e._linkRow(u"跳转链接"_qs, e._nb(u"button"_qs));
            return QList<EditorSection>{{u"链接"_qs, rows}};
        });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 1, \"object\": {\"button\": {\"linkType\": \"category\", \"link\": \"?category=1\", "
                              "\"query\": {\"category\": [1]}}}}"_qs);
        rig.open(m);
        QVERIFY(showExposed(rig.w, QSize(1000, 760)));
        auto rowOf = [&](const QString &label) { return rig.find(u"linkRow-"_qs + label); };
        QVERIFY(!rowOf(u"入口链接"_qs)->findChild<QWidget *>(u"clearLink"_qs)); // nothing to clear

        // A picked address lands in the action the row makes, not in the empty map it showed.
        auto pickAddress = [&](QWidget *row, const QString &address) {
            tap(row->findChild<QWidget *>(u"chooseLink"_qs));
            QTRY_VERIFY(rig.inRoute<LinkPickerDialog>() && rig.inRoute<LinkPickerDialog>()->isVisible());
            LinkPickerDialog *dialog = rig.inRoute<LinkPickerDialog>();
            dialog->selectTab(u"wechat"_qs);
            auto *field = visibleChild<LabeledText>(dialog, u"webAddress"_qs);
            QVERIFY(field);
            typeInto(field->lineEdit(), address);
            tap(visibleChild<QWidget>(dialog, u"confirmWebAddress"_qs));
        };
        const int before = rig.changes;
        pickAddress(rowOf(u"入口链接"_qs), u"x.cn"_qs);
        QTRY_VERIFY(rig.changes > before);
        // The action is created by the pick: its text is empty, "x.cn" is stored as "?url=x.cn",
        // and there is no query key, unlike an action created by typing its text.
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"header"_qs)),
                 u"{\"action\":{\"text\":\"\",\"linkType\":\"wechat\",\"link\":\"?url=x.cn\"}}"_qs);
        rig.settle();
        // Waits until the first dialog has left the route. Otherwise the next pick could find the
        // old dialog and type into it.
        QTRY_VERIFY(!rig.route());

        // A kind without a query drops the stored one.
        pickAddress(rowOf(u"跳转链接"_qs), u"y"_qs);
        QTRY_COMPARE(textOf(m.value(u"object"_qs).toMap().value(u"button"_qs)),
                     u"{\"linkType\":\"wechat\",\"link\":\"?url=y\"}"_qs);
        rig.settle();
        QTRY_VERIFY(!rig.route());

        // A link without a kind can be cleared.
        m.value(u"object"_qs).toMap().value(u"button"_qs).toMap().insert(u"linkType"_qs, QString());
        m.value(u"object"_qs).toMap().value(u"button"_qs).toMap().insert(u"query"_qs, ojson::Map());
        // The two inserts went straight into the shared button map, which the editor is not told
        // about, so it has to be asked to redraw.
        rig.editor->refresh();
        rig.settle();
        QWidget *clear = rowOf(u"跳转链接"_qs)->findChild<QWidget *>(u"clearLink"_qs);
        QVERIFY(clear);
        tap(clear);
        // The link "?url=y" was still stored, which is why the row offered to clear it. Clearing
        // empties the kind and the link and removes the query key altogether.
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"button"_qs)), u"{\"linkType\":\"\",\"link\":\"\"}"_qs);
        rig.settle();
        QVERIFY(!rowOf(u"跳转链接"_qs)->findChild<QWidget *>(u"clearLink"_qs));
    }

    void categoryLinkRowOffersCategoriesOnly()
    {
        FormScope form(102, [](ModuleEditor &e) { return QList<EditorSection>{{u"链接"_qs, {e._categoryLinkRow()}}}; });
        Rig rig;
        rig.open(mapOf(u"{\"type\": 102, \"object\": {\"linkType\": \"category\", \"link\": \"?sex=2\"}}"_qs));
        QVERIFY(showExposed(rig.w, QSize(1000, 760)));
        QWidget *row = rig.find(u"linkRow-跳转链接(分类)"_qs);
        QVERIFY(row);
        // A link is stored here, "?sex=2", and still no clear button appears: this row lets the
        // merchant change the category link but not remove it.
        QVERIFY(!row->findChild<QWidget *>(u"clearLink"_qs));
        tap(row->findChild<QWidget *>(u"chooseLink"_qs));
        QTRY_VERIFY(rig.inRoute<LinkPickerDialog>());
        QCOMPARE(rig.inRoute<LinkPickerDialog>()->tabs(), QStringList{u"category"_qs});
    }

    void standardSections_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("context");
        QTest::addColumn<bool>("fields");
        QTest::addColumn<bool>("motion");
        QTest::addColumn<QStringList>("titles");
        // The legacy skin shows only the style section, even with both options on. Otherwise the
        // options add "卡片字段" and "动效", and a page context moves "间距" from the middle to the end.
        QTest::newRow("legacy") << "{\"skin\": \"legacy\"}" << false << true << true << QStringList{u"风格"_qs};
        QTest::newRow("no skin is v2") << "{}" << false << true << true
                                       << QStringList{u"风格"_qs, u"标题组"_qs, u"配色"_qs, u"间距"_qs, u"卡片字段"_qs, u"动效"_qs};
        QTest::newRow("page spacing") << "{\"skin\": \"v2\"}" << true << true << true
                                      << QStringList{u"风格"_qs, u"标题组"_qs, u"配色"_qs, u"卡片字段"_qs, u"动效"_qs, u"间距"_qs};
        QTest::newRow("no fields, no motion") << "{}" << false << false << false
                                              << QStringList{u"风格"_qs, u"标题组"_qs, u"配色"_qs, u"间距"_qs};
    }
    void standardSections()
    {
        QFETCH(QString, object);
        QFETCH(bool, context);
        QFETCH(bool, fields);
        QFETCH(bool, motion);
        FormScope form(104, [fields, motion](ModuleEditor &e) {
            return e._shellSections({.fields = fields, .motion = motion});
        });
        Rig rig;
        ojson::Map m = mapOf(u"{\"type\": 104, \"key\": \"compose-cat-scroll\", \"object\": "_qs + object + u"}"_qs);
        std::optional<ModuleSpaceContext> space;
        // The list holds the same map the editor edits, so the context and the editor speak of one
        // module.
        if (context)
            space = ModuleSpaceContext{ModuleLayout{.module = m, .managed = true}, ojson::List{m}, ojson::Map()};
        rig.open(m, space);
        QTEST(sectionTitles(rig.editor), "titles");
    }
};

// Registers the class with the test runner. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
MEWSTEAD_TEST(TestModuleEditor)

#include "test_module_editor.moc"

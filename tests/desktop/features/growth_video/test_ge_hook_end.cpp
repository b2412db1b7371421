// The hook and end-card editors of the growth editor, in their tab and in the
// inspector's panes, on a loaded editor in an activated window: the own line's
// limit and counter, emptying it, picking suggestions, fields brought in line
// with the document after the frame (never while focused), the focus requests
// of a double click on the preview (refused for a read-only account), the end
// card's row and fields; pictures of the tab and both panes in both palettes to
// build/screenshots/growth_editor/.
#include "desktop/app/backend/backend.h"
#include "desktop/features/growth_video/editor/ge_bars.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/inspector/ge_element_panes.h"
#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"
#include "desktop/features/growth_video/editor/tabs/ge_hook_end_tab.h"
#include "desktop/theme/at.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

using namespace mewstead::test;
using getest::EditorRig;

namespace {

// Types `text` as key presses carrying it (QTest::keyClicks takes ASCII only).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &release);
    }
}

QStringList labelsOf(const QWidget *w)
{
    QStringList out;
    for (const QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

bool tappable(const QWidget *w)
{
    auto *p = qobject_cast<const GvPressable *>(w);
    return p && bool(p->onTap);
}

QString shotPath(const QString &name)
{
    return screenshotDir(QStringLiteral("growth_editor")) + u'/' + name + QStringLiteral(".png");
}

// A loaded editor in an activated window; `ideas` false serves a draft without hook suggestions.
struct World {
    EditorRig rig;
    OverlayWindow win;
    std::unique_ptr<DeskGrowthEditorController> c;

    explicit World(bool ideas = true, bool readOnly = false, bool themed = false)
        : win({.size = QSize(900, 800), .themed = themed, .activate = true})
    {
        if (!ideas) {
            QJsonObject draft = gvtest::draftJson(gvtest::photos(4), 60);
            draft.remove("hooks");
            rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", gvtest::data(draft));
        }
        Backend::setReadOnly(readOnly);
        c = rig.open();
        c->contextProvider = [this]() -> QWidget * { return &win.w; };
    }
    GeHookEndTab *tab()
    {
        auto *t = new GeHookEndTab(c.get(), &win.w);
        t->setGeometry(0, 0, 340, 760);
        t->show();
        return t;
    }
    GeInspector *inspector()
    {
        auto *i = new GeInspector(c.get(), {}, {}, &win.w);
        i->setGeometry(400, 0, 300, 760);
        i->show();
        return i;
    }
    qsizetype depth() const { return c->editor()->undoDepth(); }
};

GeRadioRow *row(const QWidget *editor, const QString &name)
{
    return editor->findChild<GeRadioRow *>(name);
}

bool focusOn(QLineEdit *f)
{
    f->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([f] { return f->hasFocus(); }, 5000);
}

} // namespace

class TestGeHookEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ownLine()
    {
        World w;
        GeHookEndTab *tab = w.tab();
        auto *ed = tab->findChild<GeHookEditor *>();
        QVERIFY(ed);
        QTRY_VERIFY(ed->isVisible());
        const GrowthHook idea = w.c->hookCandidates().value(0);
        QCOMPARE(idea.lines, QStringList{QStringLiteral("长大了")});
        QCOMPARE(geHookTag(idea, false), QStringLiteral("数据型"));
        w.c->pickHook(idea);
        QTRY_VERIFY(row(ed, "geHookIdea-0") && row(ed, "geHookIdea-0")->checked());
        QVERIFY(!row(ed, "geHookNone")->checked());
        QVERIFY(labelsOf(ed).contains(QStringLiteral("数据型")));

        // A 15th character is not accepted; the counter shows 14/14; leaving is one undo step.
        QLineEdit *f = ed->field();
        QVERIFY(focusOn(f));
        qsizetype depth = w.depth();
        typeText(f, QStringLiteral("一二三四五六七八九十一二三四五"));
        QCOMPARE(f->text(), QStringLiteral("一二三四五六七八九十一二三四"));
        QCOMPARE(ed->findChild<QLabel *>("geHookCount")->text(), QStringLiteral("14/14"));
        QCOMPARE(w.c->doc().hook->type, QStringLiteral("custom"));
        QCOMPARE(w.c->doc().hook->lines, QStringList{f->text()});
        QCOMPARE(w.depth(), depth); // live while typing
        // A custom hook selects no row.
        QTRY_VERIFY(!row(ed, "geHookIdea-0")->checked() && !row(ed, "geHookNone")->checked());
        f->clearFocus();
        QCOMPARE(w.depth(), depth + 1);

        // Emptying the line falls back to the first suggestion while typing.
        QVERIFY(focusOn(f));
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QCOMPARE(w.c->doc().hook->lines, idea.lines);
        QCOMPARE(w.c->doc().hook->type, idea.type);
        QVERIFY(ed->findChild<QLabel *>("geHookCount")->text().isEmpty());
        QTest::keyClick(f, Qt::Key_Return); // Enter commits too
        QCOMPARE(w.depth(), depth + 2);

        // Picking a suggestion empties the field; that row is chosen and "不加开头" is not.
        typeText(f, QStringLiteral("自己写"));
        QCOMPARE(w.c->doc().hook->lines, QStringList{QStringLiteral("自己写")});
        QTest::mouseClick(row(ed, "geHookIdea-0"), Qt::LeftButton);
        QVERIFY(f->text().isEmpty());
        QCOMPARE(w.c->doc().hook->lines, idea.lines);
        QTRY_VERIFY(row(ed, "geHookIdea-0")->checked() && !row(ed, "geHookNone")->checked());
        // A suggestion with the hook's lines is chosen whatever the hook's type.
        w.c->apply(SetHook(GvHook{QStringLiteral("story"), idea.lines, std::nullopt, 1}));
        QTRY_VERIFY(row(ed, "geHookIdea-0")->checked());
        QTest::mouseClick(row(ed, "geHookNone"), Qt::LeftButton);
        QVERIFY(!w.c->doc().hook);
        QTRY_VERIFY(row(ed, "geHookNone")->checked() && !row(ed, "geHookIdea-0")->checked());
    }

    void withoutSuggestions()
    {
        World w(false);
        QVERIFY(w.c->hookCandidates().isEmpty());
        GeHookEndTab *tab = w.tab();
        auto *ed = tab->findChild<GeHookEditor *>();
        QTRY_VERIFY(ed->isVisible());
        QVERIFY(labelsOf(ed).contains(QStringLiteral("数据不够,出不了候选句;自己写一句")));
        QVERIFY(row(ed, "geHookNone"));
        QLineEdit *f = ed->field();
        QVERIFY(focusOn(f));
        typeText(f, QStringLiteral("第一天"));
        QVERIFY(w.c->doc().hook);
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QVERIFY(!w.c->doc().hook); // no suggestion to fall back to
    }

    void fieldsResyncAfterTheFrame()
    {
        World w;
        GeHookEndTab *tab = w.tab();
        auto *hook = tab->findChild<GeHookEditor *>();
        auto *end = tab->findChild<GeEndCardEditor *>();
        QTRY_VERIFY(hook->isVisible());
        // A change made elsewhere reaches an unfocused field after the frame, not at once.
        w.c->typeCustomHook(QStringLiteral("外面改的"));
        w.c->commitLive();
        w.c->recomputeIfPending();
        QVERIFY(hook->field()->text().isEmpty());
        QTRY_COMPARE(hook->field()->text(), QStringLiteral("外面改的"));
        QVERIFY(!w.c->editor()->inTransient()); // setting the field starts no live edit
        // A focused field is never overwritten.
        QVERIFY(focusOn(hook->field()));
        typeText(hook->field(), QStringLiteral("呀"));
        w.c->pickHook(w.c->hookCandidates().value(0));
        QTRY_VERIFY(row(hook, "geHookIdea-0")->checked());
        QCoreApplication::processEvents();
        QCOMPARE(hook->field()->text(), QStringLiteral("外面改的呀"));

        // The end card: on with a title and no subtitle, then typed into and changed elsewhere.
        SetEndCard::Args a;
        a.on = true;
        a.title = QStringLiteral("团子的家");
        a.clearSub = true;
        w.c->apply(SetEndCard(a));
        QTRY_VERIFY(end->titleField() && end->titleField()->text() == QStringLiteral("团子的家"));
        QTRY_VERIFY(end->findChild<QLabel *>("geRowSub") &&
                    end->findChild<QLabel *>("geRowSub")->text() == QStringLiteral("团子的家"));
        QLineEdit *title = end->titleField();
        QVERIFY(focusOn(title));
        typeText(title, QStringLiteral("一二三四五六七八九十一二三四五六七八"));
        QCOMPARE(title->text().size(), 20); // 20 characters at most
        QCOMPARE(w.c->doc().endCard.title, title->text());
        SetEndCard::Args s;
        s.sub = QStringLiteral("欢迎来玩");
        w.c->apply(SetEndCard(s)); // commits the typed title first
        w.c->recomputeIfPending();
        QVERIFY(end->subField()->text().isEmpty());
        QTRY_COMPARE(end->subField()->text(), QStringLiteral("欢迎来玩"));
        QCOMPARE(title->text(), w.c->doc().endCard.title);
        QVERIFY(title->hasFocus());
        QTRY_COMPARE(end->findChild<QLabel *>("geRowSub")->text(), title->text() + QStringLiteral(" · 欢迎来玩"));

        // Off: no fields and the plain sub-line.
        w.c->setEndCardOn(false);
        QTRY_VERIFY(!end->titleField()->isVisible());
        QTRY_COMPARE(end->findChild<QLabel *>("geRowSub")->text(), QStringLiteral("3 秒,写宠舍名和一句话"));
        QTest::mouseClick(end->findChild<GeSwitch *>("geEndCardSwitch"), Qt::LeftButton);
        QVERIFY(w.c->doc().endCard.on);
    }

    void focusRequests()
    {
        World w;
        GeInspector *inspector = w.inspector();
        w.c->apply(SetHook(GvHook{QStringLiteral("story"), {QStringLiteral("一二三四五六七八"), QStringLiteral("九十一二三四五六")},
                                  std::nullopt, 1}));
        // The double click on the preview: the selection, then the request.
        w.c->select(GeSel::of(GeSelKind::hook));
        w.c->setFocusField(QStringLiteral("hook"));
        QTRY_VERIFY(inspector->pane() && inspector->pane()->key() == u"hook");
        auto *ed = inspector->pane()->findChild<GeHookEditor *>();
        QVERIFY(ed);
        QTRY_VERIFY(ed->field()->hasFocus());
        QVERIFY(!w.c->focusField());
        QCOMPARE(ed->field()->text(), QStringLiteral("一二三四五六七八 九十一二三")); // cut to 14
        QVERIFY(!w.c->editor()->inTransient()); // the document is not changed by it
        // The pane refreshes on every revision and keeps the focused field.
        QTest::keyClick(ed->field(), Qt::Key_Backspace);
        typeText(ed->field(), QStringLiteral("了"));
        QTRY_COMPARE(w.c->doc().hook->lines, QStringList{QStringLiteral("一二三四五六七八 九十一二了")});
        QCOMPARE(inspector->pane()->findChild<GeHookEditor *>(), ed);
        QVERIFY(ed->field()->hasFocus());
        // A field holding text is only focused.
        ed->field()->clearFocus();
        w.c->setFocusField(QStringLiteral("hook"));
        QTRY_VERIFY(ed->field()->hasFocus());
        QCOMPARE(ed->field()->text(), QStringLiteral("一二三四五六七八 九十一二了"));

        // The end card's title.
        SetEndCard::Args a;
        a.on = true;
        a.title = QStringLiteral("团子的家");
        w.c->apply(SetEndCard(a));
        w.c->select(GeSel::of(GeSelKind::endCard));
        w.c->setFocusField(QStringLiteral("endTitle"));
        QTRY_VERIFY(inspector->pane() && inspector->pane()->key() == u"endCard");
        auto *end = inspector->pane()->findChild<GeEndCardEditor *>();
        QTRY_VERIFY(end && end->titleField() && end->titleField()->hasFocus());
        QCOMPARE(end->titleField()->cursorPosition(), 4);
        QVERIFY(!w.c->focusField());
        // Its removal brings the project pane back.
        auto *off = inspector->pane()->findChild<GeActionBtn *>("geEndCardOff");
        QVERIFY(off && off->enabled());
        QTest::mouseClick(off, Qt::LeftButton);
        QVERIFY(!w.c->doc().endCard.on);
        QTRY_COMPARE(inspector->pane()->key(), QStringLiteral("project"));
    }

    void hookPane()
    {
        World w;
        GeInspector *inspector = w.inspector();
        w.c->pickHook(w.c->hookCandidates().value(0));
        w.c->select(GeSel::of(GeSelKind::hook));
        QTRY_VERIFY(inspector->pane() && inspector->pane()->key() == u"hook");
        auto btn = [&](const char *name) { return inspector->pane()->findChild<GeActionBtn *>(name); };
        QVERIFY(!btn("geHookResetPos")->enabled());
        w.c->moveTarget(GeSel::of(GeSelKind::hook), GvPos{0.5, 0.3}, 1.3);
        w.c->commitLive();
        QTRY_VERIFY(btn("geHookResetPos")->enabled());
        QTest::mouseClick(btn("geHookResetPos"), Qt::LeftButton);
        QVERIFY(!w.c->doc().hook->pos);
        QCOMPARE(w.c->doc().hook->scale, 1.0);
        QTRY_VERIFY(!btn("geHookResetPos")->enabled());
        QTest::mouseClick(btn("geHookRemove"), Qt::LeftButton);
        QVERIFY(!w.c->doc().hook);
        QTRY_COMPARE(inspector->pane()->key(), QStringLiteral("project"));
    }

    void readOnly()
    {
        World w(true, true);
        const auto back = qScopeGuard([] { Backend::setReadOnly(false); });
        QVERIFY(w.c->readOnly());
        GeInspector *inspector = w.inspector();
        w.c->apply(SetHook(GvHook{QStringLiteral("data"), {QStringLiteral("长大了")}, std::nullopt, 1}));
        QVERIFY(w.c->doc().hook);
        // The double click: the pane shows, the request stays set, nothing is focused.
        w.c->select(GeSel::of(GeSelKind::hook));
        w.c->setFocusField(QStringLiteral("hook"));
        QTRY_VERIFY(inspector->pane() && inspector->pane()->key() == u"hook");
        auto *ed = inspector->pane()->findChild<GeHookEditor *>();
        QTRY_VERIFY(ed->isVisible());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(w.c->focusField(), std::optional<QString>(QStringLiteral("hook")));
        QVERIFY(!ed->field()->hasFocus());
        QVERIFY(!ed->field()->isEnabled());
        for (GeRadioRow *r : ed->findChildren<GeRadioRow *>())
            QVERIFY(!tappable(r));
        for (GeActionBtn *b : inspector->pane()->findChildren<GeActionBtn *>())
            QVERIFY(!b->enabled());
        QVERIFY(inspector->pane()->findChild<GeIconBtn *>("gePaneClose")->enabled());
        // The tab: the end card's switch has no action, its fields are disabled.
        GeHookEndTab *tab = w.tab();
        auto *end = tab->findChild<GeEndCardEditor *>();
        QTRY_VERIFY(end->isVisible());
        QVERIFY(!end->findChild<GeSwitch *>("geEndCardSwitch")->isEnabled());
        if (end->titleField())
            QVERIFY(!end->titleField()->isEnabled() && !end->subField()->isEnabled());
    }

    void pictures()
    {
        const auto restore = qScopeGuard([] { AT::applyMode(QStringLiteral("dark")); });
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            const QString mode = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
            World w(true, false, true);
            SetEndCard::Args a;
            a.on = true;
            a.title = QStringLiteral("团子的家");
            a.sub = QStringLiteral("欢迎来玩");
            w.c->apply(SetEndCard(a));
            w.c->pickHook(w.c->hookCandidates().value(0));
            QWidget *panel = geTabPanel(w.c.get(), GeDeskTab::hookEnd, [] {});
            panel->setParent(&w.win.w);
            panel->setGeometry(0, 0, 320, 760);
            panel->show();
            auto *tab = panel->findChild<GeHookEndTab *>();
            QVERIFY(tab);
            QTRY_VERIFY(tab->findChild<GeEndCardEditor *>() && tab->findChild<GeEndCardEditor *>()->isVisible());
            QTRY_VERIFY(tab->findChild<GeEndCardEditor *>()->titleField()->isVisible());
            QVERIFY(settleFor(50));
            {
                const Drawn shot(panel);
                QVERIFY(shot.save(shotPath(QStringLiteral("tab_hookEnd") + mode)));
                // The end card's words in its fields, every line whole in the 320 px column.
                QVERIFY2(shot.shows(u"团子的家") && shot.shows(u"欢迎来玩"), qPrintable(shot.wordsText()));
                for (const ScreenText &run : screenTexts(panel))
                    QVERIFY2(!cutAtTheRight(run) && run.rect.right() <= 320 + 1, qPrintable(run.text));
            }

            GeInspector *inspector = w.inspector();
            for (const GeSelKind kind : {GeSelKind::hook, GeSelKind::endCard}) {
                w.c->select(GeSel::of(kind));
                const QString key = kind == GeSelKind::hook ? QStringLiteral("hook") : QStringLiteral("endCard");
                QTRY_VERIFY(inspector->pane() && inspector->pane()->key() == key);
                QTRY_VERIFY(inspector->pane()->findChild<QLineEdit *>() &&
                            inspector->pane()->findChild<QLineEdit *>()->isVisible());
                QVERIFY(settleFor(50));
                const Drawn shot(inspector);
                QVERIFY(shot.save(shotPath(QStringLiteral("inspector_") + key + mode)));
                for (const ScreenText &run : screenTexts(inspector))
                    QVERIFY2(!cutAtTheRight(run) && run.rect.right() <= inspector->width() + 1, qPrintable(run.text));
            }
        }
    }
};

MEWSTEAD_TEST(TestGeHookEnd)
#include "test_ge_hook_end.moc"

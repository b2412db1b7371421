// The page's top bar and floating buttons panels over a page configuration map.

#include "desktop/features/storefront/module_panels/page_panels.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <QPainter>

using namespace mewstead::test;
using namespace storefront;

namespace {

// The text has to be valid JSON, because the result of the read is dereferenced at once.
ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArray(text))->toMap();
}

// Comparing written text rather than values makes a test sensitive to the order of keys as well as
// to their contents.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// The host window for one test. `changes` is counted up by the callbacks the tests hand to their
// panels, so it tells how often a panel reported an edit.
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(600, 900), .themed = true, .activate = true}) {}
    int changes = 0;
    // Qt hides a widget when its parent changes, so show() has to come after setParent(). The
    // window then owns the panel. A second panel gets the same rectangle and lies on top of the
    // first, so taps reach the newest one.
    template <typename T> T *place(T *panel)
    {
        panel->setParent(&w);
        panel->setGeometry(0, 0, 400, 880);
        panel->show();
        return panel;
    }
};

// Names come in the order of the widget tree, not sorted by position. The prefix "float_row_" is
// 10 characters long, so "float_row_cats" gives "cats".
QStringList rowsShown(QWidget *root)
{
    QStringList out;
    for (QWidget *c : root->findChildren<QWidget *>())
        if (c->objectName().startsWith(u"float_row_") && c->isVisibleTo(root))
            out << c->objectName().mid(10);
    return out;
}

// Whether the glyph drawn in `r` of `img` is drawn in `c` over `ground`: its strongest pixel lies on
// the way from the ground to `c` (an antialiased stroke covers its pixels only in part).
QString glyphInkFault(const QImage &img, QRect r, const QColor &ground, const QColor &c)
{
    // Measures on the channel where ground and ink differ most, which gives the finest scale. From
    // (30,30,30) to (30,130,60) that is green, with a difference of 100. When all three differ
    // equally, red is used.
    int channel = 0;
    const int dr = c.red() - ground.red(), dg = c.green() - ground.green(), db = c.blue() - ground.blue();
    if (qAbs(dg) > qAbs(dr) && qAbs(dg) >= qAbs(db))
        channel = 1;
    else if (qAbs(db) > qAbs(dr) && qAbs(db) > qAbs(dg))
        channel = 2;
    const auto part = [channel](const QColor &x) { return channel == 0 ? x.red() : channel == 1 ? x.green() : x.blue(); };
    // The span keeps its sign, so dark ink on a light ground works too: from 240 to 120 the span
    // is -120, and a pixel of 180 gives t = 0.5.
    const int span = part(c) - part(ground);
    // The channel chosen has the largest difference, so a zero here means both colours are equal
    // in all three. It also keeps the division below from dividing by zero.
    if (span == 0)
        return QStringLiteral("the ink %1 does not show on %2").arg(c.name(), ground.name());
    // Starting at 0 leaves out pixels that equal the ground or lie on the side away from the ink.
    qreal best = 0;
    QColor strongest;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            const qreal t = qreal(part(p) - part(ground)) / span;
            if (t > best)
                best = t, strongest = p;
        }
    // Returns before `strongest` is used, which is still unset if no pixel moved towards the ink.
    if (best < 0.3)
        return QStringLiteral("nothing is drawn in %1 (at most %2 of the way from %3)").arg(c.name()).arg(best).arg(ground.name());
    // All three channels must have gone the same share of the way, within 4 levels. With best =
    // 0.5, a channel going from 40 to 140 should read 90, so 86 to 94 passes. A different hue
    // fails here even if the measured channel fits.
    const auto near = [best](int from, int to, int seen) { return qAbs(from + best * (to - from) - seen) <= 4; };
    if (best > 1.05 || !near(ground.red(), c.red(), strongest.red()) || !near(ground.green(), c.green(), strongest.green()) ||
        !near(ground.blue(), c.blue(), strongest.blue()))
        return QStringLiteral("the glyph is drawn in %1, not in %2 over %3").arg(strongest.name(), c.name(), ground.name());
    // An empty string means no fault; otherwise the caller prints the text as the failure message.
    return {};
}

// Matches the whole text exactly and skips hidden labels. The tests also use the null result to
// show that a label is absent.
QLabel *labelOf(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text && l->isVisibleTo(root))
            return l;
    return nullptr;
}

// Replaces the field's text as typing would.
void commit(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // With everything selected, one Backspace clears the field.
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        return;
    }
    // An input method commit replaces the selection with the whole text in a single event. It can
    // carry Chinese text, and the count of changes in the topbar test relies on one commit being
    // one edit.
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(edit, &e);
}

} // namespace

// Each test builds its own window and configuration map, so no edits carry over from one to the
// next. The panels edit the map they are given, which is why the tests read results from it
// directly.
class TestPagePanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void topbarStoresAllFourKeys()
    {
        Rig rig;
        ojson::Map config = mapOf("{}");
        auto *panel = rig.place(new TopbarPanel(config, [&] { ++rig.changes; }));
        // An empty configuration shows the "title" mode, without the icon labels or the
        // placeholder field.
        QCOMPARE(panel->findChild<ThumbPicker *>()->selected(), u"title"_qs);
        QVERIFY(!labelOf(panel, u"左边图标"_qs));
        QVERIFY(!panel->findChild<PanelTextField *>());
        OverlayWindow::tap(panel->findChild<QWidget *>(u"thumb-search"_qs));
        // One tap stores the chosen mode together with the defaults of the other three keys.
        QCOMPARE(textOf(config), u"{\"topbar\":{\"mode\":\"search\",\"left\":\"category\",\"right\":\"cart\",\"placeholder\":\"搜索商品\"}}"_qs);
        QVERIFY(labelOf(panel, u"右边图标"_qs));
        auto *field = panel->findChild<PanelTextField *>(u"topbarPlaceholder"_qs);
        QVERIFY(field && field->isVisibleTo(panel));
        commit(field->lineEdit(), u" 幼猫粮 "_qs);
        // The spaces around the typed text are not stored.
        QCOMPARE(textOf(config.value(u"topbar"_qs).toMap().value(u"placeholder"_qs)), u"\"幼猫粮\""_qs);
        // Cleared, it stores "" and shows the default again.
        commit(panel->findChild<PanelTextField *>(u"topbarPlaceholder"_qs)->lineEdit(), QString());
        QCOMPARE(textOf(config.value(u"topbar"_qs).toMap().value(u"placeholder"_qs)), u"\"\""_qs);
        QTRY_COMPARE(visibleChild<PanelTextField>(panel, u"topbarPlaceholder"_qs)->text(), u"搜索商品"_qs);
        // The tap, the typed text and the clearing make three; putting the default back on show
        // does not count as a change.
        QCOMPARE(rig.changes, 3);
        // Typing on from there stays in the same field, with the focus.
        QLineEdit *edit = visibleChild<PanelTextField>(panel, u"topbarPlaceholder"_qs)->lineEdit();
        QVERIFY(edit->hasFocus());
        // Moves the cursor to the end without selecting, so that the next key appends to the
        // default text instead of replacing it.
        edit->end(false);
        QTest::keyClicks(edit, u"x"_qs);
        QCOMPARE(textOf(config.value(u"topbar"_qs).toMap().value(u"placeholder"_qs)), u"\"搜索商品x\""_qs);
        // Runs pending events first, so that a rebuild queued by the edit would show up as a
        // different line edit below.
        QCoreApplication::processEvents();
        QCOMPARE(visibleChild<PanelTextField>(panel, u"topbarPlaceholder"_qs)->lineEdit(), edit);
        QVERIFY(edit->hasFocus());
        // The first key leaves a space at the end for a moment. If the trimmed value were written
        // back into the field, that space would vanish and the text would end in "xyz".
        QTest::keyClicks(edit, u" y z"_qs);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), u"搜索商品x y z"_qs);
        QCOMPARE(textOf(config.value(u"topbar"_qs).toMap().value(u"placeholder"_qs)), u"\"搜索商品x y z\""_qs);
        QTest::keyClick(edit, Qt::Key_Space);
        QTest::keyClicks(edit, u"w"_qs);
        QCOMPARE(edit->text(), u"搜索商品x y z w"_qs);
    }

    // The floating buttons' row controls: a 13-px icon with 5 px around it, grey while it acts,
    // white at 10 % while it does nothing, in both looks.
    void floatRowControls_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void floatRowControls()
    {
        QFETCH(QString, mode);
        // The look is set before the panel is built, and the inner block destroys the window
        // before the mode is switched back.
        AT::applyMode(mode);
        {
            Rig rig;
            ojson::Map config = mapOf("{\"float\": {\"items\": [\"cats\", \"wechat\"]}}");
            auto *panel = rig.place(new FloatButtonsPanel(config, [] {}));
            QTest::qWait(20);
            const QImage img = rig.w.grab().toImage();
            // The grabbed image is in device pixels while widget positions are logical. At a ratio
            // of 2, a 23-px control covers 46 pixels.
            const qreal dpr = img.devicePixelRatio();
            // Rows are shown in reverse of the stored list, so wechat is on top and cannot go up,
            // and cats is at the bottom and cannot go down.
            const QList<std::tuple<QString, QString, QColor>> controls{
                {u"wechat"_qs, u"moveUpOff"_qs, AT::whiteA10}, {u"wechat"_qs, u"moveDown"_qs, AT::textMut},
                {u"wechat"_qs, u"removeItem"_qs, AT::textMut}, {u"cats"_qs, u"moveDownOff"_qs, AT::whiteA10}};
            for (const auto &[row, name, ink] : controls) {
                QWidget *c = panel->findChild<QWidget *>(u"float_row_"_qs + row)->findChild<QWidget *>(name);
                QVERIFY2(c, qPrintable(row + u' ' + name));
                // 13 px of icon plus 5 px on both sides makes 23.
                QCOMPARE(c->size(), QSize(23, 23));
                const QRect r(c->mapTo(&rig.w, QPoint()) * dpr, c->size() * dpr);
                // The corner lies in the margin around the icon, so it shows the bare ground.
                const QColor ground = img.pixelColor(r.topLeft());
                // What the ink is over this ground, as the raster engine blends it.
                QImage one(1, 1, QImage::Format_ARGB32);
                one.fill(ground);
                {
                    QPainter p(&one);
                    p.fillRect(QRect(0, 0, 1, 1), ink);
                }
                const QString fault = glyphInkFault(img, r, ground, one.pixelColor(0, 0));
                QVERIFY2(fault.isEmpty(), qPrintable(row + u' ' + name + u": "_qs + fault));
                // The glyph's ink is as large as the same glyph's at 13 px.
                auto *glyph = qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c) : c->findChild<QLabel *>();
                QVERIFY(glyph);
                QImage alone(c->size() * dpr, QImage::Format_ARGB32);
                alone.setDevicePixelRatio(dpr);
                alone.fill(Qt::transparent);
                {
                    QPainter p(&alone);
                    p.setFont(Glyphs::font(13));
                    p.setPen(Qt::black);
                    p.drawText(QRect(QPoint(), c->size()), Qt::AlignCenter, glyph->text());
                }
                // Grows a box around the inked pixels, measured from the corner of `in`, so boxes
                // from different images can be compared. It stays empty if nothing is inked.
                const auto inkBox = [](const QImage &from, QRect in, const std::function<bool(QColor)> &inked) {
                    QRect box;
                    for (int y = in.top(); y <= in.bottom(); ++y)
                        for (int x = in.left(); x <= in.right(); ++x)
                            if (inked(from.pixelColor(x, y)))
                                box |= QRect(x - in.left(), y - in.top(), 1, 1);
                    return box;
                };
                const QRect seen = inkBox(img, r, [&](QColor p) { return p != ground; });
                const QRect wanted = inkBox(alone, alone.rect(), [](QColor p) { return p.alpha() > 0; });
                // Only the sizes are compared, not the positions, with one device pixel of
                // tolerance.
                QVERIFY2(qAbs(seen.width() - wanted.width()) <= 1 && qAbs(seen.height() - wanted.height()) <= 1,
                         qPrintable(QStringLiteral("%1 %2: the icon's ink is %3×%4, the 13-px glyph's %5×%6")
                                        .arg(row, name).arg(seen.width()).arg(seen.height()).arg(wanted.width()).arg(wanted.height())));
            }
        }
        AT::applyMode(u"dark"_qs);
    }

    void floatButtons()
    {
        Rig rig;
        auto *log = new ToastLog(rig.host()->toastLayer());
        ojson::Map config = mapOf("{\"float\": {\"items\": [\"cats\", \"cats\", \"x\", \"phone\", \"wechat\", \"top\"], \"phone\": \"\"}}");
        auto *panel = rig.place(new FloatButtonsPanel(config, [&] { ++rig.changes; }));
        // The repeated "cats" and the unknown "x" are dropped, the first three known names are
        // kept, and "top" no longer fits. Cats, phone, wechat then appear in reverse.
        QCOMPARE(rowsShown(panel), (QStringList{u"wechat"_qs, u"phone"_qs, u"cats"_qs}));
        QVERIFY(panel->findChild<QWidget *>(u"float_row_wechat"_qs)->findChild<QWidget *>(u"moveUpOff"_qs));
        QVERIFY(panel->findChild<QWidget *>(u"float_row_cats"_qs)->findChild<QWidget *>(u"moveDownOff"_qs));
        // Each button is announced by its label, the dimmed ones too.
        QWidget *phoneRow = panel->findChild<QWidget *>(u"float_row_phone"_qs);
        QCOMPARE(phoneRow->findChild<QWidget *>(u"moveUp"_qs)->accessibleName(), u"往上挪"_qs);
        QCOMPARE(phoneRow->findChild<QWidget *>(u"moveDown"_qs)->accessibleName(), u"往下挪"_qs);
        QCOMPARE(phoneRow->findChild<QWidget *>(u"removeItem"_qs)->accessibleName(), u"不放这个"_qs);
        QCOMPARE(phoneRow->findChild<QWidget *>(u"removeItem"_qs)->toolTip(), u"不放这个"_qs);
        QCOMPARE(panel->findChild<QWidget *>(u"float_row_wechat"_qs)->findChild<QWidget *>(u"moveUpOff"_qs)->accessibleName(),
                 u"往上挪"_qs);
        // Assistive tools hear buttons, the dimmed ones unavailable; a press through them moves the row.
        {
            const auto heard = [&](const QString &row, const QString &name) {
                return QAccessible::queryAccessibleInterface(
                    panel->findChild<QWidget *>(u"float_row_"_qs + row)->findChild<QWidget *>(name));
            };
            for (const auto &[row, name, label, off] :
                 QList<std::tuple<QString, QString, QString, bool>>{{u"phone"_qs, u"moveUp"_qs, u"往上挪"_qs, false},
                                                                    {u"phone"_qs, u"removeItem"_qs, u"不放这个"_qs, false},
                                                                    {u"wechat"_qs, u"moveUpOff"_qs, u"往上挪"_qs, true},
                                                                    {u"cats"_qs, u"moveDownOff"_qs, u"往下挪"_qs, true}}) {
                QAccessibleInterface *a = heard(row, name);
                QVERIFY2(a, qPrintable(name));
                QCOMPARE(a->role(), QAccessible::Button);
                QCOMPARE(a->text(QAccessible::Name), label);
                QCOMPARE(a->state().disabled, off);
                // A dimmed button must offer no action at all, while an active one must list at
                // least one.
                QCOMPARE(a->actionInterface() && !a->actionInterface()->actionNames().isEmpty(), !off);
            }
        }
        QVERIFY(panel->findChild<QWidget *>(u"float_add_top"_qs));
        QVERIFY(labelOf(panel, u"没填号码,买家那边不出这个按钮"_qs));
        // Wrapped in a narrow panel, its lines stand 1.5 × 11 px apart.
        {
            // A width of 70 forces the text to wrap. The old size is put back after the grab, so
            // the later steps meet the panel as it was.
            auto *problem = panel->findChild<QLabel *>(u"floatPhoneProblem"_qs);
            const QSize was = problem->size();
            problem->resize(70, problem->heightForWidth(70));
            const QList<int> tops = inkedBandTops(problem->grab().toImage());
            problem->resize(was);
            // With fewer than two lines the loop below would compare nothing and pass.
            QVERIFY2(tops.size() >= 2, qPrintable(QString::number(tops.size())));
            for (qsizetype i = 1; i < tops.size(); ++i)
                QCOMPARE(tops[i] - tops[i - 1], qRound(11 * 1.5));
        }
        OverlayWindow::tap(panel->findChild<QWidget *>(u"float_add_top"_qs));
        QTRY_VERIFY(log->shown.contains(u"最多放 3 个,先去掉一个"_qs));
        // The refused fourth button changes nothing, and neither does opening the panel on a list
        // with repeated and unknown names.
        QCOMPARE(rig.changes, 0);

        // The phone check: spaces, brackets and dashes around 5 to 20 digits pass.
        auto *phone = panel->findChild<LimitedTextField *>(u"floatPhone"_qs);
        QVERIFY(phone);
        // This has 11 digits once the brackets, space and dash are set aside, so the notice goes
        // away; "12-3" has only 3 and brings one back.
        commit(phone->lineEdit(), u"(138) 0000-1234"_qs);
        QVERIFY(!panel->findChild<QLabel *>(u"floatPhoneProblem"_qs));
        commit(phone->lineEdit(), u"12-3"_qs);
        QCOMPARE(panel->findChild<QLabel *>(u"floatPhoneProblem"_qs)->text(), u"号码认不出来,买家那边不出这个按钮"_qs);
        QCOMPARE(panel->findChild<LimitedTextField *>(u"floatPhone"_qs), phone); // kept while typing

        // wechat moves down (one place earlier in the stored list).
        OverlayWindow::tap(panel->findChild<QWidget *>(u"float_row_wechat"_qs)->findChild<QWidget *>(u"moveDown"_qs));
        // The stored order goes from cats, phone, wechat to cats, wechat, phone, which reads in
        // reverse as shown here.
        QCOMPARE(rowsShown(panel), (QStringList{u"phone"_qs, u"wechat"_qs, u"cats"_qs}));

        // The last removal without a phone removes "float".
        ojson::Map one = mapOf("{\"float\": {\"items\": [\"wechat\"]}, \"x\": 1}");
        auto *single = rig.place(new FloatButtonsPanel(one, [&] { ++rig.changes; }));
        OverlayWindow::tap(single->findChild<QWidget *>(u"float_row_wechat"_qs)->findChild<QWidget *>(u"removeItem"_qs));
        // The unrelated key "x" stays untouched.
        QCOMPARE(textOf(one), u"{\"x\":1}"_qs);

        // A press through assistive tools moves a row as a tap does.
        ojson::Map two = mapOf("{\"float\": {\"items\": [\"cats\", \"wechat\"]}}");
        // A counter of its own, since `rig.changes` already holds the edits made in the panels
        // above.
        int moved = 0;
        auto *pair = rig.place(new FloatButtonsPanel(two, [&] { ++moved; }));
        QCOMPARE(rowsShown(pair), (QStringList{u"wechat"_qs, u"cats"_qs}));
        QAccessible::queryAccessibleInterface(
            pair->findChild<QWidget *>(u"float_row_cats"_qs)->findChild<QWidget *>(u"moveUp"_qs))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(rowsShown(pair), (QStringList{u"cats"_qs, u"wechat"_qs}));
        QCOMPARE(moved, 1);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
MEWSTEAD_TEST(TestPagePanels)
#include "test_page_panels.moc"

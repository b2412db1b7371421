// The shell panels write the module's settings map in place, as a merchant uses them.

#include "desktop/features/storefront/module_panels/header_panel.h"
#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shell_panels.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

// The panels under test write into the map built here, so a test keeps it as a local variable and
// reads the results back from it.
ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArrayView(text))->toMap();
}

// Written as JSON, a stored value also shows keys that should not be there, which a lookup by key
// would miss.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// Taps the pill of a segmented control (or any clickable) showing `label` inside `root`.
bool tapLabel(QWidget *root, const QString &label)
{
    // The isVisible test needs the host on screen, so showExposed has to come before the first
    // tap. The function returns right after tapping, because a tap can make the panel rebuild
    // itself and leave the rest of this list pointing at deleted labels.
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == label && l->isVisible()) {
            tap(l);
            return true;
        }
    return false;
}

void typeKeys(QLineEdit *edit, const QString &ascii)
{
    // Every key is a separate edit, so a panel that reports changes does so once per character;
    // the change counts below rely on this.
    for (QChar c : ascii)
        QTest::keyClick(edit, c.toLatin1());
}

} // namespace

// Each test builds a settings map, puts a panel on a host over it, works the controls and reads
// the map again. The host is the panel's parent and deletes it, and the map is declared in the
// same scope, so it is there for as long as the controls are used.
class TestShellPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Starts with no colour mode and a transparent background, which the panel treats as following
    // the page. The colour fields and the background field are therefore both absent until their
    // pills are tapped.
    void colours()
    {
        QWidget host;
        ojson::Map settings = mapOf("{\"fontColor\": \"#222222\", \"background\": {\"hex\": \"transparent\"}}");
        int changes = 0;
        auto *panel = new ColorsPanel(settings, u"compose-planet"_qs, [&] { ++changes; }, {}, &host);
        // In a column, as in the editor: the panel grows with its six colour fields.
        auto *column = new QVBoxLayout(&host);
        column->addWidget(panel);
        column->addStretch();
        QVERIFY(showExposed(host, QSize(420, 900)));
        QVERIFY(!panel->findChild<QWidget *>(u"color-accent"_qs));
        QVERIFY(tapLabel(panel, u"自定义"_qs));
        QCOMPARE(settings.value(u"colorMode"_qs).toString(), u"custom"_qs);
        auto *accent = panel->findChild<PanelTextField *>(u"color-accent"_qs);
        QVERIFY(accent);
        QCOMPARE(accent->lineEdit()->placeholderText(), u"留空 = 默认 #A8843A"_qs);
        // The hint for an empty slot takes its colour from the module's older settings where they
        // have one: ink shows the stored fontColor, #222222.
        QCOMPARE(panel->findChild<PanelTextField *>(u"color-ink"_qs)->lineEdit()->placeholderText(), u"留空 = 默认 #222222"_qs);
        accent->lineEdit()->setFocus();
        typeKeys(accent->lineEdit(), u"a8843b"_qs);
        QCOMPARE(textOf(settings.value(u"colors"_qs)), u"{\"accent\":{\"hex\":\"#a8843b\"}}"_qs);
        // The pointer is compared, not the text: a new field in place of this one would lose focus
        // and cursor after the first key.
        QVERIFY(panel->findChild<PanelTextField *>(u"color-accent"_qs) == accent); // kept across redraws

        // Following the page, then "单独配": the module gets #F7F7F5 and its field.
        QVERIFY(!panel->findChild<QWidget *>(u"moduleBackground"_qs));
        QVERIFY(tapLabel(panel, u"单独配"_qs));
        // Switching to an own background stores a starting colour right away, so the field opens
        // filled in.
        QCOMPARE(textOf(settings.value(u"background"_qs)), u"{\"hex\":\"#F7F7F5\"}"_qs);
        auto *bg = panel->findChild<PanelTextField *>(u"moduleBackground"_qs);
        QVERIFY(bg);
        QCOMPARE(bg->text(), u"#F7F7F5"_qs);
        QVERIFY(tapLabel(panel, u"跟随页面"_qs));
        // Going back stores "transparent" again rather than removing the key.
        QCOMPARE(textOf(settings.value(u"background"_qs)), u"{\"hex\":\"transparent\"}"_qs);
        // The field may be deleted later through the event loop, so the check is retried until it
        // is gone.
        QTRY_VERIFY(!panel->findChild<QWidget *>(u"moduleBackground"_qs));
        // One tap on the custom mode, six typed characters and two taps on the background choice
        // make 9 changes.
        QCOMPARE(changes, 9);

        // "单独配" again and a colour typed into its field, key by key: each key writes, the field stays.
        QVERIFY(tapLabel(panel, u"单独配"_qs));
        QTRY_VERIFY(panel->findChild<PanelTextField *>(u"moduleBackground"_qs));
        // Looked up again because the field found earlier was removed when the background went
        // back to following the page.
        bg = panel->findChild<PanelTextField *>(u"moduleBackground"_qs);
        bg->lineEdit()->setFocus();
        bg->lineEdit()->selectAll();
        typeKeys(bg->lineEdit(), u"123abc"_qs);
        QCOMPARE(textOf(settings.value(u"background"_qs)), u"{\"hex\":\"#123abc\"}"_qs);
        QCOMPARE(panel->findChild<PanelTextField *>(u"moduleBackground"_qs), bg);
        // The "#" is put in while typing goes on, so the cursor has to move along with the text;
        // otherwise the later keys would land in the wrong place and the colour would not read
        // #123abc.
        QCOMPARE(bg->lineEdit()->text(), u"#123abc"_qs); // the field shows the stored colour, "#" first
        // The 9 from before, one tap and six keys.
        QCOMPARE(changes, 16);
    }

    // A stored inset can be any number, while the control offers fixed steps. The closest step
    // wins, and a tie goes to the smaller one: 20 is 4 away from both 16 and 24 and gives 16.
    // Values beyond the ends take the end step, as 40 gives 32.
    void nearestInset_data()
    {
        QTest::addColumn<double>("inset");
        QTest::addColumn<int>("option");
        QTest::newRow("20 ties to 16") << 20.0 << 16;
        QTest::newRow("28 ties to 24") << 28.0 << 24;
        QTest::newRow("40") << 40.0 << 32;
        QTest::newRow("25") << 25.0 << 24;
        QTest::newRow("0") << 0.0 << 16;
    }
    void nearestInset()
    {
        QFETCH(double, inset);
        QTEST(SpacingPanel::_nearest(inset), "option");
    }

    void spacingWritesNumbers()
    {
        QWidget host;
        // There is no "top" inside "spacing", so the field falls back to the older vMarginTop and
        // shows 8. Nothing is stored for the bottom, which shows 12. The inset is a word here
        // instead of a number.
        ojson::Map settings = mapOf(R"({"vMarginTop": 8, "spacing": {"inset": "wide"}})");
        auto *panel = new SpacingPanel(settings, [] {}, {}, &host);
        QVERIFY(showExposed(host, QSize(420, 600)));
        auto *top = panel->findChild<PanelNumField *>(u"spacing-top"_qs);
        QCOMPARE(top->lineEdit()->text(), u"8"_qs);
        QCOMPARE(panel->findChild<PanelNumField *>(u"spacing-bottom"_qs)->lineEdit()->text(), u"12"_qs);
        top->lineEdit()->setFocus();
        top->lineEdit()->selectAll();
        typeKeys(top->lineEdit(), u"250"_qs);
        // The keys store 2, 25 and then 250 cut to 200. Writing "top" leaves the neighbouring
        // inset as it was, even though it is not a number.
        QCOMPARE(textOf(settings.value(u"spacing"_qs)), u"{\"inset\":\"wide\",\"top\":200}"_qs);
        QCOMPARE(top->lineEdit()->text(), u"200"_qs);
        // Field and focus survive the three reports, without which the second and third digit
        // would be lost.
        QVERIFY(panel->findChild<PanelNumField *>(u"spacing-top"_qs) == top);
        QVERIFY(top->lineEdit()->hasFocus());
        QVERIFY(tapLabel(panel, u"宽松"_qs));
        // Choosing a pill replaces the word with the number of that step.
        QCOMPARE(settings.value(u"spacing"_qs).toMap().value(u"inset"_qs).toInt(), 32);
    }

    // Milliseconds are shown in seconds with one decimal, halves rounded up: 1250 is 1.25 s and
    // shows as 1.3, while 1249 shows as 1.2.
    void secondsOfAnInterval_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<double>("seconds");
        QTest::newRow("5000") << 5000.0 << 5.0;
        QTest::newRow("2500") << 2500.0 << 2.5;
        QTest::newRow("1250") << 1250.0 << 1.3;
        QTest::newRow("1249") << 1249.0 << 1.2;
    }
    void secondsOfAnInterval()
    {
        QFETCH(double, ms);
        QTEST(MotionPanel::_toSeconds(ms), "seconds");
    }

    // The field works in seconds from 1 to 60 and the map keeps milliseconds. The clamp comes
    // before the conversion: 75 becomes 60 and is stored as 60000.
    void motionStoresMilliseconds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("half a second clamps to one") << u"0.5"_qs << qint64(1000);
        QTest::newRow("75 clamps to 60") << u"75"_qs << qint64(60000);
        QTest::newRow("2.5") << u"2.5"_qs << qint64(2500);
    }
    void motionStoresMilliseconds()
    {
        QFETCH(QString, typed);
        QWidget host;
        ojson::Map settings = mapOf(R"({"motion": {"autoplay": true, "intervalMs": 500}})");
        auto *panel = new MotionPanel(settings, [] {}, {}, &host);
        QVERIFY(showExposed(host, QSize(420, 600)));
        auto *interval = panel->findChild<PanelNumField *>(u"interval"_qs);
        QVERIFY(interval);
        QCOMPARE(interval->lineEdit()->text(), u"1"_qs); // 500 ms reads as the clamped 1 s
        interval->lineEdit()->setFocus();
        interval->lineEdit()->selectAll();
        typeKeys(interval->lineEdit(), typed);
        // No Enter is pressed, so the stored value is the report of the last key. For "75" the
        // first key stores 7000 and the second 60000.
        QTEST(settings.value(u"motion"_qs).toMap().value(u"intervalMs"_qs).toInt(), "stored");
    }

    void fieldsAndSkin()
    {
        QWidget host;
        ojson::Map settings = mapOf(R"({"skin": "legacy", "showPrice": false})");
        // The first list names the fields the module has and the second takes some away again: sex
        // and age without age leaves one switch.
        auto *fields = new FieldsPanel(settings, [] {}, QStringList{u"sex"_qs, u"age"_qs}, {u"age"_qs}, {}, &host);
        QCOMPARE(fields->findChildren<QWidget *>(QRegularExpression(u"^field-"_qs)).size(), 1);
        QVERIFY(fields->findChild<QWidget *>(u"field-sex"_qs));
        // With both lists empty the panel offers its full set of five, so an empty first list
        // means no restriction rather than no fields.
        auto *all = new FieldsPanel(settings, [] {}, {}, {}, {}, &host);
        QCOMPARE(all->findChildren<QWidget *>(QRegularExpression(u"^field-"_qs)).size(), 5);
        auto *skin = new SkinPanel(settings, u"compose-planet"_qs, [] {}, &host);
        QVERIFY(showExposed(host, QSize(420, 900)));
        QVERIFY(tapLabel(skin, u"新版风格"_qs));
        QCOMPARE(settings.value(u"skin"_qs).toString(), u"v2"_qs);
        // Choosing the new skin also creates the motion map, which was not in the settings, with
        // autoplay not switched on.
        QVERIFY(settings.value(u"motion"_qs).isMap());
        QVERIFY(!settings.value(u"motion"_qs).toMap().value(u"autoplay"_qs).toBool());
        QVERIFY(tapLabel(skin, u"现有样式"_qs));
        QCOMPARE(settings.value(u"skin"_qs).toString(), u"legacy"_qs);
        QVERIFY(settings.value(u"motion"_qs).isMap()); // nothing is lost switching back
    }

    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // The mode is set before the palette is read and the panels are built, so that they
            // take their colours from it.
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            QWidget host;
            host.setAutoFillBackground(true);
            QPalette pal = host.palette();
            pal.setColor(QPalette::Window, AT::bg);
            host.setPalette(pal);
            // These settings bring out the optional rows: the custom mode shows the six slots, the
            // own background its colour field, and autoplay is on for the motion panel. The gaps
            // expected below depend on them.
            ojson::Map settings = mapOf("{\"colorMode\": \"custom\", \"background\": {\"hex\": \"#F7F7F5\"}, \"motion\": {\"autoplay\": true}}");
            auto *lay = new QHBoxLayout(&host);
            for (QWidget *panel : QList<QWidget *>{new SkinPanel(settings, u"compose-planet"_qs, [] {}),
                                                   new ColorsPanel(settings, u"compose-planet"_qs, [] {}),
                                                   new SpacingPanel(settings, [] {}), new FieldsPanel(settings, [] {}),
                                                   new MotionPanel(settings, [] {})})
                lay->addWidget(panel, 0, Qt::AlignTop);
            QVERIFY(showExposed(host, QSize(1600, 1100)));
            QTest::qWait(50);
            const Drawn shot(&host);
            QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + QStringLiteral("/shell_panels_%1.png").arg(dark ? u"dark"_qs : u"light"_qs)));
            // The rows of each panel stand as far apart as written: 16 px unless stated.
            const QList<std::pair<const char *, QList<int>>> gaps{
                {"skinPanel", {6}},                                   // the choice, its tip
                {"colorsPanel", {16, 16, 16, 16, 16, 16, 16, 16}},    // the scheme, six slots, the ground, its colour
                {"spacingPanel", {16, 6, 16}},                        // above, below, the tip, the inset
                {"fieldsPanel", {16, 16, 16, 16}},                    // five switches
                {"motionPanel", {16, 16}}};                           // autoplay, the interval, pause on touch
            for (const auto &[name, want] : gaps) {
                QWidget *panel = host.findChild<QWidget *>(QLatin1String(name));
                QVERIFY2(panel, name);
                // Spacers and nested layouts have no widget and hidden rows are not drawn, so both
                // are passed over and the gap is measured between rows that can be seen.
                QList<QRect> rows;
                for (int i = 0; i < panel->layout()->count(); ++i)
                    if (QWidget *w = panel->layout()->itemAt(i)->widget(); w && w->isVisible())
                        rows << shot.rectOf(w);
                QList<int> seen;
                for (qsizetype i = 1; i < rows.size(); ++i)
                    seen << rows[i].top() - rows[i - 1].bottom() - 1;
                // Comparing the full list also catches a missing or additional row, and the
                // message prints the gaps that were measured.
                QVERIFY2(seen == want, qPrintable(QStringLiteral("%1: rows %2 apart").arg(QLatin1String(name)).arg(
                                           [&] { QStringList t; for (int g : seen) t << QString::number(g); return t.join(u", "); }())));
            }
        }
        // The mode is global, so the loop's last one, light, would otherwise carry over into
        // whatever runs next.
        AT::applyMode(u"dark"_qs);
    }
};

MEWSTEAD_TEST(TestShellPanels)

class TestHeaderPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The module has an older title and a "header" that is not a map. Building the panel replaces
    // it with a complete header of eight keys, and from then on the controls write into that
    // stored map.
    void carriesTheOlderTitleOver()
    {
        QWidget host;
        ojson::Map object = mapOf(R"({"title": "待售宠物", "header": "x"})");
        int changes = 0;
        ojson::Map handed;
        auto *panel = new HeaderPanel(object, u"compose-cats"_qs, [&] { ++changes; }, [&](ojson::Map action) {
            handed = action;
            return new QWidget;
        }, {}, &host);
        QVERIFY(object.value(u"header"_qs).isMap());
        const ojson::Map header = object.value(u"header"_qs).toMap();
        for (const QString &key : {u"show"_qs, u"eyebrow"_qs, u"title"_qs, u"description"_qs, u"align"_qs, u"size"_qs, u"index"_qs, u"action"_qs})
            QVERIFY2(header.contains(key), qPrintable(key));
        // The callback that supplies the action editor gets the stored action map itself, so what
        // the editor writes ends up in the header.
        QVERIFY(handed.sameAs(header.value(u"action"_qs).toMap()));
        // Filling in the header while building is not reported as a change by the merchant.
        QCOMPARE(changes, 0);
        QVERIFY(panel->migrated());
        QVERIFY(showExposed(host, QSize(420, 1000)));
        QVERIFY(panel->findChild<QWidget *>(u"headerMigrated"_qs));

        // Texts are kept as typed, and typing keeps the field.
        auto *title = panel->findChild<PanelTextField *>(u"header-title"_qs);
        QVERIFY(title);
        title->lineEdit()->setFocus();
        title->lineEdit()->selectAll();
        typeKeys(title->lineEdit(), u" ab "_qs);
        panel->refresh(); // the owner's rebuild after each report
        // The header was fetched before the typing and still shows the new title, because it
        // shares its data with the map in the object. The blanks at both ends are stored
        // untrimmed.
        QCOMPARE(header.value(u"title"_qs).toString(), u" ab "_qs);
        QCOMPARE(changes, 4);
        QVERIFY(panel->findChild<PanelTextField *>(u"header-title"_qs) == title);
        QVERIFY(title->lineEdit()->hasFocus());

        // Off hides the rest and keeps what is stored.
        auto *show = panel->findChild<QWidget *>(u"headerShow"_qs)->findChild<SwitchMark *>();
        QVERIFY(show);
        tap(show);
        QCOMPARE(header.value(u"show"_qs).toBool(), false);
        panel->refresh();
        QTRY_VERIFY(!panel->findChild<QWidget *>(u"header-title"_qs));
        QCOMPARE(header.value(u"title"_qs).toString(), u" ab "_qs);
    }

    // A header that is already a map keeps what it has and gains just the missing action with its
    // four empty entries, placed after the title. The other keys are not filled in, and the panel
    // shows no note about a migration.
    void completesAnExistingHeaderOnly()
    {
        ojson::Map object = mapOf(R"({"header": {"title": "x"}})");
        HeaderPanel panel(object, u"compose-cats"_qs, [] {}, {});
        QCOMPARE(textOf(object.value(u"header"_qs)),
                 u"{\"title\":\"x\",\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}"_qs);
        QVERIFY(!panel.migrated());
        QVERIFY(!panel.findChild<QWidget *>(u"headerMigrated"_qs));
    }

    // The rows follow the order of choice. A goods kind is named even when there is a link; for
    // another kind the link is shown; a kind without a link shows its raw name with a remark that
    // no address is needed; with neither, the link counts as not set.
    void linkSummary_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("summary");
        QTest::newRow("goods kind wins") << R"({"linkType": "goods_brand", "link": "?brand_id=3"})" << u"当前去处:品牌"_qs;
        QTest::newRow("a link") << R"({"linkType": "cat", "link": "?id=3"})" << u"当前链接:?id=3"_qs;
        QTest::newRow("kind without a link") << R"({"linkType": "function"})" << u"当前去处:function(这类入口不需要再填地址)"_qs;
        QTest::newRow("nothing") << R"({})" << u"未设置链接"_qs;
    }
    void linkSummary()
    {
        QFETCH(QString, action);
        // The temporary byte array lives until the end of the full expression, so the pointer from
        // constData stays valid while mapOf reads it.
        QTEST(HeaderPanel::_linkSummary(mapOf(action.toUtf8().constData())), "summary");
    }
};

MEWSTEAD_TEST(TestHeaderPanel)
#include "test_shell_panels.moc"

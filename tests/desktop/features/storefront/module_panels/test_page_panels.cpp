// The page's top bar and floating buttons panels over a page configuration map.

#include "desktop/features/storefront/module_panels/page_panels.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArray(text))->toMap();
}

QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(600, 900), .themed = true, .activate = true}) {}
    int changes = 0;
    template <typename T> T *place(T *panel)
    {
        panel->setParent(&w);
        panel->setGeometry(0, 0, 400, 880);
        panel->show();
        return panel;
    }
};

QStringList rowsShown(QWidget *root)
{
    QStringList out;
    for (QWidget *c : root->findChildren<QWidget *>())
        if (c->objectName().startsWith(u"float_row_") && c->isVisibleTo(root))
            out << c->objectName().mid(10);
    return out;
}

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
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        return;
    }
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(edit, &e);
}

} // namespace

class TestPagePanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void topbarStoresAllFourKeys()
    {
        Rig rig;
        ojson::Map config = mapOf("{}");
        auto *panel = rig.place(new TopbarPanel(config, [&] { ++rig.changes; }));
        QCOMPARE(panel->findChild<ThumbPicker *>()->selected(), u"title"_qs);
        QVERIFY(!labelOf(panel, u"左边图标"_qs));
        QVERIFY(!panel->findChild<PanelTextField *>());
        OverlayWindow::tap(panel->findChild<QWidget *>(u"thumb-search"_qs));
        QCOMPARE(textOf(config), u"{\"topbar\":{\"mode\":\"search\",\"left\":\"category\",\"right\":\"cart\",\"placeholder\":\"搜索商品\"}}"_qs);
        QVERIFY(labelOf(panel, u"右边图标"_qs));
        auto *field = panel->findChild<PanelTextField *>(u"topbarPlaceholder"_qs);
        QVERIFY(field && field->isVisibleTo(panel));
        commit(field->lineEdit(), u" 幼猫粮 "_qs);
        QCOMPARE(textOf(config.value(u"topbar"_qs).toMap().value(u"placeholder"_qs)), u"\"幼猫粮\""_qs);
        // Cleared, it stores "" and shows the default again.
        commit(panel->findChild<PanelTextField *>(u"topbarPlaceholder"_qs)->lineEdit(), QString());
        QCOMPARE(textOf(config.value(u"topbar"_qs).toMap().value(u"placeholder"_qs)), u"\"\""_qs);
        QTRY_COMPARE(visibleChild<PanelTextField>(panel, u"topbarPlaceholder"_qs)->text(), u"搜索商品"_qs);
        QCOMPARE(rig.changes, 3);
    }

    void floatButtons()
    {
        Rig rig;
        auto *log = new ToastLog(rig.host()->toastLayer());
        ojson::Map config = mapOf("{\"float\": {\"items\": [\"cats\", \"cats\", \"x\", \"phone\", \"wechat\", \"top\"], \"phone\": \"\"}}");
        auto *panel = rig.place(new FloatButtonsPanel(config, [&] { ++rig.changes; }));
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
        QVERIFY(panel->findChild<QWidget *>(u"float_add_top"_qs));
        QVERIFY(labelOf(panel, u"没填号码,买家那边不出这个按钮"_qs));
        // Wrapped in a narrow panel, its lines stand 1.5 × 11 px apart.
        {
            auto *problem = panel->findChild<QLabel *>(u"floatPhoneProblem"_qs);
            const QSize was = problem->size();
            problem->resize(70, problem->heightForWidth(70));
            const QList<int> tops = inkedBandTops(problem->grab().toImage());
            problem->resize(was);
            QVERIFY2(tops.size() >= 2, qPrintable(QString::number(tops.size())));
            for (qsizetype i = 1; i < tops.size(); ++i)
                QCOMPARE(tops[i] - tops[i - 1], qRound(11 * 1.5));
        }
        OverlayWindow::tap(panel->findChild<QWidget *>(u"float_add_top"_qs));
        QTRY_VERIFY(log->shown.contains(u"最多放 3 个,先去掉一个"_qs));
        QCOMPARE(rig.changes, 0);

        // The phone check: spaces, brackets and dashes around 5 to 20 digits pass.
        auto *phone = panel->findChild<LimitedTextField *>(u"floatPhone"_qs);
        QVERIFY(phone);
        commit(phone->lineEdit(), u"(138) 0000-1234"_qs);
        QVERIFY(!panel->findChild<QLabel *>(u"floatPhoneProblem"_qs));
        commit(phone->lineEdit(), u"12-3"_qs);
        QCOMPARE(panel->findChild<QLabel *>(u"floatPhoneProblem"_qs)->text(), u"号码认不出来,买家那边不出这个按钮"_qs);
        QCOMPARE(panel->findChild<LimitedTextField *>(u"floatPhone"_qs), phone); // kept while typing

        // wechat moves down (one place earlier in the stored list).
        OverlayWindow::tap(panel->findChild<QWidget *>(u"float_row_wechat"_qs)->findChild<QWidget *>(u"moveDown"_qs));
        QCOMPARE(rowsShown(panel), (QStringList{u"phone"_qs, u"wechat"_qs, u"cats"_qs}));

        // The last removal without a phone removes "float".
        ojson::Map one = mapOf("{\"float\": {\"items\": [\"wechat\"]}, \"x\": 1}");
        auto *single = rig.place(new FloatButtonsPanel(one, [&] { ++rig.changes; }));
        OverlayWindow::tap(single->findChild<QWidget *>(u"float_row_wechat"_qs)->findChild<QWidget *>(u"removeItem"_qs));
        QCOMPARE(textOf(one), u"{\"x\":1}"_qs);
    }
};

MEWSTEAD_TEST(TestPagePanels)
#include "test_page_panels.moc"

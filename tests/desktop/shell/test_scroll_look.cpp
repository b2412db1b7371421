/*
 * Checks that scroll areas carry the kit's scroll bars and that the bar has the intended shape.
 * One test asks the bar's style for the rectangles of its parts; the other walks a full window
 * through its views, palette and dialogs, calling withoutLook() as it goes. That helper looks at
 * the widgets of the whole application, so whatever an earlier step left alive is checked again by
 * later ones. Motion is reduced for each test and restored after it.
 */
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/account/net_diagnosis_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/lists/thumb_grid.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/shell/command_palette.h"
#include "desktop/shell/root_view.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

using mewstead::test::rail;

namespace {

// Every scroll area alive now that does not carry the kit's scroll bars, by name and class.
QStringList withoutLook()
{
    QStringList out;
    // Hidden widgets and those without a parent are in this list too, so a view need not be in
    // front to be checked.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w); area && !kit::hasScrollLook(area))
            out.append(QString::fromLatin1(area->metaObject()->className()) + u' ' + area->objectName() +
                       QStringLiteral(" in ") +
                       (area->parentWidget() ? QString::fromLatin1(area->parentWidget()->metaObject()->className())
                                             : QStringLiteral("nothing")));
    return out;
}

} // namespace

class TestScrollLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // The kit's bar: 6 px, no arrow buttons, the thumb the whole track when nothing is hidden.
    void barHasNoArrows()
    {
        // Without a parent, the area is the test's to delete; setWidget() hands it the content,
        // which goes with it.
        QScrollArea *area = kit::scrollArea(QStringLiteral("probe"));
        auto *content = new QWidget;
        // 100 px fits the 120 px width, so only the height scrolls: 1000 px of content in a 200 px
        // page leaves a maximum of 800.
        content->setFixedSize(100, 1000);
        area->setWidgetResizable(false);
        area->setWidget(content);
        area->resize(120, 200);
        area->show();
        QScrollBar *bar = area->verticalScrollBar();
        // The range is worked out when the area is laid out, so it is waited for before it is
        // copied into the option.
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->sizeHint().width(), kit::kScrollBarThickness);
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Vertical;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.pageStep = bar->pageStep();
        opt.sliderPosition = bar->maximum();
        // A fixed 6 × 200 track keeps the numbers below independent of how the real bar was laid
        // out.
        opt.rect = QRect(0, 0, 6, 200);
        QStyle *style = bar->style();
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
        const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(thumb.bottom(), 199); // at the end of the track: no button below it
        // Track × page / (range + page): 200 × 200 / (800 + 200) = 40 px, from 160 to 199 at the
        // far end.
        QCOMPARE(thumb.height(), 200 * 200 / 1000);
        delete area;
    }

    // Every scroll area of the program, in the frame, the views, the palette and the dialogs,
    // takes the kit's scroll bars.
    void everyScrollAreaTakesTheLook()
    {
        // Declared before the window that points to it, so it is destroyed after it.
        WorkbenchController c;
        RootView root(&c);
        c.onInit();
        QTRY_COMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        QVERIFY(mewstead::test::showExposed(root, QSize(1600, 900)));
        for (const QString &id : viewIds()) {
            c.dispatch(rail(id));
            QCoreApplication::processEvents();
            QVERIFY2(withoutLook().isEmpty(), qPrintable(id + QStringLiteral(": ") + withoutLook().join(u',')));
        }
        // Has no check of its own: what the peek opens is covered by the check made with the
        // palette up.
        c.openPeek(QStringLiteral("cats"), QStringLiteral("7"), QStringLiteral("豆豆"));
        QCoreApplication::processEvents();

        // The call is a coroutine that would wait for the palette to close; detached, it lets the
        // test go on and close it with Escape.
        async::detach(showCommandPalette(&root));
        QTRY_VERIFY(root.findChild<CommandPalette *>());
        QVERIFY2(withoutLook().isEmpty(), qPrintable(withoutLook().join(u',')));
        QTest::keyClick(root.findChild<CommandPalette *>()->field(), Qt::Key_Escape);
        QTRY_VERIFY(!root.findChild<CommandPalette *>());

        async::detach(showAccountDialog(&root, c));
        QTRY_VERIFY(root.findChild<AccountSheet *>());
        // Opens the password dialog on top of the account sheet, so both are alive at the last
        // check.
        root.findChild<AccountIdentity *>()->changePassword();
        QTRY_VERIFY(root.findChild<QWidget *>(QStringLiteral("PasswordDialog")));
        // An empty report stands in for the diagnosis, so the dialog opens without probing the
        // network.
        const NetDiagnosisDialog::Runner report = []() -> QCoro::Task<DiagReport> { co_return DiagReport{}; };
        async::detach(showNetDiagnosisDialog(&root, report));
        QTRY_VERIFY(root.findChild<NetDiagnosisDialog *>());

        // The kit's own lists and fields.
        auto *page = new QWidget(&root);
        new ThumbGrid(3, 1.0, 20, page);
        auto *notes = new TextController({}, page);
        new LabeledText(QStringLiteral("备注"), notes, {.lines = 4}, page);
        async::detach(showDatePicker(&root, {}));
        QCoreApplication::processEvents();
        QVERIFY2(withoutLook().isEmpty(), qPrintable(withoutLook().join(u',')));
        delete page;
        // findChildren() returns a list of its own, so routes may go while it is walked. They are
        // waited for because the detached dialogs use the window and the controller, which end
        // with this test.
        for (DialogRoute *r : root.findChildren<DialogRoute *>())
            r->pop();
        QTRY_VERIFY(root.findChildren<DialogRoute *>().isEmpty());
    }
};

MEWSTEAD_TEST(TestScrollLook)
#include "test_scroll_look.moc"

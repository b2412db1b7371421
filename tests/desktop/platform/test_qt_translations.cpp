// Qt's own dialogs in Chinese once the program has loaded Qt's catalogue.

#include "desktop/platform/qt_translations.h"
#include "tests/support/test_registry.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLocale>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

class TestQtTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void qtsOwnDialogsSpeakChinese()
    {
        const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
        if (!QFile::exists(catalogue))
            QSKIP("Qt's translations are not installed (scripts/setup installs qt6-translations-l10n)");
        QTranslator *translator = installQtTranslations();
        QVERIFY(translator);
        // The translator sits on the application, which outlives this case. The guard also runs
        // when a failing check returns early, and takes the translator off before deleting it.
        const auto removing = qScopeGuard([translator] {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        });
        QFileDialog dialog(nullptr, QStringLiteral("选择导出位置"));
        // A native dialog would hold no QDialogButtonBox for findChild to reach, so Qt's own
        // widgets are asked for.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        // In Directory mode Qt relabels the Open button with its own word Choose; the English word
        // still showing means that the catalogue wasn't applied.
        const QString choose = buttons->button(QDialogButtonBox::Open)->text();
        QVERIFY2(!choose.contains(QStringLiteral("Choose")), qPrintable(choose));
    }

    // Qt's calendar names its months and days in Chinese on a machine of any language.
    void calendarNamesAreChinese()
    {
        const QLocale before;
        const auto restoring = qScopeGuard([before] { QLocale::setDefault(before); });
        // An English default comes first, so the Chinese names below can only come from
        // installQtTranslations, not from the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTranslator *translator = installQtTranslations();
        // The translator may be null here: the names come from QLocale's own data, so this case
        // runs without the catalogue file too.
        const auto removing = qScopeGuard([translator] {
            if (translator) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        });
        QCOMPARE(QLocale().monthName(3), QStringLiteral("三月"));
        QCOMPARE(QLocale().standaloneDayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(12), QStringLiteral("十二月"));
    }
};

MEWSTEAD_TEST(TestQtTranslations)
#include "test_qt_translations.moc"

// Qt's own dialogs in Chinese once the program has loaded Qt's catalogue.

#include "desktop/platform/qt_translations.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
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
        const auto removing = qScopeGuard([translator] {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        });
        QFileDialog dialog(nullptr, QStringLiteral("选择导出位置"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        const QString choose = buttons->button(QDialogButtonBox::Open)->text();
        QVERIFY2(!choose.contains(QStringLiteral("Choose")), qPrintable(choose));
    }
};

MEWSTEAD_TEST(TestQtTranslations)
#include "test_qt_translations.moc"

#pragma once
// Where the program keeps its local containers, the one-time move from the
// place earlier versions used (the documents folder), and the repair of a
// damaged container before it is opened.

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class KvBox;
class QProcessEnvironment;

class StoragePaths {
public:
    // Name of the default container's files; must not clash with the named ones.
    static inline const QString kDefaultName = QStringLiteral("mewstead_desk");

    static QCoro::Task<std::optional<QString>> prepare();
    static QCoro::Task<QStringList> migrateLegacy(QString newDirectory, QProcessEnvironment env);
    static QCoro::Task<QStringList> copyStorageFiles(QString source, QString target);
    static QCoro::Task<std::optional<QString>> repairIfCorrupt(QString directory, QString name);
    // Without a name (or with kDefaultName) opens the default container.
    static QCoro::Task<> open(QString name = {});
    static KvBox *box(const QString &name);
    static KvBox *defaultBox();
    static QStringList takeRepaired();
    static bool isJsonObject(const QByteArray &bytes);

    static std::optional<QString> directory();
    // The folder containers live in: the storage directory, or the documents folder without one.
    static QString effectiveDirectory();

    // Preparation against explicit folders (what prepare does outside the test runner).
    static QCoro::Task<std::optional<QString>> prepareIn(QString appSupport, QString documents);
    // Forgets every handle and flag (tests only). Pending writes are flushed first.
    static void resetForTests();
};

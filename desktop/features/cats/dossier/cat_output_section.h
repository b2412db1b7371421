#pragma once
// The dossier's output tab: one cat's poster, certificate or sale card drawn
// from a template of the catalogue in the view's own hidden page, shown at once,
// stored among the cat's outputs, saved to disk or fine-tuned in the web editor.
// On entry the merchant's default template of the first purpose is drawn
// without a click. Every image drawn is kept by template for the view's life,
// so coming back to a template shows it again without drawing or storing it.
//
// The rendered bytes go to a temporary file in the program's own private
// folder for the upload and are removed after it.

#include "desktop/web/template_renderer.h"
#include "shared/domain/outputs/output_template.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;
class TemplateRenderHost;
class UploadCenter;

struct OutputPurpose {
    QString key;
    QString label;
    QString hint;
};
const QList<OutputPurpose> &outputPurposes();

struct CatOutputSettings {
    QString catId;
    QString catName; // "这只宠物" when empty
    // The cat's photos as they stand now, which the introduction image starts from.
    std::function<QStringList()> photos;
    std::function<void()> onStored;
    UploadCenter *queue = nullptr; // the program's queue unless given
    // Uploads one file and gives its address (the queue's `enqueueAndWait` unless given).
    std::function<QCoro::Task<QString>(QString fileName, QString localPath)> upload;
    TemplateRenderService::Timeouts timeouts{};
};

// The time limits the dossier gives its output tab's renders (tests make them short).
TemplateRenderService::Timeouts &outputRenderTimeouts();

class CatOutputSection : public QWidget {
    Q_OBJECT
public:
    explicit CatOutputSection(CatOutputSettings settings, QWidget *parent = nullptr);
    ~CatOutputSection() override;

    // What the screen shows.
    enum class Stage { working, image, error, idle };
    Stage stage() const;
    const QString &selectedPurpose() const { return m_purpose; }
    std::optional<OutputTemplate> current() const;
    const std::optional<QByteArray> &image() const { return m_image; }
    const std::optional<QString> &error() const { return m_error; }
    bool archiveFailed() const { return m_archiveFailed; }
    bool working() const { return m_working; }
    int renders() const { return m_renders; }
    int archived() const { return m_archived; }
    TemplateRenderService *renderer() const { return m_renderer; }
    // The folder the rendered files are written to (tests look that it is left empty).
    static QString privateFolder();

    QCoro::Task<> generate();
    void selectPurpose(const QString &key);
    void pickTemplate(qint64 id);
    QCoro::Task<> saveAs();
    QCoro::Task<> tweak();
    QCoro::Task<> archiveUrl(QString url, qint64 templateId);

    static QString humanError(const QString &textForm, bool pageOpened);

Q_SIGNALS:
    void redrawn();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QCoro::Task<> loadDefaults();
    QCoro::Task<> loadTemplates(QString purpose);
    QCoro::Task<> autoGenerate();
    QCoro::Task<> archive(QByteArray bytes, qint64 templateId);
    QList<OutputTemplate> list() const;
    void redraw();
    QWidget *buildStage();
    QWidget *buildColumn();
    QWidget *buildActions();
    void stopTicker();

    CatOutputSettings m_s;
    TemplateRenderService *m_renderer = nullptr;
    TemplateRenderHost *m_host = nullptr;
    QString m_purpose = QStringLiteral("dossier");
    QMap<QString, QList<OutputTemplate>> m_templates;
    QSet<QString> m_loading, m_failed;
    QHash<QString, qint64> m_defaults;
    std::optional<qint64> m_picked;
    std::optional<QByteArray> m_image;
    bool m_working = false;
    std::optional<QString> m_error;
    bool m_archiveFailed = false;
    RenderStage m_stuckStage = RenderStage::idle;
    bool m_pageOpened = false;
    std::optional<qint64> m_startedAt;
    QTimer *m_ticker = nullptr;
    int m_elapsed = 0;
    QStringList m_console;
    bool m_consoleShown = false;
    QHash<qint64, QByteArray> m_cache;
    // The template of the image shown or being drawn, and which render is the latest.
    std::optional<qint64> m_shownId;
    int m_renderSerial = 0;
    int m_renders = 0;
    int m_archived = 0;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_body;
    bool m_wide = false;
};

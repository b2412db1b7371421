/*
 * Renders images of a cat from templates in a hidden page, shows them and stores fresh renders on
 * the server. Construction starts two loads, the default styles and the first purpose's templates,
 * which may finish in either order and both lead to autoGenerate(); that takes a cached image or
 * calls generate(), which archives its result. The view is rebuilt from the member fields by
 * redraw(), so code changes the fields first and then calls it. Coroutines hold a QPointer and
 * test it before touching members after a wait, and m_renderSerial lets a late render see that a
 * newer one has replaced it.
 */
#include "desktop/features/cats/dossier/cat_output_section.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/media/media_files.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/cats/dossier/cat_output_editor.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/core/web/headless_render_contract.h"
#include "shared/data/services/cat/output_api_service.h"
#include "shared/data/services/cat/template_api_service.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

// The list's order is the order of the cards. The key is what the rest of the section passes
// around as the purpose; "ai" has no templates here and opens a dialog instead.
const QList<OutputPurpose> &outputPurposes()
{
    static const QList<OutputPurpose> purposes{
        {"dossier", "档案海报", "一张把这只宠物的资料讲全"},
        {"cert", "证书", "血统与登记信息"},
        {"sale", "报喜卡", "成交之后发给客户"},
        {"ai", "介绍图", "AI 直出的营销图"},
    };
    return purposes;
}

namespace {

// An unknown key gives an empty label.
QString labelOf(const QString &key)
{
    for (const OutputPurpose &p : outputPurposes())
        if (p.key == key)
            return p.label;
    return {};
}

// Read from the shared Clock, for the seconds waited as well as for the time stamps in output
// names.
qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

// A rounded panel, with a rose border while it shows an error.
class StagePanel : public QWidget {
public:
    explicit StagePanel(bool alert) : m_alert(alert) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_alert ? QPen(AT::rose, 1) : QPen(AT::hairline, 1));
        p.setBrush(AT::card());
        // The half-pixel inset puts the centre of the one-pixel pen inside the widget, so the
        // border is not cut off at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    bool m_alert;
};

// The image, scaled to fit, at most 460 high.
class StageImage : public QWidget {
public:
    // Data that does not decode leaves the image null; the widget then asks for a height of 200
    // and paints nothing.
    explicit StageImage(const QByteArray &png)
    {
        setObjectName(QStringLiteral("output-image"));
        m_image.loadFromData(png, "PNG");
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Layouts ask for heightForWidth() only when the size policy has this flag.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        if (m_image.isNull() || m_image.width() <= 0)
            return 200;
        // Keeps the image's proportions within 1 to 460. An 800 by 1200 image at width 400 would
        // need 600 and gets 460; a 1200 by 600 one gets 200. The product is taken in 64 bits so
        // that a large image cannot overflow it.
        return std::min(460, std::max(1, int(qint64(w) * m_image.height() / m_image.width())));
    }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // When the height was capped there is width to spare, so the fitted image is centred: 800
        // by 1200 in a 400 by 460 area becomes about 307 by 460, with about 47 pixels free on each
        // side.
        const QSizeF s = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
    }

private:
    QImage m_image;
};

// The stage's buttons: an icon before each label.
namespace stageGlyph {
constexpr char32_t generate = 0xE65F; // auto_awesome
constexpr char32_t again = 0xE5D5;    // refresh
constexpr char32_t save = 0xE2C4;     // file_download
constexpr char32_t tweak = 0xE429;    // tune
} // namespace stageGlyph

// The enabled state is fixed when the button is built; a change of state reaches the screen
// through redraw(), which builds a new button. The tap handler checks it as well.
QWidget *button(const QString &label, GlyphMark icon, bool primary, bool enabled, std::function<void()> onTap,
                const QString &name)
{
    QWidget *b = primary ? static_cast<QWidget *>(primaryButton(label, enabled, false, icon))
                         : ghostButton(label, enabled, icon);
    auto *c = new Clickable(b, [enabled, onTap] {
        if (enabled && onTap)
            onTap();
    });
    c->setObjectName(name);
    c->setAccessibleName(label);
    c->setEnabled(enabled);
    return c;
}

} // namespace

// One value for the whole process, returned by reference so that a caller can change it.
TemplateRenderService::Timeouts &outputRenderTimeouts()
{
    static TemplateRenderService::Timeouts timeouts;
    return timeouts;
}

QString CatOutputSection::privateFolder()
{
    // One folder of the program's own for the process, readable by its owner only.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/mewstead-outputs-XXXXXX"));
    // An empty result means the folder could not be made, which archive() turns into a failure.
    // QTemporaryDir removes the folder when the static is destroyed at the end of the process.
    return dir.isValid() ? dir.path() : QString();
}

CatOutputSection::CatOutputSection(CatOutputSettings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("dossier-tab-output"));
    // The name begins the suggested file name, which would otherwise start with a bare dash. With
    // the fallback it reads 这只宠物-档案海报.png.
    if (m_s.catName.isEmpty())
        m_s.catName = QStringLiteral("这只宠物");
    // Made before the host, which needs it, and before the loads, which can end in a render.
    m_renderer = new TemplateRenderService(m_s.timeouts, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(secHead(QStringLiteral("出图"), nullptr, QStringLiteral("进来就按你的默认样式出好了,换样式即时重出")));
    m_content = new QWidget;
    v->addWidget(m_content);
    // The hidden page stays part of the view, behind the content at the bottom-left corner.
    m_host = new TemplateRenderHost(m_renderer, this);
    m_host->lower();
    redraw();
    // The loads are independent. If the templates arrive first, loadDefaults() puts right what was
    // drawn without the default.
    async::detach(loadDefaults());
    async::detach(loadTemplates(QStringLiteral("dossier")));
}

CatOutputSection::~CatOutputSection()
{
    // The renderer is a child and is deleted later, by the QWidget destructor. It is disposed
    // here, while the section's own members still exist.
    stopTicker();
    m_renderer->dispose();
}

void CatOutputSection::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Keeps the host's bottom edge on the section's: a host 100 high in a section 700 high sits at
    // y 600.
    if (m_host)
        m_host->move(0, height() - m_host->height());
    // From 880 pixels on, the column stands beside the stage, below that under it. A redraw
    // replaces all the widgets of the content, so it is done only when the width crosses this
    // limit.
    const bool wide = e->size().width() >= 880;
    if (wide != m_wide) {
        m_wide = wide;
        redraw();
    }
}

void CatOutputSection::stopTicker()
{
    if (m_ticker) {
        m_ticker->stop();
        // deleteLater() leaves the timer object valid until control is back in the event loop. The
        // pointer is cleared at once, so a second call does nothing.
        m_ticker->deleteLater();
        m_ticker = nullptr;
    }
}

// The order of the tests is the priority: a render under way hides an image or an error, and an
// image hides an error.
CatOutputSection::Stage CatOutputSection::stage() const
{
    if (m_working)
        return Stage::working;
    if (m_image)
        return Stage::image;
    if (m_error)
        return Stage::error;
    return Stage::idle;
}

// Empty both for a purpose not loaded yet and for one without usable templates; buildColumn()
// tells the two apart with m_templates.contains().
QList<OutputTemplate> CatOutputSection::list() const
{
    return m_templates.value(m_purpose);
}

std::optional<OutputTemplate> CatOutputSection::current() const
{
    const auto def = m_defaults.constFind(m_purpose);
    // A purpose without a stored default passes nullopt, so that no template id has to stand for
    // "none".
    return OutputTemplate::choose(list(), m_picked, def == m_defaults.constEnd() ? std::nullopt : std::optional<qint64>(*def));
}

// Failing to load the defaults is not shown to the user, because the section works without them:
// loadTemplates() starts its own render.
QCoro::Task<> CatOutputSection::loadDefaults()
{
    QPointer<CatOutputSection> self(this);
    QList<OutputDefault> defaults;
    try {
        OutputApiService *api = Backend::outputs();
        if (!api)
            co_return;
        auto asking = api->getDefaults();
        defaults = co_await std::move(asking);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    QHash<QString, qint64> map;
    // Entries without a template id are left out. If a purpose comes twice, the later entry
    // replaces the earlier one.
    for (const OutputDefault &d : defaults)
        if (d.templateId)
            map.insert(d.purpose, *d.templateId);
    m_defaults = map;
    redraw();
    // The catalogue can come first: its entry render then took the first template, and the
    // default (now the current one) would be marked over another template's image, with a tap
    // on it doing nothing. Unless the user has picked a style since, draw the default instead.
    const std::optional<OutputTemplate> now = current();
    // For example, the first template 3 was drawn and the default turns out to be 7: the shown id
    // 3 differs from the current id 7, so the image is dropped. After a pick by the user this
    // stays false.
    const bool drewAnother = !m_picked && (m_working || m_image) && m_shownId && now && now->id()
                             && *now->id() != *m_shownId;
    if (drewAnother) {
        m_image.reset();
        m_error.reset();
        // autoGenerate() returns at once while a render is running, so a running one has to be
        // replaced by calling generate() directly.
        if (m_working) {
            auto running = generate(); // the renderer drops the render under way
            co_await std::move(running);
            co_return;
        }
    }
    // A finished image of another template was cleared above, so its replacement starts here. If
    // the templates have not arrived, autoGenerate() finds no current template and returns, and
    // loadTemplates() renders later.
    if (!m_image && !m_working) {
        auto running = autoGenerate();
        co_await std::move(running);
    }
}

// Loads the templates of one purpose once. A purpose whose load failed has no entry in
// m_templates, so calling this again retries it.
QCoro::Task<> CatOutputSection::loadTemplates(QString purpose)
{
    if (purpose == u"ai" || m_templates.contains(purpose))
        co_return;
    QPointer<CatOutputSection> self(this);
    // Both sets change before the redraw, so that on a retry the strip goes from the failure text
    // to the spinner.
    m_loading.insert(purpose);
    m_failed.remove(purpose);
    redraw();
    QList<OutputTemplate> kept;
    try {
        TemplateApiService *api = Backend::templates();
        // Thrown inside the try so that an absent service ends in the same failed state as a
        // failed request.
        if (!api)
            throw std::runtime_error("no template service");
        auto asking = api->getTemplateCandidates(purpose);
        const QList<QJsonObject> entries = co_await std::move(asking);
        for (const QJsonObject &e : entries) {
            OutputTemplate t(e);
            // Only templates that are current and have a resource id above zero are offered; an id
            // that is missing or 0 drops the entry.
            const std::optional<qint64> rid = t.resourceId();
            if (t.isCurrent() && rid && *rid > 0)
                kept << t;
        }
    } catch (...) {
        if (self) {
            m_loading.remove(purpose);
            m_failed.insert(purpose);
            redraw();
        }
        co_return;
    }
    if (!self)
        co_return;
    // An empty list is stored too. It records that the load succeeded with nothing to offer, so
    // the purpose is not fetched again.
    m_templates.insert(purpose, kept);
    m_loading.remove(purpose);
    redraw();
    // The user may have moved to another purpose during the load; then the list is kept but
    // nothing is drawn for it.
    if (m_purpose == purpose) {
        auto running = autoGenerate();
        co_await std::move(running);
    }
}

// Shows the current template with as little work as possible: a cached image first, a render only
// if none is shown. Without a template it does nothing, where generate() would report an error.
QCoro::Task<> CatOutputSection::autoGenerate()
{
    if (m_working)
        co_return;
    const std::optional<OutputTemplate> t = current();
    if (!t || !t->id())
        co_return;
    const qint64 id = *t->id();
    // A cached image is shown without being archived again, since archiving starts from generate()
    // when its render completes.
    if (m_cache.contains(id)) {
        m_image = m_cache.value(id);
        m_shownId = id;
        m_error.reset();
        redraw();
        co_return;
    }
    // An image already on show stops the render, so callers that want another style clear m_image
    // first, as pickTemplate() and selectPurpose() do.
    if (!m_image) {
        auto running = generate();
        co_await std::move(running);
    }
}

// Renders the current template even when the cache has it, which is what the main button relies on
// to draw again. The fields are reset before the wait and settled after it, by success, abort or
// failure.
QCoro::Task<> CatOutputSection::generate()
{
    QPointer<CatOutputSection> self(this);
    const std::optional<OutputTemplate> t = current();
    if (!t || !t->id()) {
        m_error = QStringLiteral("这一类还没有可用的样式");
        redraw();
        co_return;
    }
    const qint64 id = *t->id();
    // Marks this run. If it is number 4 and another call starts number 5, then run 4 finds after
    // its wait that the numbers differ and leaves the view alone.
    const int serial = ++m_renderSerial;
    m_shownId = id;
    m_working = true;
    m_error.reset();
    m_image.reset();
    m_archiveFailed = false;
    m_startedAt = nowMs();
    m_elapsed = 0;
    // generate() can start while an older render is still running, and that one's timer must not
    // go on beside the new one.
    stopTicker();
    m_ticker = new QTimer(this);
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, [this] {
        if (m_startedAt) {
            // Taken from the clock, not by counting ticks, so late ticks do not add up to an
            // error. 12900 ms gives 12.
            m_elapsed = int((nowMs() - *m_startedAt) / 1000);
            redraw();
        }
    });
    m_ticker->start();
    ++m_renders;
    redraw();
    try {
        auto rendering = m_renderer->render(m_purpose, m_s.catId, id);
        const QByteArray bytes = co_await std::move(rendering);
        if (!self)
            co_return;
        if (serial != m_renderSerial) { // a newer render took over
            // The bytes are still right for their own template, so they are kept for a later pick,
            // while the view belongs to the newer run.
            m_cache.insert(id, bytes);
            co_return;
        }
        stopTicker();
        m_image = bytes;
        m_working = false;
        m_cache.insert(id, bytes);
        redraw();
        // Detached, so the image is on show without waiting for the upload; a failure there
        // changes only the line under the buttons.
        async::detach(archive(bytes, id));
    } catch (const RenderAborted &) {
        if (!self || serial != m_renderSerial)
            co_return;
        // An abort is not reported as an error. Image and error were both cleared at the start, so
        // the stage falls back to idle.
        stopTicker();
        m_working = false;
        m_elapsed = 0;
        redraw();
    } catch (...) {
        const QString text = errorTextForm(std::current_exception());
        if (!self || serial != m_renderSerial)
            co_return;
        stopTicker();
        m_working = false;
        // The renderer's own values move on with its next render, so the error view works from
        // copies taken here. m_elapsed is kept as well, since the view tells how long the wait
        // was.
        m_stuckStage = m_renderer->stage();
        m_pageOpened = m_renderer->injected();
        m_console = m_renderer->recentConsole();
        m_error = humanError(text, m_pageOpened);
        redraw();
    }
}

// Turns an exception's text into words for the user. The tests run in order and the first match
// wins; text that fits none gets the general sentence at the end.
QString CatOutputSection::humanError(const QString &textForm, bool pageOpened)
{
    if (textForm.contains(u"not attached"))
        return QStringLiteral("渲染器没起来 —— 关掉这一页重进");
    // The same timeout means different things: with the page open the drawing did not finish,
    // otherwise the page did not open.
    if (textForm.contains(u"TimeoutException"))
        return pageOpened ? QStringLiteral("页面开着,但一直没画完。常见是这只宠物的资料还缺(比如细节图没传够),也可能是图太大;可以换个样式再试")
                          : QStringLiteral("渲染页一直没打开。多半是网络不通,或者出图服务这会儿不可用");
    // Captures the reason after the marker, so "RenderFailed: 照片不够" yields 照片不够. The dot also
    // matches line breaks, which keeps a reason of several lines whole.
    static const QRegularExpression failed(QStringLiteral("RenderFailed: (.+)"),
                                           QRegularExpression::UseUnicodePropertiesOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = failed.match(textForm);
    // A reason that does not read as words meant for the user falls through to the general
    // sentence.
    if (m.hasMatch() && readsAsMerchantWords(m.captured(1)))
        return m.captured(1);
    return QStringLiteral("没能出图,再试一次");
}

// Stores a fresh render in three steps: write the bytes to a temporary file, upload it, then
// create the output record with the returned address. A failure at any step sets m_archiveFailed
// and leaves the image on show.
QCoro::Task<> CatOutputSection::archive(QByteArray bytes, qint64 templateId)
{
    QPointer<CatOutputSection> self(this);
    const QString catId = m_s.catId;
    // A queue given in the settings takes the place of the shared one.
    UploadCenter *queue = m_s.queue ? m_s.queue : &UploadCenter::instance();
    // For cat 12 and template 7 this gives output_12_7_1700000000000.png; the time in milliseconds
    // tells repeated renders of one template apart.
    const QString fileName = QStringLiteral("output_") + catId + u'_' + QString::number(templateId) + u'_'
                             + QString::number(nowMs()) + QStringLiteral(".png");
    try {
        // The bytes go to a file of our own private folder, never a path made of the cat id.
        const QString folder = privateFolder();
        if (folder.isEmpty())
            throw std::runtime_error("no private folder");
        // The file object lives in the coroutine's frame, so the file exists for the whole upload
        // and is removed with the object, also when an exception ends the coroutine.
        QTemporaryFile file(folder + QStringLiteral("/render-XXXXXX.png"));
        // A short write or a failed flush counts as a failure, so a cut-off image is not uploaded.
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            throw std::runtime_error("the image could not be written");
        // Closing a QTemporaryFile does not delete it; the upload reads the file by its name.
        file.close();
        // The transfer list names the render as the save dialog does; the record keeps its own key.
        const QString shown = m_s.catName + u'-' + labelOf(m_purpose) + QStringLiteral(".png");
        auto uploading = m_s.upload ? m_s.upload(shown, file.fileName()) : queue->enqueueAndWait(shown, file.fileName());
        const QString url = co_await std::move(uploading);
        file.remove();
        // An empty address means there is nothing to register, so it is handled as a failed upload
        // and no record is made.
        if (url.isEmpty()) {
            if (self) {
                m_archiveFailed = true;
                redraw();
            }
            co_return;
        }
        if (!self)
            co_return;
        OutputApiService *api = Backend::outputs();
        // Caught by the handler below, which marks the archive as failed.
        if (!api)
            throw std::runtime_error("no output service");
        auto creating = api->createOutput(catId, m_purpose, url, QStringLiteral("auto"), fileName, templateId);
        co_await std::move(creating);
        if (!self)
            co_return;
        m_archiveFailed = false;
        ++m_archived;
        redraw();
        // Called only after the record exists, so a listener that reloads the stored outputs can
        // find the new one.
        if (m_s.onStored)
            m_s.onStored();
    } catch (...) {
        if (self) {
            m_archiveFailed = true;
            redraw();
        }
    }
}

// Records an image exported from the editor. Its address already exists, so nothing is uploaded,
// and the record is marked "manual" where archive() writes "auto".
QCoro::Task<> CatOutputSection::archiveUrl(QString url, qint64 templateId)
{
    QPointer<CatOutputSection> self(this);
    const QString key = QStringLiteral("editor_") + m_s.catId + u'_' + QString::number(templateId) + u'_'
                        + QString::number(nowMs());
    try {
        OutputApiService *api = Backend::outputs();
        if (!api)
            throw std::runtime_error("no output service");
        auto creating = api->createOutput(m_s.catId, m_purpose, url, QStringLiteral("manual"), key, templateId);
        co_await std::move(creating);
    } catch (...) {
        if (self) {
            m_archiveFailed = true;
            redraw();
        }
        // Passed on after the section has marked the failure, because the editor window awaits
        // this call and reports the error in its own toast.
        throw;
    }
    if (!self)
        co_return;
    m_archiveFailed = false;
    ++m_archived;
    redraw();
    if (m_s.onStored)
        m_s.onStored();
}

QCoro::Task<> CatOutputSection::saveAs()
{
    if (!m_image)
        co_return;
    QPointer<CatOutputSection> self(this);
    // A copy, since a new render or another pick can reset m_image while the save dialog is open.
    const QByteArray bytes = *m_image;
    const QString suggested = m_s.catName + u'-' + labelOf(m_purpose) + QStringLiteral(".png");
    auto asking = askSavePath(this, QStringLiteral("保存图片"), suggested);
    const QString path = co_await std::move(asking);
    // An empty path means that no file was chosen. No further co_await follows this check, so the
    // code below uses the section directly.
    if (path.isEmpty() || !self)
        co_return;
    // Written whole beside the name and moved over it: a link at the name is replaced, never
    // written through, and a write cut short leaves the file that was there as it was.
    try {
        MediaFiles::instance().writeStream(path, [&bytes](const std::function<void(const QByteArray &)> &write) {
            write(bytes);
            return true;
        });
    } catch (...) {
        toast(this, QStringLiteral("保存失败:") + plainFailureText(std::current_exception()), {.error = true});
        co_return;
    }
    toast(this, QStringLiteral("已保存到 ") + path);
}

// Opens the editor for the current template and completes when that window closes.
QCoro::Task<> CatOutputSection::tweak()
{
    const std::optional<OutputTemplate> t = current();
    if (!t || !t->id())
        co_return;
    QPointer<CatOutputSection> self(this);
    // Fixed when the editor opens, so an export is recorded under the template that was edited
    // even if another one is picked meanwhile.
    const qint64 id = *t->id();
    const QString url = HeadlessRenderContract::editorUrl(m_purpose, m_s.catId, nowMs(), id);
    auto onExport = [self, id](QString address) -> QCoro::Task<> {
        // Throws instead of returning, so the editor reports a failure and does not claim an
        // export that was not stored.
        if (!self)
            throw std::runtime_error("the output tab is gone");
        auto storing = self->archiveUrl(std::move(address), id);
        co_await std::move(storing);
    };
    auto opening = CatOutputEditor::open(this, url, QStringLiteral("微调 · ") + labelOf(m_purpose), onExport);
    co_await std::move(opening);
}

void CatOutputSection::selectPurpose(const QString &key)
{
    if (key == u"ai") {
        bool ok = false;
        // An id that is not a whole decimal number is passed to the poster dialog as 0.
        const qint64 id = m_s.catId.toLongLong(&ok, 10);
        // Asked for at the moment of the tap, so the dialog gets the photos as they are then. The
        // current purpose stays selected behind it.
        const QStringList photos = m_s.photos ? m_s.photos() : QStringList();
        async::detach(showPosterDialog(this, ok ? id : 0, m_s.catName, photos));
        return;
    }
    m_purpose = key;
    // A pick belongs to the templates of one purpose, so it is dropped and the new purpose starts
    // from its default.
    m_picked.reset();
    m_image.reset();
    m_error.reset();
    redraw();
    // Both ways lead to autoGenerate(), as loadTemplates() calls it once the list has arrived. A
    // purpose that failed earlier has no entry here and is fetched again.
    if (m_templates.contains(key))
        async::detach(autoGenerate());
    else
        async::detach(loadTemplates(key));
}

void CatOutputSection::pickTemplate(qint64 id)
{
    const std::optional<OutputTemplate> t = current();
    // Tapping the current style does nothing; drawing it again is left to the main button.
    if (t && t->id() == id)
        return;
    m_picked = id;
    // Cleared first, because autoGenerate() starts a render only when no image is shown.
    m_image.reset();
    m_error.reset();
    redraw();
    async::detach(autoGenerate());
}

// Replaces the whole content with widgets built from the current fields. What must survive a
// rebuild, such as whether the log is open, therefore has to live in a member and not in a widget.
void CatOutputSection::redraw()
{
    if (!m_content->layout()) {
        auto *holder = new QVBoxLayout(m_content);
        holder->setContentsMargins(0, 0, 0, 0);
    }
    // A redraw can come from a tap on a widget inside the old body, such as the log toggle, so
    // that body is handed to kit::retire and not deleted here.
    if (m_body)
        kit::retire(m_body);
    auto *next = new QWidget;
    m_content->layout()->addWidget(next);
    m_body = next;
    auto *box = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, next);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(20);
    auto *left = new QWidget;
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(12);
    lv->addWidget(buildStage());
    lv->addWidget(buildActions());
    // The archive line speaks of the image on show, so there is none without an image.
    if (m_image) {
        QWidget *line = nullptr;
        if (m_archiveFailed) {
            line = new QWidget;
            auto *h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(6);
            h->addWidget(Glyphs::label(Glyph::warning, 13, AT::amber));
            h->addWidget(kit::text(QStringLiteral("图已出好,但没能收进「出过的图」,先保存到本地吧"), 12, 400, AT::amber), 1);
        } else {
            line = kit::text(QStringLiteral("已收进这只宠物的「出过的图」"), 12, 400, AT::textDim);
        }
        line->setObjectName(QStringLiteral("output-archive-line"));
        lv->addWidget(line);
    }
    lv->addStretch(1);
    box->addWidget(left, 1, Qt::AlignTop);
    QWidget *column = buildColumn();
    // In the wide layout the column keeps 300 pixels and the stage, with its stretch of 1, takes
    // the rest.
    if (m_wide)
        column->setFixedWidth(300);
    box->addWidget(column, 0, Qt::AlignTop);
    next->show();
    if (m_host)
        m_host->lower();
    // Emitted last, when the new widgets are in place, so that a receiver sees the finished view.
    Q_EMIT redrawn();
}

QWidget *CatOutputSection::buildStage()
{
    // Read once, so that the border, the minimum height and the content belong to the same stage.
    const Stage shown = stage();
    auto *panel = new StagePanel(shown == Stage::error);
    panel->setObjectName(QStringLiteral("output-stage"));
    panel->setMinimumHeight(shown == Stage::image ? 220 : 180);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(10);
    v->setAlignment(Qt::AlignCenter);
    QString state;
    switch (shown) {
    case Stage::working: {
        state = QStringLiteral("working");
        v->addWidget(new Spinner(22), 0, Qt::AlignHCenter);
        // Read from the renderer at each rebuild; the one-second timer's redraws keep this text
        // current during a render.
        const RenderStage rs = m_renderer->stage();
        v->addWidget(kit::text(rs == RenderStage::loading     ? QStringLiteral("正在打开渲染页")
                               : rs == RenderStage::rendering ? QStringLiteral("正在画这张图")
                                                              : QStringLiteral("准备中"),
                               13, 500, AT::textBody),
                     0, Qt::AlignHCenter);
        // In the first second the count is 0 and only the usual duration is shown.
        v->addWidget(kit::monoText(m_elapsed > 0 ? QStringLiteral("已等 ") + QString::number(m_elapsed)
                                                       + QStringLiteral(" 秒 · 一般十几秒")
                                                 : QStringLiteral("一般十几秒"),
                                   11, AT::textFaint),
                     0, Qt::AlignHCenter);
        break;
    }
    case Stage::image:
        state = QStringLiteral("image");
        // stage() returns image only when m_image holds a value, so it can be dereferenced here;
        // the same holds for m_error in the error case.
        v->addWidget(new StageImage(*m_image));
        break;
    case Stage::error: {
        state = QStringLiteral("error");
        v->addWidget(Glyphs::label(Glyph::warning, 26, AT::rose), 0, Qt::AlignHCenter);
        v->addWidget(kit::text(m_pageOpened ? QStringLiteral("页面开着,但一直没画完") : QStringLiteral("渲染页没打开"), 14, 600,
                               AT::text),
                     0, Qt::AlignHCenter);
        QLabel *why = kit::text(*m_error, 12, 400, AT::textBody);
        why->setObjectName(QStringLiteral("output-error"));
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        why->setMaximumWidth(420);
        v->addWidget(why, 0, Qt::AlignHCenter);
        const QString stuck = m_stuckStage == RenderStage::loading     ? QStringLiteral("打开渲染页")
                              : m_stuckStage == RenderStage::rendering ? QStringLiteral("等它画完")
                                                                       : QStringLiteral("准备阶段");
        v->addWidget(kit::monoText(QStringLiteral("卡在:") + stuck + QStringLiteral(" · 等了 ") + QString::number(m_elapsed)
                                       + QStringLiteral(" 秒"),
                                   11, AT::textFaint),
                     0, Qt::AlignHCenter);
        // Without page messages there is no toggle at all. The toggle flips a member and redraws,
        // so the log stays open across rebuilds.
        if (!m_console.isEmpty()) {
            QPointer<CatOutputSection> self(this);
            QWidget *toggle = dossier::link(m_consoleShown ? QStringLiteral("收起页面日志") : QStringLiteral("看看页面日志"),
                                            [self] {
                                                if (!self)
                                                    return;
                                                self->m_consoleShown = !self->m_consoleShown;
                                                self->redraw();
                                            });
            toggle->setObjectName(QStringLiteral("output-console-toggle"));
            v->addWidget(toggle, 0, Qt::AlignHCenter);
            if (m_consoleShown) {
                auto *log = new QPlainTextEdit(m_console.join(u'\n'));
                log->setObjectName(QStringLiteral("output-console"));
                log->setReadOnly(true);
                QFont logFont;
                logFont.setFamilies(AT::monoFamilies());
                logFont.setPointSize(9);
                log->setFont(logFont);
                log->setMaximumHeight(150);
                v->addWidget(log);
            }
        }
        break;
    }
    case Stage::idle: {
        state = QStringLiteral("idle");
        const std::optional<OutputTemplate> t = current();
        if (t && !t->thumbnail().isEmpty()) {
            // Three to four in whole pixels: 110 * 3 / 4 gives 82.
            auto *thumb = new NetImg({.url = t->thumbnail(), .width = 110 * 3 / 4, .height = 110, .radius = 8});
            // Faded so that the thumbnail reads as a placeholder and not as the finished output.
            // The widget takes ownership of the effect.
            auto *fade = new QGraphicsOpacityEffect(thumb);
            fade->setOpacity(0.35);
            thumb->setGraphicsEffect(fade);
            v->addWidget(thumb, 0, Qt::AlignHCenter);
        }
        QLabel *text = kit::text(t ? QStringLiteral("正在准备「") + t->name() + QStringLiteral("」")
                                   : QStringLiteral("这一类还没有可用的样式"),
                                 13, 400, AT::textDim);
        text->setObjectName(QStringLiteral("output-idle"));
        v->addWidget(text, 0, Qt::AlignHCenter);
        break;
    }
    }
    // The accessible name carries the stage's key: working, image, error or idle.
    panel->setAccessibleName(state);
    return panel;
}

QWidget *CatOutputSection::buildActions()
{
    QPointer<CatOutputSection> self(this);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    // An error decides the label first, then the absence of an image, so a failed render offers a
    // retry and a finished one another copy.
    const QString main = m_error ? QStringLiteral("重试") : !m_image ? QStringLiteral("出图") : QStringLiteral("再出一张");
    const GlyphMark mainIcon(m_error || m_image ? stageGlyph::again : stageGlyph::generate);
    // Disabled during a render, so a tap cannot start a second one on top of it.
    h->addWidget(button(main, mainIcon, true, !m_working, [self] { if (self) async::detach(self->generate()); },
                        QStringLiteral("output-generate")));
    if (m_image) {
        h->addWidget(button(QStringLiteral("保存到本地"), GlyphMark(stageGlyph::save), false, true,
                            [self] { if (self) async::detach(self->saveAs()); }, QStringLiteral("output-save")));
        h->addWidget(button(QStringLiteral("微调"), GlyphMark(stageGlyph::tweak), false, true,
                            [self] { if (self) async::detach(self->tweak()); }, QStringLiteral("output-tweak")));
    } else if (m_error) {
        // After a failure there is no image to save, but the editor can still open the same
        // template, through the same tweak().
        h->addWidget(button(QStringLiteral("去编辑器看看"), Glyph::openInNew, false, true,
                            [self] { if (self) async::detach(self->tweak()); }, QStringLiteral("output-tweak")));
    }
    h->addStretch(1);
    return row;
}

QWidget *CatOutputSection::buildColumn()
{
    QPointer<CatOutputSection> self(this);
    auto *col = new QWidget;
    col->setObjectName(QStringLiteral("output-column"));
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(18);
    auto *cards = new QWidget;
    auto *flow = new FlowLayout(cards, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy = cards->sizePolicy();
    // The flow layout wraps its cards, so its height depends on the width it gets; this flag makes
    // the parent layout ask for it.
    policy.setHeightForWidth(true);
    cards->setSizePolicy(policy);
    for (const OutputPurpose &p : outputPurposes()) {
        // The introduction image opens another area's dialog: no card until it is installed.
        if (p.key == u"ai" && !PosterDialogHook::opener())
            continue;
        // Tapping "ai" opens a dialog without changing m_purpose, so its card is not drawn as
        // selected.
        const bool on = p.key == m_purpose && p.key != u"ai";
        auto *card = new QWidget;
        card->setFixedWidth(176);
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(12, 10, 12, 10);
        cv->setSpacing(4);
        cv->addWidget(kit::text(p.label, 13, 600, on ? AT::primary : AT::text));
        QLabel *hint = new ClampedText(p.hint, kit::uiFont(11, 400), AT::textDim, 2);
        cv->addWidget(hint);
        auto *box = new kit::Box(card, kit::BoxLook{on ? AT::selectWash : AT::card(), on ? AT::primary : AT::hairline, 10, 1});
        const QString key = p.key;
        auto *tap = new Clickable(box, [self, key] {
            if (self)
                self->selectPurpose(key);
        });
        tap->setObjectName(QStringLiteral("output-purpose-") + p.key);
        tap->setAccessibleName(on ? QStringLiteral("selected") : QString());
        flow->addWidget(tap);
    }
    v->addWidget(cards);

    QWidget *strip = nullptr;
    // The branches are tested in order: loading, failed, loaded but empty, loaded with styles, and
    // last a purpose not asked for yet, which gets an empty widget. Each one sets strip, so it can
    // be used unconditionally afterwards.
    if (m_loading.contains(m_purpose)) {
        strip = new QWidget;
        auto *h = new QHBoxLayout(strip);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new Spinner(12));
        h->addWidget(kit::text(QStringLiteral("在取样式…"), 12, 400, AT::textDim), 1);
    } else if (m_failed.contains(m_purpose)) {
        strip = new QWidget;
        auto *h = new QHBoxLayout(strip);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        h->addWidget(kit::text(QStringLiteral("样式没读到"), 12, 400, AT::textDim));
        // The link keeps the purpose it was built for, so a retry does not depend on what
        // m_purpose holds at the time of the tap.
        const QString purpose = m_purpose;
        QWidget *retry = dossier::link(QStringLiteral("重试"), [self, purpose] {
            if (self)
                async::detach(self->loadTemplates(purpose));
        });
        retry->setObjectName(QStringLiteral("output-styles-retry"));
        h->addWidget(retry);
        h->addStretch(1);
    } else if (m_templates.contains(m_purpose) && list().isEmpty()) {
        strip = kit::text(QStringLiteral("这一类还没有开放给你的样式"), 12, 400, AT::textDim);
    } else if (m_templates.contains(m_purpose)) {
        strip = new QWidget;
        auto *sv = new QVBoxLayout(strip);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->setSpacing(8);
        sv->addWidget(kit::text(QStringLiteral("样式"), 12, 500, AT::textDim));
        auto *tiles = new QWidget;
        auto *tf = new FlowLayout(tiles, 10, 10);
        tf->setContentsMargins(0, 0, 0, 0);
        QSizePolicy tp = tiles->sizePolicy();
        tp.setHeightForWidth(true);
        tiles->setSizePolicy(tp);
        const std::optional<OutputTemplate> cur = current();
        const auto def = m_defaults.constFind(m_purpose);
        for (const OutputTemplate &t : list()) {
            const qint64 id = t.id().value_or(0);
            const bool on = cur && cur->id() == t.id();
            auto *tile = new QWidget;
            tile->setFixedWidth(116);
            auto *tv = new QVBoxLayout(tile);
            tv->setContentsMargins(0, 0, 0, 0);
            tv->setSpacing(4);
            // The outline of the current tile shows in a 2 px frame around the thumbnail.
            auto *img = new NetImg({.url = t.thumbnail(), .width = 112, .height = 112 * 4 / 3, .radius = 7});
            // The 112-pixel image and a margin of 2 on each side fill the tile's 116. Other tiles
            // keep the same frame without a colour, so a change of style does not shift the
            // images.
            tv->addWidget(new kit::Box(img, kit::BoxLook{QColor(), on ? AT::primary : QColor(), 9, 2}, QMargins(2, 2, 2, 2)));
            // One line, cut with an ellipsis at the tile's width.
            auto *name = new ElidedText(t.customName().value_or(t.officialName()), 11, on ? 600 : 400,
                                        on ? AT::text : AT::textBody);
            name->setObjectName(QStringLiteral("output-style-name"));
            tv->addWidget(name);
            // The end check has to come first, because the end iterator must not be dereferenced.
            // Default and current are separate marks: after a pick they can sit on different
            // tiles.
            const bool isDefault = def != m_defaults.constEnd() && *def == id;
            if (isDefault)
                tv->addWidget(kit::text(QStringLiteral("默认"), 10, 500, AT::textFaint));
            auto *tap = new Clickable(tile, [self, id] {
                if (self)
                    self->pickTemplate(id);
            });
            tap->setObjectName(QStringLiteral("output-style"));
            // Carries the id and both marks as text, for example "7|current|default" for a
            // template 7 that is both.
            tap->setAccessibleName(QString::number(id) + (on ? QStringLiteral("|current") : QString())
                                   + (isDefault ? QStringLiteral("|default") : QString()));
            tf->addWidget(tap);
        }
        sv->addWidget(tiles);
    } else {
        strip = new QWidget;
    }
    strip->setObjectName(QStringLiteral("output-styles"));
    v->addWidget(strip);
    v->addStretch(1);
    return col;
}

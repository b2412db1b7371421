#include "desktop/features/content/make/make_desk.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/make/make_pieces.h"
#include "desktop/features/content/make/make_tiles.h"
#include "desktop/features/content/today/content_chips.h"
#include "desktop/features/content/works/preflight_panel.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "desktop/theme/motion_curves.h"

#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace makedesk;

namespace {

constexpr int kMargin = 16;
constexpr int kRightWidth = 320;
constexpr int kRightHeight = 300;

// The drop area: takes files dragged from the system, marks itself while a drag hovers it
// (in place: Qt hands the drop to the very widget that took the drag's enter).
class MakeDropZone : public QWidget {
public:
    MakeDropZone(QWidget *child, MakeDesk *desk, bool boxed) : m_desk(desk), m_boxed(boxed)
    {
        setObjectName(QStringLiteral("makeDropArea"));
        setAcceptDrops(true);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(boxed ? 12 : 0, boxed ? 12 : 0, boxed ? 12 : 0, boxed ? 12 : 0);
        l->addWidget(child);
    }
    void setDragging(bool on)
    {
        m_dragging = on;
        setProperty("dragging", on);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_boxed)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_dragging) {
            p.setPen(QPen(kit::withAlpha(AT::primary, 0.35), 1.5));
            p.setBrush(AT::selectWash);
        } else {
            p.setPen(QPen(AT::hairline, 1));
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(r, 14, 14);
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (!e->mimeData()->hasUrls())
            return;
        e->acceptProposedAction();
        if (m_desk)
            m_desk->dragEntered();
    }
    void dragMoveEvent(QDragMoveEvent *e) override { e->acceptProposedAction(); }
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        if (m_desk)
            m_desk->dragLeft();
    }
    void dropEvent(QDropEvent *e) override
    {
        QList<std::pair<QString, QString>> files;
        for (const QUrl &u : e->mimeData()->urls()) {
            if (!u.isLocalFile())
                continue;
            const QString path = u.toLocalFile();
            files.append({path, QFileInfo(path).fileName()});
        }
        e->acceptProposedAction();
        if (m_desk)
            m_desk->dropped(files);
    }

private:
    QPointer<MakeDesk> m_desk;
    bool m_boxed;
    bool m_dragging = false;
};

std::optional<qint64> integerParam(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    bool ok = false;
    const qint64 n = text::trim(json::textForm(v)).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

bool makeRoutable(const QString &viewId)
{
    if (const auto &routable = MakeSeams::instance().routable)
        return routable(viewId);
    const ViewSpec *spec = findViewSpec(viewId);
    return spec && spec->builder;
}

QLabel *oneLine(const QString &t, qreal px, const QColor &c, int weight = 400)
{
    QLabel *l = kit::text(t, px, weight, c);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

MakeSeams &MakeSeams::instance()
{
    static MakeSeams seams;
    return seams;
}

MakeDesk::MakeDesk(const ViewParams &params, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("makeDesk"));
    m_catId = integerParam(params.value(QLatin1String("catId")));
    if (const QJsonValue t = params.value(QLatin1String("topic")); !json::isAbsent(t))
        m_topic = json::textForm(t);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_content = kit::holder();
    l->addWidget(m_content);
    m_sideBySide = sideBySideAt(available());
    rebuild();
    async::detach(load());
}

MakeDesk::~MakeDesk() = default;

PreflightPanel *MakeDesk::preflight() const
{
    return m_preflight;
}

QScrollArea *MakeDesk::leftScroll() const
{
    return m_leftScroll;
}

MakeTileGrid *MakeDesk::tileGrid() const
{
    return m_tileGrid;
}

void MakeDesk::setParams(const QJsonObject &params)
{
    m_catId = integerParam(params.value(QLatin1String("catId")));
    const QJsonValue t = params.value(QLatin1String("topic"));
    m_topic = json::isAbsent(t) ? std::nullopt : std::optional<QString>(json::textForm(t));
}

int MakeDesk::available() const
{
    return width() - 2 * kMargin;
}

void MakeDesk::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool side = sideBySideAt(available());
    if (side != m_sideBySide) {
        m_sideBySide = side;
        rebuild();
    }
}

// ---- derived values

QList<MakeMaterial> MakeDesk::all() const
{
    return m_s.uploaded + m_s.loaded;
}

QList<MakeMaterial> MakeDesk::visible() const
{
    const QDateTime now = Clock::instance().now();
    QList<MakeMaterial> out;
    for (const MakeMaterial &m : all())
        if (makeVisible(m, m_s.kind, m_s.catFilter, now))
            out << m;
    return out;
}

QList<MakeMaterial> MakeDesk::pickedMats() const
{
    QList<MakeMaterial> out;
    for (const MakeMaterial &m : all())
        if (m_s.picked.contains(m.url))
            out << m;
    return out;
}

QList<MakeMaterial> MakeDesk::pickedVideos() const
{
    QList<MakeMaterial> out;
    for (const MakeMaterial &m : pickedMats())
        if (m.isVideo)
            out << m;
    return out;
}

QList<MakeMaterial> MakeDesk::pickedPhotos() const
{
    QList<MakeMaterial> out;
    for (const MakeMaterial &m : pickedMats())
        if (!m.isVideo)
            out << m;
    return out;
}

QList<MakeCat> MakeDesk::pickedCats() const
{
    return pickedCatsOf(pickedMats());
}

QList<MakeCat> MakeDesk::catsInMaterials() const
{
    return ::catsInMaterials(all());
}

std::optional<qint64> MakeDesk::posterChoice() const
{
    const QList<MakeCat> cats = pickedCats();
    if (cats.size() == 1)
        return cats.first().id;
    return cats.isEmpty() ? std::nullopt : m_s.posterCat;
}

std::optional<qint64> MakeDesk::growthChoice() const
{
    const QList<MakeCat> cats = pickedCats();
    if (cats.size() == 1)
        return cats.first().id;
    return cats.isEmpty() ? std::nullopt : m_s.growthCat;
}

QList<MakeMaterial> MakeDesk::materialsOf(std::optional<qint64> cat) const
{
    QList<MakeMaterial> out;
    if (!cat)
        return out;
    for (const MakeMaterial &m : pickedMats())
        if (m.shows(*cat))
            out << m;
    return out;
}

// ---- loading

QCoro::Task<> MakeDesk::load()
{
    QPointer<MakeDesk> self(this);
    m_s.loading = true;
    m_s.error.reset();
    try {
        // Both reads start before the first wait; the photos never fail.
        auto videos = loadVideos();
        auto photos = loadPhotos();
        QList<MakeMaterial> v = co_await std::move(videos);
        QList<MakeMaterial> p = co_await std::move(photos);
        if (!self)
            co_return;
        m_s.loaded = joinMaterials(v, p);
        m_s.loading = false;
        rebuild();
        preselectFor(m_catId);
        pickRecent();
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("素材没读出来"));
        if (!self)
            co_return;
        m_s.loading = false;
        m_s.error = text;
        rebuild();
    }
    if (self)
        async::detach(loadEvents());
}

QCoro::Task<QList<MakeMaterial>> MakeDesk::loadVideos()
{
    QList<MakeMaterial> out;
    if (!Backend::client())
        co_return out;
    const ContentLibraryApiService api(Backend::client());
    auto reading = api.library(kMakeVideosPage, QString(), QStringLiteral("archive"));
    const ContentLibraryPage page = co_await std::move(reading);
    for (const ContentLibraryItem &item : page.items)
        if (auto m = videoMaterial(item, [](const QString &u) { return videoCoverUrl(u); }))
            out << *m;
    co_return out;
}

QCoro::Task<QList<MakeMaterial>> MakeDesk::loadPhotos()
{
    QList<MakeMaterial> out;
    try {
        auto reading = Backend::obj(QStringLiteral("/api/admin/content/photo-assets"));
        const QJsonObject reply = co_await std::move(reading);
        out = photoMaterials(reply);
    } catch (...) {
        out.clear();
    }
    co_return out;
}

QCoro::Task<> MakeDesk::loadEvents()
{
    if (!Backend::client())
        co_return;
    QPointer<MakeDesk> self(this);
    try {
        const ContentLibraryApiService api(Backend::client());
        auto reading = api.today();
        const ContentToday today = co_await std::move(reading);
        if (!self)
            co_return;
        m_s.events = today.events;
        if (m_eventHolder && !m_s.dragging)
            fillEventRow();
        else
            rebuild();
    } catch (...) {
    }
}

// ---- selection

bool MakeDesk::selectionTouched()
{
    const bool chosen = m_s.posterCat || m_s.growthCat;
    m_s.posterCat.reset();
    m_s.growthCat.reset();
    return chosen;
}

void MakeDesk::toggle(const QString &url)
{
    selectionTouched();
    if (m_s.picked.contains(url))
        m_s.picked.remove(url);
    else
        m_s.picked.insert(url);
    refreshPicks();
}

void MakeDesk::pickAllVisible(bool pick)
{
    selectionTouched();
    for (const MakeMaterial &m : visible()) {
        if (pick)
            m_s.picked.insert(m.url);
        else
            m_s.picked.remove(m.url);
    }
    refreshPicks();
}

void MakeDesk::clearPicks()
{
    selectionTouched();
    m_s.picked.clear();
    refreshPicks();
}

// A filter changes what is shown, not the picks nor the cat chosen for the poster or the growth
// video: those are let go by a change of the picks alone.
void MakeDesk::setKind(MakeKind kind)
{
    m_s.kind = kind;
    refilter();
}

void MakeDesk::toggleCatFilter(qint64 catId)
{
    m_s.catFilter = m_s.catFilter == catId ? std::nullopt : std::optional<qint64>(catId);
    refilter();
}

void MakeDesk::showAll()
{
    m_s.kind = MakeKind::all;
    m_s.catFilter.reset();
    refilter();
}

void MakeDesk::pickRecent()
{
    if (!m_s.picked.isEmpty())
        return;
    for (const QString &u : recentPicks(all()))
        m_s.picked.insert(u);
    refreshPicks();
}

void MakeDesk::preselectFor(std::optional<qint64> catId)
{
    if (!catId || *catId <= 0)
        return;
    QSet<QString> mine;
    for (const MakeMaterial &m : all())
        if (m.shows(*catId))
            mine.insert(m.url);
    if (mine.isEmpty()) {
        toast(this, QStringLiteral("这只还没有素材 · 拖一段进来就行"));
        return;
    }
    m_s.picked = mine;
    m_s.catFilter = catId;
    m_s.kind = MakeKind::all;
    selectionTouched();
    rebuild();
    // Once the new screen has been laid out.
    QPointer<MakeDesk> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->scrollToDrop();
    });
}

void MakeDesk::scrollToDrop()
{
    if (!m_leftScroll || !m_dropArea)
        return;
    QScrollBar *bar = m_leftScroll->verticalScrollBar();
    const int top = m_dropArea->mapTo(m_leftScroll->widget(), QPoint(0, 0)).y();
    const int target = std::clamp(top - int(m_leftScroll->viewport()->height() * 0.05), bar->minimum(), bar->maximum());
    auto *anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(AT::d(260));
    anim->setEasingCurve(motion::curve(motion::Curve::easeInOutCubic));
    anim->setStartValue(bar->value());
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void MakeDesk::choosePosterCat(qint64 catId)
{
    m_s.posterCat = catId;
    refreshPicks();
}

void MakeDesk::chooseGrowthCat(qint64 catId)
{
    m_s.growthCat = catId;
    refreshPicks();
}

// ---- files

QCoro::Task<> MakeDesk::pickFiles()
{
    QPointer<MakeDesk> self(this);
    std::optional<QStringList> chosen;
    if (const auto &seam = MakeSeams::instance().pickFiles) {
        chosen = co_await seam(this);
    } else {
        QStringList patterns;
        for (const QString &e : kMakePickerExts)
            patterns << QStringLiteral("*.") + e;
        chosen = co_await askForFilesToOpen(this, QStringLiteral("选视频或照片"),
                                            QStringLiteral("视频或照片 (%1)").arg(patterns.join(u' ')),
                                            QFileDialog::ExistingFiles);
    }
    if (!self || !chosen || chosen->isEmpty())
        co_return;
    QList<std::pair<QString, QString>> files;
    for (const QString &path : *chosen)
        files.append({path, QFileInfo(path).fileName()});
    co_await addFiles(files);
}

QCoro::Task<> MakeDesk::addFiles(QList<std::pair<QString, QString>> files)
{
    QPointer<MakeDesk> self(this);
    for (const auto &[path, name] : files) {
        const std::optional<bool> video = makeFileIsVideo(name);
        if (!video)
            continue;
        if (!self)
            co_return;
        ++m_s.uploading;
        rebuild();
        try {
            QString url;
            if (const auto &seam = MakeSeams::instance().upload)
                url = co_await seam(name, path);
            else
                url = co_await UploadCenter::instance().enqueueAndWait(name, path);
            if (!self)
                co_return;
            MakeMaterial m;
            m.url = url;
            m.thumb = *video ? videoCoverUrl(url) : url;
            m.isVideo = *video;
            m.fileName = name;
            m.source = QStringLiteral("上传");
            m.date = CalendarDate::beijingToday().toString(QStringLiteral("yyyy-MM-dd"));
            m_s.uploaded.prepend(m);
            m_s.picked.insert(url);
        } catch (...) {
            const QString text = creationErr(std::current_exception(), name + QStringLiteral(" 上传失败"));
            if (!self)
                co_return;
            toast(this, text, {.error = true});
        }
        if (!self)
            co_return;
        --m_s.uploading;
        rebuild();
    }
}

void MakeDesk::dragEntered()
{
    m_s.dragging = true;
    if (auto *zone = static_cast<MakeDropZone *>(m_dropArea.data()))
        zone->setDragging(true);
}

void MakeDesk::dragLeft()
{
    m_s.dragging = false;
    if (auto *zone = static_cast<MakeDropZone *>(m_dropArea.data()))
        zone->setDragging(false);
    if (m_rebuildAfterDrag) {
        // The drag is over: what changed meanwhile is drawn now, one turn later.
        QPointer<MakeDesk> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_rebuildAfterDrag)
                self->rebuild();
        });
    }
}

void MakeDesk::dropped(const QList<std::pair<QString, QString>> &files)
{
    dragLeft();
    async::detach(addFiles(files));
}

// ---- the screen

void MakeDesk::rebuild()
{
    if (m_s.dragging) {
        m_rebuildAfterDrag = true;
        return;
    }
    m_rebuildAfterDrag = false;
    const int scrolled = m_leftScroll ? m_leftScroll->verticalScrollBar()->value() : 0;
    QScrollArea *oldRight = m_rightBodyHolder ? m_rightBodyHolder->findChild<QScrollArea *>(QStringLiteral("makeRightScroll"))
                                              : nullptr;
    const int rightScrolled = oldRight ? oldRight->verticalScrollBar()->value() : 0;
    m_tileGrid = nullptr;
    m_noneHere = nullptr;
    m_eventHolder = nullptr;
    m_dropArea = nullptr;
    m_leftScroll = nullptr;
    if (m_preflight && !(m_s.projectId && m_s.project)) {
        m_preflight->deleteLater();
        m_preflight = nullptr;
    }
    const bool preflightStep = m_s.projectId && m_s.project;
    if (preflightStep && m_preflight && m_preflightScroll)
        m_preflightScroll->takeWidget(); // the panel is kept across redraws
    kit::setContent(m_content, preflightStep ? buildPreflight() : buildPanels());
    if (m_leftScroll && scrolled > 0)
        scrollBackTo(m_leftScroll, scrolled);
    if (QScrollArea *right = m_rightBodyHolder ? m_rightBodyHolder->findChild<QScrollArea *>(QStringLiteral("makeRightScroll"))
                                                : nullptr;
        right && rightScrolled > 0)
        scrollBackTo(right, rightScrolled);
    Q_EMIT redrawn();
}

// A tick changes the tiles' marks in place and the parts that count the selection.
void MakeDesk::refreshPicks()
{
    if (m_s.dragging || !m_visibleCount || !m_hint || !m_rightBodyHolder || !m_rightHeaderHolder) {
        rebuild();
        return;
    }
    if (m_tileGrid)
        m_tileGrid->setPicked(m_s.picked);
    updateFilterLine();
    updateHint();
    redrawRightHeader();
    redrawRightBody();
    Q_EMIT redrawn();
}

// A filter shows and hides the tiles it keeps (every material has one) and redraws the
// parts that count what is shown or picked; the screen stays, and its scroll position.
void MakeDesk::refilter()
{
    if (m_s.dragging || !m_visibleCount || !m_chipsHolder || !m_hint || !m_rightBodyHolder || !m_rightHeaderHolder || !m_tileGrid ||
        !m_noneHere || m_tileGrid->count() != m_s.uploaded.size() + m_s.loaded.size()) {
        rebuild();
        return;
    }
    const QList<bool> on = shownFlags();
    m_tileGrid->setShown(on);
    const bool any = m_tileGrid->shownCount() > 0;
    m_tileGrid->setVisible(any);
    m_noneHere->setVisible(!any);
    if (m_eventHolder)
        fillEventRow();
    kit::setContent(m_chipsHolder, buildFilterChips());
    updateFilterLine();
    updateHint();
    // The right panel shows the picks and the chosen cats, which a filter leaves as they are.
    Q_EMIT redrawn();
}

QWidget *MakeDesk::buildFrame(QWidget *header, QWidget *body)
{
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(header);
    v->addWidget(body, 1);
    return new MakePanelFrame(inner);
}

QWidget *MakeDesk::buildPanels()
{
    m_visibleCount = nullptr;
    m_pickAll = nullptr;
    m_clear = nullptr;
    m_chipsHolder = nullptr;
    m_hint = nullptr;
    m_rightHeaderHolder = kit::holder();
    m_rightBodyHolder = kit::holder();
    kit::setContent(m_rightHeaderHolder, buildRightHeader());
    kit::setContent(m_rightBodyHolder, buildRightBody());
    QWidget *left = buildFrame(buildLeftHeader(), buildLeftBody());
    left->setObjectName(QStringLiteral("makeLeftPanel"));
    QWidget *right = buildFrame(m_rightHeaderHolder, m_rightBodyHolder);
    right->setObjectName(QStringLiteral("makeRightPanel"));
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("makePanels"));
    w->setProperty("sideBySide", m_sideBySide);
    QBoxLayout *l = m_sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    l->addWidget(left, 1);
    if (m_sideBySide)
        right->setFixedWidth(kRightWidth);
    else
        right->setFixedHeight(kRightHeight);
    l->addWidget(right);
    return w;
}

QWidget *MakeDesk::buildLeftHeader()
{
    QWidget *trailing = nullptr;
    const auto toLibrary = [] { goView(QStringLiteral("creationLibrary")); };
    if (!makeRoutable(QStringLiteral("creationLibrary"))) {
        // Hidden until the library view exists.
    } else if (m_sideBySide) {
        trailing = new Clickable(ghostButton(QStringLiteral("去内容库"), true, Glyph::arrowRight), toLibrary);
    } else {
        QLabel *icon = oneLine(Glyphs::text(Glyph::arrowRight), 16, AT::textMut);
        icon->setFont(Glyphs::font(16));
        trailing = new Clickable(icon, toLibrary);
    }
    if (trailing) {
        trailing->setObjectName(QStringLiteral("makeToLibrary"));
        trailing->setProperty("compact", !m_sideBySide);
    }
    return panelHeader(QStringLiteral("做一条"), trailing, Glyph::sparkle);
}

QWidget *MakeDesk::buildLeftBody()
{
    if (m_s.loading)
        return skeletonRows(240);
    if (m_s.error) {
        EmptyState *box = emptyBento(*m_s.error);
        box->setObjectName(QStringLiteral("makeError"));
        return box;
    }
    if (all().isEmpty())
        return buildNoMaterial();
    // The important days are read after the materials: their row is kept, hidden while there
    // are none, so their answer fills it without building the screen again.
    m_eventHolder = kit::holder();
    fillEventRow();
    QList<QWidget *> parts{m_eventHolder.data()};
    // The materials first: the filter line counts the grid's tiles.
    QWidget *materials = buildMaterials();
    parts << buildFilterRow() << materials << buildHint();
    QWidget *col = kit::column(parts, 14);
    col->layout()->setContentsMargins(16, 16, 16, 16);
    QScrollArea *scroll = scrolledColumn(QStringLiteral("makeLeftScroll"), col);
    m_leftScroll = scroll;
    return scroll;
}

void MakeDesk::fillEventRow()
{
    kit::setContent(m_eventHolder, m_s.events.isEmpty() ? nullptr : buildEventRow());
}

QWidget *MakeDesk::buildEventRow()
{
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    hl->addWidget(oneLine(QStringLiteral("重要日子"), 13, AT::text, 600));
    QLabel *dim = oneLine(QStringLiteral("点一条,它的素材就替你勾上"), 12, AT::textDim);
    dim->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(dim, 1);
    auto *cards = new QWidget;
    auto *flow = new FlowLayout(cards, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < m_s.events.size() && i < 4; ++i) {
        const ContentEvent &e = m_s.events.at(i);
        const QString label = !e.label.isEmpty() ? e.label : (!e.catName.isEmpty() ? e.catName : QStringLiteral("有一窝该出片了"));
        QList<QWidget *> lines{oneLine(label, 13, AT::text, 600)};
        if (!e.note.isEmpty()) {
            QLabel *note = new ClampedText(e.note, kit::uiFont(12, 400), AT::textDim, 2);
            lines << note;
        }
        const bool on = e.catId && m_s.catFilter && *e.catId == *m_s.catFilter;
        kit::BoxLook look{on ? AT::selectWash : AT::whiteA03, on ? contentchips::gold() : AT::hairline, 14, on ? 1.5 : 1};
        auto *box = new kit::Box(kit::column(lines, 4), look, QMargins(12, 10, 12, 10));
        box->setFixedWidth(240);
        const std::optional<qint64> cat = e.catId;
        QPointer<MakeDesk> self(this);
        auto *tap = new Clickable(box, [self, cat] {
            if (self)
                self->preselectFor(cat);
        });
        tap->setObjectName(QStringLiteral("makeEvent"));
        tap->setProperty("selected", on);
        flow->addWidget(tap);
    }
    return kit::column({head, cards}, 8);
}

// The filter row: the line that counts what is shown and picked, changed in place on every
// tick and filter, over the chips, made again when a filter changes.
QWidget *MakeDesk::buildFilterRow()
{
    QPointer<MakeDesk> self(this);
    auto *line = new QWidget;
    auto *hl = new QHBoxLayout(line);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(10);
    hl->addWidget(oneLine(QStringLiteral("最近的素材"), 13, AT::text, 600));
    QLabel *count = oneLine(QString(), 12, AT::textDim);
    count->setObjectName(QStringLiteral("makeVisibleCount"));
    count->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(count, 1);
    QWidget *pickAll = link(QStringLiteral("全选看到的"), AT::accent, QStringLiteral("makePickAll"), [self] {
        if (self)
            self->pickAllVisible(!self->allVisiblePicked());
    });
    hl->addWidget(pickAll);
    QWidget *clear = link(QStringLiteral("清空"), AT::textFaint, QStringLiteral("makeClear"), [self] {
        if (self)
            self->clearPicks();
    });
    hl->addWidget(clear);
    m_visibleCount = count;
    m_pickAll = pickAll;
    m_clear = clear;
    updateFilterLine();
    m_chipsHolder = kit::holder();
    kit::setContent(m_chipsHolder, buildFilterChips());
    return kit::column({line, m_chipsHolder.data()}, 10);
}

bool MakeDesk::allVisiblePicked() const
{
    const QList<MakeMaterial> shown = visible();
    bool allPicked = !shown.isEmpty();
    for (const MakeMaterial &m : shown)
        allPicked = allPicked && m_s.picked.contains(m.url);
    return allPicked;
}

void MakeDesk::updateFilterLine()
{
    if (!m_visibleCount || !m_pickAll || !m_clear)
        return;
    const int shown = m_tileGrid && m_tileGrid->count() == m_s.uploaded.size() + m_s.loaded.size()
                          ? m_tileGrid->shownCount()
                          : int(visible().size());
    m_visibleCount->setText(QString::number(shown) + QStringLiteral(" 个"));
    if (auto *label = m_pickAll->findChild<QLabel *>())
        label->setText(allVisiblePicked() ? QStringLiteral("全不选") : QStringLiteral("全选看到的"));
    m_pickAll->setVisible(shown > 0);
    m_clear->setVisible(!m_s.picked.isEmpty());
}

QWidget *MakeDesk::buildFilterChips()
{
    QPointer<MakeDesk> self(this);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (MakeKind k : kMakeKinds) {
        auto *chip = new ChipW(makeKindLabel(k), m_s.kind == k, [self, k] {
            if (self)
                self->setKind(k);
        });
        chip->setObjectName(QStringLiteral("makeKindChip"));
        flow->addWidget(chip);
    }
    const QList<MakeCat> cats = catsInMaterials();
    if (!cats.isEmpty()) {
        auto *divider = new QWidget;
        divider->setFixedSize(1, 20);
        divider->setAutoFillBackground(true);
        QPalette pal = divider->palette();
        pal.setColor(QPalette::Window, AT::hairline);
        divider->setPalette(pal);
        flow->addWidget(divider);
        for (qsizetype i = 0; i < cats.size() && i < 8; ++i) {
            const MakeCat c = cats.at(i);
            auto *chip = new ChipW(c.name + u' ' + QString::number(c.count), m_s.catFilter == c.id, [self, id = c.id] {
                if (self)
                    self->toggleCatFilter(id);
            });
            chip->setObjectName(QStringLiteral("makeCatChip"));
            flow->addWidget(chip);
        }
    }
    return chips;
}

// Every material has its place in the painted grid, left out while the filters leave it out,
// so a filter only shows and hides (`refilter`); the line for an empty filter is there, hidden, too.
QWidget *MakeDesk::buildMaterials()
{
    QPointer<MakeDesk> self(this);
    auto *tiles = new MakeTileGrid(buildDropTile(false), [self](const QString &url) {
        if (self)
            self->toggle(url);
    });
    tiles->setMaterials(all(), shownFlags(), m_s.picked);
    QLabel *none = oneLine(QStringLiteral("这一档下面没有素材"), 12, AT::textDim);
    none->setObjectName(QStringLiteral("makeNoneHere"));
    QWidget *noneHere = kit::column({none, link(QStringLiteral("看全部"), AT::accent, QStringLiteral("makeShowAll"), [self] {
                                         if (self)
                                             self->showAll();
                                     })},
                                    8);
    (tiles->shownCount() > 0 ? noneHere : static_cast<QWidget *>(tiles))->hide();
    m_tileGrid = tiles;
    m_noneHere = noneHere;
    auto *zone = new MakeDropZone(kit::column({tiles, noneHere}, 0), this, true);
    zone->setDragging(m_s.dragging);
    m_dropArea = zone;
    return zone;
}

QList<bool> MakeDesk::shownFlags() const
{
    const QDateTime now = Clock::instance().now();
    QList<bool> out;
    out.reserve(m_s.uploaded.size() + m_s.loaded.size());
    for (const QList<MakeMaterial> *part : {&m_s.uploaded, &m_s.loaded})
        for (const MakeMaterial &m : *part)
            out << makeVisible(m, m_s.kind, m_s.catFilter, now);
    return out;
}

QWidget *MakeDesk::buildDropTile(bool large)
{
    const bool busy = m_s.uploading > 0;
    const QString label = busy ? QStringLiteral("上传中 ") + QString::number(m_s.uploading) + QStringLiteral(" 个…")
                               : (large ? QStringLiteral("把视频或照片拖进来,或点击选择") : QStringLiteral("拖入或点击"));
    QLabel *icon = oneLine(Glyphs::text(busy ? char32_t(0xe88b) : char32_t(0xe2c6)), large ? 28 : 20, AT::textMut);
    icon->setFont(Glyphs::font(large ? 28 : 20));
    icon->setAlignment(Qt::AlignCenter);
    QLabel *text = oneLine(label, 11, AT::textDim);
    text->setObjectName(QStringLiteral("makeDropText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(8, 8, 8, 8);
    v->addStretch(1);
    v->addWidget(icon);
    v->addWidget(text);
    v->addStretch(1);
    auto *box = new kit::Box(inner, kit::BoxLook{AT::whiteA03, AT::hairline, 10, 1});
    box->setFixedSize(large ? QSize(320, 160) : QSize(kTileWidth, kTileThumbHeight));
    QPointer<MakeDesk> self(this);
    auto *tap = new Clickable(box, [self] {
        if (self)
            async::detach(self->pickFiles());
    });
    tap->setObjectName(QStringLiteral("makeDropTile"));
    return tap;
}

QWidget *MakeDesk::buildNoMaterial()
{
    QPointer<MakeDesk> self(this);
    EmptyState *box = emptyBento(QStringLiteral("还没有素材 · 拖一段视频进来,或去内容库导入相册与记录"));
    box->setObjectName(QStringLiteral("makeEmpty"));
    auto *buttons = new QWidget;
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(10);
    bl->addStretch(1);
    auto *pick = new Clickable(primaryButton(QStringLiteral("选视频或照片")), [self] {
        if (self)
            async::detach(self->pickFiles());
    });
    pick->setObjectName(QStringLiteral("makePickFiles"));
    bl->addWidget(pick);
    if (makeRoutable(QStringLiteral("creationLibrary"))) {
        auto *library = new Clickable(ghostButton(QStringLiteral("去内容库")), [] { goView(QStringLiteral("creationLibrary")); });
        library->setObjectName(QStringLiteral("makeEmptyToLibrary"));
        bl->addWidget(library);
    }
    bl->addStretch(1);
    auto *tileRow = new QWidget;
    auto *tl = new QHBoxLayout(tileRow);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addStretch(1);
    tl->addWidget(buildDropTile(true));
    tl->addStretch(1);
    QWidget *col = kit::column({box, buttons, tileRow}, 16);
    col->layout()->setContentsMargins(16, 16, 16, 16);
    auto *zone = new MakeDropZone(col, this, false);
    m_dropArea = zone;
    QScrollArea *scroll = scrolledColumn(QStringLiteral("makeEmptyScroll"), zone);
    m_leftScroll = scroll;
    return scroll;
}

QWidget *MakeDesk::buildHint()
{
    QLabel *l = kit::text(QString(), 11, 400, AT::textFaint);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setObjectName(QStringLiteral("makeHint"));
    m_hint = l;
    updateHint();
    return l;
}

void MakeDesk::updateHint()
{
    if (!m_hint)
        return;
    m_hint->setText(m_s.picked.isEmpty()
                        ? QStringLiteral("勾上要用的素材,右边就会给出能做的东西。")
                        : QStringLiteral("已勾 ") + QString::number(m_s.picked.size()) +
                              QStringLiteral(" 个(替你勾的最近几条,可以改) · 出镜的猫跟着素材走,不用你选。"));
}

QWidget *makeView(QWidget *context, const ViewParams &params)
{
    Q_UNUSED(context);
    return new MakeDesk(params);
}

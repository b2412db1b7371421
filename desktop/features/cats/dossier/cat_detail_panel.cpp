/*
 * Shows one cat's dossier: a header, a tab bar and the body of the current tab. The record comes
 * through an async box whose builder passes it to applyRecord(), while side lists, detail photos
 * and caretakers load on their own and may arrive before or after it. The refresh methods redraw
 * from the stored members, so whichever answer lands last completes the picture. Loads tied to a
 * cat compare its id after waiting and drop an answer meant for the previous one. Edits and
 * outside changes come back through bump() or bumpRecord(), which ask the service again.
 */
#include "desktop/features/cats/dossier/cat_detail_panel.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/cats/dossier/cat_field_edits.h"
#include "desktop/features/cats/dossier/dossier_album.h"
#include "desktop/features/cats/dossier/cat_output_section.h"
#include "desktop/theme/cat_tones.h"
#include "desktop/features/cats/dossier/dossier_care_tabs.h"
#include "desktop/features/cats/dossier/dossier_header.h"
#include "desktop/features/cats/dossier/dossier_moments.h"
#include "desktop/features/cats/dossier/dossier_pedigree_deal.h"
#include "desktop/features/cats/dossier/dossier_overview.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/tap_control.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/cat/cat_api_service.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/cat/cat_edits.h"
#include "desktop/theme/motion_curves.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidgetAction>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The order here is the order on the bar, and the bar takes its full width from the last entry.
const QList<DossierTab> &dossierTabs()
{
    static const QList<DossierTab> tabs{
        {"overview", "概览"}, {"album", "相册"}, {"health", "健康"}, {"records", "记录"},
        {"pedigree", "血统"}, {"deal", "交易"},  {"output", "出图"},
    };
    return tabs;
}

// The bar of the seven tabs: painted items, 40 high, 22 apart, the current one
// bold and underlined, the counts after the labels. Pinned over a scrolling
// dossier it paints the ground it stands on, so that nothing shows through.
// Wider than its place (a narrow pane), it scrolls sideways under the wheel,
// and the tab shown is brought into view whole.
class DossierTabBar : public QWidget {
public:
    explicit DossierTabBar(std::function<void(const QString &)> onPick, QWidget *parent = nullptr)
        : QWidget(parent), m_onPick(std::move(onPick))
    {
        setObjectName(QStringLiteral("dossier-tabs"));
        setFixedHeight(41);
        setCursor(Qt::PointingHandCursor);
    }
    void setGround(const QColor &ground)
    {
        m_ground = ground;
        update();
    }
    // A new tab is scrolled into view. With the tab unchanged, the offset is only clamped again,
    // because changed counts alter the row's width; a bar the user has scrolled stays where it is.
    void set(const QString &current, const QHash<QString, int> &counts)
    {
        // Must be compared before `m_current` is overwritten.
        const bool moved = current != m_current;
        m_current = current;
        m_counts = counts;
        if (moved)
            reveal(current);
        else
            setOffset(m_offset);
        update();
    }
    // The label as read on the bar, "相册 12" for twelve photos; a count of zero leaves the bare
    // label, and an unknown id gives an empty text.
    QString text(const QString &id) const
    {
        for (const DossierTab &t : dossierTabs())
            if (t.id == id)
                return m_counts.value(id) > 0 ? t.label + u' ' + QString::number(m_counts.value(id)) : t.label;
        return {};
    }
    // Where the item stands on the bar as it is scrolled.
    QRectF itemRect(const QString &id) const { return contentRect(id).translated(-m_offset, 0); }
    qreal offset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // No ground is set when the bar lies in the column; it then paints none and lets its
        // parent show.
        if (m_ground.isValid())
            p.fillRect(rect(), m_ground);
        for (const DossierTab &t : dossierTabs()) {
            const QRectF r = itemRect(t.id);
            const bool on = t.id == m_current;
            p.setFont(labelFont(on));
            p.setPen(on ? AT::text : AT::textDim);
            const qreal lw = QFontMetricsF(labelFont(on)).horizontalAdvance(t.label);
            p.drawText(QRectF(r.left(), 0, lw + 1, 40), Qt::AlignLeft | Qt::AlignVCenter, t.label);
            if (m_counts.value(t.id) > 0) {
                p.setFont(countFont());
                p.setPen(AT::textFaint);
                // The gap of 4 must match the one in itemWidth(), or the count would run past its
                // item and its underline.
                p.drawText(QRectF(r.left() + lw + 4, 0, r.width(), 40), Qt::AlignLeft | Qt::AlignVCenter,
                           QString::number(m_counts.value(t.id)));
            }
            if (on)
                p.fillRect(QRectF(r.left(), 38, r.width(), 2), AT::primary);
        }
        // The underline fills rows 38 and 39 and this hairline row 40, which makes up the fixed
        // height of 41.
        p.fillRect(QRectF(0, 40, width(), 1), AT::hairline);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        for (const DossierTab &t : dossierTabs())
            if (itemRect(t.id).contains(e->position()) && m_onPick) {
                // Needed for a tap on the current tab while it is half hidden: set() sees no move
                // then and would not bring it into view.
                reveal(t.id);
                m_onPick(t.id);
                return;
            }
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // Tested on every wheel event, since width and counts can change whether the row fits.
        if (overflow() <= 0) {
            e->ignore(); // nothing to scroll: the dossier under it scrolls
            return;
        }
        // A sideways wheel or pad, else the plain wheel, moves the items.
        const QPoint angle = e->angleDelta();
        // Pads that report pixels are followed exactly; otherwise one wheel notch of 120 units
        // moves the row by 48 pixels. A notch of -120 gives a step of -48, so the offset grows by
        // 48.
        const QPoint pixels = e->pixelDelta();
        qreal step = 0;
        if (!pixels.isNull())
            step = pixels.x() != 0 ? pixels.x() : pixels.y();
        else
            step = (angle.x() != 0 ? angle.x() : angle.y()) / 120.0 * 48;
        setOffset(m_offset - step);
        e->accept();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // A narrower bar may have pushed the current tab out of sight, and a wider one may leave
        // an offset that is too large; reveal() settles both.
        reveal(m_current);
    }

private:
    static QFont labelFont(bool bold)
    {
        QFont f = AT::baseFont();
        f.setPixelSize(14);
        f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
        return f;
    }
    static QFont countFont()
    {
        QFont f(QStringLiteral("monospace"));
        f.setPixelSize(11);
        return f;
    }
    qreal itemWidth(const DossierTab &t) const
    {
        // The current tab is measured in bold, as it is painted, so switching tabs shifts the
        // items after it slightly.
        qreal w = QFontMetricsF(labelFont(t.id == m_current)).horizontalAdvance(t.label);
        if (m_counts.value(t.id) > 0)
            w += 4 + QFontMetricsF(countFont()).horizontalAdvance(QString::number(m_counts.value(t.id)));
        return w;
    }
    // The item's place in the unscrolled row, found by adding up the widths before it. If the
    // first item is 30 wide, the second starts at 52. An unknown id gives a null rectangle.
    QRectF contentRect(const QString &id) const
    {
        qreal x = 0;
        for (const DossierTab &t : dossierTabs()) {
            const qreal w = itemWidth(t);
            if (t.id == id)
                return QRectF(x, 0, w, 40);
            x += w + 22;
        }
        return {};
    }
    // How much of the row does not fit.
    qreal overflow() const { return contentRect(dossierTabs().last().id).right() - width(); }
    void setOffset(qreal offset)
    {
        // A row that fits has a negative overflow, which the inner maximum turns into an offset of
        // 0. If the overflow shrinks from 60 to 20, an offset of 50 becomes 20.
        const qreal clamped = std::clamp(offset, 0.0, std::max<qreal>(0, overflow()));
        if (clamped != m_offset) {
            m_offset = clamped;
            update();
        }
    }
    void reveal(const QString &id)
    {
        // Scrolls by the least amount: an item cut at the left is aligned to the left edge, one
        // cut at the right to the right edge, and one in full view leaves the offset alone apart
        // from clamping.
        const QRectF r = contentRect(id);
        if (r.isNull())
            return setOffset(m_offset);
        if (r.left() < m_offset)
            setOffset(r.left());
        else if (r.right() > m_offset + width())
            setOffset(r.right() - width());
        else
            setOffset(m_offset);
    }

    std::function<void(const QString &)> m_onPick;
    QColor m_ground;
    QString m_current;
    QHash<QString, int> m_counts;
    qreal m_offset = 0;
};


// Builds the frame once; later changes swap the box and the tab body inside it. With `scroll` the
// panel has its own scroll area and a floating tab bar, without it the panel grows to its content
// and relies on a scroll area around it.
CatDetailPanel::CatDetailPanel(QString id, bool scroll, QWidget *parent, UploadCenter *queue)
    : QWidget(parent), m_id(std::move(id)), m_scrollOn(scroll)
{
    setObjectName(QStringLiteral("CatDetailPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(0);
    // placeTabBar() repeats the side margins of 28, so both places have to change together.
    m_column->setContentsMargins(28, 24, 28, 32);

    m_boxHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_boxHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_boxHolder);

    m_sections = new QWidget;
    auto *sec = new QVBoxLayout(m_sections);
    sec->setContentsMargins(0, 0, 0, 0);
    sec->setSpacing(0);
    m_header = new DossierHeader(this);
    sec->addWidget(m_header);
    sec->addSpacing(18);
    // Created without a parent: the layout adopts it when it lies in the column, and setParent()
    // below does so when it floats.
    m_tabs = new DossierTabBar([this](const QString &tab) { setCurrentTab(tab); });
    if (m_scrollOn) {
        // The bar rides over the scroll area, pinned once its place scrolls away.
        m_tabSlot = new QWidget;
        // An empty place of the bar's height keeps the body from sliding under the floating bar.
        m_tabSlot->setFixedHeight(m_tabs->height());
        // The bar follows its place whenever the column lays it out anew.
        m_tabSlot->installEventFilter(this);
        m_sections->installEventFilter(this);
        sec->addWidget(m_tabSlot);
    } else {
        sec->addWidget(m_tabs);
    }
    sec->addSpacing(8);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("dossier-body"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    sec->addWidget(m_body);
    m_column->addWidget(m_sections);
    m_column->addStretch(1);
    // Hidden until applyRecord() has a record to show; until then the box alone is visible.
    m_sections->hide();

    if (m_scrollOn) {
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("dossier-scroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A bar that is always there keeps the viewport width the same for short and long tabs, so
        // the content does not reflow on switching.
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        kit::scrollLook(m_scroll);
        m_scroll->setWidget(content);
        outer->addWidget(m_scroll);
        m_tabs->setParent(this);
        // The cat list's detail pane, which holds the scrolling dossier, stands on the page colour.
        m_tabs->setGround(AT::bg);
        m_tabs->raise();
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTabBar(); });
        // The range changes when the content grows or shrinks, which can move the bar's place
        // without a change of the scroll value.
        connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeTabBar(); });
    } else {
        outer->addWidget(content);
    }

    buildBox();

    // A finished album upload of this cat is told as the cat changed (below): the record reloads,
    // the side lists stay.
    m_queue = queue ? queue : &UploadCenter::instance();
    connect(&RetouchDesk::instance(), &RetouchDesk::catChanged, this, [this](qint64 catId) {
        if (QString::number(catId) == m_id)
            bump();
    });
    // A breeding plan or a daily record written elsewhere (the plan's detail, the care
    // list): the side lists are read again when it may be this cat's.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                // This cat written without its record at hand (the assistant, the goods of the cat):
                // its record is read again, and, when it differs, handed on to the list.
                // Cats written together without naming them (moved to a treatment room): this
                // one may be among them.
                if (kind == RecordChanges::cat) {
                    // A change that carries its record is passed over here. That includes the one
                    // applyRecord() sends itself, which would otherwise cause a needless second
                    // request.
                    if ((id == m_id || id.isEmpty()) && record.isEmpty())
                        bumpRecord();
                    return;
                }
                // A weighing of this cat (here or in the weight view): the record and the
                // weights are read again.
                if (kind == RecordChanges::weighing) {
                    if (id == m_id)
                        bump();
                    return;
                }
                if (kind != RecordChanges::breedingPlan && kind != RecordChanges::careRecord)
                    return;
                // Without a record there is nothing to judge by, so the lists are read again to be
                // sure.
                if (!record.isEmpty() && !changeConcernsCat(kind, id, record))
                    return;
                async::detach(loadAux());
            });
    // These start without waiting for the record or for each other; each one copes with a panel
    // that is gone when its answer arrives.
    async::detach(loadDetailPhotos());
    async::detach(loadCaretakers());
    async::detach(loadAux());
}

CatDetailPanel::~CatDetailPanel() = default;

// Called at construction and again for each new cat. The loader captures the id by value, so a
// request under way keeps asking for the cat it was made for, even after `m_id` has changed.
void CatDetailPanel::buildBox()
{
    QPointer<CatDetailPanel> self(this);
    const QString id = m_id;
    AsyncBox<QJsonObject>::Settings s;
    s.loader = [id]() -> QCoro::Task<QJsonObject> {
        const QString path = QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(id);
        auto asking = Backend::obj(path);
        co_return co_await std::move(asking);
    };
    // The record is shown by the panel's own sections, updated in place so that
    // the scroll position and the tab stay; the box keeps the skeleton and the
    // error state.
    s.builder = [self](QWidget *, const QJsonObject &record) -> QWidget * {
        if (self)
            self->applyRecord(record);
        // The box needs a widget to show; one of zero height takes no room above the sections.
        auto *sink = new QWidget;
        sink->setFixedHeight(0);
        return sink;
    };
    s.placeholder = [](QWidget *parent) { return skeletonDossier(parent); };
    s.loadKey = m_id;
    s.refreshKey = m_version;
    auto *box = new AsyncBox<QJsonObject>(std::move(s), m_boxHolder);
    box->setObjectName(QStringLiteral("dossier-record"));
    m_boxHolder->layout()->addWidget(box);
    m_box = box;
}

// Gives 0 for an id that is not a whole number.
qint64 CatDetailPanel::catIdInt() const
{
    bool ok = false;
    const qint64 n = m_id.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// A stored time of 0 counts as living, the same as a missing field.
bool CatDetailPanel::deceased() const
{
    return m_record.contains(QStringLiteral("deceased_at")) && mapInt(m_record, QStringLiteral("deceased_at")) >= 1;
}

// `m_plans` is loaded without a cat filter, so it has to be narrowed to this cat here. An id that
// is not a number is passed as -1, where catIdInt() would give 0.
QList<QJsonObject> CatDetailPanel::myPlans() const
{
    bool ok = false;
    const qint64 n = m_id.toLongLong(&ok, 10);
    return cat_edits::plansOf(m_plans, ok ? n : -1);
}

QWidget *CatDetailPanel::tabBar() const
{
    return m_tabs;
}

QString CatDetailPanel::tabText(const QString &tabId) const
{
    return m_tabs->text(tabId);
}

QRect CatDetailPanel::tabRect(const QString &tabId) const
{
    return m_tabs->itemRect(tabId).toAlignedRect();
}

// Reuses the panel for another cat. What belongs to the old cat is cleared before the new loads
// start, so its lists cannot appear under the new record. The caretaker names stay, as they are
// not tied to a cat.
void CatDetailPanel::setCatId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_detailPhotos.clear();
    m_detailPhotosLoaded = false;
    m_detailPhotosFailed = false;
    m_weights.clear();
    m_records.clear();
    m_plans.clear();
    m_offspring.clear();
    m_sideListsKnown = false;
    // Going back to the overview also matters for refreshBody(): it keeps an album or output body
    // that is already in place, and that body would still belong to the previous cat.
    m_tab = QStringLiteral("overview");
    m_showEmpty = false;
    m_publishShown.clear();
    m_record = {};
    // With this false, the first record of the new cat is not taken for a changed one and is not
    // announced to other views.
    m_hasRecord = false;
    m_sections->hide();
    // A new box: its loader asks for the new id, from the skeleton.
    m_box->hide();
    // Deleted later because the switch may come from code still running inside the box; it is
    // hidden first so that it does not show beside the new one.
    m_box->deleteLater();
    buildBox();
    async::detach(loadDetailPhotos());
    async::detach(loadAux());
}

// Decides whether a plan or care record written elsewhere calls for reading the side lists again.
// A record already in the loaded list counts even if it no longer names this cat, since it may
// have to disappear from here.
bool CatDetailPanel::changeConcernsCat(const QString &kind, const QString &id, const QJsonObject &record) const
{
    const qint64 cat = catIdInt();
    const QList<QJsonObject> &shown = kind == RecordChanges::breedingPlan ? m_plans : m_records;
    for (const QJsonObject &r : shown)
        if (mapStr(r, QStringLiteral("id")) == id)
            return true;
    if (kind == RecordChanges::breedingPlan) {
        // A plan can name its parents as nested objects or as plain ids; both shapes are tried.
        for (const char *parent : {"mother", "father"})
            if (mapInt(record.value(QLatin1String(parent)).toObject(), QStringLiteral("id")) == cat)
                return true;
        return mapInt(record, QStringLiteral("mother_id")) == cat || mapInt(record, QStringLiteral("father_id")) == cat;
    }
    for (const QJsonObject &c : care::recordCats(record))
        if (care::looseInt(c.value(QStringLiteral("id"))) == cat)
            return true;
    return false;
}

// Use this when an edit may touch the side lists as well; bumpRecord() is enough when just the
// record has changed.
void CatDetailPanel::bump()
{
    bumpRecord();
    async::detach(loadAux());
}

void CatDetailPanel::bumpRecord()
{
    // The box compares keys, so every reload needs a new number. The count runs on across cats,
    // and buildBox() starts a new box from its current value.
    ++m_version;
    if (m_box)
        m_box->setRefreshKey(m_version);
}

// Redraws even when the tab is the current one.
void CatDetailPanel::setCurrentTab(const QString &tab)
{
    // The switches of a tab left behind start again from the record.
    if (tab != m_tab)
        m_publishShown.clear();
    m_tab = tab;
    refreshTabs();
    refreshBody();
}

QPropertyAnimation *CatDetailPanel::geneScroll() const
{
    return qobject_cast<QPropertyAnimation *>(m_geneScroll.data());
}

// Opens the album and scrolls to its gene section. The scroll waits one turn of the event loop,
// because the section is created by the switch and has no final position yet.
void CatDetailPanel::openGeneSection()
{
    setCurrentTab(QStringLiteral("album"));
    QPointer<CatDetailPanel> self(this);
    // After the new tab has been laid out and drawn once.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_tabBody)
            return;
        QWidget *section = self->m_tabBody->findChild<QWidget *>(QLatin1String(kGeneSectionKey));
        QScrollArea *area = self->m_scroll;
        // A panel without its own scroll area looks upwards for the nearest one around it.
        for (QWidget *w = self->parentWidget(); !area && w; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        if (!section || !area || !area->widget())
            return;
        // The new tab's sizes reach the scroll range through posted layout requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Activating the layout can post further requests, so they are sent once more before the
        // scroll range is read.
        if (area->widget()->layout())
            area->widget()->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar *bar = area->verticalScrollBar();
        const int top = section->mapTo(area->widget(), QPoint(0, 0)).y();
        // Leaves a fifth of the view above the section: with its top at 900 and a view 500 high
        // the target is 800. The clamp covers a section near the end, where the range may stop at
        // 750.
        const int target = std::clamp(top - int(area->viewport()->height() * 0.2), bar->minimum(), bar->maximum());
        // Two animations on one scroll bar would pull against each other. Stopping the old one
        // also deletes it, as it was started with DeleteWhenStopped.
        if (QPropertyAnimation *running = self->geneScroll())
            running->stop();
        const int ms = AT::d(200);
        // The theme can reduce the duration to nothing; the bar then jumps straight to the target.
        if (ms <= 0) {
            bar->setValue(target);
            return;
        }
        auto *anim = new QPropertyAnimation(bar, "value", self);
        anim->setDuration(ms);
        anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
        anim->setStartValue(bar->value());
        anim->setEndValue(target);
        self->m_geneScroll = anim;
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Returns what a publish switch should show. Each entry pairs the stored value with the shown one,
// and the shown one holds while the stored one is unchanged. After setPublishShown(key, false,
// true) the switch reads true; once the record itself says true the pair no longer matches and is
// replaced by {true, true}.
bool CatDetailPanel::publishShown(const QString &key, bool stored)
{
    const auto it = m_publishShown.constFind(key);
    if (it != m_publishShown.constEnd() && it->first == stored)
        return it->second;
    m_publishShown.insert(key, {stored, stored});
    return stored;
}

// Keeps the user's choice on screen before the service has confirmed it; a new record or a change
// of tab clears it.
void CatDetailPanel::setPublishShown(const QString &key, bool stored, bool shown)
{
    m_publishShown.insert(key, {stored, shown});
}

void CatDetailPanel::setShowEmptyRows(bool on)
{
    m_showEmpty = on;
    refreshBody();
}

// Takes a record from the box and redraws everything that depends on it, on the first load as on
// each reload.
void CatDetailPanel::applyRecord(const QJsonObject &record)
{
    // A record read again (after an edit, or on coming back) that differs from
    // the one shown: the other views of this cat (the list's row) take it too.
    const bool newer = m_hasRecord && record != m_record;
    m_record = record;
    // A record that arrives builds fresh switches: they show what the service holds.
    m_publishShown.clear();
    m_hasRecord = true;
    // Must come before placeTabBar(), which shows the floating bar according to whether the
    // sections are visible.
    m_sections->show();
    refreshTop();
    refreshTabs();
    refreshBody();
    placeTabBar();
    Q_EMIT recordShown();
    // Told last, so that listeners find this panel already up to date. An equal record is not
    // told, which keeps views from answering each other without end.
    if (newer)
        RecordChanges::instance().tell(RecordChanges::cat, m_id, record);
}

void CatDetailPanel::refreshTop()
{
    m_header->rebuild();
}

void CatDetailPanel::refreshTabs()
{
    QHash<QString, int> counts;
    // With no record yet the photo list is empty, and the bar shows no number.
    counts.insert(QStringLiteral("album"), int(cat_display::mediaUrls(m_record.value(QStringLiteral("photos"))).size()));
    // What 全部记录 lists: the care records and the weighings, one moment each.
    counts.insert(QStringLiteral("records"), int(dossierMoments(m_records, m_weights).size()));
    m_tabs->set(m_tab, counts);
}

// Builds the body of the current tab anew from the stored data, except for the two tabs that hold
// work in progress. It runs after each record, each side list load and each tab change, so a tab
// body must not keep state that has to survive these.
void CatDetailPanel::refreshBody()
{
    // The tab bodies grow in their own files; a value outside the list shows the overview.
    bool known = false;
    for (const DossierTab &t : dossierTabs())
        known = known || t.id == m_tab;
    const QString shown = known ? m_tab : QStringLiteral("overview");
    // The album keeps its upload fields across redraws: an upload they started
    // hands its address to the field that is still there.
    if (m_hasRecord && shown == u"album") {
        if (auto *album = qobject_cast<DossierAlbumTab *>(m_tabBody)) {
            album->refresh();
            return;
        }
    }
    // The output tab keeps its images and its hidden page across reloads: it
    // reloads the dossier itself after storing an image.
    if (m_hasRecord && shown == u"output" && qobject_cast<CatOutputSection *>(m_tabBody))
        return;
    if (m_tabBody) {
        kit::retire(m_tabBody);
        // Cleared at once, since the return below may leave the panel without a body and other
        // methods test this pointer.
        m_tabBody = nullptr;
    }
    // The tab bodies read the record, so none is built without one; applyRecord() comes back here
    // when it arrives.
    if (!m_hasRecord)
        return;
    QWidget *body = nullptr;
    if (shown == u"album") {
        body = new DossierAlbumTab(this);
    } else if (shown == u"overview") {
        body = dossierOverviewTab(this);
    } else if (shown == u"records") {
        body = dossierRecordsTab(this);
    } else if (shown == u"health") {
        body = dossierHealthTab(this);
    } else if (shown == u"pedigree") {
        body = dossierPedigreeTab(this);
    } else if (shown == u"deal") {
        body = dossierDealTab(this);
    } else {
        // The section may ask for photos or report a stored image after the panel is gone, so both
        // callbacks test the pointer first.
        QPointer<CatDetailPanel> self(this);
        body = new CatOutputSection(CatOutputSettings{
            .catId = m_id,
            .catName = mapStr(m_record, QStringLiteral("name")),
            .photos = [self] { return self ? self->posterPhotos() : QStringList(); },
            .onStored = [self] { if (self) self->bump(); },
            .queue = m_queue,
            .timeouts = outputRenderTimeouts()});
    }
    m_tabBody = body;
    m_body->layout()->addWidget(body);
    // Shown explicitly: a widget added to the layout of a visible parent would otherwise appear
    // only on a later turn of the event loop.
    body->show();
}

// Lays the floating bar over its slot, or at the top edge of the scroll area once the slot has
// scrolled past it. It is cheap and repeatable, so every event that might move the slot calls it.
void CatDetailPanel::placeTabBar()
{
    if (!m_scrollOn || !m_tabSlot)
        return;
    m_tabs->setVisible(m_sections->isVisible());
    // Mapped through the scrolled content, so this goes negative as the slot leaves the view.
    const QPoint inPanel = m_tabSlot->mapTo(this, QPoint(0, 0));
    const int top = m_scroll->mapTo(this, QPoint(0, 0)).y();
    // The 56 is the column's left and right margin of 28 each.
    const int width = m_scroll->viewport()->width() - 56;
    // With the area's top at 0, a slot at 120 puts the bar at 120; scrolled down by 200 the slot
    // is at -80 and the bar stays at 0.
    m_tabs->setGeometry(28, std::max(top, inPanel.y()), std::max(0, width), m_tabs->height());
    m_tabs->raise();
}

bool CatDetailPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Both are watched because the slot's position is relative to the sections: when the whole
    // block moves, the slot itself gets no move event.
    if ((watched == m_tabSlot || watched == m_sections) && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                                 || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        placeTabBar();
    return QWidget::eventFilter(watched, event);
}

void CatDetailPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeTabBar();
}

// Reads the four side lists one after another and stores them together at the end, so the tabs
// never see a half-updated set. A list that fails does not stop the rest: it is stored empty, and
// `m_unread` tells it apart from one that is really empty.
QCoro::Task<> CatDetailPanel::loadAux()
{
    QPointer<CatDetailPanel> self(this);
    const QString id = m_id;
    QList<QJsonObject> lists[4];
    bool failed[4] = {false, false, false, false};
    // The lambda captures nothing and takes the id by value. Parameters are copied into the
    // coroutine's frame, whereas captures would stay in the lambda object and could be gone after
    // a suspension.
    auto fetch = [](int which, QString catId) -> QCoro::Task<QList<QJsonObject>> {
        switch (which) {
        case 0: {
            const QString path = QStringLiteral("/api/admin/cat/planes/weights/cat/") + net::pathSegment(catId);
            auto asking = Backend::list(path);
            co_return co_await std::move(asking);
        }
        case 1: {
            // Asks for one page of up to 100 plans of every cat; there is no cat id in the
            // request.
            auto asking = Backend::list(QStringLiteral("/api/admin/cat/planes"),
                                        QJsonObject{{"page_num", 0}, {"page_size", 100}});
            co_return co_await std::move(asking);
        }
        case 2: {
            auto asking = Backend::list(QStringLiteral("/api/admin/cat/record/v2"),
                                        QJsonObject{{"page_num", 1}, {"page_size", 50}, {"cat_id", catId}});
            co_return co_await std::move(asking);
        }
        default: {
            const QString path =
                QStringLiteral("/api/admin/cat/") + net::pathSegment(catId) + QStringLiteral("/offspring-wall");
            auto asking = Backend::obj(path);
            const QJsonObject wall = co_await std::move(asking);
            // The wall arrives as one object and is flattened, so that all four results have the
            // same type.
            co_return cat_edits::flattenOffspring(wall);
        }
        }
    };
    for (int which = 0; which < 4; ++which) {
        try {
            auto asking = fetch(which, id);
            lists[which] = co_await std::move(asking);
        } catch (...) {
            failed[which] = true;
        }
        // Checked after each wait, before any member is touched, because the panel can be
        // destroyed while a request is out.
        if (!self)
            co_return;
    }
    // Counts every finished run, including one dropped just below for a changed cat; `m_auxStored`
    // counts those whose lists were kept.
    ++m_auxFinished;
    if (m_id != id)
        co_return;
    m_weights = cat_edits::sortedWeights(lists[0]);
    m_plans = lists[1];
    m_records = lists[2];
    m_offspring = lists[3];
    // Stored in the order the lists are asked for: weights, plans, records, offspring.
    for (int i = 0; i < 4; ++i)
        m_unread[i] = failed[i];
    m_sideListsKnown = true;
    ++m_auxStored;
    refreshTabs();
    // If the lists arrive before the record they are just stored, and applyRecord() draws them
    // later.
    if (m_hasRecord) {
        refreshTop();
        refreshBody();
    }
    Q_EMIT auxChanged();
}

QCoro::Task<> CatDetailPanel::loadDetailPhotos()
{
    QPointer<CatDetailPanel> self(this);
    const QString id = m_id;
    std::optional<QList<CatDetailPhoto>> items;
    bool failed = false;
    try {
        // With no service set up `items` stays empty, which counts as a failure below, as does an
        // empty answer from the call.
        if (CatApiService *cats = Backend::cats()) {
            auto asking = cats->tryGetDetailPhotoItems(catIdInt());
            items = co_await std::move(asking);
        }
    } catch (...) {
        failed = true;
    }
    if (!self || self->m_id != id)
        co_return;
    failed = failed || !items;
    // A failed read leaves the photos already held in place.
    if (!failed)
        m_detailPhotos = *items;
    // Set after a failure too: it says that the read has settled, and the flag beside it says how.
    m_detailPhotosLoaded = true;
    m_detailPhotosFailed = failed;
    if (m_hasRecord && m_tab == u"album")
        refreshBody();
    Q_EMIT auxChanged();
}

// Takes a list changed on the spot, such as by the album, without asking the service again.
void CatDetailPanel::setDetailPhotos(QList<CatDetailPhoto> photos)
{
    m_detailPhotos = std::move(photos);
    if (m_hasRecord && m_tab == u"album")
        refreshBody();
}

// Reads the caretaker names once, at construction. A failure is silent and leaves the name table
// as it was, since the dossier can be read without it.
QCoro::Task<> CatDetailPanel::loadCaretakers()
{
    QPointer<CatDetailPanel> self(this);
    QHash<qint64, QString> names;
    try {
        auto asking = Backend::obj(QStringLiteral("/api/admin/caretakers"));
        const QJsonObject answer = co_await std::move(asking);
        for (const QJsonValue &e : answer.value(QStringLiteral("list")).toArray()) {
            const QJsonObject m = e.toObject();
            const QJsonValue idv = m.value(QStringLiteral("id"));
            // An id that is not a number becomes 0 and is skipped below, as is an entry whose name
            // is blank after trimming.
            const qint64 cid = idv.isDouble() ? qint64(idv.toDouble()) : 0;
            const QString name = text::trim(mapStr(m, QStringLiteral("name")));
            if (cid > 0 && !name.isEmpty())
                names.insert(cid, name);
        }
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_caretakers = names;
    Q_EMIT auxChanged();
}

// Bundles what an edit dialog needs: a parent widget, the cat's id and a callback that reloads the
// dossier. A dialog may finish after the panel is gone, and the callback then does nothing.
DossierEditTarget CatDetailPanel::editTarget()
{
    QPointer<CatDetailPanel> self(this);
    return DossierEditTarget{this, m_id, [self] {
                                 if (self)
                                     self->bump();
                             }};
}

QCoro::Task<> CatDetailPanel::editPrice()
{
    // The edit starts from the values in the record, so without one there is nothing to open. The
    // edit methods after this one keep the same rule.
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::editPrice(editTarget(), m_record);
    // No member is used after this wait, so the panel may be closed while the edit is still
    // running; the same must hold for the methods below.
    co_await std::move(editing);
}

QCoro::Task<> CatDetailPanel::editSaleInfo()
{
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::editSaleInfo(editTarget(), m_record);
    co_await std::move(editing);
}

QCoro::Task<> CatDetailPanel::editCategory()
{
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::editCategory(editTarget(), m_record);
    co_await std::move(editing);
}

QCoro::Task<> CatDetailPanel::registerSale(qint64 previousCategory)
{
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::registerSale(editTarget(), m_record, previousCategory);
    co_await std::move(editing);
}

QCoro::Task<> CatDetailPanel::editLevel()
{
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::editLevel(editTarget(), m_record);
    co_await std::move(editing);
}

namespace {

// An entry of the more menu: its glyph at 15 px, 8 px, and its label at 13 px, in the body tone;
// the dangerous one (deleting) in the rose tone. The pointer and the arrow keys share the
// menu's one active entry.
class DossierMenuRow : public kit::MenuEntry {
public:
    static constexpr int kHeight = 32;
    static constexpr qreal kLeft = 12, kGlyph = 15, kGap = 8, kRight = 16;

    DossierMenuRow(QAction *action, QMenu *menu, char32_t glyph, bool danger)
        : kit::MenuEntry(action, menu, kHeight), m_glyph(glyph), m_danger(danger)
    {
        // The sum is 12 + 15 + 8 + label + 16, so a label 52 wide asks for 103. The entry's own
        // minimum still applies if it is larger.
        const qreal label = QFontMetricsF(kit::uiFont(13)).horizontalAdvance(action->text());
        setMinimumWidth(std::max(minimumWidth(), qCeil(kLeft + kGlyph + kGap + label + kRight)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintActiveWash(p, 6);
        const QColor tone = m_danger ? AT::rose : AT::textBody;
        p.setPen(tone);
        p.setFont(Glyphs::font(kGlyph));
        p.drawText(QRectF(kLeft, 0, kGlyph, height()), Qt::AlignCenter, Glyphs::text(m_glyph));
        p.setFont(kit::uiFont(13));
        // The label starts at 35, after the left margin, the glyph and the gap.
        const qreal x = kLeft + kGlyph + kGap;
        p.drawText(QRectF(x, 0, width() - x - kRight, height()), Qt::AlignLeft | Qt::AlignVCenter, action()->text());
    }

private:
    char32_t m_glyph;
    bool m_danger;
};

// A value that is not in the table gets the plus glyph, so a new menu entry still has an icon.
char32_t menuGlyph(const QString &value)
{
    namespace icons = dossier::icons;
    static const QHash<QString, char32_t> glyphs{
        {"price", icons::price},     {"category", icons::category}, {"level", icons::level},
        {"parents", icons::parents}, {"tags", icons::tags},         {"photo", icons::photo},
        {"record", icons::note},     {"weight", icons::weight},     {"pedigree", icons::tree},
        {"link", icons::link},       {"revive", icons::revive},     {"deceased", icons::deceased},
        {"delete", icons::remove},
    };
    return glyphs.value(value, icons::add);
}

} // namespace

// Builds the menu without opening it. The entries come from moreMenuValues() in order, and their
// labels are looked up by value.
QMenu *CatDetailPanel::buildMoreMenu(QWidget *anchor)
{
    auto *menu = new QMenu(anchor);
    menu->setFont(kit::uiFont(13));
    menu->setPalette(AT::palette());
    menu->setObjectName(QStringLiteral("dossier-more-menu"));
    // The menu deletes itself on closing, so a caller must build a new one each time and not keep
    // the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CatDetailPanel> self(this);
    for (const QString &value : moreMenuValues()) {
        // An empty value stands for a separator.
        if (value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QString label;
        for (const DossierMenuEntry &e : dossierMenuEntries())
            if (e.value == value)
                label = e.label;
        const bool danger = value == u"delete";
        auto *act = new QWidgetAction(menu);
        // The text has to be set before the row is created, because the row measures it in its
        // constructor.
        act->setText(label);
        act->setData(value);
        act->setProperty("danger", danger);
        auto *row = new DossierMenuRow(act, menu, menuGlyph(value), danger);
        row->setObjectName(QStringLiteral("dossier-menu-") + value);
        // The action takes ownership of the row and deletes it along with itself.
        act->setDefaultWidget(row);
        menu->addAction(act);
        QObject::connect(act, &QAction::triggered, this, [self, value] {
            // The entry's work outlives the menu, so it runs detached on the panel and not on
            // anything the menu owns.
            if (self)
                async::detach(self->runMenuEntry(value));
        });
    }
    // The arrow keys move the active entry: each entry paints whether it is the one.
    QObject::connect(menu, &QMenu::hovered, menu, [menu] {
        // All rows are repainted, since the one losing the highlight has to change as well as the
        // one gaining it. Separators have no widget and are skipped.
        for (QAction *a : menu->actions())
            if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget())
                w->defaultWidget()->update();
    });
    return menu;
}

// The panel has no parent yet; the caller has to give it one or delete it.
QWidget *catDetailPanel(const QString &id, bool scroll)
{
    return new CatDetailPanel(id, scroll);
}

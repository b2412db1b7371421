/*
 * Shows the cats' treatment state as a table with a band above each group. The page loads one
 * answer, the model flattens the cats that pass the filter into band and cat rows, and the
 * delegate paints them without a widget per row. Changing the filter rebuilds from the answer
 * already held, while changing the grouping loads a new one; a sequence number drops answers that
 * a later load has overtaken. Rows, header and mouse handling take their column positions from the
 * same edges function and must go on doing so to stay aligned. Clicks and the cursor are handled
 * in an event filter on the list's viewport.
 */
#include "desktop/features/treatment/overview/tx_overview_page.h"

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

// ---- texts and rules

namespace txov {

// Ready-made text wins over the figures. After that the order matters: not applicable comes before
// finished, and finished before the count. One shot with no total given reads "1/3", as the total
// falls back to 3.
QString vacText(const TreatmentVaccineCell &cell)
{
    if (cell.text && !cell.text->isEmpty())
        return *cell.text;
    if (cell.notApplicable())
        return QStringLiteral("—");
    const qint64 total = cell.total.value_or(3);
    if (cell.allDone)
        return QStringLiteral("齐 · ") + (cell.last ? TreatmentDates::md(*cell.last) : QString());
    return QString::number(cell.shots) + QStringLiteral("/") + QString::number(total);
}

// A missing sequence counts as 0 and a missing total shows as "?", so the second shot of an
// unknown number reads "2/?", followed by the next date if there is one.
QString custText(const TreatmentCustomCell &cell)
{
    if (cell.text && !cell.text->isEmpty())
        return *cell.text;
    QString out = QString::number(cell.seq.value_or(0)) + QStringLiteral("/") +
                  (cell.total ? QString::number(*cell.total) : QStringLiteral("?"));
    if (cell.next)
        out += QStringLiteral(" · 下针 ") + TreatmentDates::md(*cell.next);
    return out;
}

// An unknown number of days shows as "?" instead of 0, which would read as treated today.
QString dewText(const TreatmentDewormCell &cell)
{
    if (cell.text && !cell.text->isEmpty())
        return *cell.text;
    return (cell.last ? TreatmentDates::md(*cell.last) : QString()) + QStringLiteral(" · ") +
           (cell.days ? QString::number(*cell.days) : QStringLiteral("?")) + QStringLiteral(" 天");
}

// No value means no medication, and the painter then draws a dash. Progress is added only when
// both the sequence and the total are known.
std::optional<QString> medText(const TxCat &cat)
{
    const std::optional<TreatmentMedCell> med = cat.med();
    if (!med)
        return std::nullopt;
    if (med->text && !med->text->isEmpty())
        return *med->text;
    QString out = med->shortTitle();
    if (med->seq && med->total)
        out += QStringLiteral(" ") + QString::number(*med->seq) + QStringLiteral("/") + QString::number(*med->total);
    return out;
}

// An unknown key lets every cat through; the "all" pill relies on this, as it has no test of its
// own.
bool match(const TxCat &cat, const QString &filter)
{
    const TreatmentOverviewRow &r = cat.row;
    if (filter == u"med")
        return r.onMeds();
    if (filter == u"vac")
        return r.vaccine && r.vaccine->gap();
    // Missing figures count as 0 on both sides, so a cat with neither is not matched unless it is
    // due, while 1 of 3 is.
    if (filter == u"cust")
        return r.custom && (r.custom->due || r.custom->seq.value_or(0) < r.custom->total.value_or(0));
    if (filter == u"dew")
        return r.deworm && r.deworm->overdue;
    return true;
}

// By room, a cat without a room and one whose room has no name share one band. By group, the label
// list is searched first, even for an empty key; a key without a label is shown as it is.
QString groupOf(const TxOverview &overview, const TxCat &cat, bool byRoom)
{
    if (byRoom)
        return cat.row.room && !cat.row.room->name.isEmpty() ? cat.row.room->name : QStringLiteral("未分房");
    const QString key = cat.row.group.value_or(QString());
    for (const auto &[k, label] : overview.groupLabels)
        if (k == key)
            return label;
    return key.isEmpty() ? QStringLiteral("其他") : key;
}

// The first text is the filter key that `match` tests, the last the key under which the answer
// holds its count. They differ for two pills, "cust" with "custom" and "dew" with "deworm", so one
// cannot stand in for the other.
const QList<Pill> &pills()
{
    static const QList<Pill> all{{QStringLiteral("all"), QStringLiteral("全部"), QStringLiteral("all")},
                                 {QStringLiteral("med"), QStringLiteral("用药中"), QStringLiteral("med")},
                                 {QStringLiteral("vac"), QStringLiteral("疫苗未齐"), QStringLiteral("vac")},
                                 {QStringLiteral("cust"), QStringLiteral("自家苗待打"), QStringLiteral("custom")},
                                 {QStringLiteral("dew"), QStringLiteral("该驱虫"), QStringLiteral("deworm")}};
    return all;
}

// A count delivered with the answer is used even when it is 0. Only a missing one is worked out
// here, with the same test that picks the rows.
qint64 countOf(const TxOverview &overview, const Pill &pill)
{
    if (overview.counts.contains(pill.countKey))
        return overview.counts.value(pill.countKey);
    qint64 n = 0;
    for (const TxCat &c : overview.cats)
        if (match(c, pill.key))
            ++n;
    return n;
}

} // namespace txov

// ---- model

TxOverviewModel::TxOverviewModel(QObject *parent) : QAbstractListModel(parent) {}

// A band is added whenever the group differs from that of the cat before; nothing is sorted. The
// cats have to arrive with each group together: groups A, A, B, A would give the bands A, B, A and
// seven rows in all. Filtering comes first, so a group with no matching cat gets no band.
void TxOverviewModel::reset(const TxOverview &overview, const QString &filter, bool byRoom)
{
    beginResetModel();
    m_rows.clear();
    std::optional<QString> last;
    for (const TxCat &c : overview.cats) {
        if (!txov::match(c, filter))
            continue;
        const QString group = txov::groupOf(overview, c, byRoom);
        // The optional tells "no band yet" from a group with an empty name, so the first cat opens
        // a band in either case.
        if (!last || *last != group) {
            m_rows.append(Row{group, {}});
            last = group;
        }
        m_rows.append(Row{std::nullopt, c});
    }
    endResetModel();
}

int TxOverviewModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, and Qt expects a list model to report no children below a valid index.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TxOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return r.band ? *r.band : r.cat.row.name;
    case KindRole:
        return r.band ? QStringLiteral("band") : QStringLiteral("cat");
    case CatIdRole:
        // A band answers with an empty value, which a reader can tell apart from an id of 0.
        return r.band ? QVariant() : QVariant(r.cat.id());
    case BandRole:
        return r.band ? QVariant(*r.band) : QVariant();
    default:
        return {};
    }
}

// Leaves the bands out.
int TxOverviewModel::catRows() const
{
    int n = 0;
    for (const Row &r : m_rows)
        if (!r.band)
            ++n;
    return n;
}

// The result counts bands too: the first cat under the first band is row 1. A cat hidden by the
// filter gives -1, just like an unknown one.
int TxOverviewModel::rowOf(qint64 catId) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows.at(i).band && m_rows.at(i).cat.id() == catId)
            return i;
    return -1;
}

// ---- delegate

namespace {

// Shares of the usable width, not percentages: they add up to 97, and `edges` divides by their
// sum. Their number has to match the header titles and the column indices used in painting.
const qreal kWidths[7] = {22, 8, 16, 16, 13, 13, 9};
const qreal kPadding = 16;

// Draws the text centred upright in the rectangle, either on one shortened line or, when `lines`
// is above 1, on up to two.
void cellText(QPainter &p, const QRectF &r, const QString &text, const QColor &color, int lines = 1,
              Qt::Alignment align = Qt::AlignLeft)
{
    const QFont f = kit::uiFont(12.5);
    p.setFont(f);
    p.setPen(color);
    const QFontMetricsF fm(f);
    if (lines <= 1) {
        p.drawText(r, align | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, r.width()));
        return;
    }
    // Two lines at most: the second ends in an ellipsis.
    QString first = text;
    QString rest;
    // Looks for the first prefix that is too wide and breaks one character before it, without
    // regard to words. If the fifth character overflows, four stay on the first line and the rest
    // moves down.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (fm.horizontalAdvance(text.left(i)) > r.width()) {
            first = text.left(i - 1);
            rest = text.mid(i - 1);
            break;
        }
    }
    if (rest.isEmpty()) {
        p.drawText(r, align | Qt::AlignVCenter, first);
        return;
    }
    const qreal h = fm.lineSpacing();
    // The two lines meet at the middle of the row: with the centre at 30 and a line height of 18
    // they cover 12 to 30 and 30 to 48.
    const qreal top = r.center().y() - h;
    p.drawText(QRectF(r.left(), top, r.width(), h), align | Qt::AlignVCenter, first);
    p.drawText(QRectF(r.left(), top + h, r.width(), h), align | Qt::AlignVCenter,
               fm.elidedText(rest, Qt::ElideRight, r.width()));
}

void dash(QPainter &p, const QRectF &r, Qt::Alignment align = Qt::AlignLeft)
{
    cellText(p, r, QStringLiteral("—"), AT::textFaint, 1, align);
}

} // namespace

// Returns eight positions for seven columns, measured from the row's left side. A width of 1002
// leaves 970 between the paddings, 10 for each share, so the edges are 16, 236, 316, 476, 636,
// 766, 896 and 986.
QList<qreal> TxOverviewDelegate::edges(qreal width)
{
    QList<qreal> out{kPadding};
    qreal total = 0;
    for (qreal w : kWidths)
        total += w;
    // Below twice the padding the width would turn negative and the edges would run backwards; at
    // 0 they all fall on the left padding.
    const qreal usable = std::max<qreal>(width - 2 * kPadding, 0);
    qreal x = kPadding;
    for (qreal w : kWidths) {
        x += usable * w / total;
        out.append(x);
    }
    return out;
}

QSize TxOverviewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool band = index.data(TxOverviewModel::KindRole).toString() == u"band";
    // No width of its own: the list gives each row the viewport's width (beside the scroll bar).
    Q_UNUSED(option);
    return QSize(0, band ? kBandHeight : kRowHeight);
}

void TxOverviewDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row is read from the model directly, not through roles, so the view has to use this
    // model itself; behind a proxy model the cast fails and nothing is painted.
    const auto *model = qobject_cast<const TxOverviewModel *>(index.model());
    if (!model)
        return;
    // Painting a row changes the font, pen and render hints, which must not leak into the next
    // item.
    p->save();
    paintRow(*p, option.rect, model->rowAt(index.row()));
    // The hover tint goes over the finished row, and bands get none because they cannot be
    // clicked.
    if (option.state & QStyle::State_MouseOver && !model->rowAt(index.row()).band)
        p->fillRect(option.rect, AT::whiteA03);
    p->restore();
}

void TxOverviewDelegate::paintRow(QPainter &p, const QRectF &r, const TxOverviewModel::Row &row)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (row.band) {
        p.fillRect(r, AT::panel);
        QFont f = kit::uiFont(11, 400, 0.4);
        p.setFont(f);
        p.setPen(AT::textDim);
        p.drawText(r.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter, *row.band);
        return;
    }
    const TxCat &cat = row.cat;
    const TreatmentOverviewRow &o = cat.row;
    const QList<qreal> x = edges(r.width());
    // Takes 8 pixels off the right of each column so that neighbouring texts do not touch. In a
    // row 1002 wide the name column runs from 16 to 228 instead of 236.
    auto col = [&](int i) { return QRectF(r.left() + x.at(i), r.top(), x.at(i + 1) - x.at(i) - 8, r.height()); };

    // Name: seal, name with the sex sign, cat number.
    const QRectF name = col(0);
    const QRectF seal(name.left(), r.center().y() - 14, 28, 28);
    TxSeal::paint(p, seal, o.name);
    const qreal tx = seal.right() + 10;
    const qreal tw = std::max<qreal>(name.right() - tx, 0);
    const bool hasNo = cat.catNo && !cat.catNo->isEmpty();
    // With a cat number, name and number form one block from 17 above the centre to 17 below it:
    // 18 for the name, a gap of 1 and 15 for the number. Without one, the name alone is centred.
    const qreal lineY = hasNo ? r.center().y() - 17 : r.center().y() - 9;
    const QFont nameFont = kit::uiFont(12.5, 600);
    const QFontMetricsF nfm(nameFont);
    const QString sign = o.sex == 1 ? QStringLiteral(" ♂") : o.sex == 2 ? QStringLiteral(" ♀") : QString();
    const qreal signW = sign.isEmpty() ? 0 : QFontMetricsF(kit::uiFont(11)).horizontalAdvance(sign);
    // The width of the sex sign is set aside before the name is shortened, so a long name loses
    // letters and the sign stays visible. The sign then follows the name as shortened, not the
    // column's end.
    const QString shown = nfm.elidedText(o.name, Qt::ElideRight, std::max<qreal>(tw - signW, 0));
    p.setFont(nameFont);
    p.setPen(AT::text);
    p.drawText(QRectF(tx, lineY, tw, 18), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (!sign.isEmpty()) {
        p.setFont(kit::uiFont(11));
        p.setPen(AT::textDim);
        p.drawText(QRectF(tx + nfm.horizontalAdvance(shown), lineY, signW + 2, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   sign);
    }
    if (hasNo) {
        p.setFont(AT::monoStyle(AT::textDim, 11).font);
        p.setPen(AT::textDim);
        p.drawText(QRectF(tx, lineY + 19, tw, 15), Qt::AlignLeft | Qt::AlignVCenter, *cat.catNo);
    }

    // Age
    if (cat.age && !cat.age->isEmpty())
        cellText(p, col(1), *cat.age, AT::text);
    else
        dash(p, col(1));
    // Medication, " · 重出" in amber with a regrowth record.
    if (const std::optional<QString> med = txov::medText(cat)) {
        const QRectF c = col(2);
        const QString tail = o.regrow ? QStringLiteral(" · 重出") : QString();
        const QFont f = kit::uiFont(12.5);
        const QFontMetricsF fm(f);
        const qreal tailW = fm.horizontalAdvance(tail);
        // The tail's width is set aside first, so shortening affects the medication and not the
        // mark behind it. Two calls are needed because one text call draws in one colour.
        const QString head = fm.elidedText(*med, Qt::ElideRight, std::max<qreal>(c.width() - tailW, 0));
        cellText(p, c, head, AT::text);
        if (!tail.isEmpty())
            cellText(p, QRectF(c.left() + fm.horizontalAdvance(head), c.top(), tailW + 2, c.height()), tail, AT::amber);
    } else {
        dash(p, col(2));
    }
    if (o.vaccine)
        cellText(p, col(3), txov::vacText(*o.vaccine), o.vaccine->overdue ? AT::rose : AT::textBody, 2);
    else
        dash(p, col(3));
    if (o.custom)
        cellText(p, col(4), txov::custText(*o.custom), o.custom->due ? AT::rose : AT::textBody, 2);
    else
        dash(p, col(4));
    if (o.deworm)
        cellText(p, col(5), txov::dewText(*o.deworm), o.deworm->overdue ? AT::rose : AT::textBody, 2);
    else
        dash(p, col(5));
    // The last column keeps its full width, without the 8 pixel gap, so the right-aligned weights
    // end at the padding, where the header's title ends too.
    const QRectF w = QRectF(r.left() + x.at(6), r.top(), x.at(7) - x.at(6), r.height());
    if (o.weight) {
        p.setFont(AT::monoStyle(AT::text, 12.5).font);
        p.setPen(AT::text);
        p.drawText(w, Qt::AlignRight | Qt::AlignVCenter, QString::number(o.weight->kg, 'f', 2) + QStringLiteral(" kg"));
    } else {
        dash(p, w, Qt::AlignRight);
    }
    // The line lies inside the row's own last pixel, so the row height need not allow for it.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), AT::hairline);
}

// ---- page

TxOverviewPage::Peek &TxOverviewPage::peeker()
{
    // Handed out by reference so that the way a peek is opened can be replaced. The default does
    // nothing while there is no current workbench controller.
    static Peek peek = [](const QString &viewId, const QString &itemId, const QString &title) {
        if (WorkbenchController *c = WorkbenchController::current())
            c->openPeek(viewId, itemId, title);
    };
    return peek;
}

// The first load comes last because it rebuilds the page at once and needs the model, the table
// and the content widget in place.
TxOverviewPage::TxOverviewPage(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-overview"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AT::surface);
    setPalette(pal);
    m_model = new TxOverviewModel(this);
    m_table = new QListView;
    m_table->setObjectName(QStringLiteral("tx-ov-table"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new TxOverviewDelegate(m_table));
    m_table->setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a button is held, and the pointing hand over
    // names would not appear.
    m_table->setMouseTracking(true);
    // Bands and cat rows differ in height; with uniform sizes the list would use one height for
    // all of them.
    m_table->setUniformItemSizes(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->viewport()->setAutoFillBackground(false);
    // Mouse and resize events of the rows go to the viewport, not to the list view itself.
    m_table->viewport()->installEventFilter(this);
    kit::scrollLook(m_table);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_content = new QWidget;
    v->addWidget(m_content);
    v->addWidget(m_table, 1);
    // The desk keeps this callback, so it holds a guarded pointer and does nothing once the page
    // is gone.
    QPointer<TxOverviewPage> self(this);
    desk->registerPage(QStringLiteral("overview"), [self] {
        if (self)
            self->load();
    });
    load();
}

TxOverviewPage::~TxOverviewPage()
{
    if (m_desk)
        m_desk->unregisterPage(QStringLiteral("overview"));
}

// Raising the number first makes every earlier load outdated. The rebuild then shows what is held
// for the time being: a spinner on the first load, later the previous table or error with the
// newly chosen grouping marked.
void TxOverviewPage::load()
{
    const int seq = ++m_seq;
    m_loading = true;
    rebuild();
    async::detach(run(seq, m_byRoom));
}

// The grouping comes as a parameter because `m_byRoom` may change while the answer is awaited, and
// the answer has to be stored with the grouping it was asked for.
QCoro::Task<> TxOverviewPage::run(int seq, bool byRoom)
{
    QPointer<TxOverviewPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto loading = desk->repo().overview(byRoom);
        TxOverview answer = co_await std::move(loading);
        // The page is checked before its number, since reading `m_seq` of a destroyed page would
        // be invalid. If load 2 starts while load 1 is waiting, the answer to 1 finds `m_seq` at 2
        // and is dropped, and the loading flag stays set for load 2.
        if (!self || m_seq != seq)
            co_return;
        m_overview = std::move(answer);
        m_overviewByRoom = byRoom;
        m_error = nullptr;
    } catch (...) {
        if (!self || m_seq != seq)
            co_return;
        // The old overview has to go, because the rebuild looks at it first and would show the old
        // table in place of the error.
        m_overview.reset();
        m_error = std::current_exception();
    }
    m_loading = false;
    rebuild();
}

// Works on the answer already held, so no load is needed.
void TxOverviewPage::setFilter(const QString &key)
{
    m_filter = key;
    rebuild();
}

// The grouping is part of the request, so the cats have to be fetched again.
void TxOverviewPage::setByRoom(bool on)
{
    m_byRoom = on;
    load();
}

void TxOverviewPage::peek(const TxCat &cat)
{
    if (peeker())
        peeker()(QStringLiteral("cats"), QString::number(cat.id()), cat.row.name);
}

// Makes everything above the table anew; the table itself stays and is shown or hidden. There are
// three outcomes: an error or spinner without an overview, the bar with a short message when no
// cat matches, or the bar, the header and the table.
void TxOverviewPage::rebuild()
{
    txClearContent(m_content);
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<TxOverviewPage> self(this);
    // The previous table or error stays until the newest answer is in.
    if (!m_overview) {
        m_table->hide();
        if (m_error) {
            v->addWidget(txError(m_error, [self] {
                if (self)
                    self->load();
            }));
        } else {
            auto *box = new QWidget;
            box->setMinimumHeight(160);
            auto *bl = new QVBoxLayout(box);
            bl->addWidget(new Spinner(22, 2), 0, Qt::AlignCenter);
            v->addWidget(box);
        }
        // With the table hidden, the content has to grow and fill the page; otherwise it is held
        // to its own height so that the table gets the rest.
        m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        // Widgets added to a parent that is already visible start out hidden, so they are shown
        // explicitly.
        for (QWidget *w : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        return;
    }
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    v->addWidget(bar());
    // Uses the grouping the held answer was loaded with, not the chosen one. Until the new answer
    // is in, the cats are still in the old order, and grouping them the new way could repeat
    // bands.
    m_model->reset(*m_overview, m_filter, m_overviewByRoom);
    if (m_model->catRows() == 0) {
        m_table->hide();
        QLabel *none = txLab(QStringLiteral("这一类现在没有"), AT::textDim, 12);
        none->setObjectName(QStringLiteral("tx-ov-none"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(200);
        v->addWidget(none);
        m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        v->addWidget(header());
        m_table->show();
    }
    for (QWidget *w : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
}

// Needs an overview to be present, since the counts are read from it without a check; the rebuild
// calls it only then.
QWidget *TxOverviewPage::bar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("tx-ov-bar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(6);
    QPointer<TxOverviewPage> self(this);
    auto *pillsRow = new QWidget;
    auto *ph = new QHBoxLayout(pillsRow);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(6);
    for (const txov::Pill &pill : txov::pills()) {
        const QString key = pill.key;
        const int count = int(txov::countOf(*m_overview, pill));
        QWidget *w = txPill(pill.label, count, m_filter == key,
                            [self, key] {
                                if (self)
                                    self->setFilter(key);
                            },
                            28);
        w->setObjectName(QStringLiteral("tx-ovf-") + key);
        w->setProperty("count", count);
        ph->addWidget(w);
    }
    ph->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(32);
    scroll->viewport()->setAutoFillBackground(false);
    pillsRow->setAutoFillBackground(false);
    scroll->setWidget(pillsRow);
    // Repeated on purpose: a scroll area turns background filling on for the widget it is given.
    pillsRow->setAutoFillBackground(false);
    // Without scroll bars the row is moved by the wheel: an upright turn moves it sideways.
    scroll->setObjectName(QStringLiteral("tx-ov-pills"));
    scroll->viewport()->installEventFilter(this);
    // The previous scroll area goes with the old content at each rebuild, so the event filter has
    // to be pointed at the new one.
    m_pillScroll = scroll;
    h->addWidget(scroll, 1);
    h->addWidget(txLab(QStringLiteral("分组"), AT::textDim, 11));
    // The chips follow the grouping asked for, so they change at once, before the regrouped rows
    // arrive.
    QWidget *room = txChip(QStringLiteral("按房间"), m_byRoom, [self] {
        if (self)
            self->setByRoom(true);
    });
    room->setObjectName(QStringLiteral("tx-ovg-room"));
    QWidget *groups = txChip(QStringLiteral("种公 / 种母 / 幼崽"), !m_byRoom, [self] {
        if (self)
            self->setByRoom(false);
    });
    groups->setObjectName(QStringLiteral("tx-ovg-group"));
    h->addWidget(room);
    h->addWidget(groups);
    auto *wrap = new QWidget;
    auto *wv = new QVBoxLayout(wrap);
    wv->setContentsMargins(0, 0, 0, 0);
    wv->setSpacing(0);
    wv->addWidget(bar);
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(pal);
    wv->addWidget(rule);
    return wrap;
}

QWidget *TxOverviewPage::header()
{
    // The header paints the titles at the edges the rows use.
    class Head : public QWidget {
    public:
        explicit Head(QWidget *rows) : m_rows(rows) { setFixedHeight(32); }
        QPointer<QWidget> m_rows; // the rows' viewport: a scroll bar beside them narrows their columns

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setFont(kit::uiFont(11));
            p.setPen(AT::textDim);
            // Measures the rows' viewport, not the header, and falls back to the header's own
            // width if the viewport is gone.
            const QList<qreal> x = TxOverviewDelegate::edges(m_rows ? m_rows->width() : width());
            const QStringList titles{QStringLiteral("名字"), QStringLiteral("月龄"), QStringLiteral("用药中"),
                                     QStringLiteral("疫苗"), QStringLiteral("自家苗"), QStringLiteral("驱虫"),
                                     QStringLiteral("体重")};
            for (int i = 0; i < titles.size(); ++i)
                p.drawText(QRectF(x.at(i), 0, x.at(i + 1) - x.at(i), height()),
                           (i == 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, titles.at(i));
            p.fillRect(QRectF(0, height() - 1, width(), 1), AT::hairline);
        }
    };
    auto *h = new Head(m_table->viewport());
    h->setObjectName(QStringLiteral("tx-ov-head"));
    m_head = h;
    return h;
}

// Handles the two watched viewports, that of the table and that of the pill row. Only a wheel turn
// that moves the pills and a click that opens a peek are consumed; the rest goes on to the
// widgets.
bool TxOverviewPage::eventFilter(QObject *watched, QEvent *e)
{
    // When a scroll bar appears, the rows get narrower but the header keeps its size, so it would
    // not repaint by itself.
    if (watched == m_table->viewport() && e->type() == QEvent::Resize && m_head)
        m_head->update();
    if (m_pillScroll && watched == m_pillScroll->viewport() && e->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent *>(e)->angleDelta();
        QScrollBar *bar = m_pillScroll->horizontalScrollBar();
        // Sideways turns are left to the scroll area, and so are upright ones when all pills fit.
        // A turn down by -120 moves the row from 0 to 120, and the scroll bar keeps the value
        // within its range.
        if (delta.x() == 0 && delta.y() != 0 && bar->maximum() > 0) {
            bar->setValue(bar->value() - delta.y());
            return true;
        }
    }
    if (watched == m_table->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QModelIndex index = m_table->indexAt(me->position().toPoint());
        if (index.isValid() && me->button() == Qt::LeftButton) {
            const TxOverviewModel::Row &row = m_model->rowAt(index.row());
            const QList<qreal> x = TxOverviewDelegate::edges(m_table->viewport()->width());
            const qreal px = me->position().x();
            // Only the name column of a cat row opens the peek; in a table 1002 wide that is 16 up
            // to, but not including, 236.
            if (!row.band && px >= x.at(0) && px < x.at(1)) {
                peek(row.cat);
                return true;
            }
        }
    }
    if (watched == m_table->viewport() && e->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QModelIndex index = m_table->indexAt(me->position().toPoint());
        const QList<qreal> x = TxOverviewDelegate::edges(m_table->viewport()->width());
        // Uses the same bounds as the click, so the pointing hand appears just where a click opens
        // something. The event is not consumed, which leaves the list its own hover handling.
        const bool onName = index.isValid() && !m_model->rowAt(index.row()).band && me->position().x() >= x.at(0) &&
                            me->position().x() < x.at(1);
        m_table->viewport()->setCursor(onName ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, e);
}

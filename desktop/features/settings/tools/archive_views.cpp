/*
 * Builds the read-only pages of the tools section from lists fetched through Backend. Most pages
 * pair a loader with a builder inside an AsyncBox: the loader yields JSON records, and the builder
 * turns them into cards, rows or tiles, or into an empty notice. Small helpers give the pages one
 * look, while the contract and video functions work out texts, colours and kinds from a single
 * record. The album alone keeps state, its chosen folder: the loader reads it, and a changed load
 * key makes the box load again.
 */
#include "desktop/features/settings/tools/archive_views.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/settings/settings_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/settings/settings_rules.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Material Icons code points.
constexpr char32_t kTemplateIcon = 0xE8F1; // view_quilt
constexpr char32_t kCloudIcon = 0xE2BF;    // cloud_done
constexpr char32_t kImageIcon = 0xE3F4;    // image
constexpr char32_t kVideoIcon = 0xE04B;    // videocam
constexpr char32_t kPlayIcon = 0xE037;     // play_arrow
constexpr char32_t kPendingIcon = 0xE8B5;  // schedule
constexpr char32_t kDoneIcon = 0xE86C;     // check_circle
constexpr char32_t kCopyIcon = 0xE14D;     // content_copy
constexpr char32_t kContractIcon = 0xE873; // description
constexpr char32_t kScanIcon = 0xE3AF;     // camera

// The glyph's colour goes through AT::readable, while the fill keeps the raw tint at 14 % opacity.
// The radius of 18 is half the 36 px side, so the tile comes out round.
QWidget *iconTile(char32_t icon, const QColor &tint)
{
    auto *box = new kit::Box(Glyphs::label(Glyphs::text(icon), 16, AT::readable(tint)),
                             {kit::withAlpha(tint, 0.14), QColor(), 18, 0});
    box->setFixedSize(36, 36);
    return box;
}

// Rows in one card, a hairline between them.
QWidget *card(const QList<QWidget *> &rows)
{
    QList<QWidget *> parts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        parts << rows.at(i);
        // No rule follows the last row: three rows become five parts, and a single row gets none.
        if (i + 1 < rows.size())
            parts << kit::rule(AT::whiteA05);
    }
    return new Bento(kit::column(parts, 0), 8, 20);
}

// Every row carries the same object name, so a lookup by "row" matches all rows of a page, not
// one. The trailing widget is optional; the contract template rows pass none.
ListRowW *row(char32_t icon, const QColor &tint, const QString &title, const QString &subtitle, QWidget *trailing = nullptr)
{
    ListRowSettings s;
    s.leading = iconTile(icon, tint);
    s.title = title;
    s.subtitle = subtitle;
    s.trailing = trailing;
    auto *r = new ListRowW(s);
    r->setObjectName(QStringLiteral("row"));
    return r;
}

// Plain text format stops Qt from guessing at rich text, so the string is shown exactly as
// written.
QLabel *note(const QString &text)
{
    QLabel *l = kit::text(text, 11, 400, AT::textFaint);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The value's text form when present and not null, else none.
std::optional<QString> present(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (json::isAbsent(v))
        return std::nullopt;
    return json::textForm(v);
}

// Trimming turns a value of blanks into an empty string, so the callers' isEmpty() tests treat
// both alike and move on to their fallbacks.
QString trimmedStr(const QJsonObject &o, const char *key)
{
    return text::trim(mapStr(o, QLatin1String(key)));
}

// Wraps a page builder that needs only the loaded value: the widget AsyncBox passes as first
// argument is dropped, and the built page is aligned to the top. The album makes its own AsyncBox
// because it has to keep the pointer for setLoadKey.
template <typename T> AsyncBox<T> *box(std::function<QCoro::Task<T>()> loader, std::function<QWidget *(const T &)> builder)
{
    return new AsyncBox<T>({
        .loader = std::move(loader),
        .builder = [builder](QWidget *, const T &v) { return kit::topAligned(builder(v)); },
        .skeletonHeight = 160,
    });
}

// Hands back the widget it was given, so that a name can be set in the middle of a list or an
// argument.
QWidget *named(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Square tiles, `columns` to a row, `gap` apart both ways, sized from the width the grid is given
// (a grid layout's rows kept the height it reckoned for another width, so its tiles came out
// taller than wide).
class SquareTiles : public QWidget {
public:
    // Reparents the tiles to the grid, so Qt destroys them together with it. No layout is
    // involved; resizeEvent places them. The column count must be above zero, since the row and
    // side sums divide by it.
    SquareTiles(QList<QWidget *> tiles, int columns, int gap) : m_tiles(std::move(tiles)), m_columns(columns), m_gap(gap)
    {
        for (QWidget *t : std::as_const(m_tiles))
            t->setParent(this);
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Rounds up, so a part-filled last row counts: 9 tiles in 4 columns give (9 + 3) / 4 = 3
        // rows. With no tiles the height is 0, which also avoids the negative gap that rows - 1
        // would bring in.
        const int rows = int((m_tiles.size() + m_columns - 1) / m_columns);
        return rows == 0 ? 0 : rows * side(w) + (rows - 1) * m_gap;
    }
    QSize sizeHint() const override { return {640, heightForWidth(640)}; }
    // Leaves at least 40 px a tile: 4 columns with a gap of 12 need 160 + 36 = 196 px. The height
    // is left at 0 because it follows from the width.
    QSize minimumSizeHint() const override { return {m_columns * 40 + (m_columns - 1) * m_gap, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Tiles run left to right, then down. At a width of 640 with 4 columns and a gap of 12 the
        // side is (640 - 36) / 4 = 151, so the tile with index 5 falls in column 1 of row 1, at
        // (163, 163).
        const int s = side(width());
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->setGeometry(int(i % m_columns) * (s + m_gap), int(i / m_columns) * (s + m_gap), s, s);
        // As high as the tiles at this width: the layouts above do not all ask for a width's height.
        if (const int h = heightForWidth(width()); h != height())
            setFixedHeight(h);
    }

private:
    // Whole-pixel division leaves a remainder of less than one pixel per column unused at the
    // right edge. The floor of 1 keeps the side positive when the gaps alone are wider than the
    // grid.
    int side(int w) const { return std::max(1, (w - (m_columns - 1) * m_gap) / m_columns); }
    QList<QWidget *> m_tiles;
    int m_columns;
    int m_gap;
};

// One album tile: the picture cropped to a square, a play mark on videos, the name on a shade.
class AlbumTile : public QWidget {
public:
    // The video flag is settled before the picture is made, since it picks the placeholder icon.
    // The overlay is created after the picture and therefore lies above it among the tile's
    // children.
    explicit AlbumTile(const QJsonObject &file) : m_name(mapStr(file, QStringLiteral("file_name"))), m_video(albumFileIsVideo(file))
    {
        setObjectName(QStringLiteral("albumTile"));
        // Asked for at a size near the tile's in a wide view; the picture is then laid over the
        // whole tile, cropped to cover it.
        m_img = new NetImg({.url = mapStr(file, QStringLiteral("file_url")), .width = 320, .height = 320, .radius = 10,
                            .icon = Glyphs::text(m_video ? kVideoIcon : kImageIcon)},
                           this);
        m_overlay = new Overlay(this);
        setMinimumHeight(80);
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool isVideo() const { return m_video; }
    QSize sizeHint() const override { return {160, 160}; }
    bool hasHeightForWidth() const override { return true; }
    // Height equal to width makes a layout that asks for it keep the tile square; inside
    // SquareTiles the geometry is set directly.
    int heightForWidth(int w) const override { return w; }

protected:
    // The tile itself draws nothing: its two children, picture and overlay, cover its whole area.
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // The children sit in no layout, so each resize must size them by hand. The picture gets a
        // fixed size because its own 320 px request is unrelated to the tile's size, and raising
        // the overlay keeps the name and play mark in front.
        m_img->setFixedSize(size());
        m_img->move(0, 0);
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    }

private:
    class Overlay : public QWidget {
    public:
        // Being the tile's child, the overlay is destroyed no later than the tile's base class, so
        // the plain back pointer serves while it paints. As a nested class it may read the tile's
        // private name and video flag.
        explicit Overlay(AlbumTile *tile) : QWidget(tile), m_tile(tile)
        {
            // Mouse events pass through to what lies beneath, though the overlay covers the whole
            // tile.
            setAttribute(Qt::WA_TransparentForMouseEvents);
            show();
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r = rect();
            QPainterPath clip;
            clip.addRoundedRect(r, 10, 10);
            // Set before anything is drawn, so the dark band follows the same 10 px corners as the
            // picture instead of showing square ones at the bottom.
            p.setClipPath(clip);
            if (m_tile->m_video) {
                // The mark scales with the shorter side: 35 % of a 160 px tile is 56 px.
                p.setFont(Glyphs::font(std::min(r.width(), r.height()) * 0.35));
                p.setPen(QColor(255, 255, 255, 210));
                p.drawText(r, Qt::AlignCenter, Glyphs::text(kPlayIcon));
            }
            // The shade fills the lowest 32 px and fades upwards from 80 % black (204 of 255) to
            // nothing, so white text stays legible on a bright picture without a hard edge.
            const QRectF band(r.left(), r.bottom() - 32, r.width(), 32);
            QLinearGradient g(band.bottomLeft(), band.topLeft());
            g.setColorAt(0, QColor(0, 0, 0, 204));
            g.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(band, g);
            p.setFont(kit::uiFont(11, 400, 0));
            p.setPen(Qt::white);
            // Of the 32 px band the text gets 20, below an 8 px margin and above a 4 px one, which
            // puts it in the darker part. On a 160 px tile the name is cut with an ellipsis beyond
            // 144 px.
            const QRectF text = band.adjusted(8, 8, -8, -4);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(p.font()).elidedText(m_tile->m_name, Qt::ElideRight, text.width()));
        }

    private:
        AlbumTile *m_tile;
    };
    QString m_name;
    bool m_video;
    QWidget *m_img = nullptr;
    Overlay *m_overlay = nullptr;
};

// Result of one album load. Both lists travel together, so the chips and the tiles of one build
// come from the same load.
struct Album {
    QList<QJsonObject> folders;
    QList<QJsonObject> files;
};

// Result of one contracts load. An empty template list can mean that there are none or that
// fetching them failed; the builder treats the two alike.
struct Contracts {
    QList<QJsonObject> documents;
    QList<QJsonObject> templates;
};

} // namespace

// The export format counts only once the status is "exported": "docx" gives the Word label in
// blue, and any other value the PDF label in emerald. A status not known here is shown as it came,
// in grey, so a new one stays visible; an empty one becomes a dash.
std::pair<QString, QColor> contractStatus(const QJsonObject &doc)
{
    const QString status = mapStr(doc, QStringLiteral("status"));
    if (status == u"exported")
        return mapStr(doc, QStringLiteral("export_format")) == u"docx" ? std::pair{QStringLiteral("已导出 Word"), AT::blue}
                                                                         : std::pair{QStringLiteral("已导出 PDF"), AT::emerald};
    if (status == u"draft")
        return {QStringLiteral("未导出"), AT::zinc500};
    if (!status.isEmpty())
        return {status, AT::zinc500};
    return {QStringLiteral("—"), AT::zinc500};
}

// Tells three cases apart, and their order matters. Without a pet_id the contract is unlinked.
// With an id but no pet_name key nothing can be said about the pet, so the segment is left out.
// With the key there but blank the pet counts as deleted: {pet_id: 7, pet_name: " "} gives 宠物已删除.
std::optional<QString> contractPetSegment(const QJsonObject &doc)
{
    if (json::isAbsent(doc.value(QStringLiteral("pet_id"))))
        return QStringLiteral("未关联宠物");
    if (!doc.contains(QStringLiteral("pet_name")))
        return std::nullopt;
    const QString name = trimmedStr(doc, "pet_name");
    return name.isEmpty() ? QStringLiteral("宠物已删除") : name;
}

// The title is the template's name, else the contract number, else a fixed word. The number joins
// the subtitle only when a template name took the title, so it never appears twice. Template "A",
// number "C-12" and pet "Mimi" give the title "A" and the subtitle "Mimi · C-12", followed by the
// creation time if there is one.
std::pair<QString, QString> contractRowText(const QJsonObject &doc)
{
    const QString templ = trimmedStr(doc, "template_name");
    const QString number = mapStr(doc, QStringLiteral("contract_no"));
    const QString title = !templ.isEmpty() ? templ : !number.isEmpty() ? number : QStringLiteral("合同");
    QStringList sub;
    if (const auto pet = contractPetSegment(doc))
        sub << *pet;
    if (!templ.isEmpty() && !number.isEmpty())
        sub << number;
    if (const QString created = mapStr(doc, QStringLiteral("created_at")); !created.isEmpty())
        sub << created;
    return {title, sub.join(QStringLiteral(" · "))};
}

// Either field is enough: a subtype of exactly "video", or a type that merely starts with it, such
// as "video/mp4".
bool albumFileIsVideo(const QJsonObject &file)
{
    return mapStr(file, QStringLiteral("file_subtype")) == u"video" || mapStr(file, QStringLiteral("file_type")).startsWith(QStringLiteral("video"));
}

// ---- template library

QWidget *templatesView()
{
    // Nothing is captured by either function, so the page holds no state and needs no guard for a
    // view that has gone.
    auto *b = box<QList<QJsonObject>>([] { return Backend::list(QStringLiteral("/api/admin/templates")); },
                                      [](const QList<QJsonObject> &items) -> QWidget * {
                                          if (items.isEmpty())
                                              return emptyBento(QStringLiteral("模板由云端下发 · 稍后再来,或在 App 里查看"));
                                          QList<QWidget *> rows;
                                          for (const QJsonObject &t : items) {
                                              // Only a missing or null name falls through to the
                                              // title and then to the fixed word; an empty string
                                              // counts as present and is kept. The subtitle
                                              // follows the same rule and ends in an empty text.
                                              const QString title = present(t, "name").value_or(present(t, "title").value_or(QStringLiteral("模板")));
                                              const QString sub = present(t, "description").value_or(present(t, "type").value_or(QString()));
                                              // The templates are the cloud's and open nothing here: the mark
                                              // says where they come from, not a way further.
                                              QLabel *mark = Glyphs::label(Glyphs::text(kCloudIcon), 14, AT::zinc500);
                                              mark->setObjectName(QStringLiteral("templateMark"));
                                              rows << row(kTemplateIcon, AT::accent, title, sub, mark);
                                          }
                                          return card(rows);
                                      });
    return named(b, QStringLiteral("TemplatesView"));
}

// ---- album

GalleryView::GalleryView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GalleryView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The functions below hold this guarded pointer instead of the bare one. It turns null when
    // the view is destroyed, and they test it before touching the view.
    QPointer<GalleryView> self(this);
    auto *b = new AsyncBox<Album>({
        .loader = [self]() -> QCoro::Task<Album> {
            // Copied before the first co_await, so the steps after a wait need neither the view
            // nor the lambda's captures, and choosing another folder meanwhile cannot alter the
            // query of a load already under way.
            const std::optional<qint64> folder = self ? self->m_folder : std::nullopt;
            auto folders = Backend::list(QStringLiteral("/api/admin/dam/folders"));
            Album album;
            album.folders = co_await std::move(folders);
            // Asks for the first page of 40. The folder_id key is added only for a chosen folder;
            // for 全部 it is left out altogether, not sent as null.
            QJsonObject query{{QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 40}};
            if (folder)
                query.insert(QStringLiteral("folder_id"), *folder);
            // Requested only after the folders have arrived, so a failure there ends the load
            // before this call is made.
            auto files = Backend::list(QStringLiteral("/api/admin/dam/files/v2"), query);
            album.files = co_await std::move(files);
            co_return album;
        },
        .builder = [self](QWidget *, const Album &album) -> QWidget * {
            // Read from the view at build time, so the highlighted chip follows the current
            // choice. No choice at all lights up 全部.
            const std::optional<qint64> chosen = self ? self->m_folder : std::nullopt;
            QList<QWidget *> chips;
            auto *all = new ChipW(QStringLiteral("全部"), !chosen, [self] {
                if (self)
                    self->chooseFolder(std::nullopt);
            });
            all->setObjectName(QStringLiteral("folder:all"));
            chips << all;
            for (const QJsonObject &f : album.folders) {
                // The id is captured by value, as the record belongs to the album passed in and
                // the tap comes long after this loop.
                const qint64 id = mapInt(f, QStringLiteral("id"));
                auto *chip = new ChipW(json::textForm(f.value(QStringLiteral("folder_name"))), chosen && *chosen == id, [self, id] {
                    if (self)
                        self->chooseFolder(id);
                });
                chip->setObjectName(QStringLiteral("folder:") + QString::number(id));
                chips << chip;
            }
            // The chips are put above the body in both cases, so an empty folder can still be left
            // for another one.
            QWidget *body = nullptr;
            if (album.files.isEmpty()) {
                body = emptyBento(QStringLiteral("这个文件夹还没有素材 · 在 App 里上传后会出现在这里"));
            } else {
                QList<QWidget *> tiles;
                for (const QJsonObject &file : album.files)
                    tiles << new AlbumTile(file);
                body = new SquareTiles(tiles, 4, 12);
            }
            // At its own height from the top: given the stage's whole height, the column spread the
            // chips, the tiles and the note over it.
            return kit::topAligned(kit::column({wrappingRow(chips), body,
                                                note(QStringLiteral("上传、编辑与美化在 App 或小程序装修中完成;桌面端为归档浏览。"))},
                                               16));
        },
        .skeletonHeight = 160,
    });
    m_box = b;
    col->addWidget(b);
}

// Tapping the folder already chosen does nothing; two empty optionals compare equal, so this holds
// for 全部 as well.
void GalleryView::chooseFolder(std::optional<qint64> folder)
{
    if (folder == m_folder)
        return;
    // Must be set before the key changes, since the loader takes the folder from here and would
    // otherwise fetch the old one.
    m_folder = folder;
    // Folder keys are numbers and the key for no folder is a word, so the two cannot be mistaken
    // for each other, not even with an id of 0.
    m_box->setLoadKey(m_folder ? QVariant(*m_folder) : QVariant(QStringLiteral("all")));
}

// ---- record hand-over

QWidget *transferView()
{
    auto *b = box<QList<QJsonObject>>(
        [] {
            return Backend::list(QStringLiteral("/api/admin/pet/transfer/list"),
                                 QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 50}});
        },
        [](const QList<QJsonObject> &items) -> QWidget * {
            if (items.isEmpty())
                return emptyBento(QStringLiteral("还没有发起过档案交接 · 转让宠物时从 App 发起"));
            QList<QWidget *> pending, received;
            // Taken once for the whole list, so every expiry text is reckoned from the same
            // moment.
            const QDateTime now = Clock::instance().now();
            for (const QJsonObject &t : items) {
                // Status 1 alone means received; a record with any other number is listed as
                // pending and keeps its copy button.
                const bool done = mapInt(t, QStringLiteral("status")) == 1;
                const QString code = mapStr(t, QStringLiteral("package_code"));
                const QString title = mapStr(t, QStringLiteral("cat_name"), QStringLiteral("猫咪")) + QStringLiteral("  ·  交接码 ") + code;
                if (done) {
                    const QString receiver = mapStr(t, QStringLiteral("receiver_mewstead_name"));
                    received << row(kDoneIcon, AT::emerald, title,
                                    receiver.isEmpty() ? QStringLiteral("已完成") : QStringLiteral("已被「") + receiver + QStringLiteral("」接收"),
                                    named(tagW(QStringLiteral("已接收"), AT::emerald), QStringLiteral("received")));
                    continue;
                }
                // The tap handler needs the button for its toast, yet the button does not exist
                // until its constructor has taken the handler. The shared holder is captured empty
                // and filled right after. The QPointer inside does not own the button and turns
                // null if it is destroyed, so no ownership cycle arises.
                auto holder = std::make_shared<QPointer<QWidget>>();
                QWidget *copy = new Clickable(ghostButton(QStringLiteral("复制交接码"), true, GlyphMark(kCopyIcon)), [holder, code] {
                    // Copying does not depend on the button; only the toast needs a living widget
                    // to attach to.
                    QGuiApplication::clipboard()->setText(code);
                    if (*holder)
                        toast(*holder, QStringLiteral("已复制交接码 ") + code);
                });
                *holder = copy;
                copy->setObjectName(QStringLiteral("copyCode"));
                pending << row(kPendingIcon, AT::amber, title,
                               settings_rules::handOverExpiry(mapInt(t, QStringLiteral("expires_at")), now) + QStringLiteral(" · 浏览 ") +
                                   QString::number(mapInt(t, QStringLiteral("view_count"))) + QStringLiteral(" 次"),
                               copy);
            }
            // A heading and card appear only for a group with entries: two pending and none
            // received give the single section 进行中 2. The list is not empty at this point, so at
            // least one section is shown.
            QList<QWidget *> parts;
            if (!pending.isEmpty())
                parts << sectionLabel(QStringLiteral("进行中 ") + QString::number(pending.size())) << card(pending);
            if (!received.isEmpty())
                parts << sectionLabel(QStringLiteral("已完成 ") + QString::number(received.size())) << card(received);
            return kit::column(parts, 12);
        });
    return named(b, QStringLiteral("TransferView"));
}

// ---- contracts

QWidget *contractView()
{
    auto *b = box<Contracts>(
        []() -> QCoro::Task<Contracts> {
            Contracts c;
            // This request sends page_num 0 for its first page, whereas the album and the
            // hand-overs send page 1.
            auto documents = Backend::list(QStringLiteral("/api/admin/contracts/documents"),
                                           QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 50}});
            // Awaited outside the try block: a failure here leaves the loader as an exception and
            // fails the whole load, while one from the templates does not.
            c.documents = co_await std::move(documents);
            try {
                auto templates = Backend::list(QStringLiteral("/api/admin/contracts/templates"));
                c.templates = co_await std::move(templates);
            } catch (...) {
                // The documents still show; the templates count as none.
                c.templates.clear();
            }
            co_return c;
        },
        [](const Contracts &c) -> QWidget * {
            int exported = 0;
            // The comparison adds 0 or 1, so statuses of exported, draft, exported come to 2.
            for (const QJsonObject &d : c.documents)
                exported += mapStr(d, QStringLiteral("status")) == u"exported";
            QWidget *figures = eqRow({named(kpiCard(QStringLiteral("文档总数"), QString::number(c.documents.size())), QStringLiteral("kpi:total")),
                                      named(kpiCard(QStringLiteral("已导出"), QString::number(exported)), QStringLiteral("kpi:exported")),
                                      named(kpiCard(QStringLiteral("模板"), QString::number(c.templates.size())), QStringLiteral("kpi:templates"))});
            QList<QWidget *> parts{figures, sectionLabel(QStringLiteral("合同文档"))};
            // The figures and the heading are already in place, so an empty archive still shows
            // its counts above the notice.
            if (c.documents.isEmpty()) {
                parts << emptyBento(QStringLiteral("还没有生成过合同 · 成交后从这里起草一份"));
            } else {
                QList<QWidget *> rows;
                for (const QJsonObject &d : c.documents) {
                    const auto [title, sub] = contractRowText(d);
                    const auto [label, color] = contractStatus(d);
                    rows << row(kContractIcon, AT::accent, title, sub, named(tagW(label, color), QStringLiteral("status")));
                }
                parts << card(rows);
            }
            // With no templates the heading goes too, leaving no empty section behind.
            if (!c.templates.isEmpty()) {
                QList<QWidget *> rows;
                for (const QJsonObject &t : c.templates) {
                    const QString name = mapStr(t, QStringLiteral("name"));
                    const QString category = mapStr(t, QStringLiteral("category"));
                    rows << row(kContractIcon, AT::zinc400, !name.isEmpty() ? name : !category.isEmpty() ? category : QStringLiteral("模板"), category);
                }
                parts << named(sectionLabel(QStringLiteral("合同模板")), QStringLiteral("templatesSection")) << card(rows);
            }
            parts << note(QStringLiteral("合同生成与变量填充在 App 或订单流程完成;桌面端为归档查看。"));
            return kit::column(parts, 16);
        });
    return named(b, QStringLiteral("ContractView"));
}

// ---- image recognition

QWidget *aiScanView()
{
    // A fixed notice with no loader: this page asks the service for nothing.
    auto *tile = new kit::Box(Glyphs::label(Glyphs::text(kScanIcon), 28, AT::zinc500), {AT::whiteA03, AT::whiteA08, 16, 1});
    tile->setFixedSize(64, 64);
    QLabel *title = kit::text(QStringLiteral("AI 识图暂未接入"), 15, 600, AT::text);
    title->setAlignment(Qt::AlignCenter);
    QLabel *body = kit::text(QStringLiteral("花色、品种和体态识别需要另行开通识图服务,目前还没有开通。开通后,这里会展示真实的识别结果。"),
                             12, 400, AT::textDim);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(tile, 0, Qt::AlignHCenter);
    l->addWidget(title);
    l->addWidget(body);
    // This local name hides the card() helper for the rest of the function.
    auto *card = new Bento(inner, 28, 24);
    card->setMaximumWidth(460);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("AiScanView"));
    auto *outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 24, 0, 0);
    // The alignment keeps the card at its own size, at most 460 px wide and centred, instead of
    // stretching it over the page; the stretch after it takes the height left over.
    outer->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch();
    return w;
}

/*
 * Lets a settings page change an image, a colour or a nine-way position and hands the choice to
 * the page through a callback. A tap on the image row goes through an action sheet when an image
 * is set, then through choosing a file, a size check and the upload. A tap on the colour row opens
 * a sheet of swatches with a hex field. The flows are coroutines that wait on dialogs, so a row
 * checks a guarded pointer before it touches itself after a wait. Choosing and uploading go
 * through two replaceable static hooks shared by the image flows.
 */
#include "desktop/kit/settings/pt_pickers.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/uploads/upload_center.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/text.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cmath>

namespace {

void errorToast(QWidget *context, const QString &text)
{
    ToastOptions o;
    o.error = true;
    toast(context, text, o);
}

// A card of the kit's sheets: surface, radius 16.
class SheetCard : public QWidget {
public:
    explicit SheetCard(int width) { setFixedWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        ptPaintBox(p, QRectF(rect()), 16, PT::surface(), QColor(), 0);
    }
};

QCoro::Task<std::optional<QStringList>> defaultPickFiles(QWidget *context)
{
    // Extensions are listed in both cases because some platforms match name filters
    // case-sensitively.
    const QString filter = QStringLiteral("图片 (*.jpg *.jpeg *.png *.webp *.gif *.heic *.bmp *.JPG *.JPEG *.PNG "
                                          "*.WEBP *.GIF *.HEIC *.BMP)");
    // ExistingFile limits the dialog to one file, which matches ptPickImage, where a list of any
    // size but one counts as no choice.
    QCoro::Task<std::optional<QStringList>> asking =
        askForFilesToOpen(context, QStringLiteral("选择图片"), filter, QFileDialog::ExistingFile);
    co_return co_await std::move(asking);
}

// The name and path are taken by value so that the coroutine owns them while the upload is
// suspended, whatever happens to the caller's strings.
QCoro::Task<QString> defaultUpload(QString fileName, QString path)
{
    QCoro::Task<QString> task = CosUploader::upload(std::move(fileName), std::move(path));
    QString address = co_await std::move(task);
    co_return address;
}

} // namespace

// These hooks are static, so replacing one changes the behaviour of all image rows at once.
// ptPickImage reads them at the moment it needs them, so a replacement also reaches rows that
// already exist.
PtImagePicking::PickFiles PtImagePicking::pickFiles = defaultPickFiles;
PtImagePicking::Upload PtImagePicking::upload = defaultUpload;

// Puts both default hooks back together. A flow already waiting on a replaced hook goes on with
// the copy it took.
void PtImagePicking::reset()
{
    pickFiles = defaultPickFiles;
    upload = defaultUpload;
}

// ---- PtImageRow ----

PtImageRow::PtImageRow(PtImageRowSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    // The layout has to exist before rebuild(), which adds the row through layout().
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Shows another address without calling onChanged, so an owner may call it from its own save
// handler without a loop. During an upload the row stays in its busy look, and the new address
// appears with the rebuild that ends pickFlow.
void PtImageRow::setUrl(const QString &url)
{
    if (url == m_s.url)
        return;
    m_s.url = url;
    rebuild();
}

// Makes a fresh PtRow from the settings and the busy flag instead of altering the old one. Busy
// wins over the address: with an image set and an upload running, the row says "上传中…" and shows no
// thumbnail and no chevron.
void PtImageRow::rebuild()
{
    const bool set = !m_s.url.isEmpty();
    PtRowSettings r;
    r.icon = m_s.icon;
    r.title = m_s.title;
    r.subtitle = m_s.subtitle;
    r.value = m_busy ? QStringLiteral("上传中…") : (set ? m_s.setText : m_s.unsetText);
    // Gold marks a row that still has no image; a busy row is normal even when the address is
    // empty.
    r.tone = (m_busy || set) ? PtTone::normal : PtTone::gold;
    r.thumb = (set && !m_busy) ? m_s.url : QString();
    // With no tap handler while busy, a second tap cannot start another upload beside the first.
    if (!m_busy && m_s.enabled)
        r.onTap = [this] { async::detach(tapFlow()); };
    r.chevron = !m_busy;
    r.enabled = m_s.enabled;
    auto *next = new PtRow(std::move(r));
    if (m_row) {
        delete layout()->replaceWidget(m_row, next); // the old row's layout item is ours to free
        // Deletion waits for the event loop because this can run inside the old row's own tap:
        // with no image set, tapFlow enters pickFlow and reaches rebuild() before anything
        // suspends. Deleting at once would destroy the row and the handler still running. Hiding
        // it keeps it from being drawn over the new row until then.
        m_row->hide();
        m_row->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    m_row = next;
}

// With no image there is nothing to replace or remove, so the tap goes straight to picking.
// Otherwise the action sheet decides; a cancelled sheet gives nullopt, which equals neither word,
// and the flow ends with nothing changed.
QCoro::Task<> PtImageRow::tapFlow()
{
    QPointer<PtImageRow> self(this);
    if (m_s.url.isEmpty()) {
        QCoro::Task<> pick = pickFlow();
        co_await std::move(pick);
        co_return;
    }
    QCoro::Task<std::optional<QString>> sheet = ptImageActions(this, m_s.hint, m_s.removable, m_s.url);
    const std::optional<QString> choice = co_await std::move(sheet);
    // The page may have been closed while the sheet was open, and everything below reads members.
    if (!self)
        co_return;
    // The two words must stay the same as those the buttons in ptImageActions pop.
    if (choice == QStringLiteral("replace")) {
        QCoro::Task<> pick = pickFlow();
        co_await std::move(pick);
    } else if (choice == QStringLiteral("remove")) {
        // The handler is copied into the coroutine frame, so its captures stay alive during the
        // save even if this row is destroyed meanwhile. An empty string tells the owner that the
        // image was removed.
        auto handler = m_s.onChanged;
        if (handler) {
            QCoro::Task<> save = handler(QString());
            co_await std::move(save);
        }
    }
}

// Marks the row busy, picks and uploads, then waits for the owner's save, so the busy look covers
// the save too. The address is not stored here: the row shows the new image only once the owner
// calls setUrl, and otherwise returns to its former look.
QCoro::Task<> PtImageRow::pickFlow()
{
    QPointer<PtImageRow> self(this);
    m_busy = true;
    rebuild();
    bool failed = false;
    try {
        QCoro::Task<std::optional<QString>> picking = ptPickImage(this);
        const std::optional<QString> url = co_await std::move(picking);
        // A cancelled pick, or a file already refused with its own toast, comes back as nullopt
        // and skips the save without counting as a failure.
        if (self && url && !url->isEmpty()) {
            auto handler = m_s.onChanged;
            if (handler) {
                QCoro::Task<> save = handler(*url);
                co_await std::move(save);
            }
        }
    } catch (...) {
        // Catches a failed upload as well as a throwing save handler; both end in the same toast.
        // Only a flag is set here, because the row may be gone and has to be checked before it
        // serves as the toast's context.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        errorToast(this, QStringLiteral("图片没传上去,再试一次"));
    // Reached after success, cancel and failure alike, so a row that still exists does not stay
    // locked in its busy state.
    m_busy = false;
    rebuild();
}

// ---- the action sheet ----

QCoro::Task<std::optional<QString>> ptImageActions(QWidget *context, QString hint, bool removable,
                                                   QString url)
{
    // The captures are copies, so the builder does not depend on the caller's strings when the
    // dialog is built.
    DialogBuilder builder = [=](DialogRoute *route) -> QWidget * {
        auto *card = new SheetCard(300);
        auto *v = new QVBoxLayout(card);
        v->setContentsMargins(24, 24, 24, 24);
        v->setSpacing(0);
        auto *pic = new QWidget;
        pic->setFixedSize(200, 200);
        auto *pl = new QVBoxLayout(pic);
        // The 1 px margin leaves the frame's hairline uncovered: 200 − 2 × 1 = 198 for the image,
        // and the radius shrinks with it from 10 to 9.
        pl->setContentsMargins(1, 1, 1, 1);
        pl->addWidget(new NetImg({.url = url,
                                  .width = 198,
                                  .height = 198,
                                  .radius = 9,
                                  .icon = ptglyph::image(),
                                  .fit = NetImg::Fit::Contain}));
        pic->setAutoFillBackground(false);
        class Frame : public QWidget {
        public:
            using QWidget::QWidget;

        protected:
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                ptPaintBox(p, QRectF(rect()), 10, PT::sunken(), PT::hairline(), 1);
            }
        };
        auto *frame = new Frame;
        frame->setFixedSize(200, 200);
        auto *fl = new QVBoxLayout(frame);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(pic);
        v->addWidget(frame, 0, Qt::AlignHCenter);
        if (!hint.isEmpty()) {
            v->addSpacing(16);
            v->addWidget(ptWrapText(hint, PT::text(12, 400, PT::t3(), 0, 1.5), Qt::AlignHCenter));
        }
        v->addSpacing(20);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        // The buttons hold a guarded pointer, so a tap that arrives after the route has been
        // destroyed does nothing.
        QPointer<DialogRoute> r(route);
        if (removable) {
            auto *remove = new PtTextButton({.label = QStringLiteral("移除"),
                                             .onTap =
                                                 [r] {
                                                     if (r)
                                                         r->pop(QStringLiteral("remove"));
                                                 },
                                             .danger = true,
                                             .fontSize = 13});
            remove->setObjectName(QStringLiteral("ptRemove"));
            row->addWidget(remove, 0, Qt::AlignVCenter);
        }
        // The stretch pushes cancel and replace to the right edge whether or not the remove button
        // stands on the left.
        row->addStretch(1);
        auto *cancel = new PtTextButton({.label = QStringLiteral("取消"),
                                         .onTap =
                                             [r] {
                                                 if (r)
                                                     r->pop();
                                             },
                                         .fontSize = 13});
        cancel->setObjectName(QStringLiteral("ptCancel"));
        row->addWidget(cancel, 0, Qt::AlignVCenter);
        row->addSpacing(12);
        auto *replace = new PtButton({.label = QStringLiteral("更换"),
                                      .onTap =
                                          [r] {
                                              if (r)
                                                  r->pop(QStringLiteral("replace"));
                                          },
                                      .primary = true,
                                      .height = 36,
                                      .fontSize = 13});
        replace->setObjectName(QStringLiteral("ptReplace"));
        row->addWidget(replace, 0, Qt::AlignVCenter);
        v->addLayout(row);
        return escDismissible(card);
    };
    QCoro::Task<QVariant> dialog = showDesktopDialog(context, builder);
    const QVariant result = co_await std::move(dialog);
    // Cancel pops without a value, which arrives as an invalid variant and becomes nullopt, so
    // callers can tell it from a chosen word.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

// ---- picking and uploading ----

QCoro::Task<std::optional<QString>> ptPickImage(QWidget *context)
{
    // The context is guarded because it is used again after the file dialog, for the address
    // prompt or the size toast. The upload needs only the path and goes on without it.
    QPointer<QWidget> ctx(context);
    std::optional<QStringList> files;
    // C++ does not allow co_await inside a catch block, so the failure is only noted there and the
    // address prompt is awaited after it.
    bool noPicker = false;
    try {
        // A local copy keeps the callable alive through the wait even if the hook is replaced
        // meanwhile.
        auto pick = PtImagePicking::pickFiles;
        QCoro::Task<std::optional<QStringList>> task = pick(context);
        files = co_await std::move(task);
    } catch (...) {
        noPicker = true;
    }
    if (noPicker) {
        if (!ctx)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> prompt = ptPromptImageUrl(ctx.data());
        const std::optional<QString> typed = co_await std::move(prompt);
        co_return typed;
    }
    // Cancelling gives no list or an empty one; neither is an error, so nothing is shown.
    if (!files || files->size() != 1)
        co_return std::nullopt;
    const QString path = files->first();
    const QFileInfo info(path);
    // An unreadable size goes on to the upload, which reports what it finds.
    if (info.exists() && info.size() > PtImagePicking::kMaxBytes) {
        // The refusal is reported here and returned as nullopt, so pickFlow does not add its own
        // failure toast. The comparison is strict: a file of exactly kMaxBytes is still uploaded.
        if (ctx)
            errorToast(ctx.data(), QStringLiteral("这张图超过 30MB,换一张"));
        co_return std::nullopt;
    }
    auto upload = PtImagePicking::upload;
    // An upload that throws is not caught here; the exception travels to the awaiting caller, and
    // pickFlow turns it into a toast.
    QCoro::Task<QString> task = upload(info.fileName(), path);
    QString address = co_await std::move(task);
    co_return address;
}

QCoro::Task<std::optional<QString>> ptPromptImageUrl(QWidget *context)
{
    // The one form of the kit: a field, "添加", and a refusal that keeps the sheet open.
    auto kept = std::make_shared<QString>();
    // The form reports only whether it was submitted, so the address travels through the shared
    // string, which the handler and this coroutine both own. It is written only after the check
    // has passed, so a refused entry never gets out.
    FormSubmit submit = [kept](QJsonObject values) -> QCoro::Task<> {
        const QString url = text::trim(values.value(QStringLiteral("url")).toString());
        if (!url.startsWith(QLatin1String("http")))
            throw ValidationException(QStringLiteral("填一个 http 开头的图片地址"));
        *kept = url;
        co_return;
    };
    QCoro::Task<bool> sheet = showFormSheet(
        context, {FieldSpec{.key = QStringLiteral("url"), .label = QStringLiteral("图片地址"),
                            .hint = QStringLiteral("https://…/photo.jpg")}},
        std::move(submit), QStringLiteral("添加图片地址"), {.submitLabel = QStringLiteral("添加")});
    if (!co_await std::move(sheet) || kept->isEmpty())
        co_return std::nullopt;
    co_return *kept;
}

// ---- PtColorRow ----

namespace {
class Dot : public QWidget {
public:
    Dot(const QColor &c, int size) : m_c(c)
    {
        setFixedSize(size, size);
        // Mouse events fall through to the widget beneath, so a tap on the dot still counts as a
        // tap on the row that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor &c)
    {
        m_c = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(PT::hairline(), 1));
        p.setBrush(m_c);
        // The half-pixel inset keeps the 1 px outline, which is centred on its path, inside the
        // widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_c;
};
} // namespace

// Writes a colour as "#RRGGBB" in capitals and drops the alpha. Each channel is rounded and padded
// to two digits: 0.2 × 255 = 51 gives "33", and 0 gives "00". The clamp holds channels outside 0
// to 1 within two digits.
QString PtColorRow::hexOf(const QColor &color)
{
    auto channel = [](float f) { return std::clamp(int(std::lround(f * 255.0)), 0, 255); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(color.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(color.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(color.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

PtColorRow::PtColorRow(PtColorRowSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    auto *field = new QWidget;
    auto *fl = new QHBoxLayout(field);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(8);
    // The dot and the code are made from the colour given at construction. A later pick is only
    // reported through onChanged and does not repaint them.
    fl->addWidget(new Dot(m_s.color, 20), 0, Qt::AlignVCenter);
    fl->addWidget(new PtTextLine(hexOf(m_s.color), PT::rowValue()), 0, Qt::AlignVCenter);
    PtRowSettings r;
    r.icon = m_s.icon;
    r.title = m_s.label;
    r.tone = PtTone::normal;
    r.field = field;
    QPointer<PtColorRow> self(this);
    r.onTap = [self] {
        if (!self)
            return;
        // The lambda captures nothing and takes the row as a parameter, because parameters are
        // kept in the coroutine frame. The closure itself is gone once the tap handler returns, so
        // a capture would dangle after the wait.
        auto flow = [](QPointer<PtColorRow> row) -> QCoro::Task<> {
            if (!row)
                co_return;
            const QColor start = row->m_s.color;
            const QString title = row->m_s.label;
            QCoro::Task<std::optional<QColor>> sheet = ptPickColor(row.data(), start, title);
            const std::optional<QColor> picked = co_await std::move(sheet);
            if (!row || !picked)
                co_return;
            // The handler is copied before the call, so it stays valid while it runs even if it
            // destroys this row.
            if (auto handler = row->m_s.onChanged)
                handler(*picked);
        };
        async::detach(flow(self));
    };
    m_row = new PtRow(std::move(r));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_row);
}

QCoro::Task<std::optional<QColor>> ptPickColor(QWidget *context, QColor color, QString title)
{
    DialogBuilder builder = [color, title](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> r(route);
        return escDismissible(new PtColorSheet(color, title, [r](std::optional<QColor> c) {
            if (!r)
                return;
            // A colour is popped inside a variant and a cancel without one; that difference is
            // what becomes a colour or nullopt below.
            if (c)
                r->pop(QVariant::fromValue(*c));
            else
                r->pop();
        }));
    };
    QCoro::Task<QVariant> dialog = showDesktopDialog(context, builder);
    const QVariant result = co_await std::move(dialog);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.value<QColor>();
}

// ---- PtColorSheet ----

namespace {
class Swatch : public PtTapArea {
public:
    // The sheet pointer is not owned. The swatch sits in the sheet's layout and so is its child,
    // which keeps the pointer valid for the swatch's life.
    Swatch(QRgb rgb, const PtColorSheet *sheet) : m_rgb(rgb), m_sheet(sheet) { setFixedSize(36, 36); }
    QRgb rgb() const { return m_rgb; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The comparison includes alpha, and the presets are all opaque, so a translucent
        // selection rings no swatch. The ring is read from the sheet at each paint, so select()
        // only has to ask for a repaint.
        const bool on = m_sheet->selection().rgba() == m_rgb;
        p.setPen(QPen(on ? PT::gold() : QColor(Qt::transparent), 1.4));
        p.setBrush(Qt::NoBrush);
        // The pen reaches 0.7 px to each side of its path, so the ring fills the widget exactly:
        // 0.7 + 34.6 + 0.7 = 36.
        p.drawEllipse(QRectF(0.7, 0.7, 34.6, 34.6));
        // 1.4-px ring, 2 px of space, then the disc.
        const QRectF disc(3.4, 3.4, 36 - 6.8, 36 - 6.8);
        p.setPen(QPen(PT::hairline(), 1));
        p.setBrush(QColor::fromRgba(m_rgb));
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QRgb m_rgb;
    const PtColorSheet *m_sheet;
};
} // namespace

const QList<QRgb> &PtColorSheet::presets()
{
    static const QList<QRgb> list{0xFFFFFFFF, 0xFFF6F5F2, 0xFFEDECE8, 0xFF9AA0A6, 0xFF6B7280, 0xFF333333,
                                  0xFF1D1D1B, 0xFF000000, 0xFFA8843A, 0xFFC3A356, 0xFFB5563D, 0xFFA82E2E,
                                  0xFF5E7A52, 0xFF3F6B5B, 0xFF2383E7, 0xFF5A6B78};
    return list;
}

// Reads three or six hex digits, with or without "#" and outer spaces, and gives an opaque colour.
// "#abc" becomes "aabbcc" and then 0xFFAABBCC; "#abcd" has four digits and gives nullopt, as does
// an empty text.
std::optional<QColor> PtColorSheet::parse(const QString &input)
{
    QString s = text::trim(input);
    s.remove(QLatin1Char('#'));
    if (s.size() == 3) {
        QString doubled;
        for (QChar c : s)
            doubled += QString(2, c);
        s = doubled;
    }
    if (s.size() != 6)
        return std::nullopt;
    // Digits are checked one by one because a number conversion is more lenient than a colour
    // code: "0x12ab" has six characters and could pass as a base 16 number.
    for (QChar c : s) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return std::nullopt;
    }
    bool ok = false;
    const uint v = s.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits fill the low 24 bits at most, so the OR sets full alpha without touching the
    // colour.
    return QColor::fromRgba(0xFF000000u | v);
}

PtColorSheet::PtColorSheet(QColor color, QString title, std::function<void(std::optional<QColor>)> close,
                           QWidget *parent)
    : QWidget(parent), m_sel(color), m_initHex(PtColorRow::hexOf(color))
{
    setFixedWidth(320);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 16);
    v->setSpacing(0);
    v->addWidget(new PtTextLine(title, PT::text(17, 600, PT::t1(), 0)));
    v->addSpacing(18);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    const QList<QRgb> &list = presets();
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto *sw = new Swatch(list[i], this);
        const QRgb rgb = list[i];
        // select() leaves the text of the hex field alone, so an unreadable code may still stand
        // there. The error has to be cleared here, or the confirm button would go on refusing.
        sw->setOnTap([this, rgb] {
            select(QColor::fromRgba(rgb));
            setHexBad(false); // the swatch is the newer choice
        });
        m_swatches << sw;
        // Six to a row: index 13 lands in row 2, column 1. Six swatches and five gaps take 6 × 36
        // + 5 × 12 = 276 px of the 280 px inside the margins.
        grid->addWidget(sw, int(i / 6), int(i % 6));
    }
    // The empty seventh column takes the spare width, so the swatches stay together on the left.
    grid->setColumnStretch(6, 1);
    v->addLayout(grid);
    v->addSpacing(16);

    auto *hexRow = new QHBoxLayout;
    hexRow->setSpacing(0);
    hexRow->addWidget(new PtTextLine(QStringLiteral("色值"), PT::text(13, 400, PT::t1(), 0.25, 19.0 / 13)), 0,
                      Qt::AlignVCenter);
    hexRow->addStretch(1);
    // The commit handler uses the error line, the dot and the code in the foot, which are created
    // further down, so it must not run before the constructor has finished.
    m_input = new PtInput({.value = m_initHex,
                           .hint = QStringLiteral("例如 #FF6A3D"),
                           .maxLength = 7,
                           .width = 120,
                           .onCommit =
                               [this](const QString &t) {
                                   if (const auto c = parse(t)) {
                                       select(*c);
                                       setHexBad(false);
                                   } else {
                                       // An emptied field asks for nothing; any other text that is
                                       // no colour is said, and the selection stays.
                                       setHexBad(!text::trim(t).isEmpty());
                                   }
                               },
                           .label = QStringLiteral("色值")});
    hexRow->addWidget(m_input, 0, Qt::AlignVCenter);
    v->addLayout(hexRow);
    // The 20 px before the foot hold the line that says a typed code is no colour, so that the
    // sheet keeps its height when it shows.
    auto *errorSlot = new QWidget;
    errorSlot->setFixedHeight(20);
    auto *el = new QVBoxLayout(errorSlot);
    el->setContentsMargins(0, 2, 0, 0);
    el->setSpacing(0);
    m_hexError = new PtTextLine(QString(), PT::text(12, 400, PT::danger(), 0));
    m_hexError->setObjectName(QStringLiteral("ptHexError"));
    m_hexError->setAlignment(Qt::AlignRight | Qt::AlignVCenter); // under the field
    m_hexError->hide();
    el->addWidget(m_hexError);
    el->addStretch(1);
    v->addWidget(errorSlot);

    auto *foot = new QHBoxLayout;
    foot->setSpacing(0);
    auto *dot = new Dot(m_sel, 24);
    // Kept for select(), which casts it back to Dot without a check; nothing but a Dot may be
    // stored here.
    m_selDot = dot;
    foot->addWidget(dot, 0, Qt::AlignVCenter);
    foot->addSpacing(8);
    m_selHex = new PtTextLine(PtColorRow::hexOf(m_sel), PT::rowValue());
    foot->addWidget(m_selHex, 0, Qt::AlignVCenter);
    foot->addStretch(1);
    auto *cancel = new PtTextButton(
        {.label = QStringLiteral("取消"), .onTap = [close] { close(std::nullopt); }, .fontSize = 13});
    cancel->setObjectName(QStringLiteral("ptCancel"));
    foot->addWidget(cancel, 0, Qt::AlignVCenter);
    foot->addSpacing(12);
    auto *ok = new PtButton({.label = QStringLiteral("确定"),
                             .onTap =
                                 [this, close] {
                                     // A code typed last that is no colour: the sheet stays, with its line.
                                     if (m_hexBad) {
                                         m_input->lineEdit()->setFocus(Qt::OtherFocusReason);
                                         return;
                                     }
                                     // Hands over the selection, not the field's text, so the
                                     // result is what the foot of the sheet shows.
                                     close(m_sel);
                                 },
                             .primary = true,
                             .height = 36,
                             .fontSize = 13});
    ok->setObjectName(QStringLiteral("ptConfirm"));
    foot->addWidget(ok, 0, Qt::AlignVCenter);
    v->addLayout(foot);
}

// The one place where the selection changes after construction. It keeps the dot, the code in the
// foot and the swatch rings in step; all swatches repaint, since one may lose its ring while
// another gains it.
void PtColorSheet::select(const QColor &c)
{
    m_sel = c;
    static_cast<Dot *>(m_selDot)->setColor(c);
    m_selHex->setText(PtColorRow::hexOf(c));
    for (QWidget *s : m_swatches)
        s->update();
}

void PtColorSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 16, PT::surface(), QColor(), 0);
}

QString PtColorSheet::hexErrorText()
{
    return QStringLiteral("不是色值,要写成 #FF6A3D 这样的六位");
}

// Empty while the last commit was acceptable, so a caller can test for an error by the text alone.
QString PtColorSheet::hexError() const
{
    return m_hexBad ? m_hexError->text() : QString();
}

// Sets the flag that blocks the confirm button together with the line that explains it, so the two
// cannot disagree.
void PtColorSheet::setHexBad(bool bad)
{
    m_hexBad = bad;
    m_hexError->setText(bad ? hexErrorText() : QString());
    m_hexError->setVisible(bad);
}

// ---- positions ----

const QList<PtPosition> &ptPositions()
{
    // The order is the layout: PtNineGrid fills its rows from left to right by index, so moving an
    // entry moves its cell.
    static const QList<PtPosition> list{
        {QStringLiteral("top-left"), QStringLiteral("左上")},
        {QStringLiteral("top"), QStringLiteral("上")},
        {QStringLiteral("top-right"), QStringLiteral("右上")},
        {QStringLiteral("left"), QStringLiteral("左")},
        {QStringLiteral("center"), QStringLiteral("中间")},
        {QStringLiteral("right"), QStringLiteral("右")},
        {QStringLiteral("bottom-left"), QStringLiteral("左下")},
        {QStringLiteral("bottom"), QStringLiteral("下")},
        {QStringLiteral("bottom-right"), QStringLiteral("右下")},
    };
    return list;
}

QString watermarkPositionLabel(const QString &key)
{
    for (const PtPosition &p : ptPositions())
        if (p.key == key)
            return p.label;
    // An unknown or empty key reads as bottom right, the same fallback that PtNineGrid marks, so
    // the label and the grid agree.
    return QStringLiteral("右下");
}

namespace {
class GridCell : public PtTapArea {
public:
    // Only the height is fixed; the width comes from the grid's columns. The label is painted and
    // not laid out, so it adds nothing to the cell's size.
    GridCell(const QString &label, bool current) : m_label(label), m_current(current) { setFixedHeight(40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_current)
            ptPaintBox(p, QRectF(rect()), 10, PT::withAlpha(PT::gold(), 0.08), PT::gold(), 1.4);
        else
            ptPaintBox(p, QRectF(rect()), 10, PT::sunken(), PT::hairline(), 1);
        const TextStyle s = PT::text(13, m_current ? 600 : 400, m_current ? PT::gold() : PT::t2(), 0);
        p.setFont(s.font);
        p.setPen(s.color);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    bool m_current;
};
} // namespace

// Marks the cell for the given key and reports taps through onChanged. The mark is fixed when the
// cells are made, so a tap alone does not move it.
PtNineGrid::PtNineGrid(const QString &value, std::function<void(QString)> onChanged, QWidget *parent)
    : QWidget(parent)
{
    // The fallback is set first and replaced only by a key found in the list, so exactly one cell
    // is marked even for an unknown value.
    m_current = QStringLiteral("bottom-right");
    for (const PtPosition &p : ptPositions())
        if (p.key == value)
            m_current = value;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 4, 16, 14);
    grid->setSpacing(6);
    const QList<PtPosition> &list = ptPositions();
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto *cell = new GridCell(list[i].label, list[i].key == m_current);
        const QString key = list[i].key;
        cell->setOnTap([onChanged, key] {
            if (onChanged)
                onChanged(key);
        });
        // The position key doubles as the object name, so a cell can be found by it.
        cell->setObjectName(key);
        m_cells << cell;
        // Three to a row: "right" has index 5 and lands in row 1, column 2.
        grid->addWidget(cell, int(i / 3), int(i % 3));
    }
    // Equal stretch makes the columns equally wide: at a width of 320, 320 − 2 × 16 − 2 × 6 = 276
    // leaves 92 px for each.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
}

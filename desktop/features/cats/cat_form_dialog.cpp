#include "desktop/features/cats/cat_form_dialog.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/app/failure_text.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/app/backend.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The base font at `px`, its weight left to the surroundings.
QLabel *plainLabel(const QString &text, int px, const QColor &color)
{
    QFont f = AT::baseFont();
    f.setPixelSize(px);
    return kit::text(text, f, color);
}

QStringList photosOf(const std::optional<QJsonObject> &cat)
{
    if (!cat)
        return {};
    try {
        return UploadCenter::_decodeMediaUrls(cat->value(QStringLiteral("photos")));
    } catch (...) {
        return {};
    }
}
} // namespace

QCoro::Task<bool> CatFormDialog::show(QWidget *context, std::optional<QJsonObject> cat,
                                      std::optional<PathNamePairs> initialUploadPaths, UploadCenter *queue)
{
    UploadCenter &q = queue ? *queue : UploadCenter::instance();
    const PathNamePairs uploads = initialUploadPaths.value_or(PathNamePairs{});
    DialogBuilder build = [cat, uploads, &q](DialogRoute *route) -> QWidget * {
        return escDismissible(new CatFormDialog(cat, uploads, q, route));
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    co_return result.isValid() && result.toBool();
}

CatFormDialog::CatFormDialog(std::optional<QJsonObject> cat, PathNamePairs uploads, UploadCenter &queue,
                             DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_cat(std::move(cat)), m_route(route), m_photos(photosOf(m_cat))
{
    setObjectName(QStringLiteral("CatFormDialog"));
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(plainLabel(QStringLiteral("名字 *"), 12, AT::textMut));
    m_name = new QLineEdit(m_cat ? mapStr(*m_cat, QStringLiteral("name")) : QString());
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("请输入宠物名字"));
    col->addWidget(m_name);
    m_photoLine = plainLabel(QString(), 12, AT::textMut);
    col->addWidget(m_photoLine);

    DialogShellSettings s;
    s.title = m_cat ? QStringLiteral("编辑宠物档案") : QStringLiteral("新建宠物档案");
    s.children = {body};
    s.primaryLabel = QStringLiteral("保存");
    s.width = 520;
    m_shell = new DialogShell(s);
    m_shell->setOnPrimary([this] { async::detach(submit()); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(520);

    QPointer<CatFormDialog> self(this);
    for (const auto &file : uploads) {
        auto target =
            UploadTarget::callback(QStringLiteral("新宠物档案照片"), [self](QString url) -> QCoro::Task<> {
                if (self && !url.isEmpty() && !self->m_photos.contains(url)) {
                    self->m_photos.append(url);
                    self->refresh();
                }
                co_return;
            });
        m_tasks.append(queue.enqueue(file.second, file.first, std::move(target)));
    }
    connect(&queue, &UploadCenter::changed, this, [this] { refresh(); });
    refresh();
}

bool CatFormDialog::uploading() const
{
    for (const auto &t : m_tasks)
        if (t->state == UploadState::queued || t->state == UploadState::uploading)
            return true;
    return false;
}

void CatFormDialog::refresh()
{
    QString line = QStringLiteral("照片 · ") + QString::number(m_photos.size()) + QStringLiteral(" 张");
    if (uploading())
        line += QStringLiteral("(上传中…)");
    m_photoLine->setText(line);
}

QCoro::Task<> CatFormDialog::submit()
{
    if (m_saving)
        co_return;
    const QString name = text::trim(m_name->text());
    if (name.isEmpty()) {
        m_shell->setError(QStringLiteral("请输入宠物名字"));
        co_return;
    }
    // Saving now would leave the photos still on their way out of the record.
    if (uploading()) {
        m_shell->setError(QStringLiteral("照片还在上传,稍等片刻…"));
        co_return;
    }
    m_saving = true;
    m_shell->setBusy(true);
    m_shell->setError(QString());
    QJsonObject body = m_cat.value_or(QJsonObject{});
    body.remove(QStringLiteral("id"));
    if (!m_cat)
        body.insert(QStringLiteral("is_self"), 1);
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("photos"),
                QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(m_photos)).toJson(QJsonDocument::Compact)));
    if (!body.contains(QStringLiteral("videos")))
        body.insert(QStringLiteral("videos"), QStringLiteral("[]"));
    QPointer<CatFormDialog> self(this);
    QString error;
    try {
        if (m_cat) {
            const QString path =
                QStringLiteral("/api/admin/cats/update/") + net::pathSegment(mapInt(*m_cat, "id"));
            auto pending = Backend::put(path, body);
            co_await std::move(pending);
        } else {
            const QString path = QStringLiteral("/api/admin/cats/add");
            auto sending = Backend::post(path, body);
            co_await std::move(sending);
        }
    } catch (...) {
        error = Backend::humanError(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    m_shell->setBusy(false);
    if (!error.isEmpty()) {
        m_shell->setError(error);
        co_return;
    }
    if (m_route)
        m_route->pop(true);
}

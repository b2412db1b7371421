#include "desktop/features/content/shoot/shoot_text.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "shared/core/net/http_types.h"

#include <QLabel>

namespace shoot {

QString failureText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        // The service's own "error" or "message" when it gave one, else the request's failure.
        return Backend::humanError(e);
    } catch (const AppError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

FileKind fileKindOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return FileKind::other;
    const QString ext = name.mid(dot + 1).toLower();
    static const QStringList videos{"mp4", "mov", "m4v", "avi", "mkv", "webm"};
    static const QStringList images{"jpg", "jpeg", "png", "webp", "heic"};
    if (videos.contains(ext))
        return FileKind::video;
    if (images.contains(ext))
        return FileKind::image;
    return FileKind::other;
}

QWidget *control(const QString &name, QWidget *look, std::function<void()> onTap)
{
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

QLabel *plainLabel(const QString &text, qreal size, const QString &colorRole, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QColor c = AT::textBody;
    if (colorRole == u"dim")
        c = AT::textDim;
    else if (colorRole == u"faint")
        c = AT::textFaint;
    else if (colorRole == u"accent")
        c = AT::accent;
    else if (colorRole == u"error")
        c = AT::rose;
    else if (colorRole == u"text")
        c = AT::text;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

} // namespace shoot

/*
 * Turns exceptions, file names and colour-role names into the texts, file kinds and widgets the
 * shoot board uses. The functions keep no state between calls, and the label helpers resolve their
 * role through one lookup, so a role has the same colour in plain text, glyphs and elided lines.
 */
#include "desktop/features/content/shoot/shoot_text.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/net/http_types.h"

#include <QLabel>

namespace shoot {

QString failureText(const std::exception_ptr &error)
{
    // `std::rethrow_exception` must not be given a null pointer, so "no error" leaves here with an
    // empty text.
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
    // Only the last dot counts: "take.1.MP4" gives "mp4" and so a video. A name ending in a dot
    // gives an empty extension, which is in neither list.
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

namespace {

// An empty or unknown role falls through to the body colour, which is what callers get when they
// leave the role out.
QColor colourOf(const QString &role)
{
    if (role == u"dim")
        return AT::textDim;
    if (role == u"faint")
        return AT::textFaint;
    if (role == u"accent")
        return AT::accent;
    if (role == u"error")
        return AT::rose;
    if (role == u"text")
        return AT::text;
    return AT::textBody;
}

void styled(QLabel *l, QFont f, qreal size, const QString &colorRole, int weight)
{
    // Names and messages may contain markup; as plain text it is shown literally instead of being
    // rendered.
    l->setTextFormat(Qt::PlainText);
    // Qt needs a pixel size above 0: 12.6 becomes 13, while 0.3 would round to 0 and is raised to
    // 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colourOf(colorRole));
    l->setPalette(p);
}

} // namespace

QLabel *plainLabel(const QString &text, qreal size, const QString &colorRole, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    styled(l, l->font(), size, colorRole, weight);
    return l;
}

QLabel *glyphLabel(char32_t glyph, qreal size, const QString &colorRole)
{
    return Glyphs::label(Glyphs::text(glyph), size, colourOf(colorRole));
}

QLabel *oneLine(const QString &text, qreal size, const QString &colorRole, int weight)
{
    return labelLikeElidedText(text, size, weight, colourOf(colorRole));
}

} // namespace shoot

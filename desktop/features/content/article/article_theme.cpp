/*
 * Holds the article's three built-in looks and picks one by its id. Each look is a full set of
 * colours, corner radii and six named variants for parts such as the cover, headings and tail.
 * byId() hands out a shared, constant theme; styled() lays the user's choice of variants over a
 * copy of it, leaving colours and radii as they are.
 */
#include "desktop/features/content/article/article_theme.h"

#include "shared/domain/content/editing/article_script.h"

namespace {

// Goes through fromRgba() because QColor's constructor from a QRgb ignores the alpha. The dark
// theme depends on it: its card colour 0x12C5A059 has an alpha of 18 out of 255, about 7 %.
QColor argb(quint32 v)
{
    return QColor::fromRgba(v);
}

ArticleTheme makeZadarurivo()
{
    ArticleTheme t;
    t.id = QStringLiteral("zadarurivo");
    t.dark = false;
    t.tagline = QStringLiteral("温 柔 相 伴");
    t.bg = argb(0xFFFDF8F5);
    t.accent = argb(0xFFFF9E80);
    t.accent2 = argb(0xFFFFB499);
    t.strong = argb(0xFFE67A52);
    t.ink = argb(0xFF5D4037);
    t.inkSoft = argb(0xFF7F6B5F);
    t.muted = argb(0xFFBCAAA4);
    t.card = argb(0xFFFFFFFF);
    t.line = argb(0xFFF3E3C9);
    t.tint = argb(0xFFFFF0EB);
    t.radius = 18;
    t.imageRadius = 15;
    t.cover = QStringLiteral("floatcard");
    t.head = QStringLiteral("twinline");
    t.intro = QStringLiteral("dashed");
    t.kitten = QStringLiteral("hcard");
    t.divider = QStringLiteral("dots");
    t.tail = QStringLiteral("soft");
    return t;
}

ArticleTheme makeRoyale()
{
    ArticleTheme t;
    t.id = QStringLiteral("royale");
    t.dark = true;
    t.tagline = QStringLiteral("荣 耀 传 承");
    t.bg = argb(0xFF0A1F44);
    t.accent = argb(0xFFC5A059);
    t.accent2 = argb(0xFFE0C58E);
    t.strong = argb(0xFFE0C58E);
    t.ink = argb(0xFFE0C58E);
    t.inkSoft = argb(0xFFC5A059);
    t.muted = argb(0xFF8AA0C4);
    t.card = argb(0x12C5A059);
    t.line = argb(0xFFC5A059);
    t.tint = argb(0x1FC5A059);
    t.radius = 4;
    t.imageRadius = 3;
    t.cover = QStringLiteral("badge");
    t.head = QStringLiteral("goldline");
    t.intro = QStringLiteral("plain");
    t.kitten = QStringLiteral("cert");
    t.divider = QStringLiteral("goldline");
    t.tail = QStringLiteral("goldborder");
    return t;
}

ArticleTheme makeWhiteview()
{
    ArticleTheme t;
    t.id = QStringLiteral("whiteview");
    t.dark = false;
    t.tagline = QString();
    t.bg = argb(0xFFFFFFFF);
    t.accent = argb(0xFFB0BEC5);
    t.accent2 = argb(0xFF78909C);
    t.strong = argb(0xFF607D8B);
    t.ink = argb(0xFF333333);
    t.inkSoft = argb(0xFF555555);
    t.muted = argb(0xFF999999);
    t.card = argb(0xFFFAFAFA);
    t.line = argb(0xFFECEFF1);
    t.tint = argb(0xFFF4F6F8);
    t.radius = 4;
    t.imageRadius = 4;
    t.cover = QStringLiteral("linear");
    t.head = QStringLiteral("numbox");
    t.intro = QStringLiteral("leftbar");
    t.kitten = QStringLiteral("grid");
    t.divider = QStringLiteral("line");
    t.tail = QStringLiteral("window");
    return t;
}

} // namespace

// An unknown or empty id falls back to zadarurivo, so a theme is always returned. The themes are
// built once, at the first call, and the references stay valid until the program ends.
const ArticleTheme &ArticleTheme::byId(const QString &id)
{
    static const ArticleTheme zadarurivo = makeZadarurivo();
    static const ArticleTheme royale = makeRoyale();
    static const ArticleTheme whiteview = makeWhiteview();
    if (id == u"royale")
        return royale;
    if (id == u"whiteview")
        return whiteview;
    return zadarurivo;
}

ArticleTheme ArticleTheme::styled(const ojson::Map &style) const
{
    if (style.isEmpty())
        return *this;
    ArticleTheme t = *this;
    // Paired by position with article::styleSlots(): the first slot sets the cover, the sixth the
    // tail. Both lists must keep the same order, and a seventh slot would index past this array.
    QString *fields[] = {&t.cover, &t.head, &t.intro, &t.kitten, &t.divider, &t.tail};
    const QList<article::StyleSlot> &slots = article::styleSlots();
    for (int i = 0; i < slots.size(); ++i) {
        const ojson::Value v = style.value(slots.at(i).key);
        const QString s = v.isNull() ? QString() : ojson::textForm(v);
        // A value the slot does not list is ignored and the theme's own variant stays.
        if (slots.at(i).variants.contains(s))
            *fields[i] = s;
    }
    return t;
}

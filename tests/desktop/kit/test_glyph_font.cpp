// Every icon the program draws comes from the bundled icon font: a code point
// the font lacks paints an empty box. The roles of the glyph table are checked
// in TestKitPieces; this scan reads every raw code point of the icon font's
// private-use range written in the sources (`\uE5CD`, `0xE5CD`) and holds it
// against the font file itself.

#include "desktop/features/cats/dossier/dossier_pedigree_deal.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/category/category_icons.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/test_registry.h"

#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Found {
    QString where;
    char32_t code;
};

// Code points of the icon font's private-use range written in `text`, one per hit, with its line.
QList<Found> iconCodePointsIn(const QString &text, const QString &file)
{
    static const QRegularExpression form(QStringLiteral(R"((?<![0-9A-Za-z_])(?:\\u|0x|0X)([eEfF][0-9a-fA-F]{3})(?![0-9a-fA-F]))"));
    QList<Found> out;
    auto it = form.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const char32_t code = m.capturedView(1).toUInt(nullptr, 16);
        if (code < 0xE000 || code > 0xF8FF)
            continue;
        const int line = int(QStringView(text).left(m.capturedStart()).count(u'\n')) + 1;
        out.append({file + u':' + QString::number(line), code});
    }
    return out;
}

// One-character texts of the symbol class written in `text`: a symbol standing alone is what
// a view draws as an icon.
QList<Found> symbolTextsIn(const QString &text, const QString &file)
{
    QList<Found> out;
    int line = 1;
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text.at(i) == u'\n')
            ++line;
        if (text.at(i) != u'"' || text.at(i + 2) != u'"' || text.at(i + 1).category() != QChar::Symbol_Other)
            continue;
        out.append({file + u':' + QString::number(line), text.at(i + 1).unicode()});
        i += 2;
    }
    return out;
}

// Texts that begin with a symbol of the symbol class and a space ("✓ 已导出", "↻ "): the symbol
// stands for an icon before the words. Returns the symbol with the rest of the literal.
QList<std::pair<Found, QString>> symbolLeadsIn(const QString &text, const QString &file)
{
    static const QRegularExpression form(QStringLiteral("\"(\\p{So})\\x{FE0F}? ([^\"\\n]*)\""));
    QList<std::pair<Found, QString>> out;
    auto it = form.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const int line = int(QStringView(text).left(m.capturedStart()).count(u'\n')) + 1;
        out.append({{file + u':' + QString::number(line), m.capturedView(1).at(0).unicode()}, m.captured(2)});
    }
    return out;
}

template <typename Each>
void eachSource(Each each)
{
    for (const char *top : {"desktop", "shared"}) {
        QDirIterator it(QStringLiteral(MEWSTEAD_SOURCE_DIR "/") + QLatin1String(top),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile src(it.next());
            QVERIFY(src.open(QIODevice::ReadOnly));
            each(src.fileName().mid(int(qstrlen(MEWSTEAD_SOURCE_DIR)) + 1), QString::fromUtf8(src.readAll()));
        }
    }
}

} // namespace

class TestGlyphFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanReadsEveryForm()
    {
        const auto found = iconCodePointsIn(QStringLiteral("a(u\"\\uE2CA\");\nGlyphMark(char32_t(0xe13a)) "
                                                           "QChar(0xE204) 0xFFE4E4E7 0xFF10 u'\\uFF0E' x0xE000"),
                                            QStringLiteral("f"));
        QCOMPARE(found.size(), 3);
        QCOMPARE(found[0].code, char32_t(0xE2CA));
        QCOMPARE(found[1].where, QStringLiteral("f:2"));
        QCOMPARE(found[2].code, char32_t(0xE204));
    }

    // Each role draws the icon of its meaning, by the font's own name for it.
    void rolesDrawTheirMeaning_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("icon");
        const std::pair<Glyph, const char *> roles[] = {
            {Glyph::checkCircle, "check_circle"}, {Glyph::warning, "warning"}, {Glyph::close, "close"},
            {Glyph::caretDown, "expand_more"}, {Glyph::caretUp, "expand_less"}, {Glyph::caretRight, "chevron_right"},
            {Glyph::check, "check"}, {Glyph::calendar, "calendar_today"}, {Glyph::arrowRight, "arrow_forward"},
            {Glyph::arrowLeft, "arrow_back"}, {Glyph::update, "system_update_alt"}, {Glyph::sun, "light_mode"},
            {Glyph::moon, "dark_mode"}, {Glyph::assistant, "auto_awesome"}, {Glyph::swapShop, "swap_horiz"},
            {Glyph::shop, "store"}, {Glyph::addCircle, "add_circle_outline"}, {Glyph::logout, "logout"},
            {Glyph::quit, "power_settings_new"},
            {Glyph::key, "vpn_key"}, {Glyph::person, "person"}, {Glyph::pets, "pets"}, {Glyph::male, "male"},
            {Glyph::female, "female"}, {Glyph::plus, "add"}, {Glyph::sparkle, "auto_awesome"},
            {Glyph::preview, "visibility"}, {Glyph::openInNew, "open_in_new"}, {Glyph::lock, "lock"}, {Glyph::trash, "delete"}, {Glyph::info, "info_outline"}, {Glyph::scale, "scale"},
            {Glyph::pairing, "favorite"},
            {Glyph::remaining, "timer"},
        };
        for (const auto &[role, icon] : roles)
            QTest::newRow(icon) << int(role) << QString::fromLatin1(icon);
    }
    void rolesDrawTheirMeaning()
    {
        QFETCH(int, role);
        QFETCH(QString, icon);
        QVERIFY(mewstead::test::drawsIcon(Glyphs::codePoint(Glyph(role)), icon));
    }

    // The icons views name by meaning hold it in the font (the views' own tables of code points).
    void viewIconsDrawTheirMeaning_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("icon");
        const std::pair<char32_t, const char *> icons[] = {
            {gvui::kVideo, "videocam"}, {gvui::kPhoto, "photo"}, {gvui::kMusic, "music_note"},
            {gvui::kStepReached, "check_circle"}, {gvui::kStepAhead, "radio_button_unchecked"},
            {gvui::kFolder, "folder"}, {gvui::kSave, "save"}, {gvui::kCopy, "content_copy"},
            {gvui::kAlbum, "video_library"}, {gvui::kEdit, "edit"}, {gvui::kMinus, "remove"}, {gvui::kPlus, "add"},
            {shoot::kFilmGlyph, "movie"}, {shoot::kVideoGlyph, "videocam"}, {shoot::kPlayGlyph, "play_arrow"},
            {shoot::kAudioGlyph, "music_note"}, {shoot::kPauseGlyph, "pause"}, {shoot::kReplayGlyph, "replay"}, {shoot::kUndoGlyph, "undo"}, {shoot::kRedoGlyph, "redo"},
            {shoot::kMinusGlyph, "remove"}, {shoot::kPlusGlyph, "add"}, {shoot::kTargetGlyph, "gps_fixed"},
            {shoot::kSettingsGlyph, "settings"}, {creation::kRefreshGlyph, "refresh"},
            {creation::kMaterialGlyph, "photo_library"},
            {creation::kRadarGlyph, "track_changes"}, {creation::kBriefHookGlyph, "flash_on"},
            {creation::kTipGlyph, "edit"}, {creation::kRiseGlyph, "arrow_upward"}, {creation::kFallGlyph, "arrow_downward"},
            {creation::kStepDownGlyph, "remove"}, {creation::kStepUpGlyph, "add"},
            // The growth editor's own icons.
            {geglyph::kFilm, "movie"}, {geglyph::kPicture, "image"}, {geglyph::kExport, "file_upload"},
            {geglyph::kExportFailed, "error_outline"}, {geglyph::kDrafts, "description"}, {geglyph::kUndo, "undo"},
            {geglyph::kRedo, "redo"}, {geglyph::kCollapse, "chevron_left"}, {geglyph::kTabText, "text_fields"},
            {geglyph::kMusic, "music_note"}, {geglyph::kTabVoice, "record_voice_over"}, {geglyph::kTabStyle, "palette"},
            {geglyph::kData, "insert_chart"}, {geglyph::kTabHookEnd, "flag"}, {geglyph::kLaneText, "title"},
            {geglyph::kVoice, "mic"}, {geglyph::kSplit, "content_cut"}, {geglyph::kCopy, "content_copy"},
            {geglyph::kFreeze, "ac_unit"}, {geglyph::kZoomOut, "zoom_out"}, {geglyph::kZoomIn, "zoom_in"},
            {geglyph::kFit, "aspect_ratio"}, {geglyph::kMinus, "remove"}, {geglyph::kPlay, "play_arrow"},
            {geglyph::kPause, "pause"}, {geglyph::kStop, "stop"}, {geglyph::kToStart, "skip_previous"},
            {geglyph::kToEnd, "skip_next"}, {geglyph::kEdit, "edit"}, {geglyph::kReroll, "autorenew"},
            {geglyph::kSpeak, "volume_up"}, {geglyph::kMute, "volume_off"}, {geglyph::kRefresh, "refresh"},
            {geglyph::kReplay, "replay"}, {geglyph::kBeat, "graphic_eq"}, {geglyph::kHide, "visibility_off"},
            {geglyph::kDuration, "schedule"}, {geglyph::kReplace, "swap_horiz"}, {geglyph::kCrop, "crop"},
            {geglyph::kRadioOn, "radio_button_checked"}, {geglyph::kRadioOff, "radio_button_unchecked"},
            {geglyph::kMore, "more_horiz"}, {geglyph::kLanguage, "translate"}, {geglyph::kNoMusic, "music_off"},
            {dossier::kRegisterSaleGlyph, "handshake"},
            // Kept beside their one view: the dossier's more menu, the treatment room's density switch,
            // the weight view's cat chip with no cat.
            {0xE5D3, "more_horiz"}, {0xE8EE, "view_headline"}, {0xE8F2, "view_stream"}, {0xE3F4, "image"},
        };
        for (const auto &[code, icon] : icons)
            QTest::newRow(icon) << uint(code) << QString::fromLatin1(icon);
    }
    void viewIconsDrawTheirMeaning()
    {
        QFETCH(uint, code);
        QFETCH(QString, icon);
        QVERIFY(mewstead::test::drawsIcon(char32_t(code), icon));
    }

    // An icon comes from the icon font: a lone symbol of the text fonts (a triangle for play, a
    // note for music, a cross for close) is no icon of ours, and may draw nothing at all where a
    // machine lacks it. Left are the symbols written as text where they stand.
    void noIconIsASymbolOfTheTextFonts()
    {
        const QHash<QString, QString> asText = {
            {QStringLiteral("♂"), QStringLiteral("the sex marks are written as text")},
            {QStringLiteral("♀"), QStringLiteral("the sex marks are written as text")},
            {QStringLiteral("⏎"), QStringLiteral("a key's name in a shortcut text")},
            {QStringLiteral("⌘"), QStringLiteral("a key's name in a shortcut text")},
            {QStringLiteral("↵"), QStringLiteral("a key's name in a shortcut text")},
            {QStringLiteral("⇧"), QStringLiteral("a key's name in a shortcut text")},
            {QStringLiteral("●"), QStringLiteral("a dot before a line of text")},
        };
        // A symbol that one view writes as text, by its place.
        const QHash<QString, QString> asTextIn = {
            {QStringLiteral("desktop/features/growth_video/desk/gv_material_picker.cpp ✓"),
             QStringLiteral("the pick disc's text when one material is picked")},
            {QStringLiteral("desktop/features/content/shoot/provision_dialog.cpp ✓"), QStringLiteral("the body as text lines; it draws icons")},
            {QStringLiteral("desktop/features/content/shoot/provision_dialog.cpp ⚠"), QStringLiteral("the body as text lines; it draws icons")},
            {QStringLiteral("desktop/features/content/shoot/provision_dialog.cpp ○"), QStringLiteral("the body as text lines; it draws icons")},
        };
        QCOMPARE(symbolTextsIn(QStringLiteral("a(\"▶\"); b(\"✓ 已导出\"); c(u\"♪\"_qs); d(\"—\")"), QStringLiteral("f")).size(), 2);
        QStringList found;
        eachSource([&](const QString &rel, const QString &text) {
            for (const Found &f : symbolTextsIn(text, rel)) {
                const QString one = QString(QChar(char16_t(f.code)));
                if (!asText.contains(one) && !asTextIn.contains(rel + u' ' + one))
                    found << f.where + u' ' + one;
            }
        });
        for (const QString &f : found)
            qWarning("a text symbol drawn for an icon: %s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u", ")));
    }

    // Words led by a symbol drawn for an icon ("✓ 成片就绪") take the icon from the font beside
    // them. Left are the texts whose symbol is part of the words themselves.
    void noTextLeadsWithAnIconSymbol()
    {
        const QHash<QString, QString> asText = {
            {QStringLiteral("⚠ 回复中断"), QStringLiteral("an interrupted reply's words")},
            {QStringLiteral("⚠ 只用于氛围/过渡镜"), QStringLiteral("the AI fill's caution, its sign part of it")},
            {QStringLiteral("★ "), QStringLiteral("the certificate ribbon's stars around its status")},
            {QStringLiteral("⇧ "), QStringLiteral("a key's name")},
            {QStringLiteral("⌘ "), QStringLiteral("a key's name")},
        };
        const auto found = symbolLeadsIn(QStringLiteral("a(\"✓ 已导出\"); b(\"↻ \"); c(\"⚠️ 小心\"); d(\"焦点 ✓\"); e(\"▶\")"),
                                         QStringLiteral("f"));
        QCOMPARE(found.size(), 3);
        QCOMPARE(found[1].second, QString());
        QCOMPARE(found[2].first.code, char32_t(u'⚠'));
        QStringList left;
        eachSource([&](const QString &rel, const QString &text) {
            if (!rel.startsWith(u"desktop/"))
                return; // the lower layers draw nothing; their symbols lead log lines
            for (const auto &[f, rest] : symbolLeadsIn(text, rel)) {
                const QString words = QString(QChar(char16_t(f.code))) + u' ' + rest;
                const bool kept = std::any_of(asText.keyBegin(), asText.keyEnd(),
                                              [&words](const QString &k) { return words.startsWith(k); });
                if (!kept)
                    left << f.where + u' ' + words;
            }
        });
        for (const QString &l : left)
            qWarning("words led by a text symbol for an icon: %s", qPrintable(l));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    void everyCodePointInTheSourcesIsInTheFont()
    {
        QFile file(CategoryIcons::fontResource());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 24);
        QVERIFY(font.isValid());

        QStringList missing;
        int seen = 0;
        eachSource([&](const QString &rel, const QString &text) {
            for (const Found &f : iconCodePointsIn(text, rel)) {
                ++seen;
                if (!font.supportsCharacter(f.code))
                    missing << QStringLiteral("%1 U+%2").arg(f.where, QString::number(f.code, 16).toUpper());
            }
        });
        QVERIFY(seen > 0);
        for (const QString &m : missing)
            qWarning("not in the icon font: %s", qPrintable(m));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 code points not in the icon font").arg(missing.size())));
    }
};
MEWSTEAD_TEST(TestGlyphFont)
#include "test_glyph_font.moc"

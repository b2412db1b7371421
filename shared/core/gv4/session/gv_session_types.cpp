/*
 * Turns selections into strings and back, and words the session's messages in Chinese. A
 * selection's target string names the overlay it stands for, and fromTarget reads such a string
 * back, so the two functions must agree on the fixed words and the "sticker:" prefix. Messages are
 * built by a switch over the key, with arguments turned to text by position. Nothing here keeps
 * state, so each result depends on the arguments alone.
 */
#include "shared/core/gv4/session/gv_session_types.h"

#include "shared/core/json/json_value.h"

#include <QJsonValue>

// The names serve toString and are not target strings: the end card is "endCard" here but
// "endcard" as a target. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a kind added later.
QString geSelKindName(GeSelKind kind)
{
    switch (kind) {
    case GeSelKind::clip: return QStringLiteral("clip");
    case GeSelKind::text: return QStringLiteral("text");
    case GeSelKind::sticker: return QStringLiteral("sticker");
    case GeSelKind::hook: return QStringLiteral("hook");
    case GeSelKind::music: return QStringLiteral("music");
    case GeSelKind::voice: return QStringLiteral("voice");
    case GeSelKind::endCard: return QStringLiteral("endCard");
    }
    return {};
}

std::optional<QString> GeSel::target() const
{
    switch (kind) {
    // A text's id is used bare, without a prefix, which is why fromTarget takes any string it does
    // not recognise as a text id.
    case GeSelKind::text: return id;
    case GeSelKind::sticker: return QStringLiteral("sticker:") + id;
    case GeSelKind::hook: return QStringLiteral("hook");
    case GeSelKind::endCard: return QStringLiteral("endcard");
    // These kinds are listed rather than left to a default, so that a new kind has to be placed
    // here on purpose.
    case GeSelKind::clip:
    case GeSelKind::music:
    case GeSelKind::voice: break;
    }
    return std::nullopt;
}

// The order of the tests matters, since the last line accepts everything. The round trip holds as
// long as no text id equals "hook" or "endcard", or starts with "sticker:" or "cover:".
std::optional<GeSel> GeSel::fromTarget(const std::optional<QString> &target)
{
    if (!target || target->isEmpty())
        return std::nullopt;
    const QString &t = *target;
    if (t == u"hook")
        return GeSel::of(GeSelKind::hook);
    if (t == u"endcard")
        return GeSel::of(GeSelKind::endCard);
    if (t.startsWith(u"sticker:"))
        return GeSel::sticker(t.mid(8));
    // Without this test a cover target would reach the last line and be selected as a text that
    // does not exist.
    if (t.startsWith(u"cover:"))
        return std::nullopt;
    return GeSel::text(t);
}

QString GeSel::toString() const
{
    return QStringLiteral("GeSel(") + geSelKindName(kind) + u' ' + id + u')';
}

namespace {

// Expects an index of zero or more; only the upper end is checked. An argument that is not there
// gives the empty text, while one that is there but null gives the text form of JSON null, so the
// two stay apart in the message.
QString argText(const QVariantList &args, int i)
{
    if (i >= args.size())
        return {};
    const QVariant &v = args.at(i);
    if (!v.isValid() || v.isNull())
        return json::textForm(QJsonValue::Null);
    switch (v.typeId()) {
    // Strings are returned as they are, because the JSON form used for the remaining types is not
    // meant for them.
    case QMetaType::QString: return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // Integers become plain decimal digits without grouping, so 1200 reads "1200".
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    default: break;
    }
    return json::textForm(QJsonValue::fromVariant(v));
}

} // namespace

// Every key has a case and there is no default, so a compiler that warns about unhandled
// enumerators names a key added without its text. The positions of the arguments are a contract
// with the callers: swapping them changes the meaning without any error.
QString gvStrZh(GvStr key, const QVariantList &args)
{
    const auto a = [&args](int i) { return argText(args, i); };
    switch (key) {
    case GvStr::segGone: return QStringLiteral("失败的那一段素材已经不在了,已从编排里去掉");
    case GvStr::parentDropped: return QStringLiteral("已去掉 ") + a(0) + QStringLiteral(" 段,生成后再发给家长");
    case GvStr::missingDropped:
        return QStringLiteral("有 ") + a(0) + QStringLiteral(" 段素材已经不在了(可能被删除),已从编排里去掉");
    case GvStr::overLimitCut:
        // The limits of 60 segments and 3 minutes are written into the sentence, and only the
        // number of opened segments is an argument. If the limits change, this text has to follow.
        return QStringLiteral("这份草稿超出了一条成片的上限(最多 60 段、共 3 分钟),只打开了前 ") + a(0) +
               QStringLiteral(" 段、到 3 分钟为止;再保存时,多出的部分不会留下");
    case GvStr::undone: return QStringLiteral("已撤销:") + a(0);
    case GvStr::redone: return QStringLiteral("已重做:") + a(0);
    case GvStr::clipsAtMax: return QStringLiteral("一条成片最多 ") + a(0) + QStringLiteral(" 段,先去掉几段再加");
    case GvStr::clipsMaxHit: return QStringLiteral("一条成片最多 ") + a(0) + QStringLiteral(" 段,多的没加进来");
    case GvStr::clipsOverMax:
        // The limit comes first and the present count second: 60 and 63 read as "at most 60, now
        // 63".
        return QStringLiteral("最多 ") + a(0) + QStringLiteral(" 段素材,现在是 ") + a(1) +
               QStringLiteral(" 段,先去掉几段再导出");
    case GvStr::needMin: return QStringLiteral("至少要 ") + a(0) + QStringLiteral(" 段素材");
    case GvStr::transitionAppliedAll: return QStringLiteral("全片都用这个转场了");
    case GvStr::keepOneClip: return QStringLiteral("至少留一段");
    case GvStr::removedOne: return QStringLiteral("已去掉一段");
    case GvStr::undo: return QStringLiteral("撤销");
    case GvStr::replaceFirstOnly: return QStringLiteral("替换只用第一项");
    case GvStr::captionRefreshFailed: return QStringLiteral("没连上服务器,字幕先不动,稍后再换一次");
    case GvStr::aiFailed: return QStringLiteral("这次 AI 字幕没写出来,先用按数据生成的字幕");
    case GvStr::aiWritten: return QStringLiteral("已写好 ") + a(0) + QStringLiteral(" 段字幕");
    // The 5 is fixed in the text, so it must match the reroll limit that leads to this message.
    case GvStr::aiRerollLimit: return QStringLiteral("这一段已经换了 5 次,可以自己改一改");
    case GvStr::aiBlocked: return QStringLiteral("这次写出来的内容不合规,已拦下,换个口吻试试");
    case GvStr::aiRerollNeedsSession: return QStringLiteral("先在文字面板里让 AI 写一遍全片字幕,再换这一句");
    case GvStr::fitVoiceNoop: return QStringLiteral("每段都够念完了");
    // audition() speaks this line when no caption has anything to say, passing the cat's name or a
    // pronoun if the name is empty.
    case GvStr::voiceSampleLine: return QStringLiteral("这是") + a(0) + QStringLiteral("的成长日记");
    case GvStr::voiceAuditionFailed: return QStringLiteral("试听没出来,稍后再试");
    case GvStr::keepOriginalNoMusic: return QStringLiteral("没选音乐时原声一直保留");
    case GvStr::musicNoBeats: return QStringLiteral("这首没有节拍数据,不能卡点");
    case GvStr::beatSyncNoop: return QStringLiteral("已经对上拍了");
    case GvStr::aiMusicTooMany: return QStringLiteral("已经有两首在写了,等写完再点");
    case GvStr::aiMusicFailed: return QStringLiteral("这首音乐没写出来,稍后再试");
    case GvStr::aiMusicSlow: return QStringLiteral("这首写得比平常久,好了会出现在列表里");
    case GvStr::aiMusicDone: return QStringLiteral("写好了:") + a(0) + QStringLiteral(",已经用上");
    case GvStr::exportUnavailable: return QStringLiteral("导出还没接上,稍后再试");
    case GvStr::queueAhead: return QStringLiteral("前面还有 ") + a(0) + QStringLiteral(" 条");
    case GvStr::exportErrFonts: return QStringLiteral("字体没下载下来,检查网络后重试");
    case GvStr::exportErrUpload: return QStringLiteral("画面没传上去,检查网络后重试");
    case GvStr::exportErrNetwork: return QStringLiteral("没连上服务器,检查网络后重试");
    case GvStr::exportErrRender: return QStringLiteral("画面没准备好,重试一下");
    case GvStr::generateFailed: return QStringLiteral("这次没生成出来,稍后再试");
    case GvStr::busy: return QStringLiteral("这条正在生成,等这一版出完再改");
    case GvStr::segN: return QStringLiteral("第 ") + a(0) + QStringLiteral(" 段");
    case GvStr::rejectedText: return QStringLiteral("这条文字");
    case GvStr::rejectedEndCard: return QStringLiteral("片尾");
    case GvStr::rejectedMusic: return QStringLiteral("音乐");
    case GvStr::toolVoice: return QStringLiteral("配音");
    case GvStr::coverLabel: return QStringLiteral("封面");
    // Joins two finished texts, the place first and then the reason, with a colon between them.
    case GvStr::rejectedAt: return a(0) + QStringLiteral(":") + a(1);
    case GvStr::opFreeze: return QStringLiteral("插入定格");
    case GvStr::opAddClips: return QStringLiteral("添加 ") + a(0) + QStringLiteral(" 段");
    case GvStr::opSpeakOn: return QStringLiteral("这一句要念");
    case GvStr::opSpeakOff: return QStringLiteral("这一句不念");
    case GvStr::opCaptionSource: return QStringLiteral("换字幕来源");
    case GvStr::opLanguage: return QStringLiteral("换字幕语言");
    case GvStr::opFitVoice: return QStringLiteral("让画面等配音念完");
    case GvStr::opNoMusic: return QStringLiteral("去掉音乐");
    case GvStr::opTemplate: return QStringLiteral("换用途");
    case GvStr::opSkipFailedVoice: return QStringLiteral("不念合成失败的句子");
    case GvStr::opDropMissing: return QStringLiteral("去掉不在的素材");
    case GvStr::textDefault: return QStringLiteral("输入文字");
    case GvStr::tplDiary: return QStringLiteral("成长日记");
    case GvStr::tplHome: return QStringLiteral("到家纪念");
    case GvStr::tplSale: return QStringLiteral("待售介绍");
    case GvStr::editorTitle: return a(0) + QStringLiteral(" · ") + a(1);
    }
    // Reached only for a value that is not one of the enumerators.
    return {};
}

// The review desk's compose settings: caption style, voice (none, the clips' own
// sound, an uploaded voice-over, AI voice with a voice and a speed) and music
// (none, an uploaded file, AI music from a description), each choice one edit.

#include "desktop/features/content/shoot/review_desk.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/uploads/audio_preview.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/editing/editor_controller.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

namespace {

// Reads a service value that may come as text or as a number. Fifteen digits keep whole ids
// intact: 1234567 becomes "1234567", where the default precision of six would give "1.23457e+06".
// Null, booleans, arrays and objects yield an empty string, which the callers treat as missing.
QString settingText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return {};
}

QWidget *cfgChip(const QString &name, const QString &label, bool selected, std::function<void()> onTap)
{
    // The outline is the look's, the words one line inside it: a long voice name is cut with
    // "…" where the row is narrower than the chip.
    auto *look = new QWidget;
    look->setObjectName(QStringLiteral("cfgChipLook"));
    look->setAttribute(Qt::WA_StyledBackground);
    // The colours are written with their alpha. In the plain form a transparent background would
    // become #000000, a black chip. The selector by object name keeps the outline off the label
    // inside.
    look->setStyleSheet(QStringLiteral("#cfgChipLook { border: 1px solid %1; border-radius: 10px; background: %2; }")
                            .arg((selected ? AT::primary : AT::hairline).name(QColor::HexArgb),
                                 (selected ? AT::selectWash : QColor(Qt::transparent)).name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(look);
    row->setContentsMargins(11, 4, 11, 4);
    row->addWidget(shoot::oneLine(label, 11, selected ? QStringLiteral("accent") : QStringLiteral("text"), selected ? 700 : 400));
    QWidget *c = shoot::control(name, look, std::move(onTap));
    // The choice is also kept as a property, so it can be read from the control without looking at
    // its colours.
    c->setProperty("selected", selected);
    return c;
}

// One settings line: a label column and controls that wrap onto further lines when the panel is
// narrow. The layouts take the controls over as children, so the caller does not delete them.
QWidget *cfgRow(const QString &label, const QList<QWidget *> &controls)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *lab = shoot::plainLabel(label, 11, QStringLiteral("dim"));
    // The 42 px column is repeated as the left margin of the hints and of the voice-over row
    // below, which lines them up with the controls; change them together.
    lab->setFixedWidth(42);
    l->addWidget(lab, 0, Qt::AlignTop);
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *c : controls)
        flow->addWidget(c);
    l->addWidget(wrap, 1);
    return row;
}

class SettingsBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::whiteA03);
        // Half a pixel of inset keeps the 1 px outline wholly inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

// Builds a new panel from the document as it is now. The chips do not change themselves on a
// click: a handler applies an edit, and the new choice shows when the panel is built again. An
// editor must exist, since its document is read at once without a test.
QWidget *ReviewDesk::settingsPanel()
{
    EditorController *ed = editor();
    // This reference serves the building only; the handlers capture copies of the values, because
    // the document may have changed by the time of a click.
    const EdlDoc &d = ed->doc();
    QPointer<EditorController> e(ed);
    QPointer<ReviewDesk> self(this);
    // Takes any edit type and drops it when the editor is gone, so the handlers below need no test
    // of their own for it.
    const auto apply = [e](auto op) {
        if (e)
            e->apply(op);
    };
    auto *box = new SettingsBox;
    box->setObjectName(QStringLiteral("composeSettings"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(8);
    auto *head = new QHBoxLayout;
    QLabel *mark = shoot::glyphLabel(shoot::kSettingsGlyph, 15, QStringLiteral("text"));
    mark->setObjectName(QStringLiteral("composeSettingsMark"));
    head->addWidget(mark);
    head->addSpacing(4);
    head->addWidget(shoot::plainLabel(QStringLiteral("审片台 · 出片配置"), 13, QStringLiteral("text"), 600));
    head->addStretch();
    int focused = 0;
    // Counts the shots with a focus: with two of five set, the summary reads "构图:2 镜已锁焦点"; with
    // none it names the blurred full-frame fill.
    for (const EdlShot &s : d.shots)
        focused += s.focus ? 1 : 0;
    auto *summary = shoot::plainLabel(focused > 0 ? QStringLiteral("构图:") + QString::number(focused) + QStringLiteral(" 镜已锁焦点")
                                                  : QStringLiteral("构图:满幅模糊填充"),
                                      11, QStringLiteral("dim"));
    summary->setObjectName(QStringLiteral("focusSummary"));
    head->addWidget(summary);
    l->addLayout(head);

    QList<QWidget *> captions;
    for (const auto &[v, label] : QList<std::pair<QString, QString>>{{QStringLiteral("karaoke"), QStringLiteral("逐词跳金")},
                                                                     {QStringLiteral("stroke"), QStringLiteral("大字描边")},
                                                                     {QStringLiteral("bar"), QStringLiteral("信息底条")},
                                                                     {QStringLiteral("minimal"), QStringLiteral("极简")},
                                                                     {QStringLiteral("none"), QStringLiteral("无字幕")}}) {
        const QString value = v;
        QPointer<ShootBoard> board(m_board);
        captions << cfgChip(QStringLiteral("caption_") + value, label, d.captionStyle == value, [board, apply, value] {
            // The flag is raised before the edit is applied, so whatever runs in response to the
            // edit already sees the caption as chosen by hand.
            if (board)
                board->m_captionByHand = true;
            apply(SetCaption(value));
        });
    }
    l->addWidget(cfgRow(QStringLiteral("字幕"), captions));

    QList<QWidget *> modes;
    for (const auto &[v, label] : QList<std::pair<QString, QString>>{{QStringLiteral("none"), QStringLiteral("纯 BGM+字幕")},
                                                                     {QStringLiteral("sync"), QStringLiteral("同期声")},
                                                                     {QStringLiteral("voiceover"), QStringLiteral("录旁白")},
                                                                     {QStringLiteral("tts"), QStringLiteral("AI 配音")}}) {
        const QString value = v;
        modes << cfgChip(QStringLiteral("voice_") + value, label, d.voiceMode == value, [self, apply, value] {
            // The mode must be applied first: reconcileVoice returns without effect unless the
            // document already says "tts". The desk is tested afterwards because applying an edit
            // runs other code.
            apply(SetVoiceMode(value));
            if (value == u"tts" && self)
                self->reconcileVoice();
        });
    }
    l->addWidget(cfgRow(QStringLiteral("声音"), modes));

    // One flag serves the voice-over and the music uploads, so while either runs every audio pill
    // spins and is without a handler.
    const bool uploading = m_audioUploading;
    // A pill with a 12-px note icon, or a 12-px spinner while busy or while an own audio uploads.
    const auto audioBtn = [uploading](const QString &name, const QString &label, bool set, std::function<void()> onTap,
                                      bool busy = false) {
        const bool spin = busy || uploading;
        auto *look = new QWidget;
        look->setObjectName(QStringLiteral("audioPill"));
        look->setAttribute(Qt::WA_StyledBackground);
        // The accent wash is 10 % strong on a pill whose audio is set and fully transparent
        // otherwise; again the alpha has to reach the style sheet.
        QColor tint = AT::accent;
        tint.setAlphaF(set ? 0.1 : 0.0);
        look->setStyleSheet(QStringLiteral("#audioPill { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                .arg((set ? AT::accentBorder : AT::hairline).name(QColor::HexArgb), tint.name(QColor::HexArgb)));
        auto *row = new QHBoxLayout(look);
        row->setContentsMargins(9, 3, 10, 3);
        row->setSpacing(4);
        if (spin)
            row->addWidget(new Spinner(12, 1.6, AT::accent));
        else
            row->addWidget(shoot::glyphLabel(shoot::kAudioGlyph, 12, set ? QStringLiteral("accent") : QStringLiteral("dim")));
        auto *t = shoot::oneLine(label, 11, set ? QStringLiteral("accent") : QStringLiteral("text"));
        t->setObjectName(QStringLiteral("audioPillText"));
        row->addWidget(t, 1);
        // A busy pill gets an empty function, so a second click cannot start the same work again.
        // The "busy" property covers both reasons for the spinner.
        QWidget *c = shoot::control(name, look, uploading || busy ? std::function<void()>() : std::move(onTap));
        c->setProperty("busy", spin);
        return c;
    };

    const QString vo = d.voiceoverUrl.value_or(QString());
    if (d.voiceMode == u"voiceover") {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(42, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(audioBtn(QStringLiteral("voiceoverUpload"),
                                vo.isEmpty() ? QStringLiteral("上传旁白音频") : QStringLiteral("旁白已就位 · 换一段"), !vo.isEmpty(),
                                [self, e] {
                                    if (!self)
                                        return;
                                    // The lambda captures nothing and takes its pointers as
                                    // parameters, which are copied into the coroutine. Captures
                                    // would live in the temporary closure, which is gone by the
                                    // time the upload ends.
                                    async::detach([](QPointer<ReviewDesk> self, QPointer<EditorController> e) -> QCoro::Task<> {
                                        auto picking = self->pickAudioAndUpload(QStringLiteral("旁白"));
                                        const std::optional<QString> url = co_await std::move(picking);
                                        // Nothing is applied after a cancelled pick or a failed
                                        // upload, both of which return no address, so the earlier
                                        // voice-over stays.
                                        if (url && self && e)
                                            e->apply(SetVoiceoverUrl(*url, true));
                                    }(self, e));
                                }));
        if (!vo.isEmpty()) {
            auto *preview = new AudioPreviewButton(vo, QStringLiteral("试听"));
            preview->setObjectName(QStringLiteral("vo") + vo);
            row->addWidget(preview);
        }
        auto *hint = shoot::plainLabel(QStringLiteral("照稿朗读效果最好 — 字幕会随镜位对齐"), 11, QStringLiteral("dim"));
        row->addWidget(hint, 1);
        l->addLayout(row);
    }
    if (d.voiceMode == u"tts") {
        // The voice rows stand 6 px apart.
        auto *tts = new QVBoxLayout;
        tts->setContentsMargins(0, 0, 0, 0);
        tts->setSpacing(6);
        QList<QWidget *> voices;
        // voicesShown adds the stored voice when the list lacks it, so a work with a voice set has
        // a selected chip here.
        for (const auto &[id, name] : voicesShown(d.ttsVoice)) {
            const QString value = id;
            voices << cfgChip(QStringLiteral("ttsVoice_") + value, name, d.ttsVoice == value, [apply, value] { apply(SetTtsVoice(value)); });
        }
        tts->addWidget(cfgRow(QStringLiteral("音色"), voices));
        QList<QWidget *> speeds;
        for (const auto &[v, label] : QList<std::pair<double, QString>>{{-1.0, QStringLiteral("舒缓")},
                                                                        {0.0, QStringLiteral("常速")},
                                                                        {1.0, QStringLiteral("明快")},
                                                                        {2.0, QStringLiteral("极速")}}) {
            // The exact comparison works because the four speeds are whole numbers, which a double
            // holds exactly. A stored speed in between, such as 0.5, selects no chip. The
            // control's name takes the short form, for example "ttsSpeed_-1".
            const double value = v;
            speeds << cfgChip(QStringLiteral("ttsSpeed_") + QString::number(value), label, d.ttsSpeed == value,
                              [apply, value] { apply(SetTtsSpeed(value)); });
        }
        tts->addWidget(cfgRow(QStringLiteral("语速"), speeds));
        auto *hint = shoot::plainLabel(
            m_voiceLabel.isEmpty()
                ? QStringLiteral("按分镜台词逐段合成,时间戳直出 · 需腾讯云账号开通 TTS(未开通会明确报错,不扣素材)")
                : QStringLiteral("按分镜台词逐段合成,时间戳直出 · 配音引擎:") + m_voiceLabel +
                      QStringLiteral("(额度/授权异常会明确报错,不扣素材)"),
            11, QStringLiteral("dim"));
        hint->setWordWrap(true);
        hint->setContentsMargins(42, 0, 0, 0);
        tts->addWidget(hint);
        l->addLayout(tts);
    }

    const QString bgm = d.bgmUrl.value_or(QString());
    QList<QWidget *> music;
    // An absent and an empty address both count as no music, and choosing this chip clears the
    // address and the label together.
    music << cfgChip(QStringLiteral("bgmNone"), QStringLiteral("无音乐"), bgm.isEmpty(),
                     [apply] { apply(SetBgm(std::nullopt, std::nullopt)); });
    QString bgmLabel = QStringLiteral("上传 BGM");
    if (!bgm.isEmpty()) {
        // With the label "AI 生成" the pill reads "BGM 已就位 · AI 生成 · 换一首"; without a label the
        // middle part is left out.
        bgmLabel = QStringLiteral("BGM 已就位");
        if (!d.bgmLabel.value_or(QString()).isEmpty())
            bgmLabel += QStringLiteral(" · ") + *d.bgmLabel;
        bgmLabel += QStringLiteral(" · 换一首");
    }
    music << audioBtn(QStringLiteral("bgmUpload"), bgmLabel, !bgm.isEmpty(), [self, e] {
        if (!self)
            return;
        async::detach([](QPointer<ReviewDesk> self, QPointer<EditorController> e) -> QCoro::Task<> {
            auto picking = self->pickAudioAndUpload(QStringLiteral("BGM"));
            const std::optional<QString> url = co_await std::move(picking);
            if (url && self && e)
                e->apply(SetBgm(*url, std::nullopt));
        }(self, e));
    });
    // This pill is never drawn as set, since the music in place is shown by the upload pill. A
    // running generation blocks this pill alone, while an audio upload blocks all of them.
    music << audioBtn(QStringLiteral("bgmGenerate"), m_musicGenerating ? QStringLiteral("AI 生成中 · 约 1 分钟") : QStringLiteral("AI 生成 BGM"),
                      false,
                      [self] {
                          if (self)
                              async::detach(self->generateBgm());
                      },
                      m_musicGenerating);
    if (!bgm.isEmpty()) {
        auto *preview = new AudioPreviewButton(bgm, QStringLiteral("试听"));
        preview->setObjectName(QStringLiteral("bgm") + bgm);
        music << preview;
    }
    // The loudness hint follows the music row 6 px under it.
    auto *musicRows = new QVBoxLayout;
    musicRows->setContentsMargins(0, 0, 0, 0);
    musicRows->setSpacing(6);
    musicRows->addWidget(cfgRow(QStringLiteral("音乐"), music));
    // The ducking hint needs both sides: music in place and a voice mode that can bring speech. In
    // "none" mode there is nothing to lower the music for.
    if (!bgm.isEmpty() && d.voiceMode != u"none") {
        auto *hint = shoot::plainLabel(QStringLiteral("有人声时配乐自动压低 · 全片音量统一"), 11, QStringLiteral("dim"));
        hint->setObjectName(QStringLiteral("loudnessHint"));
        hint->setContentsMargins(42, 0, 0, 0);
        musicRows->addWidget(hint);
    }
    l->addLayout(musicRows);
    return box;
}

// Fetches the voices on offer and replaces the list, the engine label and the default together,
// then signals the change. Before that point nothing is written, so a failed or empty answer keeps
// the earlier list.
QCoro::Task<> ReviewDesk::loadVoices()
{
    QPointer<ReviewDesk> self(this);
    QJsonObject answer;
    try {
        const ContentHostService service(Backend::client());
        auto getting = service.getMap(QStringLiteral("/api/tts/voices"));
        answer = co_await std::move(getting);
    } catch (...) {
        // A failure stays silent: the desk goes on with the voices it has, and no toast disturbs a
        // merchant who may not want AI voice at all.
        co_return;
    }
    QList<std::pair<QString, QString>> found;
    for (const QJsonValue &v : answer.value(QStringLiteral("voices")).toArray()) {
        // Entries that are not objects or have no usable id are skipped, because the id is what an
        // edit stores.
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const QString id = settingText(o.value(QStringLiteral("id")));
        if (id.isEmpty())
            continue;
        const QJsonValue name = o.value(QStringLiteral("name"));
        // A missing or null name falls back to the id: {"id": 101001} is listed as "101001" under
        // both.
        found.append({id, name.isUndefined() || name.isNull() ? id : settingText(name)});
    }
    if (found.isEmpty() || !self)
        co_return;
    m_voices = found;
    m_voiceLabel = settingText(answer.value(QStringLiteral("label")));
    const QJsonValue dflt = answer.value(QStringLiteral("default"));
    // Without a default the first voice offered serves. A default that is neither text nor number
    // becomes empty, and reconcileVoice then changes nothing.
    m_defaultVoice = dflt.isUndefined() || dflt.isNull() ? found.first().first : settingText(dflt);
    // The work's stored voice stays as it is: opening the desk writes nothing. It gives way to the
    // default only when the merchant picks "AI 配音".
    Q_EMIT settingsChanged();
}

// Returns the list for display only: it works on a copy, so the stored voice is never added to
// m_voices. That matters to reconcileVoice, which reads m_voices to tell whether the voice is
// still offered.
QList<std::pair<QString, QString>> ReviewDesk::voicesShown(const QString &stored) const
{
    QList<std::pair<QString, QString>> shown = m_voices;
    if (stored.isEmpty())
        return shown;
    for (const auto &[id, name] : shown)
        if (id == stored)
            return shown;
    // A voice the list does not offer (any more) is still the work's: shown as it is stored.
    QString name = stored;
    // The name is looked up among the built-in voices; a voice unknown there too is shown by its
    // bare id.
    for (const auto &[id, builtIn] : builtInVoices())
        if (id == stored)
            name = builtIn;
    shown.append({stored, name});
    return shown;
}

// Replaces a voice that is no longer offered with the default, as one further edit after the mode
// change. A voice still on the list is kept.
void ReviewDesk::reconcileVoice()
{
    EditorController *ed = editor();
    // The default is empty until loadVoices has succeeded, so choosing "AI 配音" before then keeps
    // the stored voice instead of judging it against an incomplete list.
    if (!ed || m_defaultVoice.isEmpty() || ed->doc().voiceMode != u"tts")
        return;
    const QString current = ed->doc().ttsVoice;
    for (const auto &[id, name] : m_voices)
        if (id == current)
            return;
    ed->apply(SetTtsVoice(m_defaultVoice));
}

// Asks for an audio file, uploads it and returns its address; the caller applies the edit. No
// value means cancelled, failed, already uploading or the desk is gone, and failures have been
// reported by toast where the board still exists.
QCoro::Task<std::optional<QString>> ReviewDesk::pickAudioAndUpload(QString kind)
{
    if (m_audioUploading)
        co_return std::nullopt;
    QPointer<ReviewDesk> self(this);
    QPointer<ShootBoard> board(m_board);
    std::optional<QString> path;
    const QString title = QStringLiteral("选择") + kind + QStringLiteral("音频");
    try {
        // When a picker is set in ShootSeams it takes the place of the file dialog, and its path
        // goes through the same checks and upload.
        if (const auto &seam = ShootSeams::instance().pickAudio) {
            auto picking = seam(m_board, title);
            path = co_await std::move(picking);
        } else {
            auto picking = askForFilesToOpen(m_board, title, QStringLiteral("音频 (*.mp3 *.m4a *.wav *.aac)"), QFileDialog::ExistingFile);
            const std::optional<QStringList> files = co_await std::move(picking);
            if (files && !files->isEmpty())
                path = files->first();
        }
    } catch (...) {
        if (board)
            toast(board, QStringLiteral("文件选择不可用"), {.error = true});
        co_return std::nullopt;
    }
    // Cancelling ends here, before the flag is raised, so the pills do not flicker for a pick that
    // came to nothing.
    if (!self || !path || path->isEmpty())
        co_return std::nullopt;
    m_audioUploading = true;
    // The flag is a plain member, so each change of it is followed by this signal; without it the
    // pills would not learn that they should spin or stop.
    Q_EMIT settingsChanged();
    std::optional<QString> url;
    try {
        auto uploading = shoot::upload(QFileInfo(*path).fileName(), *path);
        url = co_await std::move(uploading);
        // The toast needs the board alone, so the result is still reported when the desk was
        // closed during the upload.
        if (board)
            toast(board, kind + QStringLiteral("已上传"));
    } catch (...) {
        if (board)
            toast(board, kind + QStringLiteral("上传失败:") + shoot::failureText(std::current_exception()), {.error = true});
    }
    if (!self)
        co_return std::nullopt;
    // Reached after success and failure alike, since the catch above does not leave the function.
    // After a failure url is still without a value and is returned that way.
    m_audioUploading = false;
    Q_EMIT settingsChanged();
    co_return url;
}

namespace {

// Returns the trimmed description, or no value when the dialog was closed without an answer. The
// text may be empty; generateBgm rejects that case.
QCoro::Task<std::optional<QString>> askPrompt(QWidget *context)
{
    if (const auto &seam = ShootSeams::instance().askBgmPrompt) {
        auto asking = seam(context);
        co_return co_await std::move(asking);
    }
    auto showing = showDesktopDialog(context, [](DialogRoute *route) {
        QPointer<DialogRoute> r(route);
        auto *field = new QPlainTextEdit;
        field->setObjectName(QStringLiteral("bgmPrompt"));
        field->setPlaceholderText(QStringLiteral("描述想要的曲风"));
        // The field starts with a complete description, so pressing "生成" at once is a valid
        // request.
        field->setPlainText(QStringLiteral("温暖治愈的猫咪日常vlog背景音乐,轻快木吉他与钢片琴,萌系轻松,无人声"));
        field->setFixedHeight(72);
        auto *note = shoot::plainLabel(QStringLiteral("约 1 分钟出曲 · 尾部合规水印已自动裁除"), 11, QStringLiteral("dim"));
        QPointer<QPlainTextEdit> f(field);
        DialogShellSettings s;
        s.title = QStringLiteral("AI 生成 BGM");
        s.children = {field, note};
        s.primaryLabel = QStringLiteral("生成");
        s.onPrimary = [r, f] {
            if (r)
                r->pop(f ? text::trim(f->toPlainText()) : QString());
        };
        s.width = 420;
        // The field has no parent or window yet, so focusing it now would have no effect. The zero
        // timer runs once the event loop is reached again, and the guarded pointer covers a dialog
        // that closed before that.
        QTimer::singleShot(0, field, [f] {
            if (f)
                f->setFocus();
        });
        return new DialogShell(s);
    });
    const QVariant res = co_await std::move(showing);
    // An invalid variant means the route ended without a result, which is kept apart from an empty
    // text.
    if (!res.isValid())
        co_return std::nullopt;
    co_return res.toString();
}

// Carries a message ready for the user. what() is a mere tag, so generateBgm has to catch this
// type ahead of its general handler, which would lose the message.
struct BgmFailure : std::exception {
    QString message;
    explicit BgmFailure(QString m) : message(std::move(m)) {}
    const char *what() const noexcept override { return "bgm"; }
};

} // namespace

// Runs one generation from prompt to edit: it posts the job, polls its status by task id and sets
// the music from the finished address. Failures raised on the way as BgmFailure and errors of the
// requests meet in the handlers at the end.
QCoro::Task<> ReviewDesk::generateBgm()
{
    if (m_musicGenerating)
        co_return;
    QPointer<ReviewDesk> self(this);
    QPointer<ShootBoard> board(m_board);
    auto asking = askPrompt(m_board);
    const std::optional<QString> prompt = co_await std::move(asking);
    // An empty or blank description ends the run like a cancelled dialog, with no toast and no
    // request.
    if (!self || !prompt || text::trim(*prompt).isEmpty())
        co_return;
    m_musicGenerating = true;
    Q_EMIT settingsChanged();
    const QString label = QStringLiteral("AI 生成 BGM 失败");
    try {
        const ContentHostService service(Backend::client());
        auto posting = service.filePostFB(QStringLiteral("/api/bgm/generate"), QJsonObject{{QStringLiteral("prompt"), text::trim(*prompt)}});
        const ApiResponse started = co_await std::move(posting);
        const QJsonObject s = started.body.toObject();
        const QString task = settingText(s.value(QStringLiteral("task_id")));
        // A started job must name its task, or there is nothing to poll. The service's own error
        // text is preferred over the general one.
        if (task.isEmpty()) {
            const QString err = settingText(s.value(QStringLiteral("error")));
            throw BgmFailure(err.isEmpty() ? QStringLiteral("生成服务未返回任务号") : err);
        }
        QJsonObject done;
        bool finished = false;
        // The number of rounds bounds the wait: 3 polls at 2000 ms would give up after about 6
        // seconds plus the time of the requests.
        const int polls = ShootSeams::instance().bgmPolls;
        for (int i = 0; i < polls; ++i) {
            // The pause comes before the query, so the first status is asked for one interval
            // after the start, not at once.
            co_await QCoro::sleepFor(std::chrono::milliseconds(ShootSeams::instance().bgmPollMs));
            if (!self || !board)
                co_return;
            auto getting = service.getMap(QStringLiteral("/api/bgm/status/") + net::pathSegment(task));
            const QJsonObject st = co_await std::move(getting);
            // Tested after the pause and again after the request, because the desk or the board
            // can be destroyed during either. The run then ends without a toast or an edit.
            if (!self || !board)
                co_return;
            const QString status = settingText(st.value(QStringLiteral("status")));
            // Only "done" and "failed" end the loop early; any other status, an empty one
            // included, counts as still running.
            if (status == u"done") {
                done = st;
                finished = true;
                break;
            }
            if (status == u"failed") {
                const QString err = settingText(st.value(QStringLiteral("error")));
                throw BgmFailure(err.isEmpty() ? QStringLiteral("生成失败") : err);
            }
        }
        if (!finished)
            throw BgmFailure(QStringLiteral("生成超时,稍后重试"));
        // A job that says done without a web address has made nothing: an empty one would clear the
        // music under a success toast, any other (file:, a bare path) would have the players open
        // what the answer names on this machine.
        const QString url = settingText(done.value(QStringLiteral("url")));
        if (!url.startsWith(u"http"))
            throw BgmFailure(QStringLiteral("生成失败"));
        if (EditorController *ed = editor())
            ed->apply(SetBgm(url, QStringLiteral("AI 生成")));
        toast(board, QStringLiteral("BGM 已生成,随下次出片生效"));
    } catch (const BgmFailure &f) {
        if (board)
            toast(board, label + u':' + f.message, {.error = true});
    } catch (...) {
        // The exception is kept in a pointer because it is used three times: for its text, for the
        // sorting by type and for creationErr.
        const std::exception_ptr e = std::current_exception();
        if (board) {
            const QString text = shoot::failureText(e);
            QString raw;
            bool unreachable = false;
            try {
                // Rethrown just to learn its type. The last handler catches everything else, so
                // nothing leaves this inner block and a toast follows in any case.
                std::rethrow_exception(e);
            } catch (const TransportError &t) {
                // The host could not be reached at all (not an answer that failed).
                unreachable = !t.response() && (t.kind() == TransportKind::ConnectionError ||
                                                 t.kind() == TransportKind::ConnectionTimeout);
                raw = QString::fromUtf8(t.what());
            } catch (const std::exception &x) {
                raw = QString::fromUtf8(x.what());
            } catch (...) {
            }
            // The type is the surest sign, but an error of another type may say "connection error"
            // in its text alone, so both texts are searched too. An unreachable host gets advice
            // about the network, the rest the wording of creationErr.
            if (unreachable || text.contains(u"connection error") || raw.contains(u"connection error"))
                toast(board, QStringLiteral("成片服务连不上,请检查网络后重试"), {.error = true});
            else
                toast(board, creationErr(e, label), {.error = true});
        }
    }
    // Success, timeout and failures that were caught all pass through here, which frees the pill
    // for another run.
    if (self) {
        m_musicGenerating = false;
        Q_EMIT settingsChanged();
    }
}

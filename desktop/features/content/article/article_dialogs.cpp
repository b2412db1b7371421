#include "desktop/features/content/article/article_dialogs.h"

#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace articledialogs {

// Spaces alone count as blank: "  " gives the default wording, and " 更亲切 " gives "更亲切".
QString directionOf(const QString &typed)
{
    const QString t = text::trim(typed);
    return t.isEmpty() ? QStringLiteral("整体更自然") : t;
}

// The marker is compared literally in `ArticleWorkbench::changeAngle`, so the two spellings must
// change together.
QString angleOf(const QString &typed)
{
    const QString t = text::trim(typed);
    return t.isEmpty() ? QStringLiteral("__auto__") : t;
}

// The question is taken by value and copied into the builder, so it does not depend on the
// caller's string while the dialog is open.
QCoro::Task<std::optional<QString>> askDirection(QWidget *context, QString question)
{
    auto showing = showDesktopDialog(context, [question](DialogRoute *route) -> QWidget * {
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(0, 0, 0, 0);
        // Owned by the content widget, so the bare pointer captured by the button's handler lasts
        // as long as the dialog's content.
        auto *ctl = new TextController(QString(), content);
        auto *field = new LabeledText(QStringLiteral("方向(可留空 = 让 AI 自由发挥)"), ctl,
                                      {.hint = QStringLiteral("如 更突出健康保障、语气更亲切"), .lines = 3});
        field->setObjectName(QStringLiteral("directionField"));
        l->addWidget(field);
        DialogShellSettings s;
        s.title = question;
        s.icon = Glyphs::text(Glyph::sparkle);
        s.children = {content};
        s.primaryLabel = QStringLiteral("AI 重写");
        s.onPrimary = [route, ctl] { route->pop(directionOf(ctl->text())); };
        s.width = 460;
        auto *shell = new DialogShell(s);
        shell->setObjectName(QStringLiteral("directionDialog"));
        return escDismissible(shell);
    });
    const QVariant answer = co_await std::move(showing);
    // A popped string is a valid QVariant even when it is empty, so validity, not emptiness, tells
    // a confirmed dialog from a dismissed one.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toString();
}

// There are two ways to answer: a tap on an alternative, or the primary button with the text
// field. The current angle is shown for reference only and cannot be tapped.
QCoro::Task<std::optional<QString>> pickAngle(QWidget *context, QString angle, QStringList alts)
{
    auto showing = showDesktopDialog(context, [angle, alts](DialogRoute *route) -> QWidget * {
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // The heading and its text are left out together when no angle is recorded, so no empty
        // block remains.
        if (!angle.isEmpty()) {
            l->addWidget(sectionLabel(QStringLiteral("当前角度")));
            l->addWidget(new FittedText(angle, kit::uiFont(13), AT::textMut, nullptr, 1.5, Qt::AlignLeft));
            l->addSpacing(16);
        }
        if (!alts.isEmpty()) {
            l->addWidget(sectionLabel(QStringLiteral("生成时的备选角度(点一下直接换)")));
            for (const QString &alt : alts) {
                auto *rowW = new QWidget;
                auto *rl = new QHBoxLayout(rowW);
                rl->setContentsMargins(0, 0, 0, 0);
                rl->addWidget(new FittedText(alt, kit::uiFont(13), AT::text, nullptr, 1.45, Qt::AlignLeft), 1);
                rl->addWidget(Glyphs::label(Glyph::caretRight, 14, AT::textDim));
                // A tap closes the dialog at once with the alternative exactly as stored; it skips
                // the trimming and the blank rule of `angleOf`, and whatever was typed below is
                // dropped.
                l->addWidget(articlekit::tap(QStringLiteral("angleAlt"), articlekit::card(rowW, 10, 8),
                                             [route, alt] { route->pop(alt); }));
                l->addSpacing(8);
            }
            // Added to the 8 px after the last card, this makes 16 px before the text field, the
            // same distance as after the current angle.
            l->addSpacing(8);
        }
        auto *ctl = new TextController(QString(), content);
        auto *field = new LabeledText(QStringLiteral("或自己写一个角度(留空 = 让 AI 自己换一个)"), ctl,
                                      {.hint = QStringLiteral("如 从它最粘人的那件小事切入"), .lines = 2});
        field->setObjectName(QStringLiteral("angleField"));
        l->addWidget(field);
        DialogShellSettings s;
        s.title = QStringLiteral("换个角度重写");
        s.icon = Glyphs::text(Glyph::sparkle);
        s.children = {content};
        s.primaryLabel = QStringLiteral("AI 重写");
        // The text is read when the button is pressed, not when the dialog is built, so the latest
        // typing counts.
        s.onPrimary = [route, ctl] { route->pop(angleOf(ctl->text())); };
        s.width = 460;
        auto *shell = new DialogShell(s);
        shell->setObjectName(QStringLiteral("angleDialog"));
        return escDismissible(shell);
    });
    const QVariant answer = co_await std::move(showing);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toString();
}

// Unlike the other two text dialogs this one neither trims nor fills in a default: a confirmed
// empty field returns an empty string, which the caller has to tell from none.
QCoro::Task<std::optional<QString>> askTag(QWidget *context)
{
    auto showing = showDesktopDialog(context, [](DialogRoute *route) -> QWidget * {
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(0, 0, 0, 0);
        auto *ctl = new TextController(QString(), content);
        auto *field = new LabeledText(QStringLiteral("标签(不用带 #)"), ctl, {.hint = QStringLiteral("如 金渐层幼猫")});
        field->setObjectName(QStringLiteral("tagField"));
        l->addWidget(field);
        DialogShellSettings s;
        s.title = QStringLiteral("加标签");
        s.icon = Glyphs::text(char32_t(0xe892)); // label
        s.children = {content};
        s.primaryLabel = QStringLiteral("保存");
        s.onPrimary = [route, ctl] { route->pop(ctl->text()); };
        s.width = 420;
        auto *shell = new DialogShell(s);
        shell->setObjectName(QStringLiteral("tagDialog"));
        return escDismissible(shell);
    });
    const QVariant answer = co_await std::move(showing);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toString();
}

// Only the address of the pick is passed on; the rest of what the picker returns is dropped here.
QCoro::Task<std::optional<QString>> pickImage(QWidget *context, QString title)
{
    auto picking = showMediaPicker(context, MediaKind::image, std::move(title));
    const std::optional<MediaPick> pick = co_await std::move(picking);
    if (!pick)
        co_return std::nullopt;
    co_return pick->url;
}

} // namespace articledialogs

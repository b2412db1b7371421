// The choice fields only the pet forms use, over the editor's settings map.

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <algorithm>
#include <cmath>

namespace storefront {


// The key joins name, label, selection and tip, so moving "mode" from "0" to "tinder" gives
// another key and a new widget. `options` and `onPick` are not part of it: a kept widget goes on
// using those it was built with. Callbacks should therefore look up settings at the click and not
// capture values that change between redraws.
QWidget *choiceField(ModuleEditor &e, const QString &name, const QString &label, const QList<std::pair<QString, QString>> &options,
                    const QString &selected, const QString &tip, std::function<void(const QString &)> onPick)
{
    return e.keep<QWidget>(QStringLiteral("seg#") + name + u'#' + label + u'#' + selected + u'#' + tip, [&] {
        QWidget *w = panelSeg(label, std::move(onPick), options, selected, tip);
        w->setObjectName(QStringLiteral("seg-") + name);
        return w;
    });
}


QWidget *cardRatioField(ModuleEditor &e, const QList<std::pair<QString, QString>> &options, const QString &fallback,
                        const QString &tip)
{
    // A "card" that is missing or not a map reads as no ratio, and the fallback is shown.
    const ojson::Value card = e.settings().value(QStringLiteral("card"));
    const QString stored = card.isMap() ? formText(card.toMap().value(QStringLiteral("ratio"))) : QString();
    const bool listed = std::any_of(options.cbegin(), options.cend(), [&](const auto &o) { return o.first == stored; });
    QPointer<ModuleEditor> self(&e);
    return choiceField(e, QStringLiteral("cardRatio"), QStringLiteral("照片比例"), options, listed ? stored : fallback, tip,
                      [self](const QString &v) {
                          if (!self)
                              return;
                          // The card map is fetched at the click instead of being captured, so
                          // merely drawing the field writes nothing.
                          panelMap(self->settings(), QStringLiteral("card")).insert(QStringLiteral("ratio"), v);
                          self->_bump();
                      });
}

QWidget *segNumField(ModuleEditor &e, const QString &label, const QString &key, const QList<std::pair<int, QString>> &options,
                     int fallback, const QString &tip)
{
    const ojson::Value v = e.settings().value(key);
    // Null shows the fallback; other values are cut toward zero, so 2.7 selects "2". The result is
    // not checked against `options`.
    const int shown = v.isNull() ? fallback : int(std::trunc(ModuleEditor::_num(v, fallback)));
    QList<std::pair<QString, QString>> texts;
    for (const auto &[n, text] : options)
        texts << std::pair{QString::number(n), text};
    QPointer<ModuleEditor> self(&e);
    return choiceField(e, key, label, texts, QString::number(shown), tip, [self, key](const QString &picked) {
        if (!self)
            return;
        // Turns the choice's text back into a whole number. The texts were made from ints above,
        // so the conversion can't fail.
        self->settings().insert(key, qint64(picked.toInt()));
        self->_bump();
    });
}

QWidget *modeField(ModuleEditor &e)
{
    const ojson::Value v = e.settings().value(QStringLiteral("mode"));
    QString shown = formText(v);
    // Null, the number 0 (also as 0.0) and empty text all select the choice "0"; any other value
    // is shown under its own text.
    if (v.isNull() || (v.isNumber() && v.toDouble() == 0) || shown.isEmpty())
        shown = QStringLiteral("0");
    QPointer<ModuleEditor> self(&e);
    return choiceField(e, QStringLiteral("mode"), QStringLiteral("切换模式"),
                      {{QStringLiteral("0"), QStringLiteral("普通")},
                       {QStringLiteral("transformer"), QStringLiteral("过渡动画")},
                       {QStringLiteral("tinder"), QStringLiteral("滑动卡片")},
                       {QStringLiteral("stackLeft"), QStringLiteral("左向堆叠")},
                       {QStringLiteral("stackRight"), QStringLiteral("右向堆叠")}},
                      shown, {}, [self](const QString &picked) {
                          if (!self)
                              return;
                          // The choice works on text, so "0" has to be turned back into a number
                          // before storing; "tinder" and the others are stored as text.
                          if (picked == u"0")
                              self->settings().insert(QStringLiteral("mode"), qint64(0));
                          else
                              self->settings().insert(QStringLiteral("mode"), picked);
                          self->_bump();
                      });
}

QWidget *listLayoutField(ModuleEditor &e)
{
    const QString shown = resolveListLayout(e.settings(), e._moduleKey());
    QPointer<ModuleEditor> self(&e);
    return choiceField(e, QStringLiteral("layout"), QStringLiteral("布局"),
                      {{QStringLiteral("double"), QStringLiteral("双列")}, {QStringLiteral("single"), QStringLiteral("单列")}},
                      shown, {}, [self](const QString &picked) {
                          if (!self)
                              return;
                          // Both keys get the same value, so a reader of either one sees the same
                          // layout.
                          self->settings().insert(QStringLiteral("variant"), picked);
                          self->settings().insert(QStringLiteral("layoutMode"), picked);
                          self->_bump();
                      });
}

QWidget *itemTextField(ModuleEditor &e, const QString &ctrlKey, const QString &label, const QString &initial,
                       const QString &hint, std::function<void(const QString &)> onChanged, int lines, bool numeric)
{
    // Text controller and callback are set up only when the field is first made. A later,
    // different `initial` does not reach a kept field; code that changes the value elsewhere must
    // set the controller's text, as the menu's icon picker does. The key must name one item for
    // good, since the callback stays bound to it.
    return e.keep<LabeledText>(QStringLiteral("text#") + ctrlKey, [&] {
        auto *f = new LabeledText(label, e._c(ctrlKey, initial),
                                  LabeledTextSettings{.hint = hint, .numeric = numeric, .lines = lines, .onChanged = std::move(onChanged)});
        f->setObjectName(QStringLiteral("field-") + ctrlKey);
        return f;
    });
}

QWidget *itemImageField(ModuleEditor &e, const QString &key, const QString &label, const QString &url, qreal tile,
                        std::function<void(const QString &)> onSet)
{
    ImageUploadFieldSettings s;
    // An empty address is left out, so the field starts with no tile instead of a blank one.
    if (!url.isEmpty())
        s.urls = {url};
    s.maxCount = 1;
    s.tileSize = tile;
    // The upload field expects a coroutine here; `co_return` makes this lambda one, though it
    // awaits nothing.
    s.onAdded = [onSet](QString added) -> QCoro::Task<> {
        onSet(added);
        co_return;
    };
    // With at most one picture the removed address tells nothing new, so it is dropped and `onSet`
    // gets "".
    s.onRemove = [onSet](QString) { onSet(QString()); };
    QWidget *row = e.keep<QWidget>(QStringLiteral("img#") + key, [&] {
        auto *field = new ImageUploadField(s);
        field->setObjectName(QStringLiteral("img-") + key);
        return label.isEmpty() ? static_cast<QWidget *>(kit::column({field}, 0)) : kit::column({fieldLabel(label), field}, 0);
    });
    // A kept row still holds the pictures and callbacks of an earlier redraw, so the new settings
    // are handed over each time. The field sits inside the column and has to be searched for. `s`
    // is moved only here, after the factory above has copied from it.
    if (auto *field = row->findChild<ImageUploadField *>())
        field->setSettings(std::move(s));
    return row;
}

} // namespace storefront

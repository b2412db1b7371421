/*
 * Sets up what a dossier test needs: a loopback service with one cat's answers and a panel that
 * reads from it inside the overlay window. The constructor registers the routes before it makes
 * the panel, and a test then calls settle() before it looks at facts or presses anything. What the
 * panel did is read back as plain texts: facts and toasts from its widgets, writes from the
 * service's request log.
 */
#pragma once
// One cat's dossier in a window with the overlay host, against a loopback
// service that answers the record and the side lists.

#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_header.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QJsonArray>
#include <QTest>

namespace dossier_test {
using namespace mewstead::test;

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kNow = 1'750'000'000'000;

inline QJsonObject withKeys(QJsonObject base, const QJsonObject &extra)
{
    // A key in both takes the value from `extra`: {"id": 12} with {"id": 15} gives 15. The base is
    // taken by value, so the caller's object stays as it was.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// One cat, its side lists and a window with the overlay host around its panel.
struct DossierWindow : OverlayWindow {
    BackendFixture f;
    CatDetailPanel *panel = nullptr;
    explicit DossierWindow(const QString &id, QJsonObject cat, QJsonArray weights = {}, QJsonArray plans = {},
                           int offspring = 0, int width = 760, bool scroll = false, int weightsStatus = 200,
                           bool holdWeights = false)
        : OverlayWindow(WindowSetup{.size = QSize(width, 800)})
    {
        f.server.on("GET", "/api/admin/cats/detail/*", Answer::json(QJsonObject{{"data", cat}}));
        // The weights come first of the side lists: held, the others wait behind them.
        const Answer weighed = Answer::json(weights, weightsStatus);
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/*", holdWeights ? weighed.held() : weighed);
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"list", plans}}));
        f.server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        QJsonArray kittens;
        for (int i = 0; i < offspring; ++i)
            kittens.append(QJsonObject{{"id", 100 + i}});
        f.server.on("GET", "/api/admin/cat/" + id + "/offspring-wall",
                    Answer::json(QJsonObject{{"generations", QJsonArray{QJsonObject{{"offspring", kittens}}}}}));
        f.server.on("GET", "/api/admin/caretakers", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/poster/cat/*", Answer::json(QJsonObject{{"photos", QJsonArray{}}}));
        panel = new CatDetailPanel(id, scroll, &w);
        // A fixed clock, set before the panel shows, keeps what is reckoned from the present the
        // same on each run.
        panel->setClock([] { return kNow; });
        panel->setGeometry(0, 0, width, 800);
        panel->show();
    }
    void settle()
    {
        // The record and the side lists load on their own, so both are awaited. It expects the
        // first stored pass: called after a reload has been stored, the comparison with 1 would
        // fail.
        QTRY_VERIFY(panel->hasRecord());
        QTRY_COMPARE(panel->auxStored(), 1);
    }
    QStringList facts() const
    {
        // A fact reads "label=value", or "label=value|suffix" when it has a suffix.
        QStringList out;
        for (const DossierFact &fact : panel->header()->facts())
            out << fact.label + u'=' + fact.value + (fact.suffix.isEmpty() ? QString() : u'|' + fact.suffix);
        return out;
    }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    FormSheetView *sheet() const { return route() ? route()->findChild<FormSheetView *>() : nullptr; }
    void answerConfirm(bool yes)
    {
        // The dialog opens some time after the action that asks for it. "confirm" is awaited also
        // when the answer is no, as both buttons are looked up in the same route.
        QTRY_VERIFY(route() && route()->findChild<QWidget *>(QStringLiteral("confirm")));
        OverlayWindow::tap(route()->findChild<QWidget *>(yes ? "confirm" : "cancel"));
    }
    QStringList writes() const
    {
        QStringList out;
        for (const RecordedRequest &r : f.server.requests())
            if (r.method != "GET")
                out << QString::fromLatin1(r.method) + u' ' + QString::fromUtf8(r.target);
        return out;
    }
};

} // namespace dossier_test

/*
 * Lets the user choose printer, paper and direct printing, which are written to the local
 * preferences at once, and the ticket's feature line and closing sentence, which belong to the
 * shop's settings on the service. Opening it starts separate loads for printers, tag groups and,
 * if the desk has none yet, settings; each redraws the dialog when it arrives. Feature choices are
 * saved on tap, while the closing sentence is saved by done(). rebuild() recreates everything
 * except the text field, which is carried over from one drawing to the next.
 */
#include "desktop/features/treatment/printing/tx_print_settings_dialog.h"

#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

TxPrintSettingsDialog::TxPrintSettingsDialog(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-print-settings"));
    (void)TxPrinting::backend();
    // Settings the desk already holds are used at once, which spares the request further down.
    if (desk && desk->rooms())
        m_settings = desk->rooms()->settings;
    // One field for the dialog's life: rebuilds move it, so typing and focus survive them.
    m_tailEdit = new QLineEdit(this);
    m_tailEdit->setObjectName(QStringLiteral("tx-tail"));
    m_tailEdit->setPlaceholderText(QStringLiteral("有异常（吐、不吃）先停，拍照发群里"));
    m_tailEdit->setMaxLength(40);
    m_tailEdit->setText(m_settings ? m_settings->ticketTail.value_or(QString()) : QString());
    QPointer<TxPrintSettingsDialog> self(this);
    // Enter in the field does the same as the finish button: save a changed sentence, then close.
    connect(m_tailEdit, &QLineEdit::returnPressed, this, [self] {
        if (self)
            async::detach(self->done());
    });
    // The loads run independently, so a slow printer search does not hold back the settings or the
    // tag groups.
    async::detach(listPrinters());
    if (!m_settings)
        async::detach(fetchSettings());
    async::detach(fetchTagGroups());
}

QCoro::Task<> TxPrintSettingsDialog::listPrinters()
{
    QPointer<TxPrintSettingsDialog> self(this);
    auto pending = TicketPrinter::listPrinters();
    QList<TicketPrinterDevice> list = co_await std::move(pending);
    if (!self)
        co_return;
    // An unset list means the search is still running and shows the spinner; a set but empty list
    // means no printer was found and shows the hint.
    m_printers = std::move(list);
    rebuild();
}

// Also serves as the retry of the error box, so the previous failure is cleared before the new
// request. The desk is held in a local pointer because this dialog may be gone when the answer
// comes.
QCoro::Task<> TxPrintSettingsDialog::fetchSettings()
{
    QPointer<TxPrintSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    m_settingsFailed = false;
    m_settingsError = nullptr;
    try {
        auto pending = desk->repo().settings();
        TreatmentSettings s = co_await std::move(pending);
        if (!self)
            co_return;
        m_settings = s;
        setTail(s.ticketTail.value_or(QString()));
    } catch (...) {
        if (!self)
            co_return;
        // The defaults show; nothing is saved over the shop's real settings.
        m_settings = TreatmentSettings{};
        m_settingsFailed = true;
        m_settingsError = std::current_exception();
    }
    rebuild();
}

// A failure is swallowed because the groups only add choices: without them featureCandidates()
// still offers its two fixed names and "不印".
QCoro::Task<> TxPrintSettingsDialog::fetchTagGroups()
{
    QPointer<TxPrintSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto pending = desk->repo().tagGroups();
        QStringList names = co_await std::move(pending);
        if (!self)
            co_return;
        m_tagGroups = names;
        rebuild();
    } catch (...) {
    }
}

QString TxPrintSettingsDialog::tail() const
{
    return m_tailEdit->text();
}

void TxPrintSettingsDialog::setTail(const QString &text)
{
    m_tailEdit->setText(text);
}

// Adds the saved printer when the system doesn't list it, matched by url, so the current choice
// stays visible while a printer is unplugged or the search is still running. A saved printer that
// is listed is not added twice.
QList<TicketPrinterDevice> TxPrintSettingsDialog::devices() const
{
    QList<TicketPrinterDevice> out = m_printers.value_or(QList<TicketPrinterDevice>{});
    if (const std::optional<TicketPrinterDevice> saved = TxPrintPrefs::printer()) {
        const bool listed =
            std::any_of(out.begin(), out.end(), [&](const TicketPrinterDevice &d) { return d.url == saved->url; });
        if (!listed)
            out.append(*saved);
    }
    return out;
}

// Offers two fixed names, up to three tag groups and "不印" last. The room group is passed over, and
// the limit of three is applied before duplicates are dropped. With 房间 as the room group, the
// groups 房间, 项圈, 花色, 性格, 体型 yield 项圈, 花色, 性格, and the chips become 特征, 项圈, 花色, 性格, 不印.
QStringList TxPrintSettingsDialog::featureCandidates() const
{
    QStringList three;
    for (const QString &g : m_tagGroups) {
        if (three.size() == 3)
            break;
        if (!m_settings || g != m_settings->roomGroup)
            three.append(g);
    }
    QStringList out{QStringLiteral("特征"), QStringLiteral("项圈")};
    for (const QString &g : three) {
        if (!out.contains(g))
            out.append(g);
    }
    out.append(QStringLiteral("不印"));
    return out;
}

// A missing group in known settings means the line is not printed, so "不印" is marked. While the
// settings are unknown, "特征" is marked.
std::optional<QString> TxPrintSettingsDialog::featureChoice() const
{
    if (!settingsKnown())
        return QStringLiteral("特征");
    return m_settings->featureGroup ? *m_settings->featureGroup : QStringLiteral("不印");
}

void TxPrintSettingsDialog::chooseFeature(const QString &chip)
{
    if (!settingsKnown())
        return;
    // The change is made on a full copy, since the settings are sent as a whole and the other
    // fields must go back unchanged. "不印" is only a label: choosing it clears the group and the
    // word itself is not stored.
    TreatmentSettings next = *m_settings;
    if (chip == u"不印")
        next.featureGroup.reset();
    else
        next.featureGroup = chip;
    async::detach(saveSettings(next));
}

// Shows the new settings in the dialog and on the desk before the service has answered, so a
// tapped chip reacts at once. The answer then replaces the desk's copy, and a failure puts the
// earlier settings back in both places.
QCoro::Task<> TxPrintSettingsDialog::saveSettings(TreatmentSettings next)
{
    QPointer<TxPrintSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    // Taken before the overwrite, as it is the only copy to return to on failure.
    const std::optional<TreatmentSettings> before = m_settings;
    m_settings = next;
    rebuild();
    if (desk)
        desk->setSettings(next);
    // Without a desk there is no repository to save through, so the change stays in this dialog.
    if (!desk)
        co_return;
    try {
        auto pending = desk->repo().updateSettings(next);
        const TreatmentSettings saved = co_await std::move(pending);
        if (desk)
            desk->setSettings(saved);
    } catch (...) {
        // Desk and dialog are checked separately: if the dialog was closed during the request, the
        // desk must still drop the settings that were not saved.
        if (desk && before)
            desk->setSettings(*before);
        if (self) {
            m_settings = before;
            rebuild();
            toast(this, txError(std::current_exception()), ToastOptions{.error = true});
        }
    }
}

// Both sides are trimmed before comparing, so added spaces alone cause no save: " 饭后喂 " equals a
// stored "饭后喂". An emptied field clears the stored sentence instead of saving an empty one. With
// unknown settings the text is not saved and the dialog just closes.
QCoro::Task<> TxPrintSettingsDialog::done()
{
    QPointer<TxPrintSettingsDialog> self(this);
    const QString text = text::trim(tail());
    if (settingsKnown()) {
        const QString held = m_settings->ticketTail ? text::trim(*m_settings->ticketTail) : QString();
        if (text != held) {
            TreatmentSettings next = *m_settings;
            if (text.isEmpty())
                next.ticketTail.reset();
            else
                next.ticketTail = text;
            // saveSettings() deals with a failed request itself, by rolling back and showing a
            // toast, so the dialog goes on to close in that case too.
            auto pending = saveSettings(next);
            co_await std::move(pending);
        }
    }
    if (!self)
        co_return;
    if (DialogRoute *route = DialogRoute::of(this))
        route->maybePop();
}

QCoro::Task<> TxPrintSettingsDialog::testPrint()
{
    // One test at a time: the flag also takes the action off the button and changes its text until
    // the job has ended.
    if (m_testRunning)
        co_return;
    m_testRunning = true;
    rebuild();
    QPointer<TxPrintSettingsDialog> self(this);
    const QDate today = TreatmentDates::beijingToday();
    // The test ticket is filled with made-up values here, so it needs no plan, no recipe and no
    // request. Only the shop and owner names, today's date, the closing sentence and the presence
    // of the feature line reflect real data.
    TreatmentTicket t;
    t.title = QStringLiteral("试打");
    t.recipeName = QStringLiteral("试打一张");
    t.merchantName = ApiTxRepo::instance().merchantName();
    t.ownerName = ApiTxRepo::instance().ownerName();
    t.issuedOn = today;
    t.startOn = today;
    t.days = 3;
    t.timesPerDay = 2;
    // Takes what is in the field now, saved or not, so a new sentence can be tried on paper first.
    const QString tailText = text::trim(tail());
    if (!tailText.isEmpty())
        t.tail = tailText;
    TreatmentTicketCat c;
    c.catId = 0;
    c.name = QStringLiteral("试打");
    c.catNo = QStringLiteral("TEST-01");
    c.room = QStringLiteral("1 号房");
    // The sample feature appears only when a group is chosen, so the test sheet shows whether that
    // line will be printed.
    if (settingsKnown() && m_settings->featureGroup)
        c.feature = QStringLiteral("粉项圈");
    TreatmentCatWeight w;
    w.kg = 1.2;
    w.at = today;
    c.weight = w;
    RxItem line;
    line.name = QStringLiteral("示例药");
    line.spec = QStringLiteral("50 mg/片");
    line.dose = QStringLiteral("1/4 片");
    line.use = QStringLiteral("饭后");
    c.rx = {line};
    t.cats = {c};
    QPointer<QObject> context(this);
    QList<TreatmentTicket> tickets;
    tickets.append(t);
    // Uses the layout of the one-per-cat tickets, so the test follows the paper chosen above.
    const TicketLayout layout = TxPrintPrefs::eachLayout();
    auto pending = TxPrinting::print(context, layout, tickets);
    const TxPrintDone result = co_await std::move(pending);
    if (!self)
        co_return;
    m_testRunning = false;
    rebuild();
    const bool error = result.outcome != TicketPrintOutcome::done && result.outcome != TicketPrintOutcome::cancelled;
    toast(this, QStringLiteral("试打一张") + TxPrinting::phrase(result), ToastOptions{.error = error});
}

QWidget *TxPrintSettingsDialog::frame()
{
    QPointer<TxPrintSettingsDialog> self(this);
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);

    l->addWidget(txLab(QStringLiteral("打印机（系统里装好的）")));
    const QList<TicketPrinterDevice> list = devices();
    // The spinner doesn't replace the cards: a saved printer is already listed below it while the
    // search runs.
    if (!m_printers)
        l->addWidget(new Spinner(14, 2), 0, Qt::AlignLeft);
    else if (list.isEmpty()) {
        QLabel *none = txLab(QStringLiteral("这台电脑没列出打印机 · Ctrl P 时会弹系统打印对话框"));
        none->setObjectName(QStringLiteral("tx-printer-none"));
        l->addWidget(none);
    }
    const std::optional<TicketPrinterDevice> saved = TxPrintPrefs::printer();
    for (const TicketPrinterDevice &d : list) {
        QStringList sub;
        if (d.isDefault)
            sub.append(QStringLiteral("系统默认"));
        if (!d.isAvailable)
            sub.append(QStringLiteral("离线"));
        if (d.location && !d.location->isEmpty())
            sub.append(*d.location);
        // While "ask each time" is on no printer is marked, although the saved one is kept;
        // otherwise two radio cards would look chosen.
        const bool selected = !TxPrintPrefs::ask() && saved && saved->url == d.url;
        QWidget *card = txRadioCard(d.name, sub.join(QStringLiteral(" · ")), selected, [self, d] {
            if (!self)
                return;
            // Picking a printer settles three preferences together: which device, no asking, and
            // direct printing. If asking stayed on, the card would not show as selected after the
            // rebuild.
            TxPrintPrefs::setPrinter(d);
            TxPrintPrefs::setAsk(false);
            TxPrintPrefs::setDirect(true);
            self->rebuild();
        });
        card->setObjectName(QStringLiteral("tx-printer-") + d.url);
        l->addWidget(card);
    }
    QWidget *ask = txRadioCard(QStringLiteral("每次都问"), QStringLiteral("Ctrl P 时弹系统打印对话框"), TxPrintPrefs::ask(),
                               [self] {
                                   if (!self)
                                       return;
                                   // The saved printer and the direct setting are left as they
                                   // are; asking simply overrules both in what is shown.
                                   TxPrintPrefs::setAsk(true);
                                   self->rebuild();
                               });
    ask->setObjectName(QStringLiteral("tx-printer-ask"));
    l->addWidget(ask);

    l->addSpacing(8);
    l->addWidget(txLab(QStringLiteral("纸张")));
    QList<QWidget *> chips;
    for (const TxPrintPrefs::Paper &p : TxPrintPrefs::papers()) {
        // The key is copied into the action, because it runs long after the loop has ended.
        QWidget *chip = txChip(p.label, TxPrintPrefs::paper() == p.key, [self, key = p.key] {
            if (!self)
                return;
            TxPrintPrefs::setPaper(key);
            self->rebuild();
        });
        chip->setObjectName(QStringLiteral("tx-paper-") + p.key);
        chips.append(chip);
    }
    l->addWidget(txRow(chips));
    QLabel *paperNote =
        txLab(QStringLiteral("标签 50×70 用日期横排的版式；热敏不干胶连续卷选 58 mm；80 mm 卷纸按 58 mm 宽出"));
    paperNote->setWordWrap(true);
    l->addWidget(paperNote);

    // Asking overrules direct printing, so the switch shows on only when direct is set and asking
    // is off.
    const bool directOn = TxPrintPrefs::direct() && !TxPrintPrefs::ask();
    QWidget *toggle = txToggle(directOn,
                               [self](bool on) {
                                   if (!self)
                                       return;
                                   // Switching on must also end asking, or the switch would fall
                                   // back to off at the rebuild. Switching off leaves the asking
                                   // choice alone.
                                   if (on) {
                                       TxPrintPrefs::setDirect(true);
                                       TxPrintPrefs::setAsk(false);
                                   } else {
                                       TxPrintPrefs::setDirect(false);
                                   }
                                   self->rebuild();
                               },
                               QStringLiteral("直接打印不弹窗"));
    toggle->setObjectName(QStringLiteral("tx-direct"));
    l->addWidget(txFieldRow(QStringLiteral("直接打印"), txLab(QStringLiteral("Ctrl P 不弹窗，直接出纸")), toggle));

    QWidget *features = nullptr;
    // When the settings could not be loaded the chips give way to the error and its retry, so no
    // choice can be made on top of the defaults.
    if (m_settingsFailed) {
        features = txError(m_settingsError, [self] {
            if (self)
                async::detach(self->fetchSettings());
        });
        features->setObjectName(QStringLiteral("tx-settings-error"));
    } else {
        QList<QWidget *> fchips;
        const std::optional<QString> choice = featureChoice();
        for (const QString &c : featureCandidates()) {
            TxTap tap;
            // Until the settings are known the chips are drawn without an action, in step with the
            // check in chooseFeature().
            if (settingsKnown()) {
                tap = [self, c] {
                    if (self)
                        self->chooseFeature(c);
                };
            }
            QWidget *chip = txChip(c, choice == c, tap);
            chip->setObjectName(QStringLiteral("tx-feature-") + c);
            fchips.append(chip);
        }
        auto *box = new QWidget;
        auto *bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->addWidget(txLab(QStringLiteral("取自标签组")));
        bl->addWidget(kit::flowRow(fchips, 6, 6)); // tag groups of any length wrap
        features = box;
    }
    l->addWidget(txFieldRow(QStringLiteral("认猫特征"), features, nullptr, 110, true, true));

    // Placing the kept field in the new row gives it a parent again after rebuild() has detached
    // it.
    l->addWidget(txFieldRow(QStringLiteral("小票末尾一句"), m_tailEdit, nullptr, 110, true));
    l->addStretch(1);

    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    TxTap test;
    if (!m_testRunning) {
        test = [self] {
            if (self)
                async::detach(self->testPrint());
        };
    }
    QWidget *testBtn =
        txBtn(m_testRunning ? QStringLiteral("正在打…") : QStringLiteral("试打一张"), TxBtnKind::ghost, test);
    testBtn->setObjectName(QStringLiteral("tx-test-print"));
    a->addWidget(testBtn);
    a->addStretch(1);
    QWidget *doneBtn = txBtn(QStringLiteral("完成"), TxBtnKind::primary, [self] {
        if (self)
            async::detach(self->done());
    });
    doneBtn->setObjectName(QStringLiteral("tx-settings-done"));
    a->addWidget(doneBtn);
    return new TxDialog(QStringLiteral("打印设置"), QStringLiteral("偏好设置 › 打印 · 打印机和纸张只存在这台电脑上"), body,
                        actions, 520, 640, this);
}

void TxPrintSettingsDialog::rebuild()
{
    // The order matters. Focus is read first, because detaching the field loses it; the field is
    // detached before the content is cleared, or it would be deleted with the old row; frame()
    // then places it in the new one. A load that finishes while the user types therefore takes
    // neither the text nor the cursor away.
    const bool typing = m_tailEdit->hasFocus();
    m_tailEdit->setParent(nullptr);
    txClearContent(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TxDialogKeys(frame(), {}));
    // This focus reason leaves the text unselected, whereas a Tab-like reason would select it all
    // and the next key would replace it.
    if (typing)
        m_tailEdit->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> showTxPrintSettingsDialog(QWidget *context, TxDesk *desk)
{
    txErrorText() = [](const std::exception_ptr &e) { return txError(e); };
    std::unique_ptr<TxDesk> own;
    // A caller without a desk gets a temporary one. It is held in this coroutine's frame, so it
    // lives until the dialog has closed.
    if (!desk) {
        own = std::make_unique<TxDesk>();
        desk = own.get();
    }
    QPointer<TxDesk> target(desk);
    auto builder = [target](DialogRoute *) -> QWidget * {
        auto *d = new TxPrintSettingsDialog(target);
        // Draws the first state at once, with spinner and defaults where loads are still running.
        d->rebuild();
        return d;
    };
    try {
        auto pending = showTxDialog(context, builder);
        co_await std::move(pending);
    } catch (...) {
        // The temporary desk is disposed of on the failing path as well, before the error goes on
        // to the caller. A desk that was passed in belongs to the caller and is left alone.
        if (own)
            own->dispose();
        throw;
    }
    if (own)
        own->dispose();
}

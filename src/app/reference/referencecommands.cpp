// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of the reference tools and of word proofing and spell check.
#include "app/reference/referencecommands.h"

#include "app/commands/commandmap.h"
#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/reference/calendarwindow.h"
#include "app/reference/idiomwindow.h"
#include "app/reference/proofwindow.h"
#include "app/reference/referencetable.h"
#include "app/reference/spellwindow.h"
#include "app/reference/symbolwindow.h"
#include "app/session/documentlifecycle.h"
#include "app/settings/datapaths.h"
#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "app/shell/mainwindow.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "reference/reminder.h"
#include "reference/symbols.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

namespace {

using platform::Prompter;

// With no selection, explains what to select. Otherwise gb2312Codes turns the selection into its
// codes, and an empty result leaves the document unchanged.
void showGb2312Codes(CommandContext &ctx)
{
    if (ctx.editor.selLength() == 0) {
        ctx.prompter.message(QStringLiteral("请先选定文字，并且每次只能处理一行，遇有换行的将不处理！　"), Prompter::Buttons::Ok,
                             Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    if (const std::optional<QString> codes = reference::gb2312Codes(ctx.editor.selText()))
        writeBackSelection(ctx.editor, *codes);
}

// The user's own copy of a shipped data file, made from the shipped one when there is none yet, so
// editing never touches the installed file.
QString userCopyOf(const QString &name)
{
    // A copy already there is used as it stands, even when the shipped file is newer.
    const QString mine = dataFileForWriting(name);
    if (QFileInfo::exists(mine))
        return mine;
    const QString shipped = dataFileForReading(name);
    QDir().mkpath(QFileInfo(mine).absolutePath());
    if (QFileInfo::exists(shipped)) {
        // The copy is made writable by its owner and readable by everyone.
        QFile::copy(shipped, mine);
        QFile(mine).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } else {
        QFile f(mine);
        // Opening for writing creates the file empty; the QFile closes it when it goes out of
        // scope.
        f.open(QIODevice::WriteOnly); // an empty dictionary to begin with
    }
    return mine;
}

// Binds the reference-tool commands and keeps their state: the tool windows, the pending reminder
// and the last spell dictionary chosen.
class ReferenceCommands : public Feature
{
public:
    explicit ReferenceCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override;

private:
    void reminderClicked();
    void tick(const QDateTime &now);
    void spellCheck();

    CommandContext &m_ctx;
    QAction *m_reminderItem = nullptr;
    // Whether a reminder is pending. tick rings only while it is set, and the menu item's check
    // mark mirrors it.
    bool m_armed = false;
    QDateTime m_reminderAt;
    // Passed to each new spell window and updated from its dictionaryChosen, so the next window
    // starts with the last choice.
    QString m_spellDictionary = QStringLiteral("en_US");

    ToolWindow<Frmcenyu> m_idioms{{.centred = true}};
    ToolWindow<Frmfuho> m_symbols{{.freshOnceClosed = true, .centred = true}};
    ToolWindow<frmdate> m_calendar{{.centred = true}};
    ToolWindow<Frmcnabc> m_proofing{{.freshOnceClosed = true}};
};

void ReferenceCommands::bind(CommandMap &map)
{
    CommandContext &ctx = m_ctx;
    map.bind(QStringLiteral("mntchenyu"), [this, &ctx] {
        m_idioms.open(ctx, [&ctx] {
            // The idiom window reads the idiom file as it is made.
            auto *w = new Frmcenyu(ctx.editor, ctx.prompter, ctx.window);
            w->load(ctx.dataFile(kIdiomFile));
            return w;
        });
    });
    map.bind(QStringLiteral("mnihuhao"), [this, &ctx] {
        m_symbols.open(ctx, [&ctx] { return new Frmfuho(ctx.editor, ctx.settings, ctx.window); });
    });
    map.bind(QStringLiteral("mnfcxhzqwm"), [&ctx] { showGb2312Codes(ctx); });
    map.bind(QStringLiteral("mntdate"), [this, &ctx] {
        m_calendar.open(ctx, [&ctx] { return new frmdate(ctx.editor, ctx.window); });
    });

    // Kept so the reminder code can set the item's check mark.
    m_reminderItem = map.action(QStringLiteral("mnttime"));
    map.bind(QStringLiteral("mnttime"), [this] { reminderClicked(); });
    // Reminders are checked on the main window's ticked signal. With any other kind of window
    // nothing is connected, and a set reminder never rings.
    if (auto *main = qobject_cast<Frmmain *>(ctx.window))
        QObject::connect(main, &Frmmain::ticked, main, [this](const QDateTime &now) { tick(now); });

    map.bind(QStringLiteral("mnscnabc"), [this, &ctx] {
        m_proofing.open(ctx, [&ctx] {
            auto *w = new Frmcnabc(ctx.editor, ctx.prompter, ctx.window);
            // Centred on its owner.
            if (ctx.window)
                w->move(ctx.window->geometry().center() - w->rect().center());
            // Asks to save the current document first; a cancel, or no document at all, does
            // nothing. Otherwise the user's copy of the dictionary is opened, and the window
            // closes only when that succeeded.
            w->editDictionary = [&ctx, w] {
                if (!ctx.document || ctx.document->askSave() == DocumentLifecycle::Answer::Cancel)
                    return;
                // The walk belonged to the document the dictionary now replaces.
                if (ctx.document->openDocument(userCopyOf(kProofDictionaryFile)))
                    w->close();
            };
            // load returns early on an empty document, so the window then shows with no walk.
            w->load(ctx.dataFile(kProofDictionaryFile));
            return w;
        });
    });
    map.bind(QStringLiteral("mnsabc"), [this] { spellCheck(); });
}

void ReferenceCommands::reminderClicked()
{
    CommandContext &ctx = m_ctx;
    // The item checks itself when clicked; whether a reminder is set is ours to say.
    const auto showArmed = [this] {
        if (m_reminderItem)
            m_reminderItem->setChecked(m_armed);
    };
    // The click has already toggled the check mark, so it is put back to m_armed before any
    // prompt.
    showArmed();
    if (m_armed) {
        const QDateTime now = QDateTime::currentDateTime();
        // With a reminder set, the click shows it and asks whether to keep it; only No disarms it.
        const Prompter::Answer a = ctx.prompter.message(
            QStringLiteral("你所设定的提醒时间为 ") + reference::reminderTimeText(m_reminderAt, now) + QStringLiteral("\r\n")
                + QStringLiteral("你所设定的提醒内容为 ") + ctx.settings.read(keys::reminderText) + QStringLiteral("\r\n")
                + QStringLiteral("你想继续提醒你吗？请确认"),
            Prompter::Buttons::YesNo, Prompter::Icon::Information, QStringLiteral("时间提醒"));
        if (a == Prompter::Answer::No)
            m_armed = false;
        showArmed();
        return;
    }
    const QDateTime asked = QDateTime::currentDateTime();
    const std::optional<QString> answer = ctx.prompter.input(reference::reminderPrompt(asked), QStringLiteral("小闹钟"),
                                                             asked.time().toString(QStringLiteral("H:mm:ss")));
    // Cancel or an empty answer sets nothing, and the item stays unchecked.
    if (!answer || answer->isEmpty())
        return;
    // The answer is read against the moment it was given, not the moment the prompt opened; an
    // unreadable answer gets a warning and nothing is set.
    const std::optional<QDateTime> at = reference::reminderMoment(*answer, QDateTime::currentDateTime());
    if (!at) {
        ctx.prompter.message(QStringLiteral("你所输入的时间格式不对,请重试!"), Prompter::Buttons::Ok, Prompter::Icon::Warning,
                             QStringLiteral("警告"));
        return;
    }
    const std::optional<QString> text = ctx.prompter.input(QStringLiteral("请输入要提醒的内容"), QStringLiteral("提醒内容"),
                                                           ctx.settings.read(keys::reminderText));
    // Cancelling the second box is changing one's mind: nothing is set.
    if (!text)
        return;
    // An empty text stores a default message, so the alert has something to say.
    ctx.settings.write(keys::reminderText, text->isEmpty() ? QStringLiteral("你所设定的提醒时间已到!") : *text);
    // The moment and the armed flag are set only after both prompts succeed.
    m_reminderAt = *at;
    m_armed = true;
    showArmed();
}

void ReferenceCommands::tick(const QDateTime &now)
{
    // reminderDue compares the tick's time with the set moment.
    if (!m_armed || !reference::reminderDue(now, m_reminderAt))
        return;
    // Disarmed first: the ticks that come while the message is up must not ring again.
    m_armed = false;
    if (m_reminderItem)
        m_reminderItem->setChecked(false);
    // The window is maximised before the beep and the alert.
    if (m_ctx.window)
        m_ctx.window->showMaximized();
    QApplication::beep();
    m_ctx.prompter.alert(QStringLiteral("   ") + m_ctx.settings.read(keys::reminderText), QStringLiteral("小闹钟"));
}

void ReferenceCommands::spellCheck()
{
    CommandContext &ctx = m_ctx;
    // The user's own hunspell folder comes first in the list, before the system folders.
    QStringList folders{QDir(userDataFolder()).filePath(QStringLiteral("hunspell"))};
    folders += reference::systemDictionaryFolders();
    const QList<reference::SpellDictionary> dictionaries = reference::installedDictionaries(folders);
    if (dictionaries.isEmpty()) {
        ctx.prompter.message(QStringLiteral("没有找到拼写检查词典，请安装 hunspell 词典（如 hunspell-en-us）。"),
                             Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    // The showWindowRule hook runs only when one is set.
    if (ctx.showWindowRule)
        ctx.showWindowRule();
    auto *w = new Frmspell(ctx.editor, dictionaries, m_spellDictionary, ctx.window);
    // Each spell check opens a new window that deletes itself on close; the chosen dictionary
    // outlives it in m_spellDictionary.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(w, &Frmspell::dictionaryChosen, w, [this](const QString &name) { m_spellDictionary = name; });
    w->show();
}

} // namespace

std::unique_ptr<Feature> makeReferenceCommands(CommandContext &ctx)
{
    // The feature keeps a reference to ctx, which must outlive it.
    return std::make_unique<ReferenceCommands>(ctx);
}

} // namespace app

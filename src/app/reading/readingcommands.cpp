// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of reading mode, the speech bar, automatic scrolling and paging and the music player.
#include "app/reading/readingcommands.h"

#include "app/commands/commandmap.h"
#include "app/commands/toolwindow.h"
#include "app/reading/musicplayer.h"
#include "app/reading/readerwindow.h"
#include "app/reading/speechbar.h"
#include "app/session/documentlifecycle.h"
#include "app/shell/filepane.h"
#include "app/shell/mainwindow.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "reading/media.h"
#include "reading/paging.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTextEdit>

namespace app {

namespace {

// The paging and music items keep their on/off state in their captions. togglePaging, heartbeat
// and toggleMusic compare the action's text with these strings, so a caption set anywhere else to
// other text would stop those comparisons from matching.
const QString kPagingRunning = QStringLiteral("&U.停止向上翻页");
const QString kPagingIdle = QStringLiteral("&U.自动向上翻页");
const QString kMusicIdle = QStringLiteral("播放音乐(&P)");
const QString kMusicPlaying = QStringLiteral("停止播放(&P)");

// One object serves the whole reading family. m_map stays null until bind runs, and until then
// action() finds nothing, so every command does nothing before binding.
class ReadingCommands : public QObject, public Feature
{
public:
    // If the context's window is not a Frmmain, m_main is null. Then there is no status panel and
    // no heartbeat connection, so scrolling, paging and time tags never act.
    explicit ReadingCommands(CommandContext &ctx) : m_ctx(ctx), m_main(qobject_cast<Frmmain *>(ctx.window)) {}
    // The music stops with the window, before the window takes its panels down.
    ~ReadingCommands() override
    {
        if (m_music)
            m_music->stop();
    }
    void bind(CommandMap &map) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openReader();
    void togglePaging();
    void heartbeat();
    void toggleMusic();
    void insertTimeTag();
    // Returns null before bind and for a name the map does not hold. Every caller checks for that
    // before using the action.
    QAction *action(const char *name) const { return m_map ? m_map->action(QString::fromLatin1(name)) : nullptr; }

    CommandContext &m_ctx;
    Frmmain *m_main = nullptr;
    CommandMap *m_map = nullptr;
    ToolWindow<Frmread> m_reader{{.freshOnceClosed = true}};
    ToolWindow<FrmEng> m_speech{{.freshOnceClosed = true}};
    reading::PageTurner m_pages;
    // A QPointer, so that it reads null once the player, which is parented to the window, has been
    // destroyed. The destructor relies on that check.
    QPointer<MusicPlayer> m_music;
};

void ReadingCommands::bind(CommandMap &map)
{
    m_map = &map;
    CommandContext &ctx = m_ctx;
    map.bind(QStringLiteral("mntread"), [this] { openReader(); });
    map.bind(QStringLiteral("mntenglish"),
             [this, &ctx] { m_speech.open(ctx, [&ctx] { return new FrmEng(ctx.editor, ctx.prompter, ctx.window); }); });
    // The check mark is the switch; the heartbeat reads it.
    map.bind(QStringLiteral("mnoread"), [] {});
    map.bind(QStringLiteral("mnopageup"), [this] { togglePaging(); });
    map.bind(QStringLiteral("mntmusic"), [this] { toggleMusic(); });

    // Status panel 8 is the player's display and also takes the clicks that insert time tags,
    // which is why eventFilter tests the same index. The player is still created when there is no
    // panel.
    QLabel *panel = m_main ? m_main->statusPanel(8) : nullptr;
    m_music = new MusicPlayer(panel, ctx.window);
    if (panel)
        panel->installEventFilter(this);
    if (m_main)
        connect(m_main, &Frmmain::ticked, this, &ReadingCommands::heartbeat);
}

void ReadingCommands::openReader()
{
    CommandContext &ctx = m_ctx;
    // The factory captures this source by value, so a reader built from it shows the text and path
    // as they were when the command ran.
    const Frmread::Source source{ctx.editor.text(), ctx.document ? ctx.document->currentPath() : QString()};
    m_reader.open(
        ctx, [&ctx, source] { return new Frmread(ctx.settings, ctx.prompter, *ctx.filePane, source, ctx.window); });
}

void ReadingCommands::togglePaging()
{
    QAction *item = action("mnopageup");
    if (!item)
        return;
    if (item->text() == kPagingRunning) {
        item->setText(kPagingIdle);
        return;
    }
    // Starting paging unchecks automatic scrolling so the two never move the view at once. The
    // caption is set before the prompt, so paging runs even when the answer is refused. In that
    // case the parser returns no value and m_pages.interval keeps its earlier setting.
    item->setText(kPagingRunning);
    if (QAction *scroll = action("mnoread"))
        scroll->setChecked(false);
    const std::optional<QString> answer = m_ctx.prompter.input(QStringLiteral("请输入自动翻页间隔时间,单位为秒"),
                                                               QStringLiteral("设置自动翻页间隔时间"),
                                                               QStringLiteral("50"));
    if (const std::optional<int> seconds = reading::pageIntervalFromAnswer(answer.value_or(QString())))
        m_pages.interval = *seconds;
}

void ReadingCommands::heartbeat()
{
    platform::EditorControl &e = m_ctx.editor;
    // Runs on every Frmmain::ticked. While the scroll item is checked the view moves one line per
    // tick, independently of paging.
    if (QAction *scroll = action("mnoread"); scroll && scroll->isChecked())
        e.lineScroll(1);
    QAction *paging = action("mnopageup");
    if (!paging || paging->text() != kPagingRunning)
        return;
    // m_pages.tick() is called only while the caption says paging is running. A page is turned
    // only on the ticks where it returns true.
    if (m_pages.tick()) {
        QTextEdit *w = e.widget();
        w->setFocus();
        // The control's own Page Down moves the caret and the view together, as the key does.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
    }
    // Once the last line shows there is no page left to turn, however many lines the view holds.
    if (e.lastLineVisible())
        togglePaging();
}

void ReadingCommands::toggleMusic()
{
    QAction *item = action("mntmusic");
    if (!item)
        return;
    const auto stop = [this, item] {
        m_music->stop();
        item->setText(kMusicIdle);
    };
    if (item->text() != kMusicIdle) {
        stop();
        return;
    }
    // The caption shows playing before the file dialog opens. If no file is chosen, stop puts it
    // back to idle, so the item never stays in the playing state without music.
    item->setText(kMusicPlaying);
    const QStringList files = m_ctx.prompter.openFiles(QStringLiteral("播放音乐"), reading::musicFileFilter(),
                                                       m_ctx.filePane ? m_ctx.filePane->folder() : QString());
    if (files.isEmpty()) {
        stop();
        return;
    }
    m_music->play(files);
}

void ReadingCommands::insertTimeTag()
{
    platform::EditorControl &e = m_ctx.editor;
    const int start = e.selStart();
    // The current time tag is appended, in brackets, to the selected text. For example, selecting
    // "abc" with tag T gives "abc[T]". If setSelText fails, nothing else changes.
    const QString tagged = e.selText() + u'[' + m_music->timeTag() + u']';
    if (!e.setSelText(tagged))
        return;
    // The replaced text is reselected from its old start so it can be coloured red. The caret is
    // then collapsed to just after it.
    e.select(start, int(tagged.size()));
    e.setSelColor(QColor(255, 0, 0));
    e.setSelStart(start + int(tagged.size()));
    // On to the start of the next line, ready for the next tag.
    e.widget()->moveCursor(QTextCursor::Down);
    e.widget()->moveCursor(QTextCursor::StartOfLine);
}

bool ReadingCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed only for a left-button release on panel 8 while music plays. Checking
    // m_music here also guarantees insertTimeTag has a player. Every other event goes on to the
    // base filter.
    if (event->type() == QEvent::MouseButtonRelease && m_main && watched == m_main->statusPanel(8)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_music && m_music->isPlaying()) {
        insertTimeTag();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace

std::unique_ptr<Feature> makeReadingCommands(CommandContext &ctx)
{
    return std::make_unique<ReadingCommands>(ctx);
}

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/sessionsequence.h"

#include "app/commands/commandmap.h"
#include "app/session/documentlifecycle.h"
#include "app/session/editorfont.h"
#include "app/session/edithistory.h"
#include "app/session/recentfiles.h"
#include "app/settings/datapaths.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "app/shell/startup.h"
#include "app/shell/statusbar.h"
#include "app/shell/switches.h"
#include "app/shell/windowrules.h"
#include "document/atomicwrite.h"
#include "files/patterns.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSet>
#include <QTextEdit>
#include <QToolBar>

namespace app {

// Restores the window from the settings at start-up and writes them back at closing, working only
// through the parts held in m_parts. startUp turns edit recording off, restores switches, tool
// bars, fonts, colours and placement, opens the first document and sweeps the folders the user
// worked in for leftover temporaries. It then points the file pane, clears the modified flag and
// resets the history before recording again, so nothing restored counts as an edit. close writes
// switches, font, pattern and placement, may clear the recent list, asks about unsaved text, and
// writes the colours only once the window is sure to close.
void SessionSequence::startUp(const QStringList &arguments)
{
    const CommandMap &c = m_parts.commands;
    // Recording stays off through every step below, so the fonts, colours and opened text applied
    // here never become undoable edits; it is turned back on only after the history is reset.
    m_parts.history.setRecording(false);
    // The undo and paste items get fixed captions with their shortcuts after a tab; an item the
    // command map lacks is skipped.
    if (QAction *a = c.action(QStringLiteral("mneundo")))
        a->setText(QStringLiteral("撤销(&U)\tCtrl+Z"));
    if (QAction *a = c.action(QStringLiteral("mnepaste")))
        a->setText(QStringLiteral("粘贴(&P)\tCtrl+V"));
    // The switches restored together come first, because later steps read their marks:
    // restorePlacement reads mnswindows.
    restoreSwitches(c, m_parts.settings);
    restoreToolBars();
    fillFontList();
    restoreFont();
    m_parts.editor.setSelIndent(100);
    m_parts.status.showDateTip(QDate::currentDate());
    restorePlacement();

    // mnsstart is restored by this step alone. A stored boolean sets the mark, while a missing or
    // unreadable one leaves the mark as designed. The pane is toggled once only when the mark ends
    // up clear.
    if (QAction *a = c.action(QStringLiteral("mnsstart"))) {
        if (const auto hide = toBoolean(m_parts.settings.read(keys::startWithPaneHidden)))
            a->setChecked(*hide);
        if (!a->isChecked())
            m_parts.togglePane();
    }

    // This runs before the sweep, so the current path and browsed folder it sets are among the
    // folders searched.
    openFirstDocument(arguments);
    // A save killed half-way left its temporary copy beside its file; the folders the user worked in
    // are where to look.
    QSet<QString> folders{m_parts.document.browsedFolder()};
    // Example: recent entries "/a/x.txt" and "/a/y.txt" both give "/a", and the set keeps it once,
    // so each folder is swept only once; empty entries add nothing.
    for (int i = 0; i < RecentFiles::kCount; ++i) {
        if (const QString entry = m_parts.document.recent().entry(i); !entry.isEmpty())
            folders.insert(QFileInfo(entry).absolutePath());
    }
    if (!m_parts.document.currentPath().isEmpty())
        folders.insert(QFileInfo(m_parts.document.currentPath()).absolutePath());
    for (const QString &folder : std::as_const(folders))
        document::removeStaleTemporariesIn(folder);
    // The pane opens where start-up left the browsed folder, listing by the saved pattern.
    const QString pattern = m_parts.settings.read(keys::filePattern);
    // An empty stored pattern falls back to the design-time pattern.
    m_parts.filePane.setPattern(pattern.isEmpty() ? QString::fromUtf16(files::kDesignPattern) : pattern);
    // A browsed folder the pane cannot show falls back to the home folder.
    if (!m_parts.filePane.setFolder(m_parts.document.browsedFolder()))
        m_parts.filePane.setFolder(QDir::homePath());
    // Clears whatever opening the first document and restoring the settings left behind, so a
    // fresh start shows an unmodified document with nothing to undo.
    m_parts.document.setModified(false);
    m_parts.history.reset();
    m_parts.history.setRecording(true);
    // Last, so opening the first document does not write over it.
    if (m_parts.settings.damaged())
        m_parts.status.showMessage(QStringLiteral("设置文件已损坏：能读的设置已读入，其余内容原样保留"));
}

// Index i pairs item mntoolbar_i with bar Toolb_(i+1): i = 0 gives mntoolbar_0 and Toolb_1. A key
// that does not read as a boolean, or a missing item or bar, leaves that bar as designed.
void SessionSequence::restoreToolBars()
{
    // Settings files from before the tool-bar switches existed keep the design-time bars.
    if (m_parts.settings.read(keys::toolBar1).isEmpty())
        return;
    for (int i = 0; i < 3; ++i) {
        const auto on = toBoolean(m_parts.settings.read(keys::toolBars[i]));
        QAction *a = m_parts.commands.action(QStringLiteral("mntoolbar_%1").arg(i));
        QToolBar *bar = m_parts.commands.toolBar(QStringLiteral("Toolb_%1").arg(i + 1));
        if (on && a && bar) {
            a->setChecked(*on);
            bar->setVisible(*on);
        }
    }
}

// Fills the family box from fontlist.ini when it can be opened. Otherwise it uses the installed
// families and writes them to the user's data folder for the next start.
void SessionSequence::fillFontList()
{
    QComboBox *box = m_parts.commands.fontBox(QStringLiteral("listfont_0"));
    if (!box)
        return;
    QStringList families;
    QFile file(dataFileForReading(QStringLiteral("fontlist.ini")));
    if (file.open(QIODevice::ReadOnly)) {
        families = readFontList(file.readAll());
    } else {
        families = QFontDatabase::families();
        const QString target = dataFileForWriting(QStringLiteral("fontlist.ini"));
        QDir().mkpath(QFileInfo(target).absolutePath()); // the user data folder may not exist yet
        // The list is written unsorted, in the editor's file code page; readFontList sorts it when
        // it is read back, so both paths fill the box in the same order.
        const int err = document::atomicWrite(target, writeFontList(families, m_parts.editor.fileCodePage()));
        Q_UNUSED(err); // a folder that cannot be written is tried again at the next start
        families = sortedFontNames(families);
    }
    box->addItems(families);
    // The size box always gets the same nineteen fixed sizes, whichever way the families were
    // found.
    if (QComboBox *sizes = m_parts.commands.fontBox(QStringLiteral("listfont_1"))) {
        for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 128, 256})
            sizes->addItem(QString::number(s));
    }
}

void SessionSequence::restoreFont()
{
    platform::EditorControl &editor = m_parts.editor;
    editor.setFont(storedEditorFont(m_parts.settings, editor.font()));
    // A colour is stored as one number with red in the low byte, then green, then blue: 255 gives
    // pure red, and 65280 gives pure green. A missing or non-numeric key leaves the editor's
    // colour.
    if (const std::optional<double> stored = m_parts.settings.readNumber(keys::backColor)) {
        const int colour = int(*stored);
        editor.setBackColor(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    }
    if (const std::optional<double> stored = m_parts.settings.readNumber(keys::fontColor)) {
        const int colour = int(*stored);
        // The text colour goes on the view's palette, where close later compares it with the
        // application default.
        QWidget *view = editor.widget();
        QPalette p = view->palette();
        p.setColor(QPalette::Text, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
        view->setPalette(p);
    }
    // The boxes show the font the editor reports after setFont, not the stored text.
    if (QComboBox *box = m_parts.commands.fontBox(QStringLiteral("listfont_0")))
        box->setEditText(editor.font().family());
    if (QComboBox *box = m_parts.commands.fontBox(QStringLiteral("listfont_1")))
        box->setEditText(fontSizeText(editor.font().pointSizeF()));
}

void SessionSequence::restorePlacement()
{
    QMainWindow &w = m_parts.window;
    QAction *remember = m_parts.commands.action(QStringLiteral("mnswindows"));
    // With no screen at all, neither branch can fit the window, and a stored placement is used as
    // it stands.
    const QScreen *screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    // Without the remember-window item, or with it unchecked, the window gets a centred first
    // placement and is then maximised on top of its current state.
    if (!remember || !remember->isChecked()) {
        // The size it comes back to, and its size where no window manager maximises it.
        if (screen)
            w.setGeometry(firstPlacement(screen->availableGeometry()));
        w.setWindowState(w.windowState() | Qt::WindowMaximized);
        return;
    }
    const SettingsStore &s = m_parts.settings;
    const std::optional<double> left = s.readNumber(keys::windowLeft), top = s.readNumber(keys::windowTop),
                                width = s.readNumber(keys::windowWidth), height = s.readNumber(keys::windowHeight);
    // If any of the four keys is missing, the window gets the first placement, but it is not
    // maximised.
    if (!(left && top && width && height)) {
        if (screen)
            w.setGeometry(firstPlacement(screen->availableGeometry()));
        return;
    }
    // The placement is stored in twips. It is converted to pixels, then fitted to the screen's
    // available area so the window cannot start off-screen.
    const QRect stored(twipsToPixels(int(*left)), twipsToPixels(int(*top)), twipsToPixels(int(*width)), twipsToPixels(int(*height)));
    w.setGeometry(screen ? fitPlacement(stored, screen->availableGeometry()) : stored);
}

void SessionSequence::openFirstDocument(const QStringList &arguments)
{
    DocumentLifecycle &doc = m_parts.document;
    const QString path = commandLinePath(arguments);
    // A file named on the command line wins over both autoOpenLast and the default folder. Its
    // path is set before opening and cleared again if the open fails.
    if (!path.isEmpty()) {
        doc.setCurrentPath(path);
        if (!doc.openDocument(path))
            doc.setCurrentPath(QString());
        return;
    }
    QAction *open = m_parts.commands.action(QStringLiteral("mnsopen"));
    if (!open)
        return;
    // mnsopen is restored here; a missing or unreadable key leaves it unchecked.
    open->setChecked(toBoolean(m_parts.settings.read(keys::autoOpenLast)).value_or(false));
    const QString defaultDir = m_parts.settings.read(keys::defaultDir);
    // The default folder is used only when the last file is not to be reopened. Otherwise the
    // browsed folder follows recent entry 0.
    if (!open->isChecked() && !defaultDir.isEmpty()) {
        doc.setBrowsedFolder(defaultDir);
    } else if (!doc.recent().entry(0).isEmpty()) {
        // Without a default folder the pane shows where the user worked last, whether or not that
        // file is opened again.
        if (open->isChecked())
            doc.openRecent(0);
        bool ok = false;
        // Example: "/home/u/a.txt" gives "/home/u". An entry without "/" sets ok to false, and the
        // browsed folder is left as it was.
        const QString folder = parentFolder(doc.recent().entry(0), &ok);
        if (ok)
            doc.setBrowsedFolder(folder);
    }
}

bool SessionSequence::close()
{
    SettingsStore &s = m_parts.settings;
    const CommandMap &c = m_parts.commands;
    // The switches written only at closing are saved here.
    writeSwitchesAtClosing(c, s);
    const QFont font = m_parts.editor.font();
    // The size is saved through fontSizeText, so a 10.5-point font is stored as "10.5".
    s.write({{keys::fontSize, fontSizeText(font.pointSizeF())}, {keys::fontName, font.family()}});
    s.write(keys::filePattern, m_parts.filePane.pattern());
    auto checked = [&c](const QString &name) {
        QAction *a = c.action(name);
        return a && a->isChecked();
    };
    // The normal geometry is saved so that a maximised window keeps the size it restores to. Each
    // value is stored in twips.
    if (checked(QStringLiteral("mnswindows"))) {
        const QRect g = m_parts.window.normalGeometry();
        s.write({{keys::windowTop, QString::number(pixelsToTwips(g.top()))},
                 {keys::windowLeft, QString::number(pixelsToTwips(g.left()))},
                 {keys::windowHeight, QString::number(pixelsToTwips(g.height()))},
                 {keys::windowWidth, QString::number(pixelsToTwips(g.width()))}});
    }
    // This and the writes above happen before the question below, so a close that is then
    // cancelled has already saved them and cleared the list.
    if (!checked(QStringLiteral("mnshistory")))
        m_parts.document.clearRecent();
    // The question is asked only for modified text that is not empty; modified but empty text
    // closes without asking.
    if (m_parts.document.isModified() && m_parts.editor.textLength() > 0) {
        const auto answer = m_parts.prompter.message(QStringLiteral("当前文档尚未保存!是否保存？"),
                                                     platform::Prompter::Buttons::YesNoCancel,
                                                     platform::Prompter::Icon::Warning, QStringLiteral("系统提示"));
        // No closes without saving; only Cancel and a failed save keep the window open.
        if (answer == platform::Prompter::Answer::Cancel)
            return false;
        // A save that could not be written keeps the window open with the text.
        if (answer == platform::Prompter::Answer::Yes && !m_parts.document.saveUnlessWriteFails())
            return false;
    }
    // The colours are written after the question, so a cancelled close leaves them as they were.
    const QColor back = m_parts.editor.backColor();
    s.write(keys::backColor, QString::number(back.red() | (back.green() << 8) | (back.blue() << 16)));
    // Only a colour the user chose is kept: the desktop's own may change with its theme.
    const QWidget *view = m_parts.editor.widget();
    const QColor text = view->palette().color(QPalette::Text);
    // Example: a text colour of red 0, green 0, blue 128 is stored as 8388608, and a colour equal
    // to the application's default is stored empty.
    s.write(keys::fontColor, text == QApplication::palette(view).color(QPalette::Text)
                                 ? QString()
                                 : QString::number(text.red() | (text.green() << 8) | (text.blue() << 16)));
    return true;
}

} // namespace app

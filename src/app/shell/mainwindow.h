// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/session/documentlifecycle.h"
#include "app/session/edithistory.h"
#include "app/commands/commandmap.h"
#include "app/shell/windowrules.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <span>
#include <vector>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTabBar;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class ContentsPane;
class FilePane;
class RecoveryFiles;
class KeyRouting;
class SessionSequence;
class SettingsStore;
class StatusBar;

// The main window: menus and tool bars from the command table, the file-browser pane, the editing
// control Rtftext1, the nine-panel status bar and the one-second heartbeat. Features that follow
// the clock, the selection or the loaded document subscribe to its signals.
class Frmmain : public QMainWindow
{
    Q_OBJECT

public:
    // features: the command families the window binds; the program passes all of them, a test the
    // ones it tries.
    Frmmain(SettingsStore &settings, platform::Prompter &prompter, std::span<const FeatureFactory> features = {},
            QWidget *parent = nullptr);
    ~Frmmain() override;

    // The start-up sequence; arguments are the command line after the program's name.
    void startUp(const QStringList &arguments);

    platform::EditorControl &editor() const { return *m_editor; }
    const CommandMap &commands() const { return m_commands; }
    DocumentLifecycle &document() { return *m_doc; }
    EditHistory &editHistory() { return *m_history; }
    QLabel *statusPanel(int number) const;
    QTimer &heartbeat() { return m_timer1; }

    // One heartbeat tick at the given time (the timer passes the current time).
    void tick(const QDateTime &now);
    // Selection-change handling: menu states, font boxes, alignment buttons, line and column.
    void refreshSelectionState();
    // The rule every command that opens a window of its own runs first.
    void prepareToShowWindow();

    // Opens a file as the document (start-up, drops, tests).
    bool openFile(const QString &path) { return m_doc->openDocument(path); }

Q_SIGNALS:
    void ticked(const QDateTime &now);
    void selectionChanged();
    // A document was opened or replaced the text; path is empty for a new, untitled one.
    void documentLoaded(const QString &path);
    // The program's own Cut or Copy ran; put is false when nothing was selected, so the clipboard kept
    // what it held.
    void editorCopied(bool put);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The status panel and the check marks of the encoding and line-end items.
    void showDocumentForm();
    // Offers the unsaved text of a run that ended uncleanly.
    void offerRecovery();
    // The line and column panels, once the document is laid out.
    void showLinePanels();
    void buildPane();
    void bindCommands(std::span<const FeatureFactory> features);
    void fillRecentMenu();
    void togglePane();
    void applyPaneState();
    void toggleToolBar(int index);
    void enterSaveInterval();
    void showTopLineTip();
    void connectEditor();

    SettingsStore &m_settings;
    platform::Prompter &m_prompter;
    std::unique_ptr<platform::EditorControl> m_editor;
    CommandMap m_commands;
    std::unique_ptr<CommandContext> m_context;
    std::vector<std::unique_ptr<Feature>> m_features;
    DocumentLifecycle *m_doc = nullptr;
    EditHistory *m_history = nullptr;
    RecoveryFiles *m_recovery = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_pane = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    FilePane *m_filePane = nullptr;
    ContentsPane *m_contents = nullptr;
    StatusBar *m_status = nullptr;
    KeyRouting *m_keys = nullptr;
    std::unique_ptr<SessionSequence> m_sequence;
    QLabel *m_topLineTip = nullptr;
    QTimer m_timer1;
    QTimer m_lineCountRetry;
    int m_lineCountWaits = 0;
    QTimer m_statusRefresh;
    int m_autoSaveMinutes = 0;
    AutoSaveCounter m_autoSave;
};

} // namespace app

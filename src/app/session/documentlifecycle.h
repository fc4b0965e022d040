// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/session/recentfiles.h"
#include "document/textfile.h"
#include "platform/prompter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class EditorControl;
}

namespace app {

class SettingsStore;

// The document's life: which file it belongs to, whether it has unsaved changes, and the commands
// that create, open, close and save it. A file becomes the document only through openDocument.
class DocumentLifecycle : public QObject
{
    Q_OBJECT

public:
    using Answer = platform::Prompter::Answer;

    DocumentLifecycle(platform::EditorControl &editor, platform::Prompter &prompter, SettingsStore &settings,
                      QObject *parent = nullptr);

    QString currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path) { m_currentPath = path; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    RecentFiles &recent() { return m_recent; }
    // The file the text was last read from or registered as, which the current path (where Save
    // writes) need not be yet; empty for a new document.
    QString loadedPath() const { return m_loadedPath; }

    // The folder the file commands work in (the browsed folder) and how many files it lists.
    QString browsedFolder() const;
    void setBrowsedFolder(const QString &folder) { m_browsedFolder = folder; }
    void setListedFileCount(int n) { m_listedFiles = n; }

    // Runs Save; false when nothing was written: writing failed, or the user cancelled the Save As
    // or the question before saving.
    bool saveUnlessWriteFails();
    // The save-if-modified question; Cancel means the caller stops.
    Answer askSave();
    // Makes the document untitled.
    void kfile();
    // Reads a file and makes it the document; false, with a message and nothing changed, when it
    // cannot be read.
    bool openDocument(const QString &path);
    // Caption and recent list for the document's file; clears the modified flag.
    void hist(const QString &path);
    // Shows the message for a failed write's error number.
    void saveerr(int errorNumber);
    // A writer that takes over when it returns a value for the path being saved: 0 when written, an
    // errno to report, or -1 when it refused and told the user itself. An encrypted document is
    // written encrypted again this way instead of in clear.
    using FileWriter = std::function<std::optional<int>(const QString &path)>;
    void setFileWriter(FileWriter writer) { m_fileWriter = std::move(writer); }
    // Whether the document is an encrypted file's: its text must not be written anywhere in clear.
    void setSealed(bool sealed) { m_sealed = sealed; }
    bool isSealed() const { return m_sealed; }

    // Menu commands.
    void newDocument();
    void closeDocument();
    void openDialog();
    bool save();
    bool saveAs();
    void saveUnderSelection();
    void saveSelectionAs();
    void openRecent(int index);
    void clearRecent();
    // Makes recovered text the document again, belonging to its file (or untitled), with its changes
    // still to save. rtf, when not empty, is the recovered RTF document, restored instead of text;
    // what cannot be restored in its file's form is restored untitled, so a save asks for a name
    // instead of overwriting the file. Asks the save question first; false when the user cancels.
    bool restoreRecovered(const QString &path, const QString &text, const document::TextForm &form,
                          const QByteArray &rtf = {});
    // Reads the document's file again in another encoding, after the save question.
    void reopenWithEncoding(document::Encoding encoding);
    // The encoding or line ends the next saves write in.
    void setSaveEncoding(document::Encoding encoding);
    void setSaveLineEnds(document::LineEnds lineEnds);
    // Whether the document is plain text, whose form the user may choose (RTF keeps its own).
    bool isPlainText() const;
    // For the status bar: "GB18030 · CRLF", or "RTF".
    QString formText() const;

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void statusMessage(const QString &text); // status panel 2
    void recentChanged();
    void filesChanged();                     // the browsed folder's list wants refreshing
    void autoSaveSwitchedOff();
    void documentReplaced();                 // a new document: the edit history starts afresh
    void formChanged();                      // the type, encoding or line ends the document is saved in
    void saved();                            // the document was written to its file

private:
    int writeDocument(const QString &path, int type);
    // Before plain text is written in a code page that cannot hold all of it: asks to save in UTF-8
    // or GB18030 instead; false when the user cancels.
    bool keepEveryCharacter(const QString &path);
    void reportWriteFailure(const QString &path, int err);
    void reportOpenFailure(const QString &path, const QString &reason);

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    SettingsStore &m_settings;
    RecentFiles m_recent;
    QString m_currentPath;
    QString m_loadedPath;
    bool m_modified = false;
    bool m_writeFailed = false;
    int m_type = 1;              // how Save writes the document: EditorControl::FileType
    bool m_confirmSave = false;  // the file had bytes a save would not give back
    QStringList m_lostContent;   // what the RTF file held that saving it would drop
    bool m_sealed = false;
    QString m_browsedFolder;
    int m_listedFiles = 0;
    FileWriter m_fileWriter;
};

// The status line after a file was opened: its size in bytes.
QString fileSizeText(qint64 bytes);

} // namespace app

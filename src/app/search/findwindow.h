// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace search {
struct Pattern;
}

namespace app {

class DocumentLifecycle;

// The find-and-replace window: finds forwards, backwards or from the start, replaces one match or
// all, in plain or regular-expression mode, and can walk on through the files of the browsed folder.
//
// A run lasts from the first Find until a search finds nothing; its counters and the search position
// outlive the window's closing, as the window itself does.
class Frmfind : public QDialog
{
    Q_OBJECT

public:
    // The files a run across the folder walks, in list order, as full paths.
    using FolderFiles = std::function<QStringList()>;

    // document may be null: the run then stays in the document it started in.
    Frmfind(platform::EditorControl &editor, platform::Prompter &prompter, DocumentLifecycle *document,
            QWidget *owner);

    // Where a folder run finds its files; the file-browser pane's list once the pane feeds it.
    void setFolderFiles(FolderFiles files) { m_folderFiles = std::move(files); }

    // What each opening does: the search box takes the selected text, the direction 全文.
    void prepareOpening();

Q_SIGNALS:
    // A folder run made the next file of the list the document, so the list can mark it.
    void folderFileOpened(const QString &path);

private:
    enum Direction { Whole, Forward, Backward };
    enum class Opened { Yes, Cancelled, NoneLeft };

    void click(int index);
    bool regexMode() const;
    void switchMode();
    void searchEdited();
    void findPlain(const QString &what, Qt::CaseSensitivity cs);
    void replacePlain(const QString &what, const QString &with, Qt::CaseSensitivity cs);
    void replaceAllPlain(const QString &what, const QString &with, Qt::CaseSensitivity cs);
    std::optional<search::Pattern> compiledPattern();
    void findRegex();
    void replaceRegex(const QString &with);
    Opened openFromRun(const QStringList &files, const QString &next);
    void finishRun(bool userEnded);
    void rewrite(const QString &newText);

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    DocumentLifecycle *m_document;
    FolderFiles m_folderFiles;

    QLabel *m_findLabel = nullptr;
    std::array<QComboBox *, 3> m_combos{};
    std::array<QCheckBox *, 4> m_checks{};
    std::array<QPushButton *, 4> m_buttons{};

    qsizetype m_lastFound = 0; // 1-based start of the last match, 0 for none
    int m_found = 0;
    int m_replaced = 0;
    bool m_changedDocument = false; // this window replaced something since the document was opened
    bool m_busy = false;
};

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStringListModel;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class DocumentLifecycle;

// A depth-first walk for names matching a pattern list ("*.txt;*.rtf", letter case ignored, "*.*"
// every name), done a slice at a time so the caller can keep a window alive and stop at any point.
// A folder yields, in name order, its matching entries (files and folders, dot files included),
// then the walk goes into its subfolders in name order. Folders whose names begin with a dot, and
// links to folders, are not entered (a link could lead back up the tree). Entries that are neither
// files nor folders (pipes, devices) are never listed: opening one would hang the editor.
class FolderScan
{
public:
    FolderScan(const QString &folder, const QString &patternList);

    bool atEnd() const { return m_pending.isEmpty(); }
    // Scans whole folders until the deadline has passed or the walk is done; the paths found.
    QStringList advance(const QDeadlineTimer &deadline);
    // The folder taken up last, with a "/" at its end.
    QString currentFolder() const { return m_current; }

private:
    QStringList m_pending; // folders still to scan, the next one last
    QStringList m_patterns;
    QString m_current;
};

// The file-search window: lists the files under a folder whose names match a pattern, and works on
// them: insert a path at the caret, open in the desktop's program or as the document, copy, delete,
// rename, properties, export the list. Modeless.
class Frmlist : public QDialog
{
    Q_OBJECT

public:
    // folder: where the search starts (the browsed folder).
    Frmlist(platform::EditorControl &editor, platform::Prompter &prompter, DocumentLifecycle &document,
            const QString &folder, QWidget *owner);

    bool isSearching() const { return m_scan != nullptr; }
    QStringList paths() const;

Q_SIGNALS:
    // A search ended, run to its end or stopped.
    void searchFinished(int found);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchOrStop();
    void scanSlice();
    void finishSearch();
    void insertPath(const QString &path);
    void openAsDocument(const QString &path);
    void runMenuItem(int index);
    QString currentPath() const;

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    DocumentLifecycle &m_document;
    QLineEdit *m_folderBox = nullptr;
    QComboBox *m_patternBox = nullptr;
    QPushButton *m_searchButton = nullptr;
    QListView *m_list = nullptr;
    QStringListModel *m_model = nullptr;
    QLabel *m_searchingLabel = nullptr;
    QMenu *m_menu = nullptr;

    std::unique_ptr<FolderScan> m_scan;
    QString m_pattern;
    QStringList m_found; // of the running search, shown at its end
    QTimer m_slice;
    // A click inserts a path only once it is clear that it is not the first half of a double-click,
    // which opens the file instead.
    QTimer m_clickDelay;
    QString m_clickedPath;
};

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QStringListModel;
class QThread;

namespace platform {
class Prompter;
}

namespace app {

// The browsing page of the file-browser pane: drive list Drive1, folder list Dir1, file list File1,
// filter box Combofile and the previous/next picture buttons Image1_0…Image1_3. It knows folders
// and files only; what a chosen file does is wired outside.
//
// A folder is read on a worker thread, so a folder of a hundred thousand files never stalls the
// window; the lists show the new folder once it has been read. Whatever needs the complete list
// (entries(), the file operations) waits for a running read first.
class FilePane : public QWidget
{
    Q_OBJECT

public:
    explicit FilePane(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~FilePane() override;

    // The browsed folder (Dir1's path) and the same with a "/" at its end.
    QString folder() const { return m_folder; }
    QString folderWithSeparator() const;
    // Opens a folder; false, and nothing changes, when it is no folder or cannot be read.
    bool setFolder(const QString &path);
    // Re-reads the browsed folder after files changed on disk; the selected name stays selected.
    void refresh();
    // Blocks until the running read (if any) is shown.
    void waitForListing();

    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);

    // The file list: names without folder in list order, complete (waits for a running read).
    QStringList entries();
    int selectedIndex() const;
    QString selectedName() const;
    // The name shown in row row now, without waiting for a read under way.
    QString nameAt(int row) const { return m_shown.value(row); }
    // Selects an entry as a user would: the selection change reports fileChosen.
    void setSelectedIndex(int index);
    // Previous (index 0 or 2) or next (1 or 3) entry, as the picture buttons and menu items do.
    void step(int index);
    // The folder entry highlighted in Dir1: the open folder unless another entry is.
    QString highlightedFolder() const;

    QListView *fileList() const { return m_files; }
    QListWidget *folderList() const { return m_dirs; }
    QComboBox *driveList() const { return m_drives; }
    QComboBox *filterBox() const { return m_filter; }

Q_SIGNALS:
    void folderChanged(const QString &folder);
    // A read of the folder is shown; count is the number of listed files.
    void listed(int count);
    // A file of the list was clicked or selected (mouse, keyboard or code).
    void fileChosen(int index);
    void folderMenuRequested(const QPoint &globalPos);
    void fileMenuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Job;

    void buildDriveList();
    void pointDriveListAt(const QString &path);
    void chooseDrive(int index);
    void startListing();
    void showListing(const std::shared_ptr<Job> &job);
    void applyPattern(const QString &keepSelected);
    void fillFolderList(const QStringList &subfolders);
    void proportionLists();
    void showHover(int button, bool hovering);
    void selectQuietly(int row);

    platform::Prompter &m_prompter;
    QComboBox *m_drives = nullptr;
    std::array<QLabel *, 4> m_images{};
    QListWidget *m_dirs = nullptr;
    QListView *m_files = nullptr;
    QStringListModel *m_model = nullptr;
    QComboBox *m_filter = nullptr;

    QString m_folder;
    QString m_pattern;
    QStringList m_allFiles;  // every file of the folder in list order, before the pattern
    QStringList m_shown;     // what File1 lists
    int m_subfolderCount = 0;
    QHash<QString, QString> m_lastFolderOnDrive;

    std::shared_ptr<Job> m_job;
    QList<QPointer<QThread>> m_threads;
    bool m_quiet = false;       // a selection made by the pane itself opens nothing
    int m_rowAtPress = -1;
};

} // namespace app

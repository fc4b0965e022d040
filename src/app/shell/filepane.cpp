// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/filepane.h"

#include "files/listing.h"
#include "files/patterns.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStorageInfo>
#include <QStringListModel>
#include <QThread>
#include <QToolTip>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Converts twips to whole pixels at 15 twips per pixel, rounded to nearest: pixels(1400) is 93
// (93.33 rounded down), pixels(225) is 15.
int pixels(int twips) { return int(std::lround(twips / 15.0)); }

// Patterns offered in the filter box; one entry may join several patterns with semicolons, and the
// box stays editable for patterns not in this list.
const QStringList kFilterList{u"*.txt"_s,
                              u"*.rtf"_s,
                              u"*.txt;*.rtf"_s,
                              u"*.ini;*.sys;*.bat;*.log;*.inf;*.reg"_s,
                              u"*.asp;*.css;*.js;*.html;*.htm;*.xml"_s,
                              u"*.frm;*.vbp;*.bas;*.vbs"_s,
                              u"*.lrc;*.smi"_s,
                              u"*.*"_s};

// The pictures of the previous/next buttons: a triangle, blue while the pointer is over it.
QPixmap arrowPicture(bool next, bool hover)
{
    // A square picture 15 pixels on a side (pixels(225)), transparent outside the triangle.
    const int side = pixels(225);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(0x1E, 0x6F, 0xD9) : QColor(0x70, 0x70, 0x70));
    QPainterPath path;
    // With side 15: m is 3, w is 12 and mid is 7.5, so the triangle keeps a 3-pixel margin on
    // every side.
    const qreal m = side * 0.2, w = side - m, mid = side / 2.0;
    // The next arrow points right, with its tip at (12, 7.5) and its base on x = 3; the previous
    // arrow mirrors it, with its tip at (3, 7.5).
    if (next) {
        path.moveTo(m, m);
        path.lineTo(w, mid);
        path.lineTo(m, w);
    } else {
        path.moveTo(w, m);
        path.lineTo(m, mid);
        path.lineTo(w, w);
    }
    path.closeSubpath();
    p.drawPath(path);
    return pm;
}

} // namespace

// One folder read, shared by the GUI thread and a worker thread through a shared_ptr. The worker
// fills result and polls cancelled, which is atomic because the GUI thread sets it while the
// worker reads. shown is touched only on the GUI thread; thread turns null once the finished
// thread is deleted.
struct FilePane::Job {
    QString folder;
    std::atomic<bool> cancelled{false};
    bool shown = false;
    files::FolderListing result;
    QPointer<QThread> thread;
};

FilePane::FilePane(platform::Prompter &prompter, QWidget *parent) : QWidget(parent), m_prompter(prompter)
{
    setObjectName(u"Framcontr_0"_s);
    m_pattern = QString::fromUtf16(files::kDesignPattern);

    m_drives = new QComboBox(this);
    m_drives->setObjectName(u"Drive1"_s);
    m_drives->setFixedWidth(pixels(1400));
    m_drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(m_drives, &QComboBox::activated, this, &FilePane::chooseDrive);

    auto *buttons = new QGridLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(pixels(45));
    // Four labels: indices 0 and 1 are the plain previous and next arrows, 2 and 3 the hover
    // versions. i % 2 picks the direction and the grid column; i >= 2 picks the hover colour.
    for (int i = 0; i < 4; ++i) {
        auto *image = new QLabel(this);
        image->setObjectName(u"Image1_%1"_s.arg(i));
        image->setPixmap(arrowPicture(i % 2 == 1, i >= 2));
        image->setCursor(Qt::PointingHandCursor);
        image->setToolTip(i % 2 == 0 ? u"前一文件"_s : u"后一文件"_s);
        image->installEventFilter(this);
        // The hover pictures lie exactly on the plain ones, hidden until the pointer comes.
        buttons->addWidget(image, 0, i % 2);
        image->setVisible(i < 2);
        m_images[size_t(i)] = image;
    }
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_drives);
    top->addLayout(buttons);
    top->addStretch(1);

    m_dirs = new QListWidget(this);
    m_dirs->setObjectName(u"Dir1"_s);
    m_dirs->setMouseTracking(true);
    m_dirs->viewport()->installEventFilter(this);
    m_dirs->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each folder item carries its full path in Qt::UserRole (set in fillFolderList), so
    // activating an item opens that path.
    connect(m_dirs, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        setFolder(item->data(Qt::UserRole).toString());
    });
    connect(m_dirs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Q_EMIT folderMenuRequested(m_dirs->viewport()->mapToGlobal(pos)); });

    m_model = new QStringListModel(this);
    m_files = new QListView(this);
    m_files->setObjectName(u"File1"_s);
    m_files->setModel(m_model);
    m_files->setUniformItemSizes(true);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->setMouseTracking(true);
    m_files->viewport()->installEventFilter(this);
    m_files->setContextMenuPolicy(Qt::CustomContextMenu);
    // Programmatic moves of the current row set m_quiet first (applyPattern, selectQuietly), so
    // only the user's own choices raise fileChosen.
    connect(m_files->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_quiet && current.isValid())
                    Q_EMIT fileChosen(current.row());
            });
    // A click on the entry that was already selected opens it again (after a Cancel, say); a click
    // on another entry has opened it through the selection change already.
    connect(m_files, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // m_rowAtPress is taken in eventFilter on the mouse press, before the click can move the
        // selection, so equality means the click landed on the row already current.
        if (!m_quiet && index.isValid() && index.row() == m_rowAtPress)
            Q_EMIT fileChosen(index.row());
    });
    connect(m_files, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Q_EMIT fileMenuRequested(m_files->viewport()->mapToGlobal(pos)); });

    m_filter = new QComboBox(this);
    m_filter->setObjectName(u"Combofile"_s);
    m_filter->setEditable(true);
    m_filter->setInsertPolicy(QComboBox::NoInsert);
    QFont song(u"宋体"_s);
    song.setPointSizeF(10.5);
    m_filter->setFont(song);
    // addItems makes the first pattern current, so the edit text is set after it. The
    // editTextChanged connection comes later, so this start-up text calls no setPattern.
    m_filter->addItems(kFilterList);
    // The box always shows the pattern the list is filtered by (set below and by setPattern).
    m_filter->setEditText(m_pattern);
    connect(m_filter, &QComboBox::editTextChanged, this, &FilePane::setPattern);
    connect(m_filter, &QComboBox::activated, this, [this](int index) { setPattern(m_filter->itemText(index)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pixels(30), pixels(30), pixels(30), pixels(30));
    layout->setSpacing(pixels(60));
    layout->addLayout(top);
    layout->addWidget(m_dirs, 1);
    layout->addWidget(m_files, 1);
    layout->addWidget(m_filter);

    // m_folder is still empty here, so only the drive list is filled; no folder is read until
    // setFolder is called.
    buildDriveList();
}

// Only the current job needs cancelling, because startListing cancelled each earlier job when it
// was replaced. The threads are children of the pane and are deleted with it, so each one still
// running is waited for first.
FilePane::~FilePane()
{
    if (m_job)
        m_job->cancelled = true;
    for (const QPointer<QThread> &t : std::as_const(m_threads)) {
        if (t)
            t->wait();
    }
}

QString FilePane::folderWithSeparator() const
{
    return files::withSeparator(m_folder);
}

void FilePane::buildDriveList()
{
    m_drives->clear();
    QStringList roots;
    // Roots are deduplicated because one root can be listed more than once among mounted volumes.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Single files bound into place (containers do that) are no drives to browse.
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    files::sortNames(roots);
    for (const QString &root : std::as_const(roots)) {
        const QString name = QStorageInfo(root).displayName();
        // Shows "root [name]" only when the volume name adds something; the item data is always
        // the bare root, which is what findData looks up.
        m_drives->addItem(name.isEmpty() || name == root ? root : root + u" ["_s + name + u']', root);
    }
}

void FilePane::pointDriveListAt(const QString &path)
{
    // If the root is still not found after the rebuild, index stays -1 and the box shows no drive.
    // The blocker keeps this programmatic change from raising the box's signals.
    const QString root = QStorageInfo(path).rootPath();
    int index = m_drives->findData(root);
    if (index < 0) {
        buildDriveList(); // a volume mounted since the list was made
        index = m_drives->findData(root);
    }
    const QSignalBlocker block(m_drives);
    m_drives->setCurrentIndex(index);
}

void FilePane::chooseDrive(int index)
{
    const QString root = m_drives->itemData(index).toString();
    const QStorageInfo volume(root);
    // Returns to the folder last browsed on that drive, falling back to its root. If both fail, or
    // the volume is not ready, the box is pointed back at the folder still open.
    const QString target = m_lastFolderOnDrive.value(root, root);
    if (!volume.isValid() || !volume.isReady() || !(setFolder(target) || setFolder(root))) {
        m_prompter.message(u"可能是驱动器未准备好,请检查后再试"_s, platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Information, u"系统提示"_s);
        pointDriveListAt(m_folder);
    }
}

bool FilePane::setFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A folder needs the executable bit to be entered, so a folder readable but not executable is
    // refused, like a path that is not a folder.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    // Opening the folder already open keeps its lists and only reads it again. A new folder
    // empties both lists at once, so stale entries cannot be picked while it is read.
    if (folder != m_folder) {
        m_folder = folder;
        // Entries of the old folder must not be chosen while the new one is read.
        m_allFiles.clear();
        m_shown.clear();
        selectQuietly(-1);
        m_model->setStringList({});
        fillFolderList({});
    }
    pointDriveListAt(m_folder);
    // Remembers this folder per drive root for chooseDrive.
    m_lastFolderOnDrive.insert(QStorageInfo(m_folder).rootPath(), m_folder);
    startListing();
    Q_EMIT folderChanged(m_folder);
    return true;
}

void FilePane::refresh()
{
    if (m_folder.isEmpty())
        return;
    // A browsed folder removed behind our back gives way to the nearest one still there.
    QString f = m_folder;
    // Walks up until an existing folder is found or "/" is reached. For example, if /a/b/c was
    // removed but /a/b remains, the pane moves to /a/b.
    while (!QFileInfo(f).isDir() && f != u"/")
        f = QFileInfo(f).absolutePath();
    if (f != m_folder) {
        setFolder(f);
        return;
    }
    startListing();
}

void FilePane::startListing()
{
    // The old read is told to stop; whatever it still delivers is dropped by showListing because
    // m_job no longer points at it.
    if (m_job)
        m_job->cancelled = true;
    auto job = std::make_shared<Job>();
    job->folder = m_folder;
    m_job = job;
    // The lambda holds its own shared_ptr to job, so the job outlives both its replacement and the
    // pane's reference to it.
    QThread *thread = QThread::create([job] { job->result = files::listFolder(job->folder, &job->cancelled); });
    thread->setParent(this); // a pane closed mid-read waits for it and deletes it
    job->thread = thread;
    // The thread object lives in the GUI thread, so finished reaches showListing through the GUI
    // event loop. Pointers to deleted threads are pruned before the new one is added.
    connect(thread, &QThread::finished, this, [this, job] { showListing(job); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.removeAll(QPointer<QThread>());
    m_threads.append(thread);
    thread->start();
}

// Blocks until the current read ends and shows its result at once, instead of waiting for the
// queued finished signal. When that signal arrives later, shown makes it a no-op. A null thread
// pointer means the thread has already finished and been deleted.
void FilePane::waitForListing()
{
    const std::shared_ptr<Job> job = m_job;
    if (!job || job->shown)
        return;
    if (job->thread)
        job->thread->wait();
    showListing(job);
}

void FilePane::showListing(const std::shared_ptr<Job> &job)
{
    if (job != m_job || job->shown)
        return;
    job->shown = true;
    // The selected name is kept across a re-read, so a refresh of the same folder keeps its
    // selection when the file is still there.
    const QString keep = selectedName();
    m_allFiles = job->result.files;
    fillFolderList(job->result.folders);
    applyPattern(keep);
    proportionLists();
    Q_EMIT listed(int(m_shown.size()));
}

void FilePane::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    // Signals are blocked while the box text is set, because editTextChanged is connected back to
    // setPattern.
    if (m_filter && m_filter->currentText() != pattern) {
        const QSignalBlocker quiet(m_filter);
        m_filter->setEditText(pattern);
    }
    // While a read is under way there is nothing to filter; showListing applies m_pattern when the
    // read ends.
    if (m_job && !m_job->shown)
        return; // the read under way lists by the new pattern
    applyPattern(selectedName());
    proportionLists();
    Q_EMIT listed(int(m_shown.size()));
}

void FilePane::applyPattern(const QString &keepSelected)
{
    m_shown = files::filterNames(m_allFiles, m_pattern);
    // Resetting the model can move the current row, which would otherwise raise fileChosen.
    m_quiet = true;
    m_model->setStringList(m_shown);
    m_quiet = false;
    // indexOf gives -1 when the kept name is filtered out, and selectQuietly then clears the
    // selection.
    selectQuietly(keepSelected.isEmpty() ? -1 : int(m_shown.indexOf(keepSelected)));
}

void FilePane::fillFolderList(const QStringList &subfolders)
{
    m_dirs->clear();
    if (m_folder.isEmpty())
        return;
    // The open folder's ancestors from the root down, each one step further in, then its subfolders.
    QStringList chain;
    // For /home/u/books the chain is "/", "/home", "/home/u", "/home/u/books". The check
    // absolutePath(f) == f stops at a root that is not spelled "/".
    for (QString f = m_folder;; f = QFileInfo(f).absolutePath()) {
        chain.prepend(f);
        if (f == u"/" || QFileInfo(f).absolutePath() == f)
            break;
    }
    const QIcon open = QIcon::fromTheme(u"folder-open"_s), closed = QIcon::fromTheme(u"folder"_s);
    int depth = 0;
    for (const QString &f : std::as_const(chain)) {
        const QString name = f == u"/" ? f : QFileInfo(f).fileName();
        // Each level is indented two more spaces: in the example, 0 to 6 spaces for the chain and
        // 8 for the subfolders.
        auto *item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, m_dirs);
        item->setData(Qt::UserRole, f);
        ++depth;
    }
    // The last chain item is the open folder itself, made current so highlightedFolder returns it
    // until the user moves.
    QListWidgetItem *current = m_dirs->item(m_dirs->count() - 1);
    const QString base = folderWithSeparator();
    for (const QString &sub : subfolders) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, u' ') + sub, m_dirs);
        item->setData(Qt::UserRole, QString(base + sub));
    }
    m_subfolderCount = int(subfolders.size());
    m_dirs->setCurrentItem(current);
}

void FilePane::proportionLists()
{
    // The longer list gets two thirds of the room, equal lists half each.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    if (!layout)
        return;
    // For example, 10 files and 3 subfolders give the folder list stretch 1 and the file list
    // stretch 2; with equal counts both get 1.
    const qsizetype files = m_shown.size();
    const int dirStretch = files < m_subfolderCount ? 2 : 1;
    const int fileStretch = files > m_subfolderCount ? 2 : 1;
    layout->setStretchFactor(m_dirs, dirStretch);
    layout->setStretchFactor(m_files, fileStretch);
}

QStringList FilePane::entries()
{
    // Callers get the full listing of the open folder, never the empty list left while a read is
    // running.
    waitForListing();
    return m_shown;
}

int FilePane::selectedIndex() const
{
    const QModelIndex current = m_files->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString FilePane::selectedName() const
{
    // With nothing selected the index is -1, and value() gives an empty string.
    return m_shown.value(selectedIndex());
}

void FilePane::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    // Not quiet: moving the row here raises fileChosen through currentRowChanged.
    m_files->setCurrentIndex(m_model->index(index));
}

void FilePane::selectQuietly(int row)
{
    m_quiet = true;
    if (row >= 0 && row < m_model->rowCount()) {
        m_files->setCurrentIndex(m_model->index(row));
    } else {
        m_files->setCurrentIndex(QModelIndex());
        m_files->clearSelection();
    }
    m_quiet = false;
}

void FilePane::step(int index)
{
    waitForListing();
    const int selected = selectedIndex();
    const int count = int(m_shown.size());
    // Labels 1 and 3 step forward, 0 and 2 back. With nothing selected (-1), forward picks row 0,
    // unless the list is empty, where -1 + 1 equals the count of 0. On the last row, selected + 1
    // equals count and nothing moves.
    if (index == 1 || index == 3) {
        if (selected + 1 != count)
            setSelectedIndex(selected + 1);
    } else if (index == 0 || index == 2) {
        if (selected != 0)
            setSelectedIndex(selected - 1); // with nothing selected there is no entry before: nothing happens
    }
}

QString FilePane::highlightedFolder() const
{
    const QListWidgetItem *item = m_dirs->currentItem();
    return item ? item->data(Qt::UserRole).toString() : m_folder;
}

void FilePane::showHover(int button, bool hovering)
{
    // Swaps the plain picture of button (0 or 1) for its hover version at button + 2, which lies
    // on the same grid cell.
    m_images[size_t(button)]->setVisible(!hovering);
    m_images[size_t(button + 2)]->setVisible(hovering);
}

bool FilePane::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 4; ++i) {
        if (watched != m_images[size_t(i)])
            continue;
        // Enter arrives on a plain label, but once it is hidden the pointer is over the hover
        // label, so Leave is taken from that one. Events are passed on, not eaten.
        if (event->type() == QEvent::Enter && i < 2)
            showHover(i, true);
        else if (event->type() == QEvent::Leave && i >= 2)
            showHover(i - 2, false);
        else if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            step(i);
        return QWidget::eventFilter(watched, event);
    }

    if (m_files && watched == m_files->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Recorded before the view handles the press and moves the selection; the clicked
            // handler compares against it.
            m_rowAtPress = selectedIndex();
        } else if (event->type() == QEvent::MouseMove) {
            const auto *e = static_cast<QMouseEvent *>(event);
            // Only while no button is held, so a drag does not rewrite the tip. The tip gives the
            // file under the pointer and its size in bytes.
            if (e->buttons() == Qt::NoButton) {
                const QModelIndex at = m_files->indexAt(e->position().toPoint());
                if (!at.isValid()) {
                    m_files->setToolTip(u"单击状态栏可显示或关闭本处"_s);
                } else {
                    const QString name = m_shown.value(at.row());
                    const QFileInfo info(folderWithSeparator() + name);
                    // A file that vanished keeps the tip it had.
                    if (info.exists())
                        m_files->setToolTip(name + u' ' + QString::number(info.size()) + u"字节"_s);
                }
            }
        } else if (event->type() == QEvent::ToolTip) {
            // Shows the tip set on MouseMove and returns true, so the view does not show its own
            // item tip instead.
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_files->toolTip(), m_files);
            return true;
        }
    } else if (m_dirs && watched == m_dirs->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            // The tip is the highlighted folder's path (the current item, else the open folder),
            // not necessarily the item under the pointer.
            m_dirs->setToolTip(highlightedFolder());
        } else if (event->type() == QEvent::ToolTip) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_dirs->toolTip(), m_dirs);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app

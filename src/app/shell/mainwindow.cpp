// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/mainwindow.h"

#include "app/session/recovery.h"
#include "app/settings/datapaths.h"
#include "app/settings/settingsstore.h"
#include "app/shell/contentspane.h"
#include "app/shell/filepane.h"
#include "app/shell/keyrouting.h"
#include "app/shell/menustate.h"
#include "app/shell/sessionsequence.h"
#include "app/shell/statusbar.h"
#include "app/shell/switches.h"
#include "document/legacycodecs.h"
#include "document/lifecyclerules.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <malloc.h>

namespace app {

Frmmain::Frmmain(SettingsStore &settings, platform::Prompter &prompter, std::span<const FeatureFactory> features,
                 QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmmain"));
    setWindowTitle(QString::fromUtf16(document::kStartCaption));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-text-editor")));
    resize(twipsToPixels(10905), twipsToPixels(7500));

    m_editor = std::make_unique<platform::EditorControl>(this);
    m_editor->widget()->setObjectName(QStringLiteral("Rtftext1"));
    m_editor->setFileCodePage(document::fileCodePage(m_settings.read(keys::codePage)));
    m_doc = new DocumentLifecycle(*m_editor, m_prompter, m_settings, this);
    m_history = new EditHistory(*m_editor, this);
    m_recovery = new RecoveryFiles(*m_editor, *m_doc, dataFileForWriting(QStringLiteral("recovery")), this);

    m_commands.build(*this);
    buildPane();
    m_status = new StatusBar(*statusBar());
    connect(m_status, &StatusBar::paneToggleRequested, this, &Frmmain::togglePane);
    bindCommands(features);

    connect(m_doc, &DocumentLifecycle::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_doc, &DocumentLifecycle::statusMessage, m_status, &StatusBar::showMessage);
    connect(m_doc, &DocumentLifecycle::formChanged, this, &Frmmain::showDocumentForm);
    connect(m_status, &StatusBar::formMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *menu = m_commands.menu(QStringLiteral("mnfform")))
            menu->popup(at);
    });
    connect(m_doc, &DocumentLifecycle::recentChanged, this, &Frmmain::fillRecentMenu);
    connect(m_doc, &DocumentLifecycle::autoSaveSwitchedOff, this, [this] {
        if (QAction *a = m_commands.action(QStringLiteral("mnosave")))
            a->setChecked(false);
    });
    connect(m_doc, &DocumentLifecycle::documentReplaced, m_history, &EditHistory::reset);
    connect(m_doc, &DocumentLifecycle::documentReplaced, this, [this] { Q_EMIT documentLoaded(m_doc->loadedPath()); });
    connectEditor();
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, [this] { tick(QDateTime::currentDateTime()); });

    m_sequence = std::make_unique<SessionSequence>(ShellParts{*this, m_settings, m_prompter, *m_editor, m_commands, *m_doc,
                                                              *m_history, *m_filePane, *m_status, [this] { togglePane(); }});
}

Frmmain::~Frmmain()
{
    m_timer1.stop();
    m_features.clear();
    delete m_recovery;
    m_recovery = nullptr;
    delete m_history;
    m_history = nullptr;
    delete m_doc;
    m_doc = nullptr;
    // The control's widget is a child of this window; the control lets it go first.
    m_editor.reset();
}

QLabel *Frmmain::statusPanel(int number) const
{
    return m_status->panel(number);
}

void Frmmain::connectEditor()
{
    // The status refresh counts display lines, which needs the whole document laid out; it runs once
    // the events of a burst of changes are done, so a large file paints its first page first.
    m_editor->widget()->installEventFilter(this);
    m_statusRefresh.setSingleShot(true);
    m_statusRefresh.setInterval(0);
    connect(&m_statusRefresh, &QTimer::timeout, this, &Frmmain::refreshSelectionState);
    m_lineCountRetry.setSingleShot(true);
    m_lineCountRetry.setInterval(250);
    connect(&m_lineCountRetry, &QTimer::timeout, this, &Frmmain::showLinePanels);
    connect(m_history, &EditHistory::refreshed, &m_statusRefresh, qOverload<>(&QTimer::start));
    connect(m_editor.get(), &platform::EditorControl::selChanged, &m_statusRefresh, qOverload<>(&QTimer::start));
    // A document opened with the caret where it already was moves no selection, yet the font and
    // size boxes must show the new text's.
    connect(m_doc, &DocumentLifecycle::documentReplaced, &m_statusRefresh, qOverload<>(&QTimer::start));
    connect(m_editor.get(), &platform::EditorControl::mouseReleased, this, [this](QMouseEvent *e) {
        if (e->button() == Qt::LeftButton) {
            m_status->showMessage(selectedCountText(m_editor->selLength()));
        } else if (e->button() == Qt::RightButton) {
            if (QMenu *edit = m_commands.menu(QStringLiteral("mnedit")))
                edit->popup(e->globalPosition().toPoint());
        } else if (e->button() == Qt::MiddleButton) {
            if (QAction *a = m_commands.action(QStringLiteral("mnoread")); a && a->isEnabled())
                a->trigger();
        }
    });
    connect(m_editor.get(), &platform::EditorControl::doubleClicked, this, [this](QMouseEvent *) {
        if (m_editor->textLength() == 0)
            m_doc->openDialog();
    });
    m_keys = new KeyRouting(*m_editor, m_commands, this);
    // A lock key shows at once, not at the next tick.
    connect(m_editor.get(), &platform::EditorControl::keyReleased, m_status, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_CapsLock || e->key() == Qt::Key_NumLock)
            m_status->showLockKeys();
    });
    connect(m_keys, &KeyRouting::undoRequested, m_history, &EditHistory::undo);
    connect(m_keys, &KeyRouting::redoRequested, m_history, &EditHistory::redo);
    // The right button shows the program's own Edit menu (on release), not the box's English one.
    m_editor->widget()->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_keys, &KeyRouting::overwriteToggled, m_status, &StatusBar::showOverwrite);

    // Each dropped file is opened in turn, without the save question; the last one stays.
    connect(m_editor.get(), &platform::EditorControl::filesDropped, this, [this](const QStringList &paths) {
        // A file that cannot be read says so and leaves the document as it was.
        for (const QString &path : paths) {
            if (m_doc->openDocument(path)) {
                m_doc->setBrowsedFolder(QFileInfo(path).absolutePath());
                m_filePane->setFolder(m_doc->browsedFolder());
            }
        }
    });
    // While the scroll thumb is dragged, a tip shows the number of the top line.
    m_topLineTip = new QLabel(QStringLiteral("当前顶行行号："), this);
    m_topLineTip->setObjectName(QStringLiteral("Text1"));
    m_topLineTip->setAutoFillBackground(true);
    m_topLineTip->setBackgroundRole(QPalette::ToolTipBase);
    m_topLineTip->setForegroundRole(QPalette::ToolTipText);
    m_topLineTip->hide();
    QScrollBar *vbar = m_editor->widget()->verticalScrollBar();
    connect(vbar, &QScrollBar::sliderPressed, this, [this] { showTopLineTip(); });
    connect(vbar, &QScrollBar::valueChanged, this, [this, vbar] {
        if (vbar->isSliderDown())
            showTopLineTip();
    });
    connect(vbar, &QScrollBar::sliderReleased, m_topLineTip, &QWidget::hide);
}

void Frmmain::buildPane()
{
    m_pane = new QWidget(this);
    m_pane->setObjectName(QStringLiteral("Framcontr"));
    auto *layout = new QVBoxLayout(m_pane);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(m_pane);
    m_tabs->setObjectName(QStringLiteral("TabStrip"));
    m_tabs->addTab(QStringLiteral(" 目录浏览"));
    m_tabs->addTab(QStringLiteral("常用短语"));
    m_tabs->addTab(QStringLiteral("目录"));
    m_pages = new QStackedWidget(m_pane);
    m_filePane = new FilePane(m_prompter, m_pages);
    auto *phrases = new QWidget(m_pages);
    phrases->setObjectName(QStringLiteral("Framcontr_1"));
    auto *tree = new QTreeView(phrases);
    tree->setObjectName(QStringLiteral("TreeView"));
    auto *phraseLayout = new QVBoxLayout(phrases);
    phraseLayout->setContentsMargins(0, 0, 0, 0);
    phraseLayout->addWidget(tree);
    m_pages->addWidget(m_filePane);
    m_pages->addWidget(phrases);
    m_contents = new ContentsPane(*m_editor, m_settings, m_pages);
    m_pages->addWidget(m_contents);
    connect(m_doc, &DocumentLifecycle::documentReplaced, m_contents, &ContentsPane::reload);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_pane);
    m_splitter->addWidget(m_editor->widget());
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({twipsToPixels(2160), width() - twipsToPixels(2160)});
    m_pane->setVisible(false); // hidden at design time (mnoleftlist checked)
    setCentralWidget(m_splitter);
}

bool Frmmain::eventFilter(QObject *watched, QEvent *event)
{
    // A new width wraps the text into other display lines: the line panels count again.
    if (event->type() == QEvent::Resize && watched == m_editor->widget())
        m_statusRefresh.start();
    return QMainWindow::eventFilter(watched, event);
}

void Frmmain::bindCommands(std::span<const FeatureFactory> features)
{
    CommandMap &c = m_commands;
    c.bind(QStringLiteral("mnfnew"), [this] { m_doc->newDocument(); });
    c.bind(QStringLiteral("mnfopen"), [this] { m_doc->openDialog(); });
    c.bind(QStringLiteral("mnfclose"), [this] { m_doc->closeDocument(); });
    c.bind(QStringLiteral("mnfsave"), [this] { m_doc->save(); });
    c.bind(QStringLiteral("mnfsavas"), [this] { m_doc->saveAs(); });
    c.bind(QStringLiteral("mnfsaveto"), [this] { m_doc->saveUnderSelection(); });
    c.bind(QStringLiteral("mnfsaveselect"), [this] { m_doc->saveSelectionAs(); });
    c.bind(QStringLiteral("mnfclear"), [this] { m_doc->clearRecent(); });
    for (int i = 0; i < RecentFiles::kCount; ++i)
        c.bind(QStringLiteral("history_%1").arg(i), [this, i] { m_doc->openRecent(i); });
    c.bind(QStringLiteral("mnfquit"), [this] { close(); });
    // The enums count in the order of the menu items.
    for (int i = 0; i < document::kEncodingCount; ++i) {
        const auto encoding = document::Encoding(i);
        c.bind(QStringLiteral("mnfreopen_%1").arg(i), [this, encoding] { m_doc->reopenWithEncoding(encoding); });
        c.bind(QStringLiteral("mnfsaveenc_%1").arg(i), [this, encoding] { m_doc->setSaveEncoding(encoding); });
    }
    for (int i = 0; i < 3; ++i) {
        const auto ends = document::LineEnds(i);
        c.bind(QStringLiteral("mnfsaveeol_%1").arg(i), [this, ends] { m_doc->setSaveLineEnds(ends); });
    }

    c.bind(QStringLiteral("mneundo"), [this] { m_history->undo(); });
    c.bind(QStringLiteral("mneredo"), [this] { m_history->redo(); });
    c.bind(QStringLiteral("mnecut"), [this] {
        const bool any = m_editor->selLength() > 0 && m_editor->cut();
        Q_EMIT editorCopied(any);
    });
    c.bind(QStringLiteral("mnecopy"), [this] {
        const bool any = m_editor->selLength() > 0;
        m_editor->copy();
        Q_EMIT editorCopied(any);
    });
    c.bind(QStringLiteral("mnepaste"), [this] { m_editor->paste(); });
    c.bind(QStringLiteral("mneall"), [this] { m_editor->selectAll(); });

    c.bind(QStringLiteral("mnoleftlist"), [this] { applyPaneState(); });
    for (int i = 0; i < 3; ++i)
        c.bind(QStringLiteral("mntoolbar_%1").arg(i), [this, i] { toggleToolBar(i); });
    bindSwitches(c, m_settings);
    // The table-line lock is read at each key press.
    c.bind(QStringLiteral("mnoexcel"), [] {});
    // The lock also comes on when the grid window closes; the status bar says so while it is on.
    if (QAction *lock = c.action(QStringLiteral("mnoexcel")))
        connect(lock, &QAction::toggled, m_status, &StatusBar::showTableLock);
    c.bind(QStringLiteral("mnssavetime"), [this] { enterSaveInterval(); });

    m_context = std::make_unique<CommandContext>(CommandContext{
        *m_editor, m_prompter, m_settings, this, m_doc, m_filePane, [](const QString &name) { return dataFileForReading(name); },
        [this] { prepareToShowWindow(); }});
    for (const FeatureFactory make : features) {
        m_features.push_back(make(*m_context));
        m_features.back()->bind(c);
    }

    // The Options menu shows whether the whole selection is protected.
    if (QMenu *options = c.menu(QStringLiteral("mnoption"))) {
        connect(options, &QMenu::aboutToShow, this, [this] {
            if (QAction *a = m_commands.action(QStringLiteral("mnesafeit")))
                a->setChecked(m_editor->selProtected().value_or(false));
        });
    }
}

void Frmmain::enterSaveInterval()
{
    const auto answer = m_prompter.input(QStringLiteral("   请输入自动存盘间隔时间,建议在1-30分钟之间"), QStringLiteral("自动存盘设置"),
                                         m_settings.read(keys::saveTime));
    if (!answer)
        return;
    const std::optional<int> minutes = parseSaveInterval(*answer);
    if (!minutes)
        return;
    m_settings.write(keys::saveTime, QString::number(*minutes));
    m_autoSaveMinutes = *minutes;
}

void Frmmain::togglePane()
{
    if (QAction *a = m_commands.action(QStringLiteral("mnoleftlist")))
        a->setChecked(!a->isChecked());
    applyPaneState();
}

void Frmmain::applyPaneState()
{
    // Checked means hidden; the menu item flips its own mark before this runs.
    if (QAction *a = m_commands.action(QStringLiteral("mnoleftlist")))
        m_pane->setVisible(!a->isChecked());
}

void Frmmain::toggleToolBar(int index)
{
    QAction *a = m_commands.action(QStringLiteral("mntoolbar_%1").arg(index));
    if (QToolBar *bar = m_commands.toolBar(QStringLiteral("Toolb_%1").arg(index + 1)); bar && a)
        bar->setVisible(a->isChecked());
    QList<std::pair<keys::SettingKey, QString>> values;
    for (int i = 0; i < 3; ++i) {
        if (QAction *t = m_commands.action(QStringLiteral("mntoolbar_%1").arg(i)))
            values.append({keys::toolBars[i], fromBoolean(t->isChecked())});
    }
    m_settings.write(values);
}

void Frmmain::showTopLineTip()
{
    // Numbering the top line of a long text still being measured would measure all of it at once.
    const bool pending = m_editor->layoutCatchesUp() && !m_editor->layoutComplete();
    const QString n = pending ? QStringLiteral("排版中…") : QString::number(m_editor->firstVisibleLine() + 1);
    m_topLineTip->setText(QStringLiteral("当前顶行行号：") + n);
    const int w = twipsToPixels(1400 + 100 * int(n.size()));
    m_topLineTip->resize(w, twipsToPixels(270));
    const QPoint editorTop = m_editor->widget()->mapTo(this, QPoint(0, 0));
    m_topLineTip->move(width() - w - twipsToPixels(500), editorTop.y() + twipsToPixels(50));
    m_topLineTip->raise();
    m_topLineTip->show();
}

void Frmmain::fillRecentMenu()
{
    bool any = false;
    for (int i = 0; i < RecentFiles::kCount; ++i) {
        QAction *a = m_commands.action(QStringLiteral("history_%1").arg(i));
        if (!a)
            continue;
        const QString path = m_doc->recent().entry(i);
        // The caption is the bare path: an "&" in it is a character, not an access key.
        a->setText(QString(path).replace(u'&', QStringLiteral("&&")));
        a->setVisible(!path.isEmpty());
        any = any || !path.isEmpty();
    }
    if (QAction *fdd = m_commands.action(QStringLiteral("fdd")))
        fdd->setVisible(any);
}

void Frmmain::startUp(const QStringList &arguments)
{
    m_autoSaveMinutes = m_settings.read(keys::saveTime).toInt();
    fillRecentMenu();
    m_sequence->startUp(arguments);
    offerRecovery();
    showDocumentForm();
    m_timer1.start();
    refreshSelectionState();
    malloc_trim(0);
}

void Frmmain::offerRecovery()
{
    for (const RecoveryFiles::Recovered &r : m_recovery->leftBehind()) {
        const QString name = r.path.isEmpty() ? QStringLiteral("未命名文档") : r.path;
        const QString text = QStringLiteral("上次程序没有正常结束，找到“%1”未保存的内容（保存于 %2）。\r\n要恢复这些内容吗？")
                                 .arg(name, QLocale(QLocale::Chinese, QLocale::China).toString(r.written, QLocale::ShortFormat));
        if (m_prompter.message(text, platform::Prompter::Buttons::RestoreDiscard, platform::Prompter::Icon::Question,
                               QStringLiteral("墨舟笔记"))
            == platform::Prompter::Answer::Yes) {
            if (!m_doc->restoreRecovered(r.path, r.text, r.form, r.rtf))
                continue; // kept for the next start
            // Safe in this run's own file before the other run's is removed.
            m_recovery->flush();
        }
        m_recovery->forget(r.id);
    }
}

void Frmmain::showDocumentForm()
{
    m_status->showForm(m_doc->formText());
    const bool plain = m_doc->isPlainText();
    const document::TextForm form = m_editor->textForm();
    for (int i = 0; i < document::kEncodingCount; ++i) {
        // A Qt built without ICU has no converter for the legacy code pages.
        const bool available = document::encodingAvailable(document::Encoding(i));
        if (QAction *a = m_commands.action(QStringLiteral("mnfsaveenc_%1").arg(i))) {
            a->setChecked(plain && int(form.encoding) == i);
            a->setEnabled(plain && available);
        }
        if (QAction *a = m_commands.action(QStringLiteral("mnfreopen_%1").arg(i)))
            a->setEnabled(plain && available && !m_doc->currentPath().isEmpty());
    }
    for (int i = 0; i < 3; ++i) {
        if (QAction *a = m_commands.action(QStringLiteral("mnfsaveeol_%1").arg(i))) {
            a->setChecked(plain && !form.mixed() && int(form.lineEnds) == i);
            a->setEnabled(plain);
        }
    }
}

void Frmmain::tick(const QDateTime &now)
{
    m_status->showClock(now);
    m_status->showLockKeys();
    QAction *autoSave = m_commands.action(QStringLiteral("mnosave"));
    if (m_autoSave.tick(autoSave && autoSave->isChecked(), m_autoSaveMinutes) && m_editor->textLength() > 0)
        m_doc->save();
    Q_EMIT ticked(now);
}

void Frmmain::showLinePanels()
{
    // Counting display lines needs the whole text laid out. After a change to a long document the
    // widget lays it out in steps while the window stays alive; the panels wait for that (a few
    // seconds at the most) instead of forcing it all at once.
    constexpr int kCountAtOnce = 1 << 20; // characters
    constexpr int kLongestWait = 40;      // retries of a quarter second
    // A layout that measures in the background is waited for however long it takes: it never holds
    // the window, and counting at once would.
    const bool catchesUp = m_editor->layoutCatchesUp();
    if (m_editor->textLength() > kCountAtOnce && !m_editor->layoutComplete()
        && (catchesUp || m_lineCountWaits < kLongestWait)) {
        ++m_lineCountWaits;
        if (catchesUp)
            m_status->showLinesPending(*m_editor);
        m_lineCountRetry.start();
        return;
    }
    m_lineCountWaits = 0;
    m_status->showLineAndColumn(*m_editor);
}

void Frmmain::refreshSelectionState()
{
    EditorState state;
    state.selectionLength = m_editor->selLength();
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    state.clipboardHasText = clip && clip->hasText();
    state.alignment = m_editor->selAlignment();
    state.bound = m_commands.boundNames();
    const MenuState menus = menuState(state);
    for (auto it = menus.enabled.cbegin(); it != menus.enabled.cend(); ++it) {
        if (QAction *a = m_commands.action(it.key()))
            a->setEnabled(it.value());
    }
    for (auto it = menus.checked.cbegin(); it != menus.checked.cend(); ++it) {
        if (QAction *a = m_commands.action(it.key()))
            a->setChecked(it.value());
    }
    if (QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_0")))
        box->setEditText(m_editor->selFontName().value_or(QString()));
    if (QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_1"))) {
        const auto size = m_editor->selFontSize();
        box->setEditText(size ? fontSizeText(*size) : QString());
    }
    showLinePanels();
    Q_EMIT selectionChanged();
}

void Frmmain::prepareToShowWindow()
{
    QAction *top = m_commands.action(QStringLiteral("mnotop"));
    if (top && top->isChecked())
        top->trigger();
}

void Frmmain::closeEvent(QCloseEvent *event)
{
    if (!m_sequence->close()) {
        event->ignore();
        return;
    }
    m_timer1.stop();
    event->accept();
}

} // namespace app

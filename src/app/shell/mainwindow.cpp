// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/mainwindow.h"

#include "app/settings/datapaths.h"
#include "app/shell/filepane.h"
#include "app/settings/settingsstore.h"
#include "app/shell/startup.h"
#include "document/atomicwrite.h"
#include "document/lifecyclerules.h"
#include "document/mtextutf.h"
#include "files/patterns.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <malloc.h>

namespace app {

namespace {

const QString kSetting = QStringLiteral("setting");

// Twips at 96 dpi.
int pixels(int twips) { return int(std::lround(twips / 15.0)); }
int twips(int pixels) { return pixels * 15; }

QString str(const char *s) { return QString::fromUtf8(s); }

} // namespace

Frmmain::Frmmain(SettingsStore &settings, platform::Prompter &prompter, std::span<const FeatureFactory> features,
                 QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmmain"));
    setWindowTitle(QString::fromUtf16(document::kStartCaption));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-text-editor")));
    resize(pixels(10905), pixels(7500));

    m_editor = std::make_unique<platform::EditorControl>(this);
    m_editor->widget()->setObjectName(QStringLiteral("Rtftext1"));
    m_editor->setFileCodePage(document::fileCodePage(m_settings.read(kSetting, QStringLiteral("codepage"))));
    m_doc = new DocumentLifecycle(*m_editor, m_prompter, m_settings, this);
    m_history = new EditHistory(*m_editor, this);

    m_commands.build(*this);
    buildPane();
    buildStatusBar();
    bindCommands(features);

    connect(m_doc, &DocumentLifecycle::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_doc, &DocumentLifecycle::statusMessage, this, [this](const QString &t) { statusPanel(2)->setText(t); });
    connect(m_doc, &DocumentLifecycle::recentChanged, this, &Frmmain::fillRecentMenu);
    connect(m_doc, &DocumentLifecycle::autoSaveSwitchedOff, this, [this] {
        if (QAction *a = m_commands.action(QStringLiteral("mnosave")))
            a->setChecked(false);
    });
    connect(m_doc, &DocumentLifecycle::documentReplaced, m_history, &EditHistory::reset);
    // The status refresh counts display lines, which needs the whole document laid out; it runs once
    // the events of a burst of changes are done, so a large file paints its first page first.
    m_editor->widget()->installEventFilter(this);
    m_statusRefresh.setSingleShot(true);
    m_statusRefresh.setInterval(0);
    connect(&m_statusRefresh, &QTimer::timeout, this, &Frmmain::refreshSelectionState);
    connect(m_history, &EditHistory::refreshed, &m_statusRefresh, qOverload<>(&QTimer::start));
    connect(m_editor.get(), &platform::EditorControl::selChanged, &m_statusRefresh, qOverload<>(&QTimer::start));
    connect(m_editor.get(), &platform::EditorControl::mouseReleased, this, [this](QMouseEvent *e) {
        if (e->button() == Qt::LeftButton) {
            statusPanel(2)->setText(selectedCountText(m_editor->selLength()));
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
    connect(m_editor.get(), &platform::EditorControl::keyPressed, this, [this](QKeyEvent *e) {
        if (QAction *lock = m_commands.action(QStringLiteral("mnoexcel")); lock && lock->isChecked()) {
            handleLockedKey(e);
            return;
        }
        // Ctrl+Ins and Shift+Ins belong to menu items here, not to the editing box's copy and paste.
        // (Shift+Del stays the box's cut: deleting the file on a habitual keystroke is too costly.)
        if (e->key() == Qt::Key_Insert && (e->modifiers() == Qt::ControlModifier || e->modifiers() == Qt::ShiftModifier)) {
            const QString item = e->modifiers() == Qt::ControlModifier ? QStringLiteral("mnifenge") : QStringLiteral("mnifilename");
            if (QAction *a = m_commands.action(item); a && a->isEnabled()) {
                a->trigger();
                e->accept();
                return;
            }
        }
        // The control keeps no history of its own; its undo key runs the window's.
        if (e->matches(QKeySequence::Undo)) {
            undo();
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
            m_editor->widget()->setOverwriteMode(!m_editor->widget()->overwriteMode());
            statusPanel(7)->setText(m_editor->widget()->overwriteMode() ? QStringLiteral("改写") : QStringLiteral("插入"));
            e->accept();
        }
    });
    connect(m_editor.get(), &platform::EditorControl::keyReleased, this, [this](QKeyEvent *e) {
        // Text typed after a space returns to the editor's own font.
        if (e->key() == Qt::Key_Space && m_editor->selLength() == 0)
            m_editor->setSelFontName(m_editor->font().family());
    });

    // Each dropped file is opened in turn, without the save question; the last one stays.
    connect(m_editor.get(), &platform::EditorControl::filesDropped, this, [this](const QStringList &paths) {
        for (const QString &path : paths) {
            m_doc->setCurrentPath(path);
            if (!m_doc->openDocument(path))
                m_doc->setCurrentPath(QString());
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
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, [this] { tick(QDateTime::currentDateTime()); });
}

Frmmain::~Frmmain()
{
    m_timer1.stop();
    m_features.clear();
    delete m_history;
    m_history = nullptr;
    delete m_doc;
    m_doc = nullptr;
    // The control's widget is a child of this window; the control lets it go first.
    m_editor.reset();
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
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_pane);
    m_splitter->addWidget(m_editor->widget());
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({pixels(2160), width() - pixels(2160)});
    m_pane->setVisible(false); // hidden at design time (mnoleftlist checked)
    setCentralWidget(m_splitter);
}

void Frmmain::buildStatusBar()
{
    static const struct {
        int width;
        const char *text;
        const char *tip;
    } kPanels[9] = {
        {3741, "F1-帮助", "单击状态栏打开或隐藏文件目录树 F11"},
        {4454, "", "编辑状态:重要操作前请备份或全文复制以防不测"},
        {2383, "", "显示当前行与总行数"},
        {2383, "", "显示当前列"},
        {917, "CAPS", "Caps Lock键状态"},
        {794, "NUM", "小键盘Num Lock键状态"},
        {794, "插入", "插入状态"},
        {1481, "", "显示音乐播放状态,播放歌曲时单击此处插入时间标签"},
        {1589, "", ""},
    };
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StBar"));
    for (int i = 0; i < 9; ++i) {
        auto *label = new QLabel(str(kPanels[i].text), bar);
        label->setObjectName(QStringLiteral("StBar_%1").arg(i + 1));
        label->setMinimumWidth(pixels(kPanels[i].width) / 2);
        label->setToolTip(str(kPanels[i].tip));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->installEventFilter(this);
        bar->addPermanentWidget(label, kPanels[i].width);
        m_panels[size_t(i)] = label;
    }
}

bool Frmmain::eventFilter(QObject *watched, QEvent *event)
{
    // A new width wraps the text into other display lines: the line panels count again.
    if (event->type() == QEvent::Resize && watched == m_editor->widget())
        m_statusRefresh.start();
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t i = 0; i < m_panels.size(); ++i) {
            // Panel 8 belongs to the music player; every other panel switches the pane.
            if (watched == m_panels[i] && i != 7) {
                togglePane();
                return true;
            }
        }
    }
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

    c.bind(QStringLiteral("mneundo"), [this] { undo(); });
    c.bind(QStringLiteral("mneredo"), [this] { redo(); });
    c.bind(QStringLiteral("mnecut"), [this] { m_editor->cut(); });
    c.bind(QStringLiteral("mnecopy"), [this] { m_editor->copy(); });
    c.bind(QStringLiteral("mnepaste"), [this] { m_editor->paste(); });
    c.bind(QStringLiteral("mneall"), [this] { m_editor->select(0, m_editor->textLength()); });

    c.bind(QStringLiteral("mnoleftlist"), [this] { applyPaneState(); });
    for (int i = 0; i < 3; ++i)
        c.bind(QStringLiteral("mntoolbar_%1").arg(i), [this, i] { toggleToolBar(i); });

    // Switches that write their key at the click.
    c.bind(QStringLiteral("mnosystray"), [this] { writeSwitch("mnosystray", "minsystray"); });
    c.bind(QStringLiteral("mnsstart"), [this] { writeSwitch("mnsstart", "startleft"); });
    c.bind(QStringLiteral("mnswindows"), [this] { writeSwitch("mnswindows", "mnswindows"); });
    c.bind(QStringLiteral("mnshistory"), [this] { writeSwitch("mnshistory", "memoryls"); });
    c.bind(QStringLiteral("mnsopen"), [this] { writeSwitch("mnsopen", "autoopen"); });
    c.bind(QStringLiteral("mnosave"), [this] { writeSwitch("mnosave", "autosave"); });
    // Written at closing only.
    c.bind(QStringLiteral("mnoboard"), [] {});
    c.bind(QStringLiteral("mnoiline"), [] {});
    c.bind(QStringLiteral("mnoexcel"), [] {});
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

void Frmmain::writeSwitch(const char *action, const char *key)
{
    if (QAction *a = m_commands.action(str(action)))
        m_settings.write(kSetting, str(key), fromBoolean(a->isChecked()));
}

void Frmmain::enterSaveInterval()
{
    const auto answer = m_prompter.input(QStringLiteral("   请输入自动存盘间隔时间,建议在1-30分钟之间"), QStringLiteral("自动存盘设置"),
                                         m_settings.read(kSetting, QStringLiteral("savetime"), QStringLiteral("0")));
    if (!answer)
        return;
    const std::optional<int> minutes = parseSaveInterval(*answer);
    if (!minutes)
        return;
    m_settings.write(kSetting, QStringLiteral("savetime"), QString::number(*minutes));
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
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i < 3; ++i) {
        if (QAction *t = m_commands.action(QStringLiteral("mntoolbar_%1").arg(i)))
            values.append({QStringLiteral("toolb%1").arg(i + 1), fromBoolean(t->isChecked())});
    }
    m_settings.write(kSetting, values);
}

void Frmmain::handleLockedKey(QKeyEvent *e)
{
    const int caret = m_editor->selStart();
    const LockedKeyAction act = lockedKeyAction(m_editor->text(), caret, e->key(), e->text());
    if (act.beep)
        QApplication::beep();
    QTextEdit *w = m_editor->widget();
    switch (act.kind) {
    case LockedKeyAction::InsertNormally:
        return;
    case LockedKeyAction::Replace:
        // The editor then inserts the typed character where the replaced text began.
        m_editor->select(act.replaceStart, act.replaceLength);
        if (m_editor->setSelText(act.replacement))
            m_editor->setSelStart(act.replaceStart);
        return;
    case LockedKeyAction::Undo:
        undo();
        break;
    case LockedKeyAction::MoveCaret:
        m_editor->setSelStart(caret + act.caretMove);
        break;
    case LockedKeyAction::LineDown:
        w->moveCursor(QTextCursor::Down);
        break;
    case LockedKeyAction::MoveToRowBelow:
        m_editor->setSelStart(caret + act.caretMove);
        w->moveCursor(QTextCursor::StartOfLine);
        w->moveCursor(QTextCursor::Down);
        w->moveCursor(QTextCursor::Down);
        break;
    }
    e->accept();
}

void Frmmain::showTopLineTip()
{
    const QString n = QString::number(m_editor->firstVisibleLine() + 1);
    m_topLineTip->setText(QStringLiteral("当前顶行行号：") + n);
    const int w = pixels(1400 + 100 * int(n.size()));
    m_topLineTip->resize(w, pixels(270));
    const QPoint editorTop = m_editor->widget()->mapTo(this, QPoint(0, 0));
    m_topLineTip->move(width() - w - pixels(500), editorTop.y() + pixels(50));
    m_topLineTip->raise();
    m_topLineTip->show();
}

void Frmmain::undo()
{
    m_history->undo();
}

void Frmmain::redo()
{
    m_history->redo();
}

void Frmmain::readSwitches()
{
    m_autoSaveMinutes = m_settings.read(kSetting, QStringLiteral("savetime"), QStringLiteral("0")).toInt();
    static const char *const kSwitches[][2] = {
        {"mnosystray", "minsystray"}, {"mnoiline", "addline"},   {"mnoboard", "autoboard"},
        {"mnosave", "autosave"},      {"mnswindows", "mnswindows"}, {"mnshistory", "memoryls"},
    };
    for (const auto &[action, key] : kSwitches) {
        if (QAction *a = m_commands.action(str(action)))
            a->setChecked(toBoolean(m_settings.read(kSetting, str(key), QStringLiteral("False"))).value_or(false));
    }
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

void Frmmain::fillFontList()
{
    QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_0"));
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
        const int err = document::atomicWrite(target, writeFontList(families, m_editor->fileCodePage()));
        Q_UNUSED(err); // a folder that cannot be written is tried again at the next start
        families = sortedFontNames(families);
    }
    box->addItems(families);
    if (QComboBox *sizes = m_commands.fontBox(QStringLiteral("listfont_1"))) {
        for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 128, 256})
            sizes->addItem(QString::number(s));
    }
}

void Frmmain::startUp(const QStringList &arguments)
{
    // Each step stands on its own: a missing or malformed setting skips just that step.
    m_history->setRecording(false);
    if (QAction *a = m_commands.action(QStringLiteral("mneundo")))
        a->setText(QStringLiteral("撤销(&U)\tCtrl+Z"));
    if (QAction *a = m_commands.action(QStringLiteral("mnepaste")))
        a->setText(QStringLiteral("粘贴(&P)\tCtrl+V"));
    readSwitches();
    fillRecentMenu();
    const QString toolb1 = m_settings.read(kSetting, QStringLiteral("toolb1"));
    if (!toolb1.isEmpty()) {
        for (int i = 0; i < 3; ++i) {
            const auto on = toBoolean(m_settings.read(kSetting, QStringLiteral("toolb%1").arg(i + 1)));
            QAction *a = m_commands.action(QStringLiteral("mntoolbar_%1").arg(i));
            QToolBar *bar = m_commands.toolBar(QStringLiteral("Toolb_%1").arg(i + 1));
            if (on && a && bar) {
                a->setChecked(*on);
                bar->setVisible(*on);
            }
        }
    }
    fillFontList();

    const QString fontName = m_settings.read(kSetting, QStringLiteral("fontname"));
    bool sizeOk = false;
    const double fontSize = m_settings.read(kSetting, QStringLiteral("fontsize")).toDouble(&sizeOk);
    QFont font = m_editor->font();
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (sizeOk && fontSize > 0)
        font.setPointSizeF(fontSize);
    m_editor->setFont(font);
    bool colourOk = false;
    const qlonglong colour = m_settings.read(kSetting, QStringLiteral("backcolor")).toLongLong(&colourOk);
    if (colourOk && colour >= 0)
        m_editor->setBackColor(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    if (QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_0")))
        box->setEditText(m_editor->font().family());
    if (QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_1")))
        box->setEditText(fontSizeText(m_editor->font().pointSizeF()));
    m_editor->setSelIndent(100);
    statusPanel(9)->setToolTip(dateTipText(QDate::currentDate()));

    bool placed = false;
    if (QAction *a = m_commands.action(QStringLiteral("mnswindows")); a && a->isChecked()) {
        bool ok[4] = {};
        const int left = m_settings.read(kSetting, QStringLiteral("meleft")).toInt(&ok[0]);
        const int top = m_settings.read(kSetting, QStringLiteral("metop")).toInt(&ok[1]);
        const int w = m_settings.read(kSetting, QStringLiteral("meWidth")).toInt(&ok[2]);
        const int h = m_settings.read(kSetting, QStringLiteral("meHeight")).toInt(&ok[3]);
        if (ok[0] && ok[1] && ok[2] && ok[3] && w > 0 && h > 0)
            setGeometry(pixels(left), pixels(top), pixels(w), pixels(h));
        placed = true;
    }
    if (!placed)
        setWindowState(windowState() | Qt::WindowMaximized);

    if (QAction *a = m_commands.action(QStringLiteral("mnsstart"))) {
        if (const auto hide = toBoolean(m_settings.read(kSetting, QStringLiteral("startleft"))))
            a->setChecked(*hide);
        if (!a->isChecked())
            togglePane();
    }

    const QString path = commandLinePath(arguments);
    if (!path.isEmpty()) {
        m_doc->setCurrentPath(path);
        if (!m_doc->openDocument(path))
            m_doc->setCurrentPath(QString());
    } else {
        QAction *open = m_commands.action(QStringLiteral("mnsopen"));
        if (open)
            open->setChecked(toBoolean(m_settings.read(kSetting, QStringLiteral("autoopen"), QStringLiteral("False"))).value_or(false));
        const QString defaultDir = m_settings.read(kSetting, QStringLiteral("defaultdir"));
        if (open && !open->isChecked() && !defaultDir.isEmpty()) {
            m_doc->setBrowsedFolder(defaultDir);
        } else if (open && open->isChecked() && !m_doc->recent().entry(0).isEmpty()) {
            m_doc->openRecent(0);
            bool ok = false;
            const QString folder = parentFolder(m_doc->recent().entry(0), &ok);
            if (ok)
                m_doc->setBrowsedFolder(folder);
        }
    }
    // The pane opens where start-up left the browsed folder, listing by the saved pattern.
    const QString pattern = m_settings.read(kSetting, QStringLiteral("filegl"));
    m_filePane->setPattern(pattern.isEmpty() ? QString::fromUtf16(files::kDesignPattern) : pattern);
    if (!m_filePane->setFolder(m_doc->browsedFolder()))
        m_filePane->setFolder(QDir::homePath());
    m_doc->setModified(false);
    m_history->reset();
    m_history->setRecording(true);
    m_timer1.start();
    refreshSelectionState();
    malloc_trim(0);
}

void Frmmain::tick(const QDateTime &now)
{
    statusPanel(9)->setText(clockText(now.time(), locale()));
    QAction *autoSave = m_commands.action(QStringLiteral("mnosave"));
    if (m_autoSave.tick(autoSave && autoSave->isChecked(), m_autoSaveMinutes) && m_editor->textLength() > 0)
        m_doc->save();
}

void Frmmain::refreshSelectionState()
{
    const bool selected = m_editor->selLength() > 0;
    for (const char *name : {"mnecut", "mnecopy", "mnedele", "mnefanzhuan", "mnexword"}) {
        if (QAction *a = m_commands.action(str(name)))
            a->setEnabled(selected && m_commands.isBound(str(name)));
    }
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    if (QAction *a = m_commands.action(QStringLiteral("mnepaste")))
        a->setEnabled(clip && clip->hasText() && m_commands.isBound(QStringLiteral("mnepaste")));
    if (QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_0")))
        box->setEditText(m_editor->selFontName().value_or(QString()));
    if (QComboBox *box = m_commands.fontBox(QStringLiteral("listfont_1"))) {
        const auto size = m_editor->selFontSize();
        box->setEditText(size ? fontSizeText(*size) : QString());
    }
    if (const auto align = m_editor->selAlignment()) {
        const char *button = *align == 0 ? "t2left" : *align == 2 ? "t2mid" : *align == 1 ? "t2right" : nullptr;
        for (const char *name : {"t2left", "t2mid", "t2right"}) {
            if (QAction *a = m_commands.action(str(name)))
                a->setChecked(button && qstrcmp(name, button) == 0);
        }
    }
    const int end = m_editor->selStart() + m_editor->selLength();
    const int line = m_editor->lineFromChar(end);
    statusPanel(3)->setText(lineText(line + 1, m_editor->lineCount()));
    statusPanel(4)->setText(columnText(end - m_editor->lineIndex(line) + 1));
}

void Frmmain::prepareToShowWindow()
{
    QAction *top = m_commands.action(QStringLiteral("mnotop"));
    if (top && top->isChecked())
        top->trigger();
}

bool Frmmain::closingSequence()
{
    auto checked = [this](const char *name) {
        QAction *a = m_commands.action(str(name));
        return a && a->isChecked();
    };
    m_settings.write(kSetting, QStringLiteral("addline"), fromBoolean(checked("mnoiline")));
    const QFont font = m_editor->font();
    m_settings.write(kSetting, {{QStringLiteral("fontsize"), fontSizeText(font.pointSizeF())},
                                {QStringLiteral("fontname"), font.family()}});
    m_settings.write(kSetting, QStringLiteral("filegl"), m_filePane->pattern());
    m_settings.write(kSetting, QStringLiteral("autoboard"), fromBoolean(checked("mnoboard")));
    if (checked("mnswindows")) {
        const QRect g = normalGeometry();
        m_settings.write(kSetting, {{QStringLiteral("metop"), QString::number(twips(g.top()))},
                                    {QStringLiteral("meleft"), QString::number(twips(g.left()))},
                                    {QStringLiteral("meHeight"), QString::number(twips(g.height()))},
                                    {QStringLiteral("meWidth"), QString::number(twips(g.width()))}});
    }
    if (!checked("mnshistory"))
        m_doc->clearRecent();
    if (m_doc->isModified() && m_editor->textLength() > 0) {
        const auto answer = m_prompter.message(QStringLiteral("当前文档尚未保存!是否保存？"), platform::Prompter::Buttons::YesNoCancel,
                                               platform::Prompter::Icon::Warning, QStringLiteral("系统提示"));
        if (answer == platform::Prompter::Answer::Cancel)
            return false;
        // A save that could not be written keeps the window open with the text.
        if (answer == platform::Prompter::Answer::Yes && !m_doc->saveUnlessWriteFails())
            return false;
    }
    const QColor back = m_editor->backColor();
    m_settings.write(kSetting, QStringLiteral("backcolor"),
                     QString::number(back.red() | (back.green() << 8) | (back.blue() << 16)));
    return true;
}

void Frmmain::closeEvent(QCloseEvent *event)
{
    if (!closingSequence()) {
        event->ignore();
        return;
    }
    m_timer1.stop();
    event->accept();
}

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reading/readerwindow.h"

#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "app/shell/windowrules.h"
#include "document/textfile.h"
#include "ebook/documentheadings.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "reading/reader.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <cmath>

namespace app {

namespace {

using platform::Prompter;

// The timer the reader was made for ticked 64 times a second whatever its interval said; the
// saved speeds are steps of that clock.
constexpr double kTicksPerSecond = 64.0;
// After a stall (a dialog, a busy machine) the text does not jump ahead by everything missed.
constexpr int kMostTicksPerFrame = 8;

QColor colorFromSetting(const QString &value)
{
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    if (!ok || v < 0 || v > 0xFFFFFF)
        return QColor();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString colorSetting(const QColor &c)
{
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// A volume's chapters, or a long run of chapters without volumes, come in submenus of this many so
// that no menu is taller than the screen.
constexpr int kChaptersPerMenu = 40;

bool isRtfPath(const QString &path)
{
    return path.right(3).compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0;
}

} // namespace

Frmread::Frmread(SettingsStore &settings, Prompter &prompter, FilePane &pane, const Source &source, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_prompter(prompter), m_pane(pane), m_main(mainWindow)
{
    setObjectName(QStringLiteral("Frmread"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window owns the reader only so that it goes with it. The reader is a full-screen
    // window of its own that the user looks for in the task bar, which leaves out windows standing
    // for another one; so it is nobody's transient.
    create();
    if (QWindow *handle = windowHandle())
        handle->setTransientParent(nullptr);
    // A task-bar entry with no name until the text first moves would be hard to tell apart.
    setWindowTitle(source.path.isEmpty() ? QStringLiteral("阅读模式") : source.path);
    setAutoFillBackground(true);
    m_text = std::make_unique<platform::EditorControl>(this);
    QTextEdit *edit = m_text->widget();
    edit->setObjectName(QStringLiteral("Rtfread"));
    // The text is moved, not scrolled by the user: no scroll bars, no frame.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);

    m_clock = new FrameClock([this](int ms) { frame(ms); }, this);
    m_clock->setObjectName(QStringLiteral("Timer1"));
    m_remeasure.setSingleShot(true);
    m_remeasure.setInterval(0);
    connect(&m_remeasure, &QTimer::timeout, this, &Frmread::measure);
    m_measureRetry.setSingleShot(true);
    m_measureRetry.setInterval(250);
    connect(&m_measureRetry, &QTimer::timeout, this, &Frmread::measure);
    buildMenu();

    // Opening: each step on its own.
    const QColor back = colorFromSetting(m_settings.read(keys::readerBackColor));
    setBackground(back.isValid() ? back : QApplication::palette().color(QPalette::ToolTipBase));
    if (const std::optional<double> size = m_settings.readNumber(keys::readerFontSize)) {
        QFont f = m_text->font();
        f.setPointSizeF(*size);
        m_text->setFont(f);
    }
    const QString loop = m_settings.read(keys::readerLoop);
    m_loop->setChecked(loop.isEmpty() || loop.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    if (QScreen *s = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    m_text->setText(source.text);
    m_shownPath = source.path;
    m_step = reading::scrollStepFromSetting(m_settings.read(keys::readerSpeed));
    m_folder = m_pane.folderWithSeparator();
    m_fileIndex = m_pane.selectedIndex();
    connect(m_text.get(), &platform::EditorControl::changed, &m_remeasure, qOverload<>(&QTimer::start));
    connect(m_text.get(), &platform::EditorControl::changed, this, [this] { m_chaptersStale = true; });
    // The control's width decides how the text wraps, so it is placed before the lines are counted.
    showTop();
    measure();
}

Frmread::~Frmread()
{
    // The control's widget sends events while it goes; this window no longer listens.
    QTextEdit *edit = m_text->widget();
    edit->viewport()->removeEventFilter(this);
    edit->removeEventFilter(this);
}

void Frmread::buildMenu()
{
    m_menu = new QMenu(QStringLiteral("控制"), this);
    m_menu->setObjectName(QStringLiteral("rcontron"));
    addItem(QStringLiteral("rexit"), QStringLiteral("返回系统(&E)"), &Frmread::leave);
    m_start = addItem(QStringLiteral("rstart"), QStringLiteral("开始播放(&P)"), &Frmread::startOrPause);
    m_loop = addItem(QStringLiteral("rxunhuan"), QStringLiteral("循环播放(&X)"), &Frmread::toggleLoop);
    m_loop->setCheckable(true);
    m_menu->addSeparator();
    addItem(QStringLiteral("rfast"), QStringLiteral("加快速度(&Q)"), nullptr);
    addItem(QStringLiteral("rlow"), QStringLiteral("减慢速度(&L)"), nullptr);
    connect(m_menu->findChild<QAction *>(QStringLiteral("rfast")), &QAction::triggered, this,
            [this] { changeStep(reading::kStepChange); });
    connect(m_menu->findChild<QAction *>(QStringLiteral("rlow")), &QAction::triggered, this,
            [this] { changeStep(-reading::kStepChange); });
    m_menu->addSeparator();
    addItem(QStringLiteral("rfont"), QStringLiteral("改变字体(&F)"), &Frmread::chooseFont);
    addItem(QStringLiteral("rbigfont"), QStringLiteral("加大字号(&G)"), &Frmread::biggerFont);
    addItem(QStringLiteral("rfsmall"), QStringLiteral("缩小字号(&R)"), &Frmread::smallerFont);
    addItem(QStringLiteral("rfcolor"), QStringLiteral("前景颜色(&C)"), &Frmread::chooseTextColor);
    addItem(QStringLiteral("rbcolor"), QStringLiteral("背景颜色(&B)"), &Frmread::chooseBackColor);
    addItem(QStringLiteral("mnrmid"), QStringLiteral("居中对齐(&Z)"), &Frmread::toggleCentred);
    m_menu->addSeparator();
    QAction *up = addItem(QStringLiteral("rupdownfile_0"), QStringLiteral("前一文件(&U)"), nullptr);
    QAction *down = addItem(QStringLiteral("rupdownfile_1"), QStringLiteral("后一文件(&D)"), nullptr);
    // The captions name the opposite ways; the steps are the ones users have learnt by the keys.
    connect(up, &QAction::triggered, this, [this] { stepFile(+1); });
    connect(down, &QAction::triggered, this, [this] { stepFile(-1); });
    m_chapterMenu = m_menu->addMenu(QStringLiteral("章节(&J)"));
    m_chapterMenu->setObjectName(QStringLiteral("rchapters"));
    // Read when the menu opens, for the text shown then.
    connect(m_chapterMenu, &QMenu::aboutToShow, this, &Frmread::fillChapterMenu);
    addItem(QStringLiteral("rhistry"), QStringLiteral("载入历史(&T)"), &Frmread::loadRemembered);
    addItem(QStringLiteral("rmemery"), QStringLiteral("记住状态(&M)"), &Frmread::remember);
    addItem(QStringLiteral("rheight"), QStringLiteral("加长页面(&A)"), &Frmread::lengthen);
    m_menu->addSeparator();
    addItem(QStringLiteral("rhelp"), QStringLiteral("帮助(&H)..."), &Frmread::showHelp);
}

QAction *Frmread::addItem(const QString &name, const QString &caption, void (Frmread::*slot)())
{
    QAction *a = m_menu->addAction(caption);
    a->setObjectName(name);
    a->setParent(m_menu);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

bool Frmread::loops() const
{
    return m_loop->isChecked();
}

bool Frmread::isScrolling() const
{
    return m_clock->state() == QAbstractAnimation::Running;
}

int Frmread::windowHeight() const
{
    return pixelsToTwips(height());
}

void Frmread::measure()
{
    const QFont font = m_text->font();
    const int textHeight = pixelsToTwips(QFontMetrics(font).height());
    m_lineHeight = reading::lineHeight(textHeight, font.pointSizeF() > 0 ? font.pointSizeF() : 12.0);
    // Counting display lines needs the whole text laid out. A long text is laid out by the widget in
    // steps while the reader already shows its first page; until then its paragraphs stand in for
    // its lines, and the count is taken again (a few seconds at the most, or for as long as a layout
    // that measures in the background takes, since it never holds the window).
    constexpr int kCountAtOnce = 1 << 20; // characters
    constexpr int kLongestWait = 40;      // retries of a quarter second
    if (m_text->textLength() > kCountAtOnce && !m_text->layoutComplete()
        && (m_text->layoutCatchesUp() || m_measureWaits < kLongestWait)) {
        ++m_measureWaits;
        m_lines = m_text->widget()->document()->blockCount();
        m_measureRetry.start();
    } else {
        m_measureWaits = 0;
        m_lines = m_text->lineCount();
    }
    m_controlHeight = double(m_lines) * m_lineHeight;
}

void Frmread::frame(int ms)
{
    const int elapsed = std::max(ms - m_lastFrameMs, 0);
    m_lastFrameMs = ms;
    m_pendingTicks = std::min(m_pendingTicks + elapsed * kTicksPerSecond / 1000.0, double(kMostTicksPerFrame));
    while (m_pendingTicks >= 1 && isScrolling()) {
        m_pendingTicks -= 1;
        tick();
    }
}

void Frmread::tick()
{
    const reading::ScrollTick t = reading::scrollTick(m_top, m_step, windowHeight(), m_controlHeight);
    m_top = t.top;
    if (t.atEnd && !loops()) {
        m_clock->stop();
        showTop();
        // Stopped at the top again: the caption counts from line 0 too.
        setWindowTitle(reading::readingCaption(m_top, m_lineHeight, m_lines));
        QApplication::beep();
        m_prompter.message(reading::endOfTextMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information,
                           QStringLiteral("系统提示"));
        return;
    }
    showTop();
}

void Frmread::showTop()
{
    // Above the window the text is scrolled; moved down (a negative step) the control itself moves.
    const double pixels = m_top / 15.0;
    QTextEdit *edit = m_text->widget();
    const int margin = QFontMetrics(m_text->font()).horizontalAdvance(QStringLiteral("TT"));
    edit->setGeometry(margin, pixels > 0 ? int(std::lround(pixels)) : 0, std::max(width() - margin, 1), height());
    edit->verticalScrollBar()->setValue(pixels < 0 ? int(std::lround(-pixels)) : 0);
    if (isScrolling() || m_top != 0) {
        const QString caption = reading::readingCaption(m_top, m_lineHeight, m_lines);
        if (caption != windowTitle())
            setWindowTitle(caption);
    }
}

void Frmread::startOrPause()
{
    m_step = reading::stepForStart(m_step);
    if (isScrolling()) {
        m_clock->stop();
        m_start->setText(QStringLiteral("继续播放(&P)"));
    } else {
        m_lastFrameMs = 0;
        m_pendingTicks = 0;
        m_clock->start();
        m_start->setText(QStringLiteral("暂停播放(&P)"));
    }
}

void Frmread::setBackground(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    m_text->setBackColor(color);
}

void Frmread::changeStep(int by)
{
    m_step += by;
}

void Frmread::toggleLoop()
{
    // The item's own check mark is the state.
}

void Frmread::chooseFont()
{
    // The reader's text colour has an item of its own; here only the font is taken.
    const std::optional<platform::Prompter::FontChoice> choice =
        m_prompter.font(m_text->font(), m_text->widget()->palette().color(QPalette::Text));
    if (!choice)
        return;
    const QFont *chosen = &choice->font;
    platform::EditorControl &t = *m_text;
    const int start = t.selStart();
    const int length = t.selLength();
    t.select(0, t.textLength());
    t.setSelFontName(chosen->family());
    t.setSelFontSize(chosen->pointSizeF());
    t.setSelBold(chosen->bold());
    t.setSelItalic(chosen->italic());
    t.setSelUnderline(chosen->underline());
    t.setSelStrikeThru(chosen->strikeOut());
    t.select(start, length);
    t.setFont(*chosen);
    m_settings.write(keys::readerFontSize, QString::number(chosen->pointSizeF()));
    measure();
    showTop();
}

void Frmread::applyFontSize(int points)
{
    // A font of no size cannot be shown; halving stops at one point.
    points = std::max(points, 1);
    platform::EditorControl &t = *m_text;
    const int start = t.selStart();
    const int length = t.selLength();
    t.select(0, t.textLength());
    t.setSelFontSize(points);
    t.select(start, length);
    QFont f = t.font();
    f.setPointSize(points);
    t.setFont(f);
    m_settings.write(keys::readerFontSize, QString::number(points));
    measure();
    showTop();
}

void Frmread::biggerFont()
{
    applyFontSize(reading::biggerFontSize(m_text->font().pointSize()));
}

void Frmread::smallerFont()
{
    applyFontSize(reading::smallerFontSize(m_text->font().pointSize()));
}

void Frmread::chooseTextColor()
{
    const std::optional<QColor> c = m_prompter.color(QColor(Qt::black));
    if (!c)
        return;
    platform::EditorControl &t = *m_text;
    t.select(0, t.textLength());
    t.setSelColor(*c);
    t.setSelStart(0);
}

void Frmread::chooseBackColor()
{
    const std::optional<QColor> c = m_prompter.color(m_text->backColor());
    if (!c)
        return;
    setBackground(*c);
    m_settings.write(keys::readerBackColor, colorSetting(*c));
}

void Frmread::toggleCentred()
{
    platform::EditorControl &t = *m_text;
    t.select(0, t.textLength());
    t.setSelAlignment(t.selAlignment() == 2 ? 0 : 2);
}

void Frmread::stepFile(int direction)
{
    const QStringList entries = m_pane.entries();
    const reading::FileStep s = reading::stepFileIndex(m_fileIndex, direction, int(entries.size()));
    if (!s.message.isEmpty()) {
        m_prompter.message(s.message, Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("系统提示"));
        return;
    }
    m_fileIndex = s.index;
    m_text->setText(QString());
    m_top = 0;
    const QString path = m_folder + entries.at(m_fileIndex);
    loadInto(path);
    m_shownPath = path;
    measure();
    showTop();
    setWindowTitle(path);
}

bool Frmread::loadInto(const QString &path)
{
    // A file that cannot be read leaves the control as it is.
    const document::FileBytes file = document::readFileBytes(path);
    if (!file.ok())
        return false;
    if (isRtfPath(path))
        return m_text->loadRtf(file.bytes);
    // Plain text is read by its mark or as UTF-8 or GB18030, as the editor reads it, and shown in
    // the reader's own font.
    m_text->setText(document::decodeText(file.bytes).text);
    return true;
}

void Frmread::remember()
{
    // The file being read: the document's own until the reader stepped to another one.
    if (m_shownPath.isEmpty())
        return;
    m_settings.write(keys::readerHistory, m_shownPath);
    m_settings.write(keys::readerTop, QString::number(std::lround(m_top)));
    const reading::ChapterPlace place = reading::chapterPlace(chapters(), topLine());
    m_settings.write(keys::readerLine, QString::number(place.line));
    m_settings.write(keys::readerChapter, reading::chapterPlaceSetting(place));
}

void Frmread::goToRememberedLine()
{
    // Kept by an older version: only the offset, which the caller has applied.
    bool ok = false;
    const int line = m_settings.read(keys::readerLine).toInt(&ok);
    if (!ok || line < 0)
        return;
    const std::optional<reading::ChapterPlace> place = reading::chapterPlaceFromSetting(m_settings.read(keys::readerChapter), line);
    const int target = place ? reading::lineOfPlace(chapters(), *place) : line;
    // The same text in the same font and width: the offset already stands exactly where it was.
    if (target != topLine())
        goToLine(target);
}

const QList<reading::ChapterMark> &Frmread::chapters()
{
    if (!m_chaptersStale)
        return m_chapters;
    m_chaptersStale = false;
    m_chapters.clear();
    m_chapterIsVolume.clear();
    const QTextDocument &doc = *m_text->widget()->document();
    ebook::DocumentHeadings headings{ebook::ChapterRule(m_settings.read(keys::chapterPattern))};
    headings.rescan(doc);
    for (const ebook::DocumentHeadings::Entry &e : headings.entries()) {
        m_chapters.append({doc.findBlock(e.position).blockNumber(), e.title});
        m_chapterIsVolume.append(e.level == ebook::Volume);
    }
    return m_chapters;
}

int Frmread::topLine() const
{
    if (m_top >= 0)
        return 0;
    const QTextDocument *doc = m_text->widget()->document();
    // The text is scrolled by the pixels above the window: the paragraph on the window's top edge.
    const QPointF at(doc->documentMargin() + 1, std::lround(-m_top / 15.0) + 1.0);
    const int position = doc->documentLayout()->hitTest(at, Qt::FuzzyHit);
    return position < 0 ? 0 : doc->findBlock(position).blockNumber();
}

void Frmread::goToLine(int line)
{
    QTextDocument *doc = m_text->widget()->document();
    const QTextBlock block = doc->findBlockByNumber(std::clamp(line, 0, doc->blockCount() - 1));
    // Lays the text out as far as the paragraph, no further.
    const QRectF rect = doc->documentLayout()->blockBoundingRect(block);
    m_top = -std::max(rect.top(), 0.0) * 15.0;
    showTop();
    setWindowTitle(reading::readingCaption(m_top, m_lineHeight, m_lines));
}

bool Frmread::stepChapter(int direction)
{
    const int line = topLine();
    const std::optional<int> to = direction > 0 ? reading::nextChapterLine(chapters(), line)
                                                : reading::previousChapterLine(chapters(), line);
    if (!to)
        return false;
    goToLine(*to);
    return true;
}

void Frmread::fillChapterMenu()
{
    m_chapterMenu->clear();
    const QList<reading::ChapterMark> &marks = chapters();
    if (marks.isEmpty()) {
        m_chapterMenu->addAction(QStringLiteral("（没有找到章节）"))->setEnabled(false);
        return;
    }
    const int current = reading::chapterAtLine(marks, topLine());
    auto addChapter = [&](QMenu *menu, int k) {
        QAction *a = menu->addAction(marks[k].title);
        a->setCheckable(true);
        a->setChecked(k == current);
        const int line = marks[k].line;
        connect(a, &QAction::triggered, this, [this, line] { goToLine(line); });
    };
    // A run of chapters: in the menu itself when short, else in submenus named by their first and
    // last titles.
    auto addRun = [&](QMenu *menu, int from, int to) {
        if (to - from <= kChaptersPerMenu) {
            for (int k = from; k < to; ++k)
                addChapter(menu, k);
            return;
        }
        for (int k = from; k < to; k += kChaptersPerMenu) {
            const int end = std::min(k + kChaptersPerMenu, to);
            QMenu *part = menu->addMenu(marks[k].title + QStringLiteral(" … ") + marks[end - 1].title);
            for (int j = k; j < end; ++j)
                addChapter(part, j);
        }
    };
    int k = 0;
    // Chapters before the first volume stand in the menu itself.
    while (k < marks.size() && !m_chapterIsVolume[k])
        ++k;
    addRun(m_chapterMenu, 0, k);
    while (k < marks.size()) {
        const int volume = k++;
        while (k < marks.size() && !m_chapterIsVolume[k])
            ++k;
        QMenu *sub = m_chapterMenu->addMenu(marks[volume].title);
        addChapter(sub, volume);
        if (k > volume + 1)
            sub->addSeparator();
        addRun(sub, volume + 1, k);
    }
}

void Frmread::loadRemembered()
{
    const QString path = m_settings.read(keys::readerHistory);
    if (path.isEmpty() || !loadInto(path))
        return;
    m_shownPath = path;
    const std::optional<double> top = m_settings.readNumber(keys::readerTop);
    measure();
    m_top = top.value_or(0);
    showTop();
    goToRememberedLine();
    setWindowTitle(path);
}

void Frmread::lengthen()
{
    m_controlHeight = std::round(m_controlHeight) * 1.5;
}

void Frmread::showHelp()
{
    m_prompter.message(reading::readerHelpText(), Prompter::Buttons::Ok, Prompter::Icon::Information,
                       reading::readerHelpTitle());
}

void Frmread::leave()
{
    m_settings.write({{keys::readerSpeed, QString::number(m_step)},
                      {keys::readerLoop, loops() ? QStringLiteral("True") : QStringLiteral("False")}});
    if (m_main) {
        m_main->show();
        m_main->activateWindow();
    }
    close();
}

bool Frmread::eventFilter(QObject *watched, QEvent *event)
{
    QTextEdit *edit = m_text->widget();
    if (watched == edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            stepChapter(key->key() == Qt::Key_PageDown ? +1 : -1);
            return true;
        }
        // The digit still reaches the text, as it always did.
        switch (key->key()) {
        case Qt::Key_Escape: leave(); return true; // what a full-screen view is left by
        case Qt::Key_0: startOrPause(); break;
        case Qt::Key_1: stepFile(+1); break;
        case Qt::Key_2: changeStep(-reading::kStepChange); break;
        case Qt::Key_3: stepFile(-1); break;
        case Qt::Key_5: changeStep(reading::kStepChange); break;
        default: break;
        }
    } else if ((watched == edit || watched == edit->viewport()) && event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::RightButton) {
            m_menu->popup(e->globalPosition().toPoint());
            return true;
        }
        if (e->button() == Qt::LeftButton)
            startOrPause();
    }
    return QWidget::eventFilter(watched, event);
}

void Frmread::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        m_menu->popup(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void Frmread::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showTop();
    m_remeasure.start();
}

} // namespace app

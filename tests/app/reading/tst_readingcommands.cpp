// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reading/musicplayer.h"
#include "app/reading/readerwindow.h"
#include "app/reading/readingcommands.h"
#include "app/reading/speechbar.h"
#include "app/shell/filepane.h"
#include "platform/editorcontrol.h"
#include "reading/speechengine.h"

#include "windowsession.h"

#include <QComboBox>
#include <QLabel>
#include <QMediaPlayer>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

using namespace Qt::StringLiterals;
using Shown = platform::ScriptedPrompter::Shown;

namespace {

// Only the reading commands are built into each session's window, so every menu item the tests
// trigger below comes from them.
const app::FeatureFactory kFeatures[] = {app::makeReadingCommands};

// A short mono WAV of silence: enough for the player to open, play and reach its end.
QByteArray silentWav(int milliseconds)
{
    // Sixteen-bit mono PCM at 8000 Hz gives 2 bytes a sample; 300 ms gives 8000 × 300 / 1000 × 2 =
    // 4800 data bytes, with the multiplication done before the division so no part of a
    // millisecond is lost.
    constexpr int rate = 8000;
    const quint32 data = quint32(rate * milliseconds / 1000 * 2);
    QByteArray b;
    // Writes a 32-bit value lowest byte first, the little-endian order RIFF headers use.
    const auto u32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&b](quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    b.append("RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes from "WAVE" to the
    // data size, plus the samples.
    u32(36 + data);
    b.append("WAVEfmt ");
    // The fmt chunk is 16 bytes: format 1 (PCM), 1 channel, the sample rate, the byte rate (rate ×
    // 2), the block alignment of 2 bytes and 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b.append("data");
    u32(data);
    b.append(QByteArray(int(data), '\0'));
    return b;
}

// The caller's presets come after the UTF-8 codepage preset, and the features are set before
// start() so the window is built with them.
struct Session : test::WindowSession {
    explicit Session(const QList<std::pair<QString, QString>> &presets = {})
        : WindowSession(QList<std::pair<QString, QString>>{{u"codepage"_s, u"UTF-8"_s}} + presets)
    {
        features = kFeatures;
        start();
    }
    // Each finder returns null when no such child exists, which is how the tests see that the
    // reader has gone after leaving it.
    app::FilePane *pane() { return window->findChild<app::FilePane *>(u"Framcontr_0"_s); }
    app::Frmread *reader() { return window->findChild<app::Frmread *>(u"Frmread"_s); }
    app::FrmEng *speechBar() { return window->findChild<app::FrmEng *>(u"FrmEng"_s); }
    app::MusicPlayer *music() { return window->findChild<app::MusicPlayer *>(); }
    // A missing menu action fails the test with the action's name as the message; otherwise the
    // action is triggered as a click on it would.
    void item(app::Frmread *r, const QString &name)
    {
        QAction *a = r->menu()->findChild<QAction *>(name);
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }
    QString setting(const QString &section, const QString &key) const { return settings->read(section, key); }
};

QString lines(int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << u"第%1行，读书。"_s.arg(i);
    return l.join(u"\r\n"_s);
}

} // namespace

class TestReadingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readerEndsWithoutLoopAndGoesRoundWithIt_data();
    void readerEndsWithoutLoopAndGoesRoundWithIt();
    void readerStepsThroughTheFileList_data();
    void readerStepsThroughTheFileList();
    void readerRemembersAndLoadsThePosition();
    void readerGoesByChapter();
    void readerLeavesOnEscape();
    void readerIsAWindowOfItsOwn_data();
    void readerIsAWindowOfItsOwn();
    void readerSavesSpeedAndLoopOnlyOnLeaving();
    void readerFontSizeDoublesAndHalves();
    void speechSelectsEachWordOfTheSelection();
    void speechRateKeepsCountingOutsideTheRange();
    void pagingAsksTheIntervalAndStopsNearTheEnd();
    void pagingStopsAtTheEndOfATallView();
    void musicPlaysTheListRoundAndTagsLyrics();
    void musicCancelledDialogStaysIdle();
};

void TestReadingCommands::readerEndsWithoutLoopAndGoesRoundWithIt_data()
{
    QTest::addColumn<bool>("loop");
    QTest::newRow("loop off") << false;
    QTest::newRow("loop on") << true;
}

void TestReadingCommands::readerEndsWithoutLoopAndGoesRoundWithIt()
{
    QFETCH(bool, loop);
    // A read speed of 4000 makes each tick move the text 4000 units, so a long document ends in
    // few ticks.
    Session s({{u"round"_s, loop ? u"True"_s : u"False"_s}, {u"readspeed"_s, u"4000"_s}});
    s.editor().setText(lines(150));
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    QVERIFY(r);
    QCOMPARE(r->loops(), loop);
    QCOMPARE(r->step(), 4000);
    QVERIFY(r->totalLines() >= 150);
    QCOMPARE(r->controlHeight(), double(r->totalLines()) * r->lineHeight());
    s.item(r, u"rstart"_s);
    QVERIFY(r->isScrolling());
    r->tick();
    QCOMPARE(r->top(), -4000.0);
    QVERIFY(r->windowTitle().startsWith(u"正在阅读中...当前行为:"_s));
    int ticks = 1;
    // The bound of 100000 ticks keeps a reader that never returns to the top from hanging the
    // test.
    while (r->top() != 0 && ticks < 100000) {
        r->tick();
        ++ticks;
    }
    QCOMPARE(r->top(), 0.0);
    // The end came when the control's bottom reached the window's.
    QCOMPARE(ticks, int(std::ceil((r->controlHeight() - r->windowHeight()) / 4000.0)));
    QCOMPARE(r->isScrolling(), loop);
    QVERIFY2(r->windowTitle().startsWith(u"正在阅读中...当前行为:0  "_s), qPrintable(r->windowTitle()));
    const QStringList expected = loop ? QStringList() : QStringList{u"本文件播放完毕,请弹出右键菜单进行相应操作   "_s};
    QCOMPARE(s.messages(), expected);
    QCOMPARE(r->menu()->findChild<QAction *>(u"rstart"_s)->text(), u"暂停播放(&P)"_s);
    // The document itself is never touched by the reader.
    QCOMPARE(s.editor().text(), lines(150));
}

void TestReadingCommands::readerStepsThroughTheFileList_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown"); // text or message
    // Index −1 means nothing selected in the pane; the three files list as a.txt, b.txt and c.rtf
    // at indexes 0, 1 and 2.
    QTest::newRow("no selection, 前一文件 shows the first") << -1 << u"rupdownfile_0"_s << u"甲文"_s;
    QTest::newRow("first, 后一文件") << 0 << u"rupdownfile_1"_s << u"可能已是最前一个文件了  "_s;
    QTest::newRow("last, 前一文件") << 2 << u"rupdownfile_0"_s << u"可能已是最后一个文件了  "_s;
    // From index 2, rupdownfile_1 moves to index 1, so the reader shows b.txt decoded to 乙文.
    QTest::newRow("last, 后一文件 goes back") << 2 << u"rupdownfile_1"_s << u"乙文"_s;
}

void TestReadingCommands::readerStepsThroughTheFileList()
{
    QFETCH(int, selected);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    Session s;
    const QString folder = s.dir.filePath(u"books"_s);
    s.write(u"books/a.txt"_s, u"甲文"_s.toUtf8());
    s.write(u"books/b.txt"_s, QByteArray("\xD2\xD2\xCE\xC4")); // GB18030 乙文
    s.write(u"books/c.rtf"_s, QByteArray("{\\rtf1\\ansi 3}"));
    QVERIFY(s.pane()->setFolder(folder));
    // The listing is awaited before an index is selected, so the index names one of the three
    // files written above.
    s.pane()->waitForListing();
    if (selected >= 0)
        s.pane()->setSelectedIndex(selected);
    // Earlier prompts are cleared so that only messages from the reader's step are compared.
    s.prompter.clearShown();
    s.editor().setText(u"文档"_s);
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    s.item(r, item);
    if (shown.startsWith(u"可能"_s)) {
        QCOMPARE(s.messages(), QStringList{shown});
        QCOMPARE(r->textControl().text(), u"文档"_s);
    } else {
        QCOMPARE(s.messages(), QStringList());
        QCOMPARE(r->textControl().text(), shown);
        QVERIFY(r->windowTitle().startsWith(folder + u'/'));
        QCOMPARE(r->top(), 0.0);
    }
    QCOMPARE(s.pane()->selectedIndex(), selected); // the main list stays as it was
}

void TestReadingCommands::readerRemembersAndLoadsThePosition()
{
    Session s({{u"readspeed"_s, u"300"_s}});
    const QString book = s.write(u"book.txt"_s, lines(200).toUtf8());
    QVERIFY(s.window->openFile(book));
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    // Two ticks at speed 300 leave the text at top −600, the value 记住 must store.
    r->tick();
    r->tick();
    s.item(r, u"rmemery"_s);
    QCOMPARE(s.setting(u"recent"_s, u"history(3)"_s), book);
    QCOMPARE(s.setting(u"setting"_s, u"top"_s), u"-600"_s);
    s.item(r, u"rexit"_s);
    QTRY_VERIFY(!s.reader());

    s.editor().setText(u"别的"_s);
    // A fresh reader on other text starts at the top; only rhistry brings back the stored file and
    // offset.
    s.trigger(u"mntread"_s);
    r = s.reader();
    QCOMPARE(r->top(), 0.0);
    s.item(r, u"rhistry"_s);
    QCOMPARE(r->top(), -600.0);
    QCOMPARE(r->textControl().text(), lines(200));
    QCOMPARE(r->windowTitle(), book);
}

// A volume on line 0 and three chapters of 40 lines (on lines 1, 42 and 83); extra lines of
// prose at the start of the first chapter move the later ones down.
QString chaptersText(int extra)
{
    // The third chapter gets 150 more lines of prose so that there is text enough below its
    // heading for it to reach the top line.
    QStringList l{u"卷一 上"_s};
    for (int c = 1; c <= 3; ++c) {
        l << u"第%1章 名"_s.arg(c);
        for (int i = 0; i < 40 + (c == 1 ? extra : 0) + (c == 3 ? 150 : 0); ++i)
            l << u"　　读书。"_s;
    }
    return l.join(u"\r\n"_s);
}

// Ctrl+PageDown and Ctrl+PageUp step by heading, the 章节 menu goes to the one picked, and 记住状态
// keeps the chapter: the place is found again after lines were added before it.
void TestReadingCommands::readerGoesByChapter()
{
    Session s;
    const QString book = s.write(u"book.txt"_s, chaptersText(0).toUtf8());
    QVERIFY(s.window->openFile(book));
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    QWidget *text = r->textControl().widget();
    QTest::keyClick(text, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(r->topLine(), 42);
    QVERIFY(r->top() < 0);
    QTest::keyClick(text, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(r->topLine(), 1);

    auto *chapters = r->menu()->findChild<QMenu *>(u"rchapters"_s);
    QVERIFY(chapters);
    // The signal is emitted by hand because the chapter menu is filled when it is about to show,
    // and no real menu is opened here.
    Q_EMIT chapters->aboutToShow();
    // The single entry is the volume's submenu; it lists the volume's own line and then the three
    // chapters.
    QCOMPARE(chapters->actions().size(), 1);
    QMenu *volume = chapters->actions().first()->menu();
    QVERIFY(volume);
    QCOMPARE(volume->title(), u"卷一 上"_s);
    QStringList titles;
    QAction *third = nullptr;
    for (QAction *a : volume->actions()) {
        if (a->isSeparator())
            continue;
        titles << a->text();
        if (a->text() == u"第3章 名"_s)
            third = a;
        // The chapter being read is checked.
        QVERIFY2(a->isChecked() == (a->text() == u"第1章 名"_s), qPrintable(a->text()));
    }
    QCOMPARE(titles, (QStringList{u"卷一 上"_s, u"第1章 名"_s, u"第2章 名"_s, u"第3章 名"_s}));
    third->trigger();
    QCOMPARE(r->topLine(), 83);

    s.item(r, u"rmemery"_s);
    s.item(r, u"rexit"_s);
    QTRY_VERIFY(!s.reader());
    s.write(u"book.txt"_s, chaptersText(10).toUtf8());
    s.trigger(u"mntread"_s);
    r = s.reader();
    s.item(r, u"rhistry"_s);
    QCOMPARE(r->topLine(), 93);
}

void TestReadingCommands::readerLeavesOnEscape()
{
    Session s({{u"readspeed"_s, u"300"_s}});
    s.editor().setText(lines(20));
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    QVERIFY(r);
    QTest::keyClick(r->textControl().widget(), Qt::Key_Escape);
    QTRY_VERIFY(!s.reader());
    QCOMPARE(s.setting(u"setting"_s, u"readspeed"_s), u"300"_s); // left as 返回系统 leaves
    QCOMPARE(s.editor().text(), lines(20));
}

void TestReadingCommands::readerIsAWindowOfItsOwn_data()
{
    QTest::addColumn<QString>("file"); // empty: an untitled document
    QTest::newRow("untitled") << QString();
    QTest::newRow("saved") << u"book.txt"_s;
}

// The full-screen reader shows in the task bar: a normal window that is nobody's transient, with a
// name, and still gone with the main window.
void TestReadingCommands::readerIsAWindowOfItsOwn()
{
    QFETCH(QString, file);
    Session s;
    const QString path = file.isEmpty() ? QString() : s.write(file, lines(3).toUtf8());
    if (!path.isEmpty())
        QVERIFY(s.window->openFile(path));
    s.trigger(u"mntread"_s);
    QPointer<app::Frmread> r = s.reader();
    QVERIFY(r && r->isVisible());
    QCOMPARE(r->windowType(), Qt::Window);
    QVERIFY(r->windowHandle());
    QCOMPARE(r->windowHandle()->transientParent(), nullptr);
    QCOMPARE(r->windowTitle(), path.isEmpty() ? u"阅读模式"_s : path);
    // Destroying the main window must take the reader with it, which the guarded pointer turning
    // null proves.
    s.window.reset();
    QVERIFY(!r);
}

void TestReadingCommands::readerSavesSpeedAndLoopOnlyOnLeaving()
{
    Session s;
    s.editor().setText(u"文"_s);
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    // With no stored read speed the step starts at 20.
    QCOMPARE(r->step(), 20);
    for (int i = 0; i < 10; ++i)
        s.item(r, u"rlow"_s);
    s.item(r, u"rxunhuan"_s);
    // Closing the window directly does not save the speed, so the setting stays empty; only 返回系统
    // (rexit) below writes it.
    r->close();
    QCOMPARE(s.setting(u"setting"_s, u"readspeed"_s), QString());
    QTRY_VERIFY(!s.reader());

    s.trigger(u"mntread"_s);
    r = s.reader();
    for (int i = 0; i < 10; ++i)
        s.item(r, u"rlow"_s);
    s.item(r, u"rstart"_s); // a step of 0 starts at 100
    QCOMPARE(r->step(), 100);
    s.item(r, u"rxunhuan"_s);
    s.item(r, u"rexit"_s);
    // After leaving through rexit both the speed of 100 and the toggled loop setting are stored.
    QCOMPARE(s.setting(u"setting"_s, u"readspeed"_s), u"100"_s);
    QCOMPARE(s.setting(u"setting"_s, u"round"_s), u"False"_s);
}

void TestReadingCommands::readerFontSizeDoublesAndHalves()
{
    Session s({{u"rbfsize"_s, u"12"_s}});
    s.editor().setText(lines(30));
    s.trigger(u"mntread"_s);
    app::Frmread *r = s.reader();
    const int before = r->lineHeight();
    s.item(r, u"rbigfont"_s);
    QCOMPARE(s.setting(u"setting"_s, u"rbfsize"_s), u"24"_s);
    QVERIFY(r->lineHeight() > 3 * before); // grows with the square of the size
    QCOMPARE(r->controlHeight(), double(r->totalLines()) * r->lineHeight());
    // Six halvings from 24 end at 1; the later presses keep the size at 1 instead of going to 0.
    for (int i = 0; i < 6; ++i)
        s.item(r, u"rfsmall"_s);
    QCOMPARE(s.setting(u"setting"_s, u"rbfsize"_s), u"1"_s); // never a font of no size
}

void TestReadingCommands::speechSelectsEachWordOfTheSelection()
{
    // Speech is a required part of the test set-up, so its absence fails rather than skips.
    if (!reading::speechAvailable())
        QFAIL("espeak-ng and its data are part of the set-up");
    Session s;
    // A hundred leading characters put the selection at offset 100, making the offsets in the
    // expected list easy to check.
    const QString head = QString(100, u'前');
    s.editor().setText(head + u"朗读中文 and English。"_s);
    // The 17 characters are 朗读中文 (4), a space, "and" (3), a space, "English" (7) and 。.
    s.editor().select(100, 17);
    // Silent output runs the voice and its word signals without sound.
    auto *bar = new app::FrmEng(s.editor(), s.prompter, s.window.get(), reading::SpeechVoice::Output::Silent);
    QCOMPARE(bar->findChild<QComboBox *>(u"VoiceCB"_s)->currentIndex(), 0);
    // Rate 10, the top of the voice's range, makes the reading finish sooner.
    bar->voice().setRate(10);
    QStringList selected;
    QSignalSpy done(&bar->voice(), &reading::SpeechVoice::finished);
    connect(&bar->voice(), &reading::SpeechVoice::word, this,
            [&] { selected << u"%1:%2"_s.arg(s.editor().selStart()).arg(s.editor().selText()); });
    QTest::mouseClick(bar->findChild<QLabel *>(u"lbleng_0"_s), Qt::LeftButton);
    QVERIFY(done.wait(30000));
    // Each Han character is a word of its own; "and" starts at 105 after the space at 104, and
    // "English" at 109 after the space at 108.
    QCOMPARE(selected,
             (QStringList{u"100:朗"_s, u"101:读"_s, u"102:中"_s, u"103:文"_s, u"105:and"_s, u"109:English"_s}));
    delete bar;
}

void TestReadingCommands::speechRateKeepsCountingOutsideTheRange()
{
    Session s;
    auto *bar = new app::FrmEng(s.editor(), s.prompter, s.window.get(), reading::SpeechVoice::Output::Silent);
    // Eleven raises from 0 count the kept rate to 11 while the voice stops at 10.
    for (int i = 0; i < 11; ++i)
        bar->press(2);
    QCOMPARE(bar->keptRate(), 11);
    QCOMPARE(bar->voice().rate(), 10);
    // The first lowering only brings the kept rate back to 10; the voice moves only when the kept
    // rate drops below its top.
    bar->press(1);
    QCOMPARE(bar->keptRate(), 10);
    QCOMPARE(bar->voice().rate(), 10);
    bar->press(1);
    QCOMPARE(bar->voice().rate(), 9);
    delete bar;
}

void TestReadingCommands::pagingAsksTheIntervalAndStopsNearTheEnd()
{
    Session s;
    // A fixed window size lets the five short lines fit in view, so paging has nothing left to
    // show.
    s.window->resize(700, 560);
    s.window->show();
    s.editor().setText(lines(5));
    s.action(u"mnoread"_s)->setChecked(true);
    // The queued answer "3" replies to the interval prompt; 50 is the default the prompt offers.
    s.prompter.enqueue(u"3"_s);
    s.trigger(u"mnopageup"_s);
    QCOMPARE(s.action(u"mnopageup"_s)->text(), u"&U.停止向上翻页"_s);
    // Starting to page up turns the reading option off.
    QVERIFY(!s.action(u"mnoread"_s)->isChecked());
    const Shown &asked = s.prompter.shown().last();
    QCOMPARE(asked.text, u"请输入自动翻页间隔时间,单位为秒"_s);
    QCOMPARE(asked.title, u"设置自动翻页间隔时间"_s);
    QCOMPARE(asked.detail, u"50"_s);
    // The whole text in view: the first second stops paging.
    s.window->tick(QDateTime::currentDateTime());
    QCOMPARE(s.action(u"mnopageup"_s)->text(), u"&U.自动向上翻页"_s);
}

// A view taller than any fixed count of lines still stops paging once its last line shows.
void TestReadingCommands::pagingStopsAtTheEndOfATallView()
{
    Session s;
    s.window->resize(700, 560);
    s.window->show();
    platform::EditorControl &e = s.editor();
    // A 5-point font puts many more lines in view than any fixed count would.
    e.setFont(QFont(u"Sans"_s, 5));
    e.setText(lines(300));
    e.setSelStart(0);
    s.prompter.enqueue(u"1"_s);
    s.trigger(u"mnopageup"_s);
    const QDateTime now = QDateTime::currentDateTime();
    int seconds = 0;
    // Each tick moves the clock on by one second, matching the 1-second interval; 200 seconds
    // bounds the loop if paging never stops.
    while (s.action(u"mnopageup"_s)->text() != u"&U.自动向上翻页"_s && seconds < 200)
        s.window->tick(now.addSecs(++seconds));
    QVERIFY(seconds > 1);  // it paged before it stopped
    QVERIFY(seconds < 200); // and it did stop
    QVERIFY(e.lastLineVisible());
    // The view held more lines than the old fixed end of 42.
    QVERIFY2(e.firstVisibleLine() < e.lineCount() - 42, qPrintable(QString::number(e.firstVisibleLine())));
}

void TestReadingCommands::musicPlaysTheListRoundAndTagsLyrics()
{
    Session s;
    // The files are picked in the order b, A, but A.wav is the first to play.
    const QString b = s.write(u"music/b.wav"_s, silentWav(300));
    const QString a = s.write(u"music/A.wav"_s, silentWav(300));
    s.prompter.enqueue(QStringList{b, a});
    s.editor().setText(u"歌词\r\n下一行"_s);
    s.editor().select(0, 2);
    app::MusicPlayer *music = s.music();
    QVERIFY(music);
    QSignalSpy started(music, &app::MusicPlayer::fileStarted);
    s.trigger(u"mntmusic"_s);
    QCOMPARE(s.action(u"mntmusic"_s)->text(), u"停止播放(&P)"_s);
    QVERIFY(music->timer().isActive());
    QCOMPARE(started.value(0).value(0).toString(), a);
    QLabel *panel8 = s.window->statusPanel(8);
    QCOMPARE(panel8->text(), u' ' + a);
    // Each medium plays to its end and the next follows; after the last comes the first.
    QTRY_VERIFY_WITH_TIMEOUT(started.size() >= 3, 20000);
    QCOMPARE(started.value(1).value(0).toString(), b);
    QCOMPARE(started.value(2).value(0).toString(), a);

    // Clicking status panel 8 while music plays inserts the current time as a tag after the
    // selected 歌词.
    QTest::mouseClick(panel8, Qt::LeftButton);
    const QString tag = music->timeTag();
    QVERIFY(QRegularExpression(u"^\\d\\d:\\d\\d\\.\\d\\d$"_s).match(tag).hasMatch());
    QCOMPARE(s.editor().text(), u"歌词[%1]\r\n下一行"_s.arg(tag));
    // The caret lands after the inserted tag: "歌词[]\r\n" is 6 characters, and an 8-character tag
    // such as 00:00.12 gives 14, the start of 下一行.
    QCOMPARE(s.editor().selStart(), int(u"歌词[]\r\n"_s.size() + tag.size()));
    s.editor().select(0, 2);
    // The tagged lyric is coloured red.
    QCOMPARE(s.editor().selColor(), QColor(255, 0, 0));

    // A second trigger stops the music, stops the timer and empties the panel.
    s.trigger(u"mntmusic"_s);
    QCOMPARE(s.action(u"mntmusic"_s)->text(), u"播放音乐(&P)"_s);
    QVERIFY(!music->timer().isActive());
    QCOMPARE(panel8->text(), QString());
    // With no music, a click on panel 8 leaves the document alone.
    const QString before = s.editor().text();
    QTest::mouseClick(panel8, Qt::LeftButton);
    QCOMPARE(s.editor().text(), before);
}

void TestReadingCommands::musicCancelledDialogStaysIdle()
{
    Session s;
    // No file choice is queued, so the file dialog answers as cancelled and nothing starts.
    s.trigger(u"mntmusic"_s);
    QCOMPARE(s.action(u"mntmusic"_s)->text(), u"播放音乐(&P)"_s);
    QVERIFY(!s.music()->timer().isActive());
}

QTEST_MAIN(TestReadingCommands)
#include "tst_readingcommands.moc"

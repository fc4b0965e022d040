// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mtextutf.h"
#include "platform/displayline.h"
#include "richtext/documenttext.h"
#include "platform/editorcontrol.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using platform::EditorControl;

// Registering the code page type lets QTest data columns and QFETCH carry document::CodePage
// values, as plainFileRoundTrip_data does.
Q_DECLARE_METATYPE(document::CodePage)

namespace {

// Fixes the widget's size and waits until its window is exposed, so that wrapping, line counts and
// scrolling are measured against a real viewport of known width. A failed QVERIFY here returns
// only from this helper.
void showFixed(EditorControl &ed, int width, int height)
{
    ed.widget()->setFixedSize(width, height);
    ed.widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed.widget()));
}

// Returns the whole file, or an empty array when the file cannot be opened; an empty array fails
// the startsWith check on a non-empty head.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test drives one EditorControl through its public calls and checks the model text, in which
// paragraphs are joined by CR LF, against what the QTextDocument behind the widget holds.
class TestEditorControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In "宝玉\r\n宝玉和宝玉" the three ranges are the first 宝玉 at 0, the second at 4 (after the CR LF at
    // 2 and 3) and the third at 7 (after 和 at 6). All three must land in one change, and as colour
    // only with no text edit.
    void colorRangesIsOneChange()
    {
        platform::EditorControl ed;
        ed.setText(u"宝玉\r\n宝玉和宝玉"_s);
        QSignalSpy changes(&ed, &platform::EditorControl::changed);
        QSignalSpy edits(&ed, &platform::EditorControl::edited);
        ed.colorRanges({{0, 2}, {4, 2}, {7, 2}}, Qt::red);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(edits.size(), 0);
        for (int start : {0, 4, 7}) {
            ed.select(start, 2);
            QCOMPARE(ed.selColor(), std::optional<QColor>(QColor(Qt::red)));
        }
        // 和 at position 6 lies between the second and third ranges, so it must keep its own
        // colour.
        ed.select(6, 1);
        QVERIFY(ed.selColor() != std::optional<QColor>(QColor(Qt::red)));
    }

    // A whole new text is taken as the model text as it is when the document reads it back the
    // same, and read back out of the document when not: either way the two agree.
    void newTextKeepsModelAndDocumentAlike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << u"甲\r\n\r\n乙\r\n"_s;
        QTest::newRow("empty") << u""_s;
        QTest::newRow("line separator as \\v") << u"a\vb\r\nc"_s;
        QTest::newRow("lone LF") << u"a\nb"_s;
        QTest::newRow("lone CR") << u"a\rb"_s;
        QTest::newRow("CR at the end") << u"a\r"_s;
        QTest::newRow("LF CR") << u"a\n\rb"_s;
        QTest::newRow("paragraph separator") << u"a\u2029b"_s;
        QTest::newRow("line separator") << u"a\u2028b"_s;
        QTest::newRow("frame mark") << u"a\uFDD0b"_s;
        QTest::newRow("other characters") << u"\t\u00A0\uFFFC\uFEFF\u3000x"_s;
    }
    void newTextKeepsModelAndDocumentAlike()
    {
        QFETCH(QString, text);
        EditorControl ed;
        ed.setText(text);
        const QString fromDocument = richtext::documentText(*ed.widget()->document());
        QCOMPARE(ed.text(), fromDocument);
        // readsBackAsIs must predict exactly when the document reproduces the input. For example,
        // positionMapping shows that "a\rb\nc" reads back as "a\r\nb\r\nc", so for that input the
        // comparison is false.
        QCOMPARE(richtext::readsBackAsIs(text), fromDocument == text);
    }

    // Every write reports what it replaced: the text kept in step must equal the document's, and
    // taking the reported edits back must give the text from before.
    void editsReported_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("op");
        QTest::newRow("typing") << u"ab\r\ncd"_s << 0;
        QTest::newRow("enter") << u"ab\r\ncd"_s << 1;
        QTest::newRow("backspace joins paragraphs") << u"ab\r\ncd"_s << 2;
        QTest::newRow("multi-line selText") << u"甲乙\r\n丙丁"_s << 3;
        QTest::newRow("whole text") << u"old\r\ntext"_s << 4;
        QTest::newRow("rtf load with table") << u"before"_s << 5;
        QTest::newRow("delete everything") << u"x\r\n\r\ny"_s << 6;
        QTest::newRow("bold is no edit") << u"plain"_s << 7;
    }
    // Each row starts from the text in start, applies the write chosen by op, and then undoes the
    // reported steps to get start back.
    void editsReported()
    {
        QFETCH(QString, start);
        QFETCH(int, op);
        platform::EditorControl ed;
        // The widget is given a size and shown so that the key clicks below go through its normal
        // key handling.
        ed.widget()->resize(300, 200);
        ed.widget()->show();
        ed.setText(start);
        // The spy is attached after the first setText, so the text in start is the base that the
        // recorded steps must lead back to.
        QSignalSpy edits(&ed, &platform::EditorControl::edited);
        ed.widget()->setFocus();
        switch (op) {
        // Position 3 lies inside the CR LF of "ab\r\ncd". positionMapping shows it reads back as
        // 2, so "xyz" is typed at the end of "ab".
        case 0: ed.setSelStart(3); QTest::keyClicks(ed.widget(), u"xyz"_s); break;
        case 1: ed.setSelStart(1); QTest::keyClick(ed.widget(), Qt::Key_Return); break;
        // Position 4 is the start of "cd", so backspace removes the paragraph break and gives
        // "abcd".
        case 2: ed.setSelStart(4); QTest::keyClick(ed.widget(), Qt::Key_Backspace); break;
        // The selection (1, 4) covers "乙\r\n丙". The new text mixes a CR LF with a lone LF and so
        // spans three paragraphs.
        case 3: ed.select(1, 4); ed.setSelText(u"一\r\n二\n三"_s); break;
        case 4: ed.setText(u"new"_s); break;
        case 5: QVERIFY(ed.loadFile(QStringLiteral(QUILLET_FIXTURES "/rtf/libreoffice-6.0_tables_striprtf-calcium_score.rtf"), 0)); break;
        case 6: ed.select(0, ed.textLength()); QTest::keyClick(ed.widget(), Qt::Key_Delete); break;
        case 7: ed.select(0, 3); ed.setSelBold(true); break;
        }
        // The text kept in step must match the document after every kind of write, including a
        // file load, which replaces the whole text.
        QCOMPARE(ed.text(), richtext::documentText(*ed.widget()->document()));
        QString back = ed.text();
        // The steps are inverted newest first, because each step's positions refer to the text as
        // it stood after the steps before it.
        for (qsizetype i = edits.size() - 1; i >= 0; --i)
            back = document::applied(back, document::inverted(edits[i][0].value<document::UndoStep>()));
        QCOMPARE(back, start);
        if (op == 7) {
            // No text edit, but the format change comes as a step of its own, which undo puts back.
            QCOMPARE(edits.size(), 1);
            const auto step = edits[0][0].value<document::UndoStep>();
            QVERIFY(step.edits.isEmpty());
            QVERIFY(step.formats);
            ed.restoreFormats(*step.formats, true);
            ed.select(0, 3);
            QCOMPARE(ed.selBold(), std::optional<bool>(false));
        } else {
            QVERIFY(!edits.isEmpty());
        }
    }

    void positionMapping_data();
    void positionMapping();
    void setSelTextPlacesCaret_data();
    void setSelTextPlacesCaret();
    void oneChangePerWrite();
    void mixedFormatting();
    void indentsPlaceLines();
    void protectionRefusesKeys_data();
    void protectionRefusesKeys();
    void protectionRefusesWrites();
    void keyReceiverCanSwallow();
    void pastedPictureIsKept();
    void find_data();
    void find();
    void spanAndUpTo_data();
    void spanAndUpTo();
    void spanSelectsParagraph();
    void displayLinesWrapped_data();
    void displayLinesWrapped();
    void displayLinesWholeDocument();
    void lineScrolling();
    void plainFileRoundTrip_data();
    void plainFileRoundTrip();
    void failedLoadKeepsDocument();
    void rtfRoundTrip();
};

// input is what setText receives and text is what text() must then return. start and length are
// the selection asked for, and readStart, readLength and selText are what is read back.
void TestEditorControl::positionMapping_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("readStart");
    QTest::addColumn<int>("readLength");
    QTest::addColumn<QString>("selText");

    QTest::newRow("selection across a paragraph break") << u"甲乙\r\n丙丁"_s << u"甲乙\r\n丙丁"_s << 1 << 4 << 1 << 4 << u"乙\r\n丙"_s;
    // Each lone CR and lone LF becomes a CR LF, so the text grows from 5 to 7 units.
    QTest::newRow("lone CR and lone LF") << u"a\rb\nc"_s << u"a\r\nb\r\nc"_s << 0 << 7 << 0 << 7 << u"a\r\nb\r\nc"_s;
    // A position between CR and LF cannot be kept and reads back as the CR's position: 3 becomes
    // 2. For the same reason, the end at 3 in the next row shrinks the length to 2.
    QTest::newRow("start inside CR LF") << u"ab\r\ncd"_s << u"ab\r\ncd"_s << 3 << 0 << 2 << 0 << QString();
    QTest::newRow("end inside CR LF") << u"ab\r\ncd"_s << u"ab\r\ncd"_s << 0 << 3 << 0 << 2 << u"ab"_s;
    // 𠀀 takes units 0 and 1, so 2 is x, and 2 + 5 = 7 ends right after 𠀁, which takes units 5 and
    // 6.
    QTest::newRow("surrogate pairs count two") << u"𠀀x\r\n𠀁y"_s << u"𠀀x\r\n𠀁y"_s << 2 << 5 << 2 << 5 << u"x\r\n𠀁"_s;
    QTest::newRow("nbsp and line separator kept") << u"a\u00a0b\vc\r\nd"_s << u"a\u00a0b\vc\r\nd"_s << 1 << 3 << 1 << 3 << u"\u00a0b\v"_s;
    QTest::newRow("after a final break") << u"ab\r\n"_s << u"ab\r\n"_s << 4 << 0 << 4 << 0 << QString();
    // The text has 6 units, so a length of 9 from 5 is cut to 6 - 5 = 1, which is the "d".
    QTest::newRow("beyond the end clamps") << u"ab\r\ncd"_s << u"ab\r\ncd"_s << 5 << 9 << 5 << 1 << u"d"_s;
}

void TestEditorControl::positionMapping()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, readStart);
    QFETCH(int, readLength);
    QFETCH(QString, selText);

    EditorControl ed;
    ed.setText(input);
    QCOMPARE(ed.text(), text);
    QCOMPARE(ed.textLength(), text.size());
    ed.setSelStart(start);
    ed.setSelLength(length);
    QCOMPARE(ed.selStart(), readStart);
    QCOMPARE(ed.selLength(), readLength);
    QCOMPARE(ed.selText(), selText);

    // Every position outside a CR LF survives the way to the document and back.
    for (int p = 0; p <= text.size(); ++p) {
        // Skips the position between a CR and its LF, which has no place of its own in the
        // document (see the "start inside CR LF" row).
        if (p > 0 && text[p - 1] == u'\r' && p < text.size() && text[p] == u'\n')
            continue;
        QCOMPARE(ed.toModelPosition(ed.toDocumentPosition(p)), p);
    }
}

void TestEditorControl::setSelTextPlacesCaret_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    // The insert "\r\n丙" is 3 units long, so the caret goes from 1 to 1 + 3 = 4, right after the
    // inserted text.
    QTest::newRow("paragraph break into a caret") << u"甲乙"_s << 1 << 0 << u"\r\n丙"_s << u"甲\r\n丙乙"_s << 4;
    // The selection (1, 4) is "b\r\nc". The lone LF in "X\nY" is stored as CR LF, which makes 4
    // units, so the caret lands at 1 + 4 = 5.
    QTest::newRow("lone LF across paragraphs") << u"ab\r\ncd"_s << 1 << 4 << u"X\nY"_s << u"aX\r\nYd"_s << 5;
    QTest::newRow("empty text deletes") << u"ab\r\ncd"_s << 1 << 4 << QString() << u"ad"_s << 1;
    QTest::newRow("line separator") << u"ab"_s << 1 << 0 << u"\v"_s << u"a\vb"_s << 2;
}

void TestEditorControl::setSelTextPlacesCaret()
{
    QFETCH(QString, initial);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, insert);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    EditorControl ed;
    ed.setText(initial);
    ed.select(start, length);
    // The spy starts after select, so it counts only the change made by setSelText.
    QSignalSpy changed(&ed, &EditorControl::changed);
    // setSelText reports success; protectionRefusesWrites shows it returning false when it is
    // refused.
    QVERIFY(ed.setSelText(insert));
    QCOMPARE(ed.text(), expected);
    QCOMPARE(ed.selStart(), caret);
    QCOMPARE(ed.selLength(), 0);
    QCOMPARE(changed.count(), 1);
}

// setText, each format call and each typed key must emit changed exactly once. Moving the
// selection emits only selChanged.
void TestEditorControl::oneChangePerWrite()
{
    EditorControl ed;
    QSignalSpy changed(&ed, &EditorControl::changed);
    QSignalSpy sel(&ed, &EditorControl::selChanged);

    ed.setText(u"甲乙丙\r\n丁戊"_s);
    QCOMPARE(changed.count(), 1);

    sel.clear();
    ed.select(1, 4);
    QCOMPARE(sel.count(), 1);
    ed.setSelStart(2);
    QCOMPARE(sel.count(), 2);
    QCOMPARE(changed.count(), 1);

    // The text has 7 units, so (0, 6) covers everything except 戊.
    ed.select(0, 6);
    changed.clear();
    ed.setSelBold(true);
    ed.setSelAlignment(2);
    // Bold and alignment are two writes, so two changes, even though they apply to the same
    // selection.
    QCOMPARE(changed.count(), 2);

    changed.clear();
    ed.setSelStart(ed.textLength());
    QTest::keyClicks(ed.widget(), u"ab"_s);
    QCOMPARE(ed.text(), u"甲乙丙\r\n丁戊ab"_s);
    // Typing "ab" gives two key presses and so two changes.
    QCOMPARE(changed.count(), 2);
}

void TestEditorControl::mixedFormatting()
{
    EditorControl ed;
    ed.setText(u"甲乙丙丁\r\n戊己"_s);

    // The bold, size and offset set here apply to 甲乙 only.
    ed.select(0, 2);
    ed.setSelBold(true);
    ed.setSelFontSize(20);
    ed.setSelCharOffset(60);
    ed.select(0, 4);
    // (0, 4) spans the formatted 甲乙 and the plain 丙丁, so each getter reports the mix as nullopt
    // rather than picking one value.
    QCOMPARE(ed.selBold(), std::nullopt);
    QCOMPARE(ed.selFontSize(), std::nullopt);
    QCOMPARE(ed.selCharOffset(), std::nullopt);
    ed.select(0, 2);
    QCOMPARE(ed.selBold(), std::optional(true));
    QCOMPARE(ed.selFontSize(), std::optional(20.0));
    QCOMPARE(ed.selCharOffset(), std::optional(60));
    ed.select(2, 2);
    QCOMPARE(ed.selBold(), std::optional(false));
    QCOMPARE(ed.selCharOffset(), std::optional(0));
    // With nothing selected, the format typing would take: the character before the caret.
    ed.setSelStart(1);
    QCOMPARE(ed.selBold(), std::optional(true));

    // Alignment and bullet apply to the caret's paragraph, which is the first one because the
    // caret is at 1.
    ed.setSelAlignment(2);
    ed.setSelBullet(true);
    // The text "甲乙丙丁\r\n戊己" has 8 units, so (0, 7) reaches into the second paragraph, whose
    // alignment and bullet differ.
    ed.select(0, 7);
    QCOMPARE(ed.selAlignment(), std::nullopt);
    QCOMPARE(ed.selBullet(), std::nullopt);
    ed.select(2, 1);
    QCOMPARE(ed.selAlignment(), std::optional(2));
    QCOMPARE(ed.selBullet(), std::optional(true));
    ed.setSelBullet(false);
    QCOMPARE(ed.selBullet(), std::optional(false));
    // Paragraph formatting, bullets included, must leave the model text untouched.
    QCOMPARE(ed.text(), u"甲乙丙丁\r\n戊己"_s);
}

// Indents are given in units of 15 per pixel, the same scale as the right margin of 1500 for 100
// px in displayLinesWholeDocument. The first paragraph is 60 Han characters in a 220 px window, so
// it wraps.
void TestEditorControl::indentsPlaceLines()
{
    EditorControl ed;
    showFixed(ed, 220, 300);
    ed.setText(QString(u"甲乙丙丁戊己庚辛壬癸"_s).repeated(6) + u"\r\n子"_s);
    ed.setSelStart(0);
    ed.setSelIndent(300);        // first line 20 px in
    ed.setSelHangingIndent(150); // the others 10 px further
    QCOMPARE(ed.selIndent(), std::optional(300));
    QCOMPARE(ed.selHangingIndent(), std::optional(150));

    QTextDocument *doc = ed.widget()->document();
    // Asking the layout for its size makes it lay the blocks out before their lines are read
    // below.
    doc->documentLayout()->documentSize();
    const QTextLayout *indented = doc->begin().layout();
    // The last paragraph "子" has no indent. Its x is the base, so the document margin cancels out
    // of the differences below.
    const qreal plainX = doc->lastBlock().layout()->lineAt(0).x();
    QVERIFY(indented->lineCount() > 1);
    QCOMPARE(indented->lineAt(0).x() - plainX, 20.0);
    QCOMPARE(indented->lineAt(1).x() - plainX, 30.0);
}

void TestEditorControl::protectionRefusesKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");

    // Position 1 is 乙 and 2 is 丙. Each row puts the caret or selection at (start, length) and
    // sends the key sequence. Refused rows expect the text unchanged.
    const QString same = u"甲乙丙丁戊"_s; // 乙丙 protected
    QTest::newRow("typing inside the run") << 2 << 0 << QKeySequence(Qt::Key_X) << same;
    QTest::newRow("typing over a selection reaching in") << 0 << 2 << QKeySequence(Qt::Key_X) << same;
    QTest::newRow("enter inside the run") << 2 << 0 << QKeySequence(Qt::Key_Return) << same;
    // Backspace at 3 would delete 丙, and a word backspace from 4 would reach back into the run, so
    // both are refused.
    QTest::newRow("backspace into the run") << 3 << 0 << QKeySequence(Qt::Key_Backspace) << same;
    QTest::newRow("word backspace reaching the run") << 4 << 0 << QKeySequence(QKeySequence::DeleteStartOfWord) << same;
    QTest::newRow("delete into the run") << 1 << 0 << QKeySequence(Qt::Key_Delete) << same;
    QTest::newRow("cut of protected text") << 1 << 1 << QKeySequence(QKeySequence::Cut) << same;
    QTest::newRow("paste over protected text") << 2 << 1 << QKeySequence(QKeySequence::Paste) << same;
    // Positions 3 and 1 touch the run only at its edges, so inserting there is allowed; the paste
    // inserts the "zz" put on the clipboard by the test.
    QTest::newRow("typing right after the run") << 3 << 0 << QKeySequence(Qt::Key_X) << u"甲乙丙x丁戊"_s;
    QTest::newRow("paste right before the run") << 1 << 0 << QKeySequence(QKeySequence::Paste) << u"甲zz乙丙丁戊"_s;
    QTest::newRow("backspace outside the run") << 5 << 0 << QKeySequence(Qt::Key_Backspace) << u"甲乙丙丁"_s;
}

void TestEditorControl::protectionRefusesKeys()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);

    // The clipboard is filled before each row, so the paste rows insert "zz".
    QGuiApplication::clipboard()->setText(u"zz"_s);
    EditorControl ed;
    ed.setText(u"甲乙丙丁戊"_s);
    ed.select(1, 2);
    ed.setSelProtected(true);
    ed.select(start, length);
    QTest::keySequence(ed.widget(), keys);
    QCOMPARE(ed.text(), expected);

    // The run keeps its protection and nothing new inherits it.
    const QString text = ed.text();
    // Afterwards exactly the characters 乙 and 丙 must report protected. Text inserted at the run's
    // edges must come out unprotected.
    for (int i = 0; i < text.size(); ++i) {
        ed.select(i, 1);
        QCOMPARE(ed.selProtected(), std::optional(text[i] == u'乙' || text[i] == u'丙'));
    }
}

void TestEditorControl::protectionRefusesWrites()
{
    EditorControl ed;
    ed.setText(u"甲乙丙丁"_s);
    ed.select(1, 2);
    ed.setSelProtected(true);
    QSignalSpy changed(&ed, &EditorControl::changed);

    ed.select(0, 2);
    // A selection reaching into the run refuses both replace and cut. A refusal returns false and,
    // as the spy checks below, emits no change.
    QVERIFY(!ed.setSelText(u"x"_s));
    QVERIFY(!ed.cut());
    // A caret at 2, between 乙 and 丙, is inside the run, so even a plain insert is refused.
    ed.setSelStart(2);
    QVERIFY(!ed.setSelText(u"x"_s));
    QCOMPARE(ed.text(), u"甲乙丙丁"_s);
    QCOMPARE(changed.count(), 0);

    ed.setSelStart(3);
    QVERIFY(ed.setSelText(u"x"_s));
    QCOMPARE(ed.text(), u"甲乙丙x丁"_s);
    ed.select(3, 1);
    QCOMPARE(ed.selProtected(), std::optional(false));

    ed.setText(u"new"_s); // the whole document may always be replaced
    QCOMPARE(ed.text(), u"new"_s);
}

// A keyPressed receiver that accepts the event stops the key from reaching the text, so of "xyx"
// only "y" is typed.
void TestEditorControl::keyReceiverCanSwallow()
{
    EditorControl ed;
    connect(&ed, &EditorControl::keyPressed, &ed, [](QKeyEvent *e) {
        if (e->key() == Qt::Key_X)
            e->accept();
    });
    QTest::keyClicks(ed.widget(), u"xyx"_s);
    QCOMPARE(ed.text(), u"y"_s);
}

void TestEditorControl::pastedPictureIsKept()
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);

    EditorControl ed;
    ed.setText(u"甲乙"_s);
    ed.select(1, 1);
    QSignalSpy changed(&ed, &EditorControl::changed);
    // The clipboard holds only an image, so paste replaces 乙 with one object replacement character
    // in a single change.
    QVERIFY(ed.paste());
    QCOMPARE(ed.text(), u"甲\uFFFC"_s);
    QCOMPARE(changed.count(), 1);
    QTextCursor c(ed.widget()->document());
    // A QTextCursor reports the format of the character before its position, so position 2
    // examines the picture at document position 1.
    c.setPosition(2);
    QVERIFY(c.charFormat().isImageFormat());
}

void TestEditorControl::find_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expected");

    // Text: "Apple apple pineapple\r\n苹果apple_x apple"
    QTest::newRow("case-insensitive by default") << u"APPLE"_s << 0 << -1 << 0 << 0;
    QTest::newRow("match case") << u"apple"_s << 0 << -1 << int(EditorControl::MatchCase) << 6;
    QTest::newRow("from start") << u"apple"_s << 7 << -1 << 0 << 16;
    // From 7, the apple at 16 is inside pineapple and the one at 25 is followed by "_", a word
    // character, so the first whole word is at 33.
    QTest::newRow("whole word skips parts of words") << u"apple"_s << 7 << -1 << int(EditorControl::WholeWord) << 33;
    QTest::newRow("Han next to Latin is a word edge") << u"苹果"_s << 0 << -1 << int(EditorControl::WholeWord) << 23;
    // pine runs over 12 to 15 and needs an end of 16. The end is exclusive, so 15 cuts it off and
    // 16 finds it.
    QTest::newRow("match crossing the range end") << u"pine"_s << 0 << 15 << 0 << -1;
    QTest::newRow("match ending at the range end") << u"pine"_s << 0 << 16 << 0 << 12;
    QTest::newRow("across a paragraph break") << u"apple\r\n苹"_s << 0 << -1 << 0 << 16;
    // Backwards within [0, 30), the last match is the apple at 25, which ends exactly at 30.
    QTest::newRow("reverse finds the last") << u"apple"_s << 0 << 30 << int(EditorControl::Reverse) << 25;
    QTest::newRow("absent") << u"banana"_s << 0 << -1 << 0 << -1;
}

void TestEditorControl::find()
{
    QFETCH(QString, what);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, options);
    QFETCH(int, expected);

    EditorControl ed;
    ed.setText(u"Apple apple pineapple\r\n苹果apple_x apple"_s);
    ed.select(1, 1);
    QCOMPARE(ed.find(what, start, end, EditorControl::FindOptions(options)), expected);
    // A failed search leaves the selection (1, 1) set above.
    QCOMPARE(ed.selStart(), expected >= 0 ? expected : 1);
    QCOMPARE(ed.selLength(), expected >= 0 ? what.size() : 1);
}

void TestEditorControl::spanAndUpTo_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isSpan");
    QTest::addColumn<QString>("chars");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("negate");
    QTest::addColumn<int>("readStart");
    QTest::addColumn<int>("readLength");

    // Text: "第一段\r\n第二段文字\r\n第三段"; the second paragraph is [5, 10).
    QTest::newRow("span forward over members") << 5 << 0 << true << u"第二段"_s << true << false << 5 << 3;
    QTest::newRow("span forward up to a member") << 5 << 0 << true << u"\r\n"_s << true << true << 5 << 5;
    // The selection 8..9 keeps its end while the start moves back over 段, 二 and 第 to the LF at 4,
    // giving start 5 and length 4.
    QTest::newRow("span backward up to a member") << 8 << 1 << true << u"\r\n"_s << false << true << 5 << 4;
    QTest::newRow("span backward over members") << 8 << 0 << true << u"二段"_s << false << false << 6 << 2;
    QTest::newRow("span forward to the end") << 12 << 0 << true << u"\r\n"_s << true << true << 12 << 3;
    // upTo leaves a caret in front of the first character that stops it: 文 at 8. With negate, the
    // first character not in "第二" is 段 at 7.
    QTest::newRow("upTo stops before a member") << 5 << 0 << false << u"文"_s << true << false << 8 << 0;
    QTest::newRow("upTo negate stops before a non-member") << 5 << 0 << false << u"第二"_s << true << true << 7 << 0;
    // Forward upTo starts from the selection end, 7, and stops before 字 at 9.
    QTest::newRow("upTo forward from the selection end") << 5 << 2 << false << u"字"_s << true << false << 9 << 0;
    // Backwards from 9, the LF at 4 stops the move, and the caret lands just after it at 5.
    QTest::newRow("upTo backward") << 9 << 0 << false << u"\r\n"_s << false << false << 5 << 0;
}

void TestEditorControl::spanAndUpTo()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, isSpan);
    QFETCH(QString, chars);
    QFETCH(bool, forward);
    QFETCH(bool, negate);
    QFETCH(int, readStart);
    QFETCH(int, readLength);

    EditorControl ed;
    ed.setText(u"第一段\r\n第二段文字\r\n第三段"_s);
    ed.select(start, length);
    if (isSpan)
        ed.span(chars, forward, negate);
    else
        ed.upTo(chars, forward, negate);
    QCOMPARE(ed.selStart(), readStart);
    QCOMPARE(ed.selLength(), readLength);
}

void TestEditorControl::spanSelectsParagraph()
{
    EditorControl ed;
    ed.setText(u"第一段\r\n第二段文字\r\n第三段"_s);
    const QList<std::pair<int, QString>> cases{{1, u"第一段"_s}, {7, u"第二段文字"_s}, {15, u"第三段"_s}};
    for (const auto &[caret, paragraph] : cases) {
        ed.setSelStart(caret);
        // A backward then forward span up to a break grows a caret to its whole paragraph. For
        // example, 7 first extends back to 5 and then forward to 10.
        ed.span(u"\r\n"_s, false, true);
        ed.span(u"\r\n"_s, true, true);
        QCOMPARE(ed.selText(), paragraph);
    }
}

void TestEditorControl::displayLinesWrapped_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("Han") << QString(u"甲乙丙丁戊己庚辛壬癸，"_s).repeated(8);
    QTest::newRow("words and spaces") << QString(u"the quick brown fox jumps over a lazy dog "_s).repeated(5);
}

void TestEditorControl::displayLinesWrapped()
{
    QFETCH(QString, paragraph);

    EditorControl ed;
    showFixed(ed, 180, 300);
    // The text ends with a break, so the last display line is the empty one at text.size().
    const QString text = paragraph + u"\r\n短\r\n"_s;
    ed.setText(text);

    const int n = ed.lineCount();
    QVERIFY2(n > 4, "soft wraps count as display lines");
    QString joined;
    for (int i = 0; i < n; ++i) {
        const int start = ed.lineIndex(i);
        const QString piece = platform::readDisplayLine(ed, i);
        // lineLength takes a character position, here the line's start. Each display line must
        // equal the model text from that start for that length.
        QCOMPARE(piece, text.mid(start, ed.lineLength(start)));
        QCOMPARE(ed.lineFromChar(start), i);
        // The non-empty pieces of the wrapped paragraph must join back into it exactly, so no
        // character is lost or doubled at a wrap.
        if (start < paragraph.size()) {
            QVERIFY(!piece.isEmpty());
            joined += piece;
        }
    }
    QCOMPARE(joined, paragraph);
    QCOMPARE(platform::readDisplayLine(ed, n - 2), u"短"_s);
    QCOMPARE(ed.lineIndex(n - 1), text.size()); // the empty line after the final break
    QCOMPARE(platform::readDisplayLine(ed, n - 1), QString());
    // One past the last line, lineIndex gives -1 and readDisplayLine an empty string.
    QCOMPARE(ed.lineIndex(n), -1);
    QCOMPARE(platform::readDisplayLine(ed, n), QString());

    // A wider window wraps less; the lines follow the new layout.
    ed.widget()->setFixedSize(600, 300);
    // QTRY_VERIFY polls until the layout has followed the new width.
    QTRY_VERIFY(ed.lineCount() < n);
}

void TestEditorControl::displayLinesWholeDocument()
{
    EditorControl ed;
    showFixed(ed, 180, 300);
    QString text;
    for (int i = 0; i < 500; ++i)
        text += u"第%1段，这一段比窗口宽得多，所以一定会折行。\r\n"_s.arg(i);
    ed.setText(text);

    // Right after the write the widget has laid out only the first screen; every paragraph is wider
    // than the window, so each of them counts at least twice.
    QVERIFY(ed.lineCount() >= 2 * 500 + 1);
    // The end of the text lies on the last display line, the empty one after the final break.
    QCOMPARE(ed.lineFromChar(ed.textLength()), ed.lineCount() - 1);

    const int atWindowWidth = ed.lineCount();
    ed.setRightMargin(1500); // 100 px, narrower than the window
    QVERIFY(ed.lineCount() > atWindowWidth);

    // Without wrapping there is one line per paragraph, 500 in all, plus the empty one after the
    // final break, which makes 501.
    ed.setRightMargin(EditorControl::NoWrap);
    QCOMPARE(ed.lineCount(), 501);
    QCOMPARE(platform::readDisplayLine(ed, 300), u"第300段，这一段比窗口宽得多，所以一定会折行。"_s);
    QCOMPARE(ed.lineFromChar(ed.lineIndex(499) + 3), 499);
}

void TestEditorControl::lineScrolling()
{
    EditorControl ed;
    showFixed(ed, 180, 200);
    QString text;
    for (int i = 0; i < 500; ++i)
        text += u"第%1段，这一段比窗口宽得多，所以一定会折行。\r\n"_s.arg(i);
    ed.setText(text);

    // Straight after the write, while the widget still lays the document out in steps.
    ed.scrollToBottom();
    const QTextEdit *w = ed.widget();
    const qreal docHeight = w->document()->documentLayout()->documentSize().height();
    // At the bottom, the scroll value plus the viewport height must equal the full document
    // height, to within 1 px of rounding.
    QVERIFY2(std::abs(w->verticalScrollBar()->value() + w->viewport()->height() - docHeight) <= 1,
             "the end of the document meets the bottom of the view");
    const int lines = ed.lineCount();
    const int bottom = ed.firstVisibleLine();
    // 500 wrapped paragraphs in a 200 px window put the first visible line past the middle of the
    // line count.
    QVERIFY(bottom > lines / 2);
    ed.lineScroll(-10);
    QCOMPARE(ed.firstVisibleLine(), bottom - 10);
    ed.lineScroll(-lines);
    QCOMPARE(ed.firstVisibleLine(), 0);
    ed.lineScroll(7);
    QCOMPARE(ed.firstVisibleLine(), 7);
}

void TestEditorControl::plainFileRoundTrip_data()
{
    QTest::addColumn<document::CodePage>("codePage");
    QTest::addColumn<QByteArray>("head");
    // head is the byte sequence the saved file must start with for that code page.
    QTest::newRow("GB18030") << document::CodePage::Gb18030 << QByteArray("\xD6\xD0\xCE\xC4\r\n");
    QTest::newRow("UTF-8") << document::CodePage::Utf8 << QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n");
}

void TestEditorControl::plainFileRoundTrip()
{
    QFETCH(document::CodePage, codePage);
    QFETCH(QByteArray, head);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.txt"_s);
    // The text carries a no-break space and 𠀀, a character outside the BMP, which must both
    // survive the code page and come back unchanged.
    const QString text = u"中文\r\n第二行\u00a0𠀀 end\r\n"_s;

    EditorControl ed;
    ed.setFileCodePage(codePage);
    ed.setText(text);
    QVERIFY(ed.saveFile(path, EditorControl::PlainTextFile));
    QVERIFY(readAll(path).startsWith(head));

    EditorControl other;
    // The reader is given the same code page before it loads. Loading replaces "old" and must emit
    // exactly one change.
    other.setFileCodePage(codePage);
    other.setText(u"old"_s);
    QSignalSpy changed(&other, &EditorControl::changed);
    QVERIFY(other.loadFile(path, EditorControl::PlainTextFile));
    QCOMPARE(other.text(), text);
    QCOMPARE(changed.count(), 1);
}

void TestEditorControl::failedLoadKeepsDocument()
{
    QTemporaryDir dir;
    const QString notRtf = dir.filePath(u"plain.rtf"_s);
    QFile f(notRtf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just text");
    f.close();

    EditorControl ed;
    ed.setText(u"keep"_s);
    QSignalSpy changed(&ed, &EditorControl::changed);
    // A missing file, an .rtf file that holds no RTF, and a save into a folder that does not exist
    // must all return false. The text and the change count must stay as they were.
    QVERIFY(!ed.loadFile(dir.filePath(u"missing.txt"_s), EditorControl::PlainTextFile));
    QVERIFY(!ed.loadFile(notRtf, EditorControl::RtfFile));
    QVERIFY(!ed.saveFile(dir.filePath(u"no/such/folder.txt"_s), EditorControl::PlainTextFile));
    QCOMPARE(ed.text(), u"keep"_s);
    QCOMPARE(changed.count(), 0);
}

void TestEditorControl::rtfRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.rtf"_s);

    EditorControl ed;
    // 甲 at 0 becomes bold and 丙 at 4 gets an offset of 60 before the picture goes in at the caret,
    // position 1.
    ed.setText(u"甲乙\r\n丙"_s);
    ed.select(0, 1);
    ed.setSelBold(true);
    ed.select(4, 1);
    ed.setSelCharOffset(60);
    ed.setSelStart(1);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QSignalSpy changed(&ed, &EditorControl::changed);
    QVERIFY(ed.insertPicture(picture));
    QCOMPARE(changed.count(), 1);
    // The picture shifts 乙 to 2 and 丙 to 5, which are the positions checked after loading.
    QCOMPARE(ed.text(), u"甲\uFFFC乙\r\n丙"_s);
    QVERIFY(ed.saveFile(path, EditorControl::RtfFile));

    EditorControl other;
    QSignalSpy loaded(&other, &EditorControl::changed);
    QVERIFY(other.loadFile(path, EditorControl::RtfFile));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(other.text(), ed.text());
    other.select(0, 1);
    QCOMPARE(other.selBold(), std::optional(true));
    other.select(2, 1);
    QCOMPARE(other.selBold(), std::optional(false));
    other.select(5, 1);
    QCOMPARE(other.selCharOffset(), std::optional(60));
}

QTEST_MAIN(TestEditorControl)
#include "tst_editorcontrol.moc"

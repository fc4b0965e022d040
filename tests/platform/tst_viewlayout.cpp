// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/paragraphdiff.h"
#include "platform/editorcontrol.h"
#include "platform/viewlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using platform::EditorControl;
using platform::ViewLayout;

namespace {

// Numbered paragraphs of one to a few display lines, some with Latin text, a blank one after each.
QString novel(int paragraphs)
{
    QString text;
    for (int i = 0; i < paragraphs; ++i) {
        text += u"第%1段："_s.arg(i) + u"这是一个汉语段落，国家与发展。"_s.repeated(1 + i % 7);
        if (i % 5 == 0)
            text += u" Latin words between, as a translated novel has them."_s;
        text += u"\r\n\r\n"_s;
    }
    return text;
}

void showFixed(EditorControl &ed, int width, int height)
{
    ed.widget()->setFixedSize(width, height);
    ed.widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed.widget()));
}

bool caretInView(EditorControl &ed)
{
    return ed.widget()->viewport()->rect().contains(ed.widget()->cursorRect().center());
}

// The display lines put together, with a break wherever a paragraph ends, are the text (its CR LF
// or LF breaks alike), and each line is found again from its start.
bool linesMakeTheText(EditorControl &ed)
{
    QString joined;
    const int count = ed.lineCount();
    for (int n = 0; n < count; ++n) {
        if (ed.lineFromChar(ed.lineIndex(n)) != n)
            return false;
        joined += ed.line(n);
        if (n + 1 < count && ed.lineIndex(n + 1) > ed.lineIndex(n) + ed.line(n).size())
            joined += u'\n';
    }
    return joined == QString(ed.text()).replace(u"\r\n"_s, u"\n"_s);
}

ViewLayout *viewLayoutOf(EditorControl &ed)
{
    return qobject_cast<ViewLayout *>(ed.widget()->document()->documentLayout());
}

// The same text at the same size in Qt's layout and in the view layout.
void showTwice(EditorControl &qt, EditorControl &view, const QString &text)
{
    EditorControl::setViewLayoutFrom(text.size() + 1);
    showFixed(qt, 500, 300);
    qt.setText(text);
    QVERIFY(!viewLayoutOf(qt));
    EditorControl::setViewLayoutFrom(0);
    showFixed(view, 500, 300);
    view.setText(text);
    QVERIFY(viewLayoutOf(view));
}

} // namespace

class TestViewLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { EditorControl::setViewLayoutFrom(0); }

    // Opening a text and going to its end and back lays out what was shown, not what lies between.
    void laysOutOnlyWhatIsShown()
    {
        EditorControl ed;
        showFixed(ed, 600, 400);
        ed.setText(novel(4000));
        QVERIFY(viewLayoutOf(ed));
        ed.setSelStart(ed.textLength());
        QCoreApplication::processEvents();
        QVERIFY(caretInView(ed));
        QScrollBar *bar = ed.widget()->verticalScrollBar();
        QVERIFY(bar->value() > 0);
        const QTextBlock middle = ed.widget()->document()->findBlockByNumber(4000);
        QCOMPARE(middle.layout()->lineCount(), 0);
        ed.setSelStart(0);
        QCoreApplication::processEvents();
        QVERIFY(bar->value() <= ed.widget()->document()->documentMargin());
        QVERIFY(caretInView(ed));
        // A click lands on the text under it.
        const QPoint at = ed.widget()->cursorRect().center();
        QCOMPARE(ed.widget()->cursorForPosition(at).position(), 0);
    }

    // Display lines come out as Qt's own layout makes them at the same width.
    void displayLinesAsQtLays()
    {
        const QString text = novel(300);
        EditorControl qt;
        EditorControl view;
        showTwice(qt, view, text);
        QVERIFY(!view.layoutComplete());
        // Where the caret's line starts is known without measuring the rest.
        const int pos = int(text.indexOf(u"第250段"_s)) + 40;
        QCOMPARE(view.lineStart(pos), qt.lineIndex(qt.lineFromChar(pos)));
        QVERIFY(!view.layoutComplete());
        QCOMPARE(view.lineCount(), qt.lineCount());
        QVERIFY(view.layoutComplete());
        for (int line = 0; line < qt.lineCount(); line += 37) {
            QCOMPARE(view.lineIndex(line), qt.lineIndex(line));
            QCOMPARE(view.line(line), qt.line(line));
        }
        QCOMPARE(view.lineFromChar(pos), qt.lineFromChar(pos));
        QCOMPARE(view.lineLength(pos), qt.lineLength(pos));
    }

    // Scrolling by lines, as reading aloud and auto-scroll do, steps over the same lines as Qt's
    // layout, and the end of the text shows its last line.
    void scrollsByLines()
    {
        const QString text = novel(300);
        EditorControl qt;
        EditorControl view;
        showTwice(qt, view, text);
        for (const int step : {25, 7, -10, 400}) {
            qt.lineScroll(step);
            view.lineScroll(step);
            QCOMPARE(view.firstVisibleLine(), qt.firstVisibleLine());
        }
        view.setText(text);
        QVERIFY(!view.lastLineVisible());
        view.scrollToBottom();
        QVERIFY(view.lastLineVisible());
    }

    // Paragraphs measured above the view move the view with them: the reader sees the same text.
    void measuringKeepsTheView()
    {
        EditorControl ed;
        showFixed(ed, 600, 400);
        ed.setText(novel(3000));
        ed.setSelStart(ed.textLength() / 2);
        QCoreApplication::processEvents();
        QVERIFY(caretInView(ed));
        const int top = ed.place().topParagraph;
        const int caretY = ed.widget()->cursorRect().top();
        ed.lineCount(); // measures every paragraph
        QCoreApplication::processEvents();
        QCOMPARE(ed.place().topParagraph, top);
        QCOMPARE(ed.widget()->cursorRect().top(), caretY);
    }

    // Dropping the blank paragraphs of a long text keeps the caret's paragraph in view, and the
    // paragraph at the top of the view stays there; undoing brings back the text and the place.
    void rewriteKeepsPlace()
    {
        EditorControl ed;
        showFixed(ed, 600, 400);
        // Long enough that the replacements are made in several batches, with paints between them.
        const QString text = novel(40000);
        ed.setText(text);
        const QString target = u"第20000段："_s;
        ed.setSelStart(int(text.indexOf(target)) + 2);
        QCoreApplication::processEvents();
        const QTextBlock top = ed.widget()->document()->findBlock(ed.widget()->cursorForPosition(QPoint(5, 5)).position());
        const QString topText = top.text();

        const QString dropped = QString(text).replace(u"\r\n\r\n"_s, u"\r\n"_s);
        const QList<document::TextEdit> edits = document::paragraphDiff(text, dropped);
        QVERIFY(edits.size() > 10000);
        document::UndoStep step;
        step.edits = QList<document::TextEdit>(edits.crbegin(), edits.crend());
        QVERIFY(ed.replaceManyKeepingPlace(step.edits));
        QCOMPARE(ed.text(), dropped);
        QCoreApplication::processEvents();
        QVERIFY(caretInView(ed));
        QVERIFY(ed.text().mid(ed.selStart() - 2, target.size()) == target);
        const QTextBlock topAfter = ed.widget()->document()->findBlock(ed.widget()->cursorForPosition(QPoint(5, 5)).position());
        QCOMPARE(topAfter.text(), topText);

        QVERIFY(ed.replaceManyKeepingPlace(document::inverted(step).edits));
        QCOMPARE(ed.text(), text);
        QCoreApplication::processEvents();
        QVERIFY(caretInView(ed));
        QVERIFY(ed.text().mid(ed.selStart() - 2, target.size()) == target);
    }

    // A text without line breaks is set in pieces and never laid out as one paragraph, which for
    // megabytes takes seconds a key; its display lines, caret moves and edits work as anywhere.
    void longParagraphInPieces()
    {
        EditorControl ed;
        showFixed(ed, 600, 400);
        QString text;
        for (int i = 0; text.size() < 3 * ViewLayout::kLongParagraph; ++i)
            text += u"第%1句：这是一个汉语段落，国家与发展。"_s.arg(i) + (i % 9 == 0 ? u"Latin words here. "_s : QString());
        ed.setText(text);
        ViewLayout *layout = viewLayoutOf(ed);
        QVERIFY(layout && layout->isLong(0));
        const QTextBlock block = ed.widget()->document()->firstBlock();
        QVERIFY(ed.lineCount() > 100);
        QVERIFY(linesMakeTheText(ed));

        ed.setSelStart(ed.textLength());
        QCoreApplication::processEvents();
        QVERIFY(ed.widget()->viewport()->rect().contains(ed.caretRect().center()));

        const int middle = ed.textLength() / 2;
        ed.setSelStart(middle);
        QTest::keyClicks(ed.widget(), u"abc"_s);
        QTest::keyClick(ed.widget(), Qt::Key_Backspace);
        QTest::keyClick(ed.widget(), Qt::Key_Delete);
        QCOMPARE(ed.text(), text.left(middle) + u"ab"_s + text.mid(middle + 1));
        QCOMPARE(ed.selStart(), middle + 2);
        QCoreApplication::processEvents();
        QVERIFY(ed.widget()->viewport()->rect().contains(ed.caretRect().center()));

        // Text being composed shows at the caret and is not in the text until committed.
        QInputMethodEvent compose(u"zhong"_s, {});
        QApplication::sendEvent(ed.widget(), &compose);
        QCOMPARE(ed.textLength(), text.size() + 1);
        QInputMethodEvent commit;
        commit.setCommitString(u"中"_s);
        QApplication::sendEvent(ed.widget(), &commit);
        QCOMPARE(ed.text().mid(middle, 3), u"ab中"_s);

        const int line = ed.lineFromChar(ed.selStart());
        QTest::keyClick(ed.widget(), Qt::Key_Down);
        QCOMPARE(ed.lineFromChar(ed.selStart()), line + 1);
        QTest::keyClick(ed.widget(), Qt::Key_Home);
        QCOMPARE(ed.selStart(), ed.lineIndex(line + 1));
        QTest::keyClick(ed.widget(), Qt::Key_Up);
        QCOMPARE(ed.lineFromChar(ed.selStart()), line);
        QVERIFY(linesMakeTheText(ed));

        // A rewrite of the whole text, as replace-all makes it, is cut into pieces again.
        const QString before = ed.text();
        const QString after = QString(before).replace(u"国家"_s, u"國家"_s);
        QVERIFY(ed.replaceManyKeepingPlace(document::paragraphDiff(before, after)));
        QCOMPARE(ed.text(), after);
        QVERIFY(layout->isLong(0));
        QVERIFY(linesMakeTheText(ed));
        QCOMPARE(block.layout()->lineCount(), 0);
    }

    // Edits of every size in and across long paragraphs keep the pieces matching the text: the
    // display lines put together are the text, and a click on the caret lands on it.
    void longParagraphEdits()
    {
        EditorControl ed;
        showFixed(ed, 600, 400);
        QString sentence = u"这是一个汉语段落，国家与发展。"_s;
        QString text;
        while (text.size() < 5 * ViewLayout::kLongParagraph)
            text += sentence;
        text += u"\r\n"_s + text.left(2 * ViewLayout::kLongParagraph);
        ed.setText(text);
        QVERIFY(viewLayoutOf(ed)->isLong(0));
        QRandomGenerator random(27);
        for (int round = 0; round < 40; ++round) {
            const int length = ed.textLength();
            const int at = int(random.bounded(length + 1));
            QString inserted;
            int removed = 0;
            switch (random.bounded(5)) {
            case 0: // a few characters typed
                inserted = sentence.left(int(random.bounded(1, 6)));
                break;
            case 1: // a large paste, cut again into several pieces
                inserted = sentence.repeated(int(random.bounded(300, 1500)));
                break;
            case 2: // a deletion from a character to many pieces
                removed = int(random.bounded(1, 20000));
                break;
            case 3: // a paragraph break splits a long paragraph
                inserted = u"\r\n"_s;
                break;
            default: // a replacement
                removed = int(random.bounded(1, 500));
                inserted = sentence.repeated(int(random.bounded(1, 100)));
                break;
            }
            removed = std::min(removed, length - at);
            // Whole breaks only: the model keeps CR LF together.
            QString model = ed.text();
            if (at > 0 && at < model.size() && model.at(at - 1) == u'\r')
                continue;
            if (at + removed < model.size() && at + removed > 0 && model.at(at + removed - 1) == u'\r')
                ++removed;
            QVERIFY(ed.replaceKeepingPlace(at, removed, inserted));
            model.replace(at, removed, inserted);
            QCOMPARE(ed.text(), model);
            QCoreApplication::processEvents();
        }
        QVERIFY(linesMakeTheText(ed));
        ed.setSelStart(ed.textLength() / 3);
        QCoreApplication::processEvents();
        const QRect caret = ed.caretRect();
        QVERIFY(ed.widget()->viewport()->rect().contains(caret.center()));
        QCOMPARE(ed.widget()->cursorForPosition(caret.center()).position(), ed.widget()->textCursor().position());
    }

    // A replacement of much text comes out as the replacement made at once: in a plain text the
    // document is made again aside, in a formatted one the replacement is made in parts so the view
    // is painted between them. Undoing it gives the text back.
    void largeReplacementInParts_data()
    {
        QTest::addColumn<bool>("formatted");
        QTest::addColumn<bool>("lineFeeds"); // breaks the document reads back as CR LF
        QTest::newRow("plain") << false << false;
        QTest::newRow("formatted") << true << false;
        QTest::newRow("plain, LF breaks") << false << true;
    }
    void largeReplacementInParts()
    {
        QFETCH(bool, formatted);
        QFETCH(bool, lineFeeds);
        EditorControl ed;
        showFixed(ed, 600, 400);
        const QString text = novel(6000);
        ed.setText(text);
        if (formatted) {
            ed.select(int(text.indexOf(u"第5段"_s)), 3);
            ed.setSelBold(true);
        }
        ed.setSelStart(int(text.indexOf(u"第3000段"_s)));
        const QTextDocument *before = ed.widget()->document();
        const qsizetype from = text.indexOf(u"第1000段"_s);
        const qsizetype to = text.indexOf(u"第4000段"_s);
        QString inserted = text.mid(to, text.size() - to).repeated(2) + u"新的一段。"_s;
        if (lineFeeds)
            inserted.replace(u"\r\n"_s, u"\n"_s);
        document::TextEdit large{int(from), text.mid(from, to - from), inserted};
        document::TextEdit small{2, text.mid(2, 3), u"改"_s};
        QVERIFY(ed.replaceManyKeepingPlace({large, small}));
        QString expected = text;
        expected.replace(from, to - from, inserted);
        expected.replace(2, 3, u"改"_s);
        QCOMPARE(ed.text(), expected);
        QCOMPARE(ed.widget()->document()->blockCount(), int(expected.count(u'\n')) + 1);
        QCOMPARE(ed.widget()->document() == before, formatted || lineFeeds);
        QVERIFY(viewLayoutOf(ed));
        QCOMPARE(ed.place().caretParagraph, 3000 * 2);
        QCoreApplication::processEvents();
        QVERIFY(linesMakeTheText(ed));
        document::UndoStep step;
        step.edits = {large, small};
        QVERIFY(ed.replaceManyKeepingPlace(document::inverted(step).edits));
        QCOMPARE(ed.text(), text);
        QVERIFY(linesMakeTheText(ed));
    }

    // What only Qt's layout draws hands the text over to it.
    void leavesForTablesListsAndPictures_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("table") << 0;
        QTest::newRow("list") << 1;
        QTest::newRow("picture") << 2;
    }
    void leavesForTablesListsAndPictures()
    {
        QFETCH(int, what);
        EditorControl ed;
        showFixed(ed, 600, 400);
        ed.setText(novel(200));
        QVERIFY(viewLayoutOf(ed));
        ed.setSelStart(ed.textLength() / 2);
        const int caret = ed.selStart();
        QTextCursor c = ed.widget()->textCursor();
        if (what == 0) {
            c.insertTable(2, 2);
        } else if (what == 1) {
            ed.setSelBullet(true);
        } else {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(ed.insertPicture(image));
        }
        QCoreApplication::processEvents();
        QVERIFY(!viewLayoutOf(ed));
        QVERIFY(ed.selStart() >= caret);
        QVERIFY(caretInView(ed));
    }
};

QTEST_MAIN(TestViewLayout)
#include "tst_viewlayout.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"
#include "app/shell/contentspane.h"
#include "platform/editorcontrol.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// 卷一 holds 第一章 and 第二章, 卷二 holds 第三章; the author's line stands before them all.
const QString kNovel = u"作者：无名氏\n卷一 少年\n第一章 风起\n　　正文一。\n第二章 云涌\n　　正文二。\n卷二 远行\n第三章 出海\n　　正文三。\n"_s;

// The tree as text: volumes with their chapters in brackets.
QString shape(const QTreeWidget *tree)
{
    // For example, the novel as opened gives "卷一 少年[第一章 风起,第二章 云涌] 卷二 远行[第三章 出海]"; a top item
    // without children is shown bare.
    QStringList tops;
    for (int k = 0; k < tree->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *top = tree->topLevelItem(k);
        QStringList children;
        for (int c = 0; c < top->childCount(); ++c)
            children.append(top->child(c)->text(0));
        tops.append(children.isEmpty() ? top->text(0) : top->text(0) + u"["_s + children.join(u',') + u"]"_s);
    }
    return tops.join(u' ');
}

// Members are built in declaration order: the folder before the settings file inside it, and the
// window and editor before the pane that takes both.
struct Setup {
    QTemporaryDir dir;
    app::SettingsStore settings{dir.filePath(u"settings.ini"_s)};
    QWidget window;
    platform::EditorControl editor{&window};
    // The pane is a child of the window, so the window's destruction deletes it.
    app::ContentsPane *pane = new app::ContentsPane(editor, settings, &window);

    Setup()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(pane);
        layout->addWidget(editor.widget());
        window.resize(800, 300);
        window.show();
        editor.setText(kNovel);
        // refreshNow fills the tree at once, so tests can read it without waiting.
        pane->refreshNow();
    }
};

} // namespace

class TestContentsPane : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsEdits_data();
    void followsEdits();
    void currentItemFollowsCaret();
    void clickGoesToHeading();
    void openingAnotherTextShowsIts();
};

void TestContentsPane::followsEdits_data()
{
    QTest::addColumn<QString>("find");   // the edit starts at this text …
    QTest::addColumn<int>("remove");     // … removes this many characters there (a break is CR LF) …
    QTest::addColumn<QString>("insert"); // … and types this
    QTest::addColumn<QString>("shape");
    QTest::newRow("as opened") << u"作者"_s << 0 << QString() << u"卷一 少年[第一章 风起,第二章 云涌] 卷二 远行[第三章 出海]"_s;
    QTest::newRow("a heading typed in a volume")
        << u"第二章"_s << 0 << u"第四章 插曲\n"_s << u"卷一 少年[第一章 风起,第四章 插曲,第二章 云涌] 卷二 远行[第三章 出海]"_s;
    QTest::newRow("a heading's title edited") << u"云涌"_s << 2 << u"雷鸣"_s
                                              << u"卷一 少年[第一章 风起,第二章 雷鸣] 卷二 远行[第三章 出海]"_s;
    // The find text's LF is turned into CR LF, so the match starts at the break, and removing 2
    // characters joins the heading onto the prose line above.
    QTest::newRow("a heading joined to the prose above") << u"\n第二章"_s << 2 << QString()
                                                         << u"卷一 少年[第一章 风起] 卷二 远行[第三章 出海]"_s;
    // "卷二 远行" is 5 characters plus CR LF, so 7 removes the whole line.
    QTest::newRow("the volume line removed: its chapters join the volume before")
        << u"卷二 远行\n"_s << 7 << QString() << u"卷一 少年[第一章 风起,第二章 云涌,第三章 出海]"_s;
    QTest::newRow("a volume typed between chapters")
        << u"第二章"_s << 0 << u"卷三 归来\n"_s << u"卷一 少年[第一章 风起] 卷三 归来[第二章 云涌] 卷二 远行[第三章 出海]"_s;
    // 楔子章 forms no heading; 第零章 comes before any volume, so it stands as a top-level item.
    QTest::newRow("a chapter before the first volume stands on top")
        << u"卷一"_s << 0 << u"楔子章\n第零章 缘起\n"_s << u"第零章 缘起 卷一 少年[第一章 风起,第二章 云涌] 卷二 远行[第三章 出海]"_s;
    // 6 characters of prose, CR LF, 5 for the volume line and CR LF again make 15, so 第三章 falls
    // under 卷一.
    QTest::newRow("a stretch over the volume boundary removed")
        << u"　　正文二"_s << 15 << QString() << u"卷一 少年[第一章 风起,第二章 云涌,第三章 出海]"_s;
}

// Typing, deleting and replacing text keep the tree what reading the text again would give.
void TestContentsPane::followsEdits()
{
    QFETCH(QString, find);
    QFETCH(int, remove);
    QFETCH(QString, insert);
    QFETCH(QString, shape);
    Setup s;
    // replace() changes find itself, so the search uses the editor's CR LF breaks.
    const int at = int(s.editor.text().indexOf(find.replace(u'\n', u"\r\n"_s)));
    QVERIFY(at >= 0);
    s.editor.select(at, remove);
    QVERIFY(s.editor.setSelText(insert));
    // The pane is refreshed at once so the tree is compared with no wait.
    s.pane->refreshNow();
    QCOMPARE(::shape(s.pane->tree()), shape);
    // The list followed the edit instead of being read again, and agrees with a fresh reading.
    ebook::DocumentHeadings fresh;
    // A separate heading list is read from the editor's whole document, to be compared entry by
    // entry with the pane's.
    fresh.rescan(*s.editor.widget()->document());
    QCOMPARE(s.pane->headings().entries(), fresh.entries());
}

void TestContentsPane::currentItemFollowsCaret()
{
    Setup s;
    const QString text = s.editor.text();
    s.editor.setSelStart(int(text.indexOf(u"正文二"_s)));
    // QTRY_COMPARE retries until a timeout, because the current item changes some time after the
    // caret moves.
    QTRY_COMPARE(s.pane->tree()->currentItem() ? s.pane->tree()->currentItem()->text(0) : QString(), u"第二章 云涌"_s);
    // A caret on a volume line selects the volume item itself.
    s.editor.setSelStart(int(text.indexOf(u"卷二"_s)));
    QTRY_COMPARE(s.pane->tree()->currentItem() ? s.pane->tree()->currentItem()->text(0) : QString(), u"卷二 远行"_s);
    // Position 0 is the author's line, before every heading, so no item is current.
    s.editor.setSelStart(0);
    QTRY_VERIFY(!s.pane->tree()->currentItem());
}

void TestContentsPane::clickGoesToHeading()
{
    Setup s;
    // Enough prose that the last chapter can stand at the top of the view.
    QString text = kNovel;
    // 200 more lines give enough height for the last heading to be scrolled to the top.
    for (int k = 0; k < 200; ++k)
        text += u"　　后文。\n"_s;
    s.editor.setText(text);
    s.pane->refreshNow();
    QTreeWidget *tree = s.pane->tree();
    QTreeWidgetItem *third = tree->topLevelItem(1)->child(0);
    QCOMPARE(third->text(0), u"第三章 出海"_s);
    // The item is scrolled into view first, so that its rectangle lies inside the viewport when
    // clicked.
    tree->scrollToItem(third);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(third).center());
    QCOMPARE(s.editor.selStart(), int(s.editor.text().indexOf(u"第三章"_s)));
    QTextEdit *edit = s.editor.widget();
    // Blocks count from 0: the author, 卷一, 第一章, prose, 第二章, prose and 卷二 take 0 to 6, so the
    // heading is block 7.
    const QTextBlock heading = edit->document()->findBlockByNumber(7);
    QCOMPARE(heading.text(), u"第三章 出海"_s);
    // The block under the view's top-left corner is the heading: the click scrolled it to the top.
    QCOMPARE(edit->cursorForPosition(QPoint(1, 1)).block().blockNumber(), 7);
    QCOMPARE(tree->currentItem(), third);
}

void TestContentsPane::openingAnotherTextShowsIts()
{
    Setup s;
    s.editor.setText(u"第一回 甲\n文\n第二回 乙\n"_s);
    // No refreshNow here: after setText the pane must update by itself, hence the retrying
    // compare.
    QTRY_COMPARE(::shape(s.pane->tree()), u"第一回 甲 第二回 乙"_s);
    // Edits of the new document are followed too.
    s.editor.setSelStart(0);
    QVERIFY(s.editor.setSelText(u"第零回 丙\n"_s));
    QTRY_COMPARE(::shape(s.pane->tree()), u"第零回 丙 第一回 甲 第二回 乙"_s);
}

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TestContentsPane)
#include "tst_contentspane.moc"

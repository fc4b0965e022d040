// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cleanup/cleanupcommands.h"
#include "app/commands/writeback.h"
#include "app/conversion/conversioncommands.h"
#include "app/session/edithistory.h"
#include "platform/editorcontrol.h"
#include "textops/sorting.h"

#include "windowsession.h"

#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr app::FeatureFactory kFamilies[] = {app::makeCleanupCommands, app::makeConversionCommands};

// Numbered paragraphs, each followed by a blank one, long enough that the view scrolls.
QString novel()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += u"第%1段：这是一个汉语段落，国家与发展。\r\n\r\n"_s.arg(i);
    return text;
}

// The text of the paragraph holding the caret and the caret's column in it.
std::pair<QString, int> caretParagraph(platform::EditorControl &editor)
{
    const QString text = editor.text();
    const int pos = editor.selStart();
    const qsizetype from = pos == 0 ? 0 : text.lastIndexOf(u"\r\n"_s, pos - 1) + 1;
    const qsizetype start = from == 0 ? 0 : from + 1;
    qsizetype end = text.indexOf(u"\r\n"_s, start);
    if (end < 0)
        end = text.size();
    return {text.mid(start, end - start), int(pos - start)};
}

} // namespace

class TestWriteBackPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A command over the whole text, its undo and its redo all leave the caret in the paragraph it
    // was in and the view where the reader was, not at the end of the text.
    void wholeTextCommandKeepsPlace_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("paragraphAfter"); // the caret's paragraph once the command ran
        QTest::newRow("delete blank lines") << u"mnedelstring_1"_s << u"第200段：这是一个汉语段落，国家与发展。"_s;
        QTest::newRow("to traditional") << u"mntjftzhjf_0"_s << u"第200段：這是一個漢語段落，國家與發展。"_s;
        QTest::newRow("indent paragraphs") << u"mnsdlcp_1"_s << u"    第200段：这是一个汉语段落，国家与发展。"_s;
    }
    void wholeTextCommandKeepsPlace()
    {
        QFETCH(QString, item);
        QFETCH(QString, paragraphAfter);
        test::WindowSession s;
        s.features = kFamilies;
        s.start();
        s.window->resize(700, 500);
        s.window->show();
        platform::EditorControl &ed = s.editor();
        ed.setText(novel());
        s.window->editHistory().reset();
        const QString before = u"第200段：这是一个汉语段落，国家与发展。"_s;
        ed.setSelStart(int(ed.text().indexOf(before)) + 3);
        QCoreApplication::processEvents();
        QScrollBar *bar = ed.widget()->verticalScrollBar();
        const int top = bar->value();
        QVERIFY(top > 0 && top < bar->maximum());

        const auto expectPlace = [&](const QString &paragraph) {
            QCOMPARE(caretParagraph(ed), std::pair(paragraph, 3));
            QVERIFY2(bar->value() < bar->maximum(), "the view went to the end");
            // The caret is still in view: the view kept to the paragraphs the reader saw.
            QVERIFY(ed.widget()->viewport()->rect().contains(ed.widget()->cursorRect().center()));
        };
        s.trigger(item);
        QVERIFY(ed.text() != novel());
        expectPlace(paragraphAfter);
        s.trigger(u"mneundo"_s);
        QCOMPARE(ed.text(), novel());
        expectPlace(before);
        // Back to the lines the reader saw; a blank line at the top may have given way to the next.
        QVERIFY2(qAbs(bar->value() - top) <= 2 * ed.widget()->fontMetrics().lineSpacing(), qPrintable(QString::number(bar->value() - top)));
        s.trigger(u"mneredo"_s);
        QVERIFY(ed.text() != novel());
        expectPlace(paragraphAfter);
    }

    // Dropping the blank paragraphs removes just them: a paragraph made bold keeps its format, the
    // history holds the blank paragraphs rather than the text, and undo and redo give back each text.
    void onlyChangedParagraphsAreWritten()
    {
        test::WindowSession s;
        s.features = kFamilies;
        s.start();
        platform::EditorControl &ed = s.editor();
        QString text;
        for (int i = 0; i < 100; ++i)
            text += u"第%1段：%2\r\n\r\n"_s.arg(i).arg(u"这是一个汉语段落，国家与发展。"_s.repeated(12));
        ed.setText(text);
        s.window->editHistory().reset();
        const QString bold = u"第50段："_s;
        ed.select(int(ed.text().indexOf(bold)), int(bold.size()));
        ed.setSelBold(true);
        ed.setSelStart(0);
        s.trigger(u"mnedelstring_1"_s);
        const QString dropped = QString(text).replace(u"\r\n\r\n"_s, u"\r\n"_s);
        QCOMPARE(ed.text(), dropped);
        ed.select(int(ed.text().indexOf(bold)), int(bold.size()));
        QCOMPARE(ed.selBold(), std::optional(true));
        // A hundred breaks and their bookkeeping: far less than one copy of the text.
        QVERIFY2(s.window->editHistory().history().textBytes() < text.size(),
                 qPrintable(QString::number(s.window->editHistory().history().textBytes())));
        s.trigger(u"mneundo"_s);
        QCOMPARE(ed.text(), text);
        s.trigger(u"mneredo"_s);
        QCOMPARE(ed.text(), dropped);
        ed.select(int(ed.text().indexOf(bold)), int(bold.size()));
        QCOMPARE(ed.selBold(), std::optional(true));
    }

    // A reader at the top of the text stays there: the view's top is found in the first paragraph,
    // not wherever a hit in the margin above it lands.
    void viewAtTheTopStaysThere()
    {
        platform::EditorControl ed;
        ed.widget()->resize(700, 500);
        ed.widget()->show();
        ed.setText(novel());
        QCoreApplication::processEvents();
        QVERIFY(app::writeBackText(ed, textops::sortText(ed.text(), {})));
        QVERIFY(ed.text().startsWith(u"\r\n\r\n"_s));
        QCOMPARE(ed.selStart(), 0);
        QCOMPARE(ed.widget()->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TestWriteBackPlace)
#include "tst_writebackplace.moc"

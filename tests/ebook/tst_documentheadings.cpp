// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/documentheadings.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using ebook::DocumentHeadings;

class TestDocumentHeadings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsEdits_data();
    void followsEdits();
    void indexAt();
};

void TestDocumentHeadings::followsEdits_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u})
        QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
}

// Edits of every kind (headings typed, broken, joined with prose, paragraphs split and deleted
// across chapters) keep the list what reading the whole document again gives.
void TestDocumentHeadings::followsEdits()
{
    QFETCH(quint32, seed);
    QTextDocument doc;
    QString text;
    for (int c = 1; c <= 30; ++c) {
        if (c % 10 == 1)
            text += u"卷%1 少年游\n"_s.arg(c / 10 + 1);
        text += u"第%1章 风起\n　　他说第三章写得好，我们走吧。\n　　这是正文，长长的一段话。\n"_s.arg(c);
    }
    doc.setPlainText(text);
    // A document tells of its changes only once it is laid out, as the editor's is.
    (void)doc.documentLayout();
    DocumentHeadings headings;
    headings.rescan(doc);
    QCOMPARE(headings.entries().size(), 33);
    bool reported = false;
    connect(&doc, &QTextDocument::contentsChange, this, [&](int position, int removed, int added) {
        reported = headings.update(doc, position, removed, added);
    });

    static const QStringList kInserts{u"第九十九章 新"_s, u"\n"_s, u"。"_s, u"字"_s, u"\n第5回\n"_s, u"卷"_s, u"\n\n"_s, u"　"_s};
    QRandomGenerator random(seed);
    for (int step = 0; step < 300; ++step) {
        const QList<DocumentHeadings::Entry> old = headings.entries();
        QTextCursor c(&doc);
        const int size = doc.characterCount() - 1;
        c.setPosition(random.bounded(size + 1));
        if (random.bounded(3) == 0 && size > 0) {
            c.setPosition(std::min(size, c.position() + random.bounded(1, 40)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            c.insertText(kInserts[random.bounded(int(kInserts.size()))]);
        }
        DocumentHeadings fresh;
        fresh.rescan(doc);
        QCOMPARE(headings.entries(), fresh.entries());
        // Whenever the contents would show something else it is reported (an edit that takes a
        // heading away and types the same one back may be reported too).
        auto shown = [](const QList<DocumentHeadings::Entry> &list) {
            QStringList lines;
            for (const auto &e : list)
                lines.append(QString::number(int(e.level)) + e.title);
            return lines;
        };
        if (shown(old) != shown(fresh.entries()))
            QVERIFY(reported);
    }
}

void TestDocumentHeadings::indexAt()
{
    QTextDocument doc;
    doc.setPlainText(u"序\n第一章\n甲\n第二章\n乙"_s);
    DocumentHeadings headings;
    headings.rescan(doc);
    QCOMPARE(headings.entries().size(), 2);
    QCOMPARE(headings.indexAt(0), -1);
    QCOMPARE(headings.indexAt(2), 0);  // the heading's own start
    QCOMPARE(headings.indexAt(7), 0);  // in its chapter's prose
    QCOMPARE(headings.indexAt(8), 1);
    QCOMPARE(headings.indexAt(100), 1);
}

QTEST_MAIN(TestDocumentHeadings)
#include "tst_documentheadings.moc"

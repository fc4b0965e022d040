// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/split.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Data-driven checks of ebook::safeFileName and ebook::splitAtHeadings; each _data slot fills the
// table that QFETCH reads in the slot of the same name.
class TestSplit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void safeFileName_data();
    void safeFileName();
    void pieces_data();
    void pieces();
};

void TestSplit::safeFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("full-width space becomes one blank") << u"第一章　风起"_s << u"第一章 风起"_s;
    QTest::newRow("characters no file name may hold") << u"第2章 a/b\\c:d*e?f\"g<h>i|j"_s << u"第2章 a_b_c_d_e_f_g_h_i_j"_s;
    QTest::newRow("dots and blanks at the ends") << u"..第3章 完。. "_s << u"第3章 完。"_s;
    QTest::newRow("control characters") << u"第4章\u0001"_s << u"第4章_"_s;
    // The title is 61 UTF-16 units, 59 single-unit characters then an emoji's surrogate pair; the
    // expected name keeps only the 59, so the cut drops the pair whole instead of leaving half of
    // it.
    QTest::newRow("cut without splitting a pair") << (QString(59, u'字') + u"😀"_s) << QString(59, u'字');
    // A title of only blanks and dots leaves an empty name, not a placeholder.
    QTest::newRow("nothing left") << u" .. "_s << QString();
}

void TestSplit::safeFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(ebook::safeFileName(title), name);
}

void TestSplit::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    // Pieces split at each heading line and keep their CRLF breaks; the text before the first
    // heading is piece 000 named 卷首, chapters count from 001, and the slash in the heading is
    // replaced only in the file name.
    QTest::newRow("front text, chapters, the text's breaks kept")
        << u"书名\r\n第一章 风起\r\n正文。\r\n第二章：云/涌\r\n末。"_s
        << QStringList{u"000 卷首.txt"_s, u"001 第一章 风起.txt"_s, u"002 第二章：云_涌.txt"_s}
        << QStringList{u"书名\r\n"_s, u"第一章 风起\r\n正文。\r\n"_s, u"第二章：云/涌\r\n末。"_s};
    // Front text of only line breaks and a full-width space gives no 000 piece, yet the chapter
    // still gets number 001.
    QTest::newRow("blank front is no piece")
        << u"\r\n　\r\n第一章\r\n甲"_s << QStringList{u"001 第一章.txt"_s} << QStringList{u"第一章\r\n甲"_s};
    QTest::newRow("no headings: the whole text")
        << u"甲\n乙"_s << QStringList{u"000 卷首.txt"_s} << QStringList{u"甲\n乙"_s};
}

void TestSplit::pieces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QStringList gotNames, gotTexts;
    for (const ebook::ChapterPiece &p : ebook::splitAtHeadings(text)) {
        gotNames.append(p.fileName);
        gotTexts.append(p.text);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotTexts, texts);

    // A thousand chapters number with four digits, so the files sort in order.
    QString many;
    for (int k = 1; k <= 1000; ++k)
        many += u"第%1章\r\n"_s.arg(k);
    const QList<ebook::ChapterPiece> pieces = ebook::splitAtHeadings(many);
    // The text starts at a heading, so there is no front piece and the numbering starts at 0001.
    QCOMPARE(pieces.first().fileName, u"0001 第1章.txt"_s);
    QCOMPARE(pieces.last().fileName, u"1000 第1000章.txt"_s);
}

QTEST_GUILESS_MAIN(TestSplit)
#include "tst_split.moc"

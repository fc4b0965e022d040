// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/spelling.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a text and the words the splitter must yield, in order. Han characters
    // separate words, and an apostrophe stays only between letters. A run that touches a digit is
    // dropped whole, and accented Latin letters count as letters.
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("Chinese between words") << u"我用Qt写teh程序"_s << QStringList{u"Qt"_s, u"teh"_s};
        QTest::newRow("inner apostrophe") << u"don't 'quote'"_s << QStringList{u"don't"_s, u"quote"_s};
        QTest::newRow("digits never") << u"abc123 2012 x9"_s << QStringList{};
        QTest::newRow("accented letters") << u"café naïve"_s << QStringList{u"café"_s, u"naïve"_s};
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QStringList found;
        // Each found word holds an offset and a length into the text, so it is cut back out with
        // mid() to compare as strings.
        for (const reference::TextWord &w : reference::checkableWords(text))
            found << text.mid(w.start, w.length);
        QCOMPARE(found, words);
    }

    void englishDictionary()
    {
        // Needs the en_US dictionary files in one of the system dictionary folders. Without them
        // the test fails instead of skipping.
        const QList<reference::SpellDictionary> dicts = reference::installedDictionaries(reference::systemDictionaryFolders());
        const auto en = std::find_if(dicts.cbegin(), dicts.cend(), [](const auto &d) { return d.name == u"en_US"; });
        QVERIFY2(en != dicts.cend(), "the set-up installs hunspell-en-us");
        reference::SpellChecker checker;
        QVERIFY(checker.load(*en));
        QVERIFY(checker.isCorrect(u"editor"_s));
        QVERIFY(!checker.isCorrect(u"editr"_s));
        QVERIFY(checker.suggestions(u"editr"_s).contains(u"editor"_s));
        // A word accepted this way counts as correct for this checker from then on.
        checker.accept(u"Quillet"_s);
        QVERIFY(checker.isCorrect(u"Quillet"_s));

        // Only the words of the dictionary's own alphabet are its business.
        QVERIFY(checker.inAlphabet(u"Café"_s));
        QVERIFY(!checker.inAlphabet(u"π"_s));
        // The walk skips π, ∴ and ωmega, which holds a letter outside the dictionary's alphabet,
        // and stops first at teh. A second next() returns false because no word is left.
        reference::SpellingWalk walk(u"π ∴ ωmega teh"_s);
        QVERIFY(walk.next(checker));
        QCOMPARE(walk.word(), u"teh"_s);
        QVERIFY(!walk.next(checker));
    }

    void missingDictionary()
    {
        reference::SpellChecker checker;
        // Paths that don't exist make load() return false and leave the checker unloaded.
        QVERIFY(!checker.load({u"xx"_s, u"/nonexistent/xx.aff"_s, u"/nonexistent/xx.dic"_s}));
        QVERIFY(!checker.isLoaded());
    }
};

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"

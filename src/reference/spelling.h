// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// Spelling through Hunspell and the dictionaries installed on the system.
namespace reference {

struct SpellDictionary {
    QString name;    // "en_US"
    QString affPath;
    QString dicPath;
};

// Every dictionary (an .aff beside a .dic of the same name) in the given folders, by name, each
// name once: the first folder that has it wins.
QList<SpellDictionary> installedDictionaries(const QStringList &folders);
// Where the system keeps them.
QStringList systemDictionaryFolders();

class SpellChecker
{
public:
    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // False (and no dictionary) when the files cannot be read.
    bool load(const SpellDictionary &dictionary);
    bool isLoaded() const { return bool(m_hunspell); }

    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word) const;
    // Accepted for the rest of this checker's life ("ignore all").
    void accept(const QString &word);
    // Whether every letter of word belongs to the dictionary's alphabet (its TRY letters): a word of
    // another script (a Greek π in an English text) is none of this dictionary's business.
    bool inAlphabet(const QString &word) const;

private:
    std::string encode(const QString &word) const;
    QString decode(const std::string &bytes) const;

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QSet<char32_t> m_alphabet; // empty: every letter
};

// A word of the text: letters of any script but Chinese characters, with inner apostrophes and
// hyphens ("don't"); digits and words with digits are never checked.
struct TextWord {
    qsizetype start;
    qsizetype length;
};
QList<TextWord> checkableWords(const QString &text);

// The walk of a spelling dialog through a copy of the text: from word to word the checker does not
// know, changing words as told, so the corrected text can be given back at the end in one piece.
class SpellingWalk
{
public:
    explicit SpellingWalk(QString text) : m_text(std::move(text)) {}

    // Moves to the next word the checker does not know and that is not ignored; a word told to
    // change everywhere is changed on the way. False at the end of the text.
    bool next(const SpellChecker &checker);
    // The word being looked at and where it stands in text().
    QString word() const { return m_text.mid(m_word.start, m_word.length); }
    TextWord place() const { return m_word; }

    void ignoreAll() { m_ignored.insert(word()); }
    void change(const QString &replacement);
    // Changes this word and every later one spelt the same way.
    void changeAll(const QString &replacement);

    const QString &text() const { return m_text; }
    bool changed() const { return m_changes > 0; }

private:
    QString m_text;
    qsizetype m_pos = 0; // where the search for the next word starts
    TextWord m_word{0, 0};
    QSet<QString> m_ignored;
    QHash<QString, QString> m_changeAll;
    int m_changes = 0;
};

} // namespace reference

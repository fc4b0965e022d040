// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Word proofing against a dictionary of commonly miswritten words ("chinese.dic"): each line is the
// suspicious word and its suggested replacements, separated by "/".
namespace reference {

struct ProofEntry {
    QString line;            // as the file has it, for the list of entries
    QString word;            // searched for, letter case aside
    QStringList suggestions; // the first one is what Change all and Automatic change write
};

// The entries of the dictionary's text: every line that is not empty, in file order.
QList<ProofEntry> proofEntries(const QString &fileText);

// The walk through the dictionary over the document's text. Every step reads the text as it stands
// now, so the user may edit between steps; a step that changes the text hands the new text back to be
// written once. Positions are 0-based offsets into the text.
class ProofingWalk
{
public:
    explicit ProofingWalk(QList<ProofEntry> entries) : m_entries(std::move(entries)) {}

    struct Step {
        std::optional<QString> newText; // write this back as the whole text
        qsizetype selStart = -1;        // select this occurrence (when selStart >= 0)
        qsizetype selLength = 0;
        bool finished = false;          // the end message is due
    };

    // The first entry found in text, from entry start on.
    Step findFrom(const QString &text, int start);
    Step begin(const QString &text) { return findFrom(text, 0); }
    // Leaves this occurrence and selects the next one of the same word, or moves on to the next entry.
    Step ignoreOnce(const QString &text);
    // Leaves every occurrence of this entry.
    Step ignoreAll(const QString &text) { return findFrom(text, m_current + 1); }
    // Replaces the selected occurrence (selStart, selLength) by replacement, then goes on as Ignore
    // once does, from just after the new text.
    Step change(const QString &text, qsizetype selStart, qsizetype selLength, const QString &replacement);
    // Replaces every occurrence of the current word by the chosen replacement, then the next entry.
    Step changeAll(const QString &text);
    // Change all for this entry and every later one, each by its first suggestion. An entry without a
    // suggestion stops it there, the text changed so far kept.
    Step changeAutomatically(const QString &text);

    const QList<ProofEntry> &entries() const { return m_entries; }
    int current() const { return m_current; }
    int progress() const { return m_progress; } // the index of the last entry checked without a find
    const QString &word() const { return m_word; }
    const QStringList &suggestions() const { return m_suggestions; }
    const QString &replacement() const { return m_replacement; }
    int foundCount() const { return m_found; }
    int replacedCount() const { return m_replaced; }

    // "词语校对结束!共找到N组可疑词语，并替换掉M处  "
    QString endMessage() const;

private:
    Step nextOccurrence(const QString &text, qsizetype from);
    bool atEnd() const { return m_progress == m_entries.size() - 1; }

    QList<ProofEntry> m_entries;
    int m_current = -1;
    int m_progress = 0;
    QString m_word;
    QStringList m_suggestions;
    QString m_replacement;
    qsizetype m_position = -1; // the occurrence being looked at
    int m_found = 0;
    int m_replaced = 0;
};

// What Automatic change makes of text when the walk starts on it: every entry from the first one
// found on, each replaced by its first suggestion (up to an entry that has none).
QString proofreadAutomatically(const QString &text, const QList<ProofEntry> &entries);

} // namespace reference

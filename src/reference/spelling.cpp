// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/spelling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace reference {

// The three folders in the order installedDictionaries should search them, so a dictionary in
// /usr/share/hunspell shadows one of the same name in the myspell folders.
QStringList systemDictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

// Each folder's .dic files are listed sorted by name. A file counts only when a readable .aff with
// the same complete base name lies beside it, so "en_US.dic" needs "en_US.aff". The names set
// spans all folders, so the first folder in the list that holds a name wins.
QList<SpellDictionary> installedDictionaries(const QStringList &folders)
{
    QList<SpellDictionary> found;
    QSet<QString> names;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QFileInfoList dics = dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &dic : dics) {
            const QString name = dic.completeBaseName();
            const QString aff = dir.filePath(name + QStringLiteral(".aff"));
            // Hyphenation patterns (hyph_*.dic) share the extension but are no word lists.
            if (name.startsWith(QStringLiteral("hyph_")) || !QFileInfo(aff).isReadable() || names.contains(name))
                continue;
            // The name is recorded only after the checks pass, so a copy in an earlier folder that
            // lacks its .aff does not hide a usable copy further on.
            names.insert(name);
            found.append({name, aff, dic.absoluteFilePath()});
        }
    }
    return found;
}

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

bool SpellChecker::load(const SpellDictionary &dictionary)
{
    // The old dictionary is dropped first, so a failed load leaves no dictionary, and then
    // isCorrect accepts every word.
    m_hunspell.reset();
    if (!QFileInfo(dictionary.affPath).isReadable() || !QFileInfo(dictionary.dicPath).isReadable())
        return false;
    auto h = std::make_unique<Hunspell>(QFile::encodeName(dictionary.affPath).constData(),
                                        QFile::encodeName(dictionary.dicPath).constData());
    // m_utf8 picks the path encode and decode take. Any other encoding name goes through a Qt
    // codec.
    m_utf8 = QString::fromStdString(h->get_dict_encoding()).compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
    // This must be set before the TRY line is decoded below, because a non-UTF-8 decode reads the
    // encoding from m_hunspell.
    m_hunspell = std::move(h);
    // Cleared so a previous dictionary's letters never carry over. If no TRY line turns up, it
    // stays empty, and inAlphabet then lets every word through.
    m_alphabet.clear();
    QFile aff(dictionary.affPath);
    if (aff.open(QIODevice::ReadOnly)) {
        // The letters suggestions are tried with: the dictionary's alphabet, in its own encoding.
        for (int n = 0; n < 2000 && !aff.atEnd(); ++n) {
            const QByteArray line = aff.readLine().trimmed();
            if (!line.startsWith("TRY "))
                continue;
            // mid(4) drops "TRY ". The rest is decoded in the dictionary's encoding, so it is
            // decoded correctly even when the dictionary is not UTF-8.
            const QString letters = decode(line.mid(4).trimmed().toStdString());
            // Each letter goes in both cases, so a capitalised word at the start of a sentence
            // passes even when TRY lists only small letters.
            for (const char32_t c : letters.toUcs4()) {
                m_alphabet.insert(c);
                m_alphabet.insert(QChar::toLower(c));
                m_alphabet.insert(QChar::toUpper(c));
            }
            break;
        }
    }
    // True even when the .aff cannot be reopened here. The dictionary is then loaded with an empty
    // alphabet.
    return true;
}

bool SpellChecker::inAlphabet(const QString &word) const
{
    if (m_alphabet.isEmpty())
        return true;
    for (const char32_t c : word.toUcs4()) {
        // Only letters are tested, so apostrophes, hyphens and marks inside a word such as "don't"
        // never push it out of the alphabet.
        if (QChar::isLetter(c) && !m_alphabet.contains(c))
            return false;
    }
    return true;
}

// Hunspell compares bytes, so a word must reach it in the dictionary's own encoding.
std::string SpellChecker::encode(const QString &word) const
{
    if (m_utf8)
        return word.toStdString();
    QStringEncoder enc(m_hunspell->get_dict_encoding().c_str());
    // An encoding name Qt does not know falls back to UTF-8 bytes.
    if (!enc.isValid())
        return word.toStdString();
    const QByteArray bytes = enc.encode(word);
    return bytes.toStdString();
}

// The inverse of encode, with the same UTF-8 fallback for an unknown encoding name.
QString SpellChecker::decode(const std::string &bytes) const
{
    if (m_utf8)
        return QString::fromStdString(bytes);
    QStringDecoder dec(m_hunspell->get_dict_encoding().c_str());
    if (!dec.isValid())
        return QString::fromStdString(bytes);
    return dec.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool SpellChecker::isCorrect(const QString &word) const
{
    // With no dictionary, every word is correct, so a SpellingWalk finds nothing to stop at.
    return !m_hunspell || m_hunspell->spell(encode(word));
}

QStringList SpellChecker::suggestions(const QString &word) const
{
    QStringList out;
    if (!m_hunspell)
        return out;
    // Each suggestion comes back in the dictionary's encoding and is converted to a QString one by
    // one.
    for (const std::string &s : m_hunspell->suggest(encode(word)))
        out.append(decode(s));
    return out;
}

// The word is added to Hunspell's in-memory word list only. With no dictionary loaded, nothing
// happens.
void SpellChecker::accept(const QString &word)
{
    if (m_hunspell)
        m_hunspell->add(encode(word));
}

namespace {

// Code points in these three ranges count as Chinese characters, which checkableWords treats as
// separators rather than letters.
bool isHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Kana, Hangul and Bopomofo letters are excluded along with Han, so text in those scripts never
// forms a word to check.
bool isWordLetter(char32_t c)
{
    return QChar::isLetter(c) && !isHan(c) && QChar::script(c) != QChar::Script_Hiragana
           && QChar::script(c) != QChar::Script_Katakana && QChar::script(c) != QChar::Script_Hangul
           && QChar::script(c) != QChar::Script_Bopomofo;
}

} // namespace

// Starts and lengths are in UTF-16 units, ready for QString::mid and replace.
QList<TextWord> checkableWords(const QString &text)
{
    QList<TextWord> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Returns a whole code point, joining a surrogate pair. Outside the text it returns 0, which
    // is neither letter nor digit, so a word ends at the end of the text.
    auto at = [&](qsizetype k) -> char32_t {
        if (k < 0 || k >= n)
            return 0;
        if (text[k].isHighSurrogate() && k + 1 < n && text[k + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(text[k], text[k + 1]);
        return text[k].unicode();
    };
    // Steps over both halves of a surrogate pair at once.
    auto width = [](char32_t c) { return c > 0xFFFF ? 2 : 1; };
    while (i < n) {
        char32_t c = at(i);
        if (!isWordLetter(c) && !QChar::isDigit(c)) {
            i += width(c);
            continue;
        }
        const qsizetype start = i;
        bool digits = false;
        for (;;) {
            c = at(i);
            // Non-spacing marks continue a word, so a combining accent stays with its letter.
            if (isWordLetter(c) || QChar::isDigit(c) || QChar::category(c) == QChar::Mark_NonSpacing) {
                digits = digits || QChar::isDigit(c);
                i += width(c);
            } else if ((c == u'\'' || c == 0x2019 || c == u'-') && isWordLetter(at(i + 1)) && i > start) {
                ++i;
            } else {
                break;
            }
        }
        // A run with any digit, such as "mp3", is stepped over but never listed.
        if (!digits)
            words.append({start, i - start});
    }
    return words;
}

// Each pass rescans the text from m_pos. Only a change-all replacement starts another pass,
// because it shifts every later position found in the current pass.
bool SpellingWalk::next(const SpellChecker &checker)
{
    while (m_pos < m_text.size()) {
        const QList<TextWord> words = checkableWords(m_text.mid(m_pos));
        if (words.isEmpty())
            break;
        bool again = false;
        for (const TextWord &w : words) {
            // checkableWords saw only the tail from m_pos, so its starts are shifted back into
            // whole-text positions.
            const TextWord at{m_pos + w.start, w.length};
            const QString word = m_text.mid(at.start, at.length);
            // This is looked up before the ignored and correct checks, so a word told to change
            // everywhere is replaced even if the checker knows it.
            if (const auto it = m_changeAll.constFind(word); it != m_changeAll.cend()) {
                // The text after it has moved: look again from just past the new word.
                m_text.replace(at.start, at.length, *it);
                ++m_changes;
                m_pos = at.start + it->size();
                again = true;
                break;
            }
            // Ignored words, words outside the dictionary's alphabet and known words are passed
            // over.
            if (m_ignored.contains(word) || !checker.inAlphabet(word) || checker.isCorrect(word))
                continue;
            m_word = at;
            // The next search starts after this word, even when the user changes nothing.
            m_pos = at.start + at.length;
            return true;
        }
        if (!again)
            break;
    }
    // At the end, m_word is empty, so word() is empty and change and changeAll do nothing.
    m_pos = m_text.size();
    m_word = {m_pos, 0};
    return false;
}

void SpellingWalk::change(const QString &replacement)
{
    // A replacement equal to the word is not counted, so changed() stays false. For example, "teh"
    // to "the" counts one change and moves m_pos past "the", so the replacement is not checked
    // again.
    if (m_word.length == 0 || replacement == word())
        return;
    m_text.replace(m_word.start, m_word.length, replacement);
    ++m_changes;
    m_pos = m_word.start + replacement.size();
    m_word.length = replacement.size();
}

void SpellingWalk::changeAll(const QString &replacement)
{
    if (m_word.length == 0)
        return;
    // The mapping is keyed by the current spelling before change() rewrites it, since word() reads
    // the new text afterwards.
    m_changeAll.insert(word(), replacement);
    change(replacement);
}

} // namespace reference

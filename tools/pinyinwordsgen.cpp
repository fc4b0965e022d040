// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: pinyinwordsgen WORDS TONED UNIHAN_READINGS OUTPUT writes the C++ source of the
// word table pinyin is read by, from the Rime word lists (simplified words with counts, traditional
// words with tones; OpenCC maps each list's words into the other's script) and the Unicode Han
// readings.
#include "textops/pinyinwordlist.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <opencc.h>

#include <cstdio>
#include <optional>

namespace {

std::optional<QString> readText(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pinyinwordsgen: cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    return QString::fromUtf8(in.readAll());
}

// Every word of a list in the other script. One conversion of all the words, a line each, is far
// quicker than a conversion per word; should the lines not come back one for one, each word is
// converted on its own.
QHash<QString, QString> convertedWords(const QString &dictionary, const char *config)
{
    QStringList words;
    for (const textops::DictionaryLine &d : textops::parseRimeDictionary(dictionary))
        words.append(d.word);
    words.removeDuplicates();
    const opencc::SimpleConverter converter(config);
    const auto convert = [&converter](const QString &s) {
        return QString::fromStdString(converter.Convert(s.toStdString()));
    };
    QHash<QString, QString> out;
    const QStringList all = convert(words.join(u'\n')).split(u'\n');
    for (qsizetype i = 0; i < words.size(); ++i)
        out.insert(words[i], all.size() == words.size() ? all[i] : convert(words[i]));
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: pinyinwordsgen WORDS TONED UNIHAN_READINGS OUTPUT\n");
        return 2;
    }
    textops::PinyinWordSources sources;
    for (auto [i, text] : {std::pair{1, &sources.words}, {2, &sources.toned}, {3, &sources.unihan}}) {
        std::optional<QString> read = readText(args[i]);
        if (!read)
            return 1;
        *text = std::move(*read);
    }
    QHash<QString, QString> simplified, traditional;
    try {
        simplified = convertedWords(sources.toned, OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
        traditional = convertedWords(sources.words, OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pinyinwordsgen: OpenCC: %s\n", e.what());
        return 1;
    }
    sources.toSimplified = [&simplified](const QString &word) { return simplified.value(word, word); };
    sources.toTraditional = [&traditional](const QString &word) { return traditional.value(word, word); };
    // A list that yields no word at all is not the list we expect; better to fail the build.
    if (textops::parseRimeDictionary(sources.words).isEmpty()) {
        std::fprintf(stderr, "pinyinwordsgen: no words in %s\n", qPrintable(args[1]));
        return 1;
    }
    QSaveFile out(args[4]);
    if (!out.open(QIODevice::WriteOnly) || out.write(textops::pinyinWordsSource(sources).toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "pinyinwordsgen: cannot write %s\n", qPrintable(args[4]));
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The pinyin table "hzpy.dll" and the user's words "pinyin-words.txt" are data files a user writes,
// and the build reads Unihan: every reader must survive any bytes, and what it reads must annotate
// without harm.
#include "document/mtextutf.h"
#include "textops/pinyin.h"
#include "textops/pinyinwords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = document::decodeDetect(bytes);
    const textops::PinyinTable table = textops::PinyinTable::parse(text);
    const QString sample = QStringLiteral("中文𠀀ab\r\n\r\n行 x");
    const QString one = textops::annotatePinyin(QStringLiteral("中文"), table);
    if (!one.startsWith(QStringLiteral("中文")))
        std::abort();
    (void)textops::annotatePinyin(sample, table);
    (void)textops::annotatePinyin(text.left(4096), table);
    // Read by words, the text itself is the outside input: any run of characters, lone surrogates
    // included, must come out with every character of it in front.
    for (const bool tones : {false, true}) {
        const QString line = text.left(4096).remove(u'\r').remove(u'\n');
        if (!textops::annotatePinyinByWords(line, table, tones).startsWith(line))
            std::abort();
    }
    // The bytes as the user's words: every line is a word or a problem of its own, and the text read
    // with those words still comes out with every character in front.
    QList<textops::PinyinWords::Problem> problems;
    const textops::PinyinWords own = textops::PinyinWords::parse(text, &problems);
    if (own.size() + problems.size() > text.count(u'\n') + text.count(u'\r') + 1)
        std::abort();
    for (const textops::PinyinWords::Problem &p : std::as_const(problems))
        (void)textops::describe(p);
    const QString words = text.left(4096).remove(u'\r').remove(u'\n');
    if (!textops::annotatePinyinByWords(words, table, true, own).startsWith(words))
        std::abort();
    const QString generated = textops::pinyinTableFromUnihan(text);
    // What the generator writes reads back with at most one entry per line, and some if it wrote any.
    const qsizetype lines = generated.count(QStringLiteral("\r\n"));
    const qsizetype entries = textops::PinyinTable::parse(generated).size();
    if (entries > lines || (lines > 0 && entries == 0))
        std::abort();
    return 0;
}

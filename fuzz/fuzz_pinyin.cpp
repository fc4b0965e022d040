// SPDX-License-Identifier: GPL-3.0-or-later
// The pinyin table "hzpy.dll" is a data file a user may replace, and the build reads Unihan: both
// readers must survive any bytes, and a table read from them must annotate without harm.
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
    const QString generated = textops::pinyinTableFromUnihan(text);
    // What the generator writes reads back with at most one entry per line, and some if it wrote any.
    const qsizetype lines = generated.count(QStringLiteral("\r\n"));
    const qsizetype entries = textops::PinyinTable::parse(generated).size();
    if (entries > lines || (lines > 0 && entries == 0))
        std::abort();
    return 0;
}

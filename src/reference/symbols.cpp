// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/symbols.h"

#include "document/mtextutf.h"

#include <QList>

#include <cmath>

namespace reference {

namespace {

// Ten characters of name, then one cell a character (three for the emoticons). Radicals and pinyin
// letters that GBK once kept in private use are the standard characters GB 18030 maps those codes
// to now (glibc's GBK and GB18030 charmaps: FE50 ⺁, FE53 𠃌, A8BC ḿ …), so they show anywhere;
// five of them lie beyond the BMP, so cells are counted in code points.
const char16_t *const kSetTexts[] = {
    u" [数学符号]   ＋－×÷±∕＜＝＞≤≥≦≧≡≠≈≒≌∽∝∞∈∑√∟∠∣∥∧∨∩∪∫∮∴∵∶∷︰≮≯⊕⊙⊥⊿∏π％‰№§—～╲╳╱",
    u" [各种单位]   ＄￠￡￥¤㎎㎜㎝㎞㏄㏎㏑㏒㏕℡℃℉",
    u" [制表符号]   ┏━┯┓┠─┼┨┴┬┗┷┛┃│├┤╋┌┐└┘┳┻┣┫╯╰╮╭═║╒╓╔╕╖╗╘╙╚╛╜╝╞╟╠╡╢╣╤╥╦╧╨╩╪╫╬空",
    u" [其它符号]   ＠《》『』〖〗【】☆★○●㊣◎◇◆□▓■※〓▁▂▃▄▅▆▇█▉▊▋▌▍▎▏‖﹋﹌﹍﹎﹏·…",
    u" [箭头符号]   ←→↑↓↖↗↘↙♂♀▽△▼▲◣◢◤◥",
    u" [汉语拼音]   ɑāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜḿńňǹɡ",
    u" [注音符号]   ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄧㄨㄩㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦ々〃〦〩",
    u" [偏旁部首]   乛亅丿乚𠃌⺄亻刂凵匚冂亠冖丷⺈龴辶廴⺁𠂇𠂉卩彡阝冫氵讠丬忄扌犭礻衤⺪纟饣钅宀癶爫龸⺳⺌乊艹⺷龶龷⺧夂⺻𡗗龹⺮龵疒虍厃𢦏灬",
    u" [数字符号]   ⒈⒉⒊⒋⒌⒍⒎⒏⒐⒑⒒⒓⒔⒕⒖⒗⒘⒙⒚⒛①②③④⑤⑥⑦⑧⑨⑩㈠㈡㈢㈣㈤㈥㈦㈧㈨㈩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽⑾⑿⒀⒁⒂⒃⒄⒅⒆⒇",
    u" [中文数字]   一二三四五六七八九十百千零壹贰叁肆伍陆柒捌玖拾佰仟万亿廿卅",
    u" [罗马数字]   ⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫ",
    u" [希腊字母]   ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγεζηθικλμνξοπρστυφχψωδ",
    u" [表情符号]   ^Q^~Q~~@~*o*^?^^v^^a^8-D:-)(-::-():E:-<:->:-D:-O%-}}:o}:1):db-::-6:-7:-$:=):=(8=)~|~~-~?-?@v@^-^@g@*v**0^",
};

constexpr int kNameWidth = 10;

const QList<QString> &sets()
{
    static const QList<QString> all = [] {
        QList<QString> list;
        for (const char16_t *text : kSetTexts)
            list.append(QString::fromUtf16(text));
        return list;
    }();
    return all;
}

} // namespace

std::span<const QString> symbolSets()
{
    return {sets().constData(), size_t(sets().size())};
}

QString symbolCell(int set, int cell)
{
    if (set < 0 || set >= int(sets().size()) || cell < 0 || cell >= kSymbolCells)
        return {};
    const int width = set == kEmoticonSet ? 3 : 1;
    const QList<uint> points = QStringView(sets()[set]).mid(kNameWidth).toUcs4();
    const qsizetype from = qsizetype(cell) * width;
    if (from >= points.size())
        return {};
    const QList<uint> cellPoints = points.mid(from, width);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cellPoints.constData()), cellPoints.size());
}

QString symbolSetCaption(int set)
{
    if (set < 0 || set >= int(sets().size()))
        return {};
    return sets()[set].left(kNameWidth).trimmed();
}

QString symbolPreview(const QString &caption)
{
    return caption == u"空" ? QStringLiteral("  ") : caption;
}

int symbolRepeatCount(const QString &countText)
{
    bool ok = false;
    const double n = countText.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n) || n < 0.5)
        return 0;
    // The box holds three characters at most, so 999 is as far as a user can go.
    return int(std::lround(std::min(n, 999.0)));
}

QString symbolInsertion(const QString &caption, int count)
{
    return count > 0 ? symbolPreview(caption).repeated(count) : QString();
}

std::optional<QString> gb2312Codes(const QString &text)
{
    QString out;
    out.reserve(text.size() * 6);
    const auto code = [](int n) { return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the BMP takes four bytes in GB18030, never two: no code, no change.
        if (text[i].isSurrogate())
            return std::nullopt;
        // GB18030 gave the euro sign a pair (A2E3) that GBK never had: there it is the single byte
        // 0x80, so it has no area and position.
        if (text[i] == QChar(0x20AC))
            return std::nullopt;
        const QByteArray bytes = document::encodeGb18030(QStringView(text).mid(i, 1));
        if (bytes.size() != 2)
            return std::nullopt;
        const int area = int(quint8(bytes[0])) - 160;
        const int position = int(quint8(bytes[1])) - 160;
        out += text[i] + code(area) + code(position) + u' ';
    }
    return out;
}

} // namespace reference

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chinesefonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <initializer_list>

namespace platform {

namespace {

enum class Style { Song, Kai, Hei };

// Families whose Latin is half as wide as Han, by style: the first installed one that measures so
// is the name's font.
const std::initializer_list<const char16_t *> kHalfSong = {u"AR PL UMing CN", u"Noto Sans Mono CJK SC",
                                                           u"WenQuanYi Zen Hei Mono"};
const std::initializer_list<const char16_t *> kHalfKai = {u"AR PL UKai CN", u"AR PL UMing CN", u"Noto Sans Mono CJK SC",
                                                          u"WenQuanYi Zen Hei Mono"};
const std::initializer_list<const char16_t *> kHalfHei = {u"Noto Sans Mono CJK SC", u"WenQuanYi Zen Hei Mono",
                                                          u"AR PL UMing CN"};

// Installed Chinese families by style, the most complete first.
const std::initializer_list<const char16_t *> kSong = {u"Noto Serif CJK SC", u"Source Han Serif SC", u"AR PL UMing CN",
                                                       u"AR PL SungtiL GB"};
const std::initializer_list<const char16_t *> kKai = {u"AR PL UKai CN", u"AR PL KaitiM GB"};
const std::initializer_list<const char16_t *> kHei = {
    u"Noto Sans CJK SC", u"Source Han Sans SC", u"WenQuanYi Micro Hei", u"WenQuanYi Zen Hei", u"Droid Sans Fallback"};

struct Name {
    const char16_t *family;
    Style style;
};
const Name kNames[] = {
    {u"宋体", Style::Song},     {u"SimSun", Style::Song},
    {u"新宋体", Style::Song},   {u"NSimSun", Style::Song},
    {u"仿宋", Style::Song},     {u"仿宋_GB2312", Style::Song},
    {u"FangSong", Style::Song}, {u"FangSong_GB2312", Style::Song},
    {u"楷体", Style::Kai},      {u"楷体_GB2312", Style::Kai},
    {u"KaiTi", Style::Kai},     {u"KaiTi_GB2312", Style::Kai},
    {u"黑体", Style::Hei},      {u"SimHei", Style::Hei},
    {u"微软雅黑", Style::Hei},  {u"Microsoft YaHei", Style::Hei},
    {u"幼圆", Style::Hei},      {u"YouYuan", Style::Hei},
};

} // namespace

bool latinHalfOfHan(const QString &family)
{
    if (!QFontDatabase::hasFamily(family))
        return false;
    QFont font(family);
    font.setPixelSize(16);
    // A character the font lacks would be measured in another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetricsF fm(font);
    const QString latin = QStringLiteral("2026-12 Sun Mon Tue |= 0123456789abcdefg");
    const QString han = QStringLiteral("一二三四五六七八九十年月日星期天中文字体");
    for (const QString &s : {latin, han}) {
        for (QChar c : s) {
            if (!fm.inFont(c))
                return false;
        }
    }
    return qAbs(fm.horizontalAdvance(latin) - fm.horizontalAdvance(han)) <= 0.5;
}

void substituteChineseFonts()
{
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (chinese.isEmpty())
        return;
    // Measured once for all the names of a style.
    QStringList halfFirst[3];
    for (Style style : {Style::Song, Style::Kai, Style::Hei}) {
        for (const char16_t *n : style == Style::Hei ? kHalfHei : style == Style::Kai ? kHalfKai : kHalfSong) {
            const QString family = QString::fromUtf16(n);
            if (chinese.contains(family) && latinHalfOfHan(family)) {
                halfFirst[int(style)].append(family);
                break;
            }
        }
    }
    // A font whose Latin is half as wide as Han, then those of the style, then the other known
    // ones, then any that holds Chinese.
    auto candidates = [&](Style style) {
        QStringList out = halfFirst[int(style)];
        auto add = [&](std::initializer_list<const char16_t *> names) {
            for (const char16_t *n : names) {
                const QString family = QString::fromUtf16(n);
                if (chinese.contains(family) && !out.contains(family))
                    out.append(family);
            }
        };
        add(style == Style::Hei ? kHei : style == Style::Kai ? kKai : kSong);
        add(kSong);
        add(kHei);
        if (out.isEmpty())
            out.append(chinese.first());
        return out;
    };
    for (const Name &n : kNames) {
        const QString family = QString::fromUtf16(n.family);
        if (!QFontDatabase::hasFamily(family))
            QFont::insertSubstitutions(family, candidates(n.style));
    }
}

} // namespace platform

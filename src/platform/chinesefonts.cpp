// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chinesefonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <initializer_list>

namespace platform {

namespace {

enum class Style { Song, Kai, Hei };

// Installed Chinese families by style, the most complete first.
const std::initializer_list<const char16_t *> kSong = {u"Noto Serif CJK SC", u"Source Han Serif SC", u"AR PL UMing CN",
                                                       u"AR PL SungtiL GB"};
const std::initializer_list<const char16_t *> kKai = {u"AR PL UKai CN", u"AR PL KaitiM GB"};
const std::initializer_list<const char16_t *> kHei = {u"Noto Sans CJK SC", u"Source Han Sans SC", u"WenQuanYi Micro Hei",
                                                      u"WenQuanYi Zen Hei", u"Droid Sans Fallback"};

struct Name {
    const char16_t *family;
    Style style;
};
const Name kNames[] = {
    {u"宋体", Style::Song},       {u"SimSun", Style::Song},        {u"新宋体", Style::Song},
    {u"NSimSun", Style::Song},    {u"仿宋", Style::Song},          {u"仿宋_GB2312", Style::Song},
    {u"FangSong", Style::Song},   {u"FangSong_GB2312", Style::Song}, {u"楷体", Style::Kai},
    {u"楷体_GB2312", Style::Kai}, {u"KaiTi", Style::Kai},          {u"KaiTi_GB2312", Style::Kai},
    {u"黑体", Style::Hei},        {u"SimHei", Style::Hei},         {u"微软雅黑", Style::Hei},
    {u"Microsoft YaHei", Style::Hei}, {u"幼圆", Style::Hei},       {u"YouYuan", Style::Hei},
};

} // namespace

void substituteChineseFonts()
{
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (chinese.isEmpty())
        return;
    // Those of the style first, then the other known ones, then any that holds Chinese.
    auto candidates = [&](Style style) {
        QStringList out;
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

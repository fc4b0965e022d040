// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/counts.h"

#include <QFileInfo>

#include <tuple>

using namespace Qt::StringLiterals;

namespace files {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Only space, tab and the ideographic space count as blank. CR and LF are handled as line ends
// before this test.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

} // namespace

// Each UTF-16 unit adds one character, plus one byte if ASCII and two otherwise. A surrogate pair
// is skipped past after its first half, so it counts as one character of two bytes, and it always
// counts as text for the paragraph.
TextCounts countText(QStringView text)
{
    TextCounts c;
    bool lineHasText = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        ++c.chars;
        c.bytes += ch.unicode() < 0x80 ? 1 : 2;
        if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            lineHasText = true;
            continue;
        }
        if (ch == u' ')
            ++c.blanks;
        // A lone CR or LF still counts as one single-byte character. Only the two characters of a
        // CR LF pair go into lineBreakChars.
        if (ch == u'\r' || ch == u'\n') {
            // Only CR LF pairs count as line-break characters; a lone CR or LF still ends a paragraph.
            if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                c.lineBreakChars += 2;
                ++c.chars;
                ++c.bytes;
                ++i;
            }
            if (lineHasText)
                ++c.paragraphs;
            lineHasText = false;
        } else if (!isBlank(ch)) {
            lineHasText = true;
        }
    }
    if (lineHasText)
        ++c.paragraphs;
    // For "中a\r\n": chars 4, bytes 5, doubleBytes 5 − 4 = 1, lineBreakChars 2, singleBytes (5 − 2)
    // − 2 = 1, paragraphs 1.
    c.doubleBytes = c.bytes - c.chars;
    c.singleBytes = (c.bytes - 2 * c.doubleBytes) - c.lineBreakChars;
    return c;
}

QString statisticsText(const TextCounts &c)
{
    // The total leaves out CR LF characters. The size line adds up to bytes, because L + 2D + A
    // equals B by the way A is derived.
    return u"共　　分："_s + QString::number(c.paragraphs) + u" 段                  "_s + kCrLf
         + u"中文字数："_s + QString::number(c.doubleBytes) + u" 字     "_s + kCrLf
         + u"英文字数："_s + QString::number(c.singleBytes) + u" 字  "_s + kCrLf
         + u"空格总数："_s + QString::number(c.blanks) + u" 个     "_s + kCrLf
         + u"字数总计："_s + QString::number(c.chars - c.lineBreakChars) + u" 字 "_s + kCrLf
         + u"文件大小："_s + QString::number(c.lineBreakChars + 2 * c.doubleBytes + c.singleBytes) + u" 字节   "_s + kCrLf;
}

QString selectionCountMessage(const TextCounts &c)
{
    return statisticsText(c) + kCrLf + u"中文字数包括所有全角字符  "_s + kCrLf + u"英文字数包括所有半角符号"_s;
}

QString documentCountMessage(const TextCounts &c, const QString &attributes, const QString &date)
{
    return statisticsText(c) + u"文件属性："_s + attributes + kCrLf + u"创建时间："_s + date + kCrLf + kCrLf
         + u"中文字数包括所有全角字符  "_s + kCrLf + u"英文字数包括所有半角符号"_s;
}

int fileAttributes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    int value = 0;
    // The owner's write bit, not access(): whoever asks (root included) sees the same attribute.
    if (!(info.permissions() & QFileDevice::WriteOwner))
        value |= 1;
    if (info.fileName().startsWith(u'.'))
        value |= 2;
    return value;
}

QString attributeText(int attributes)
{
    // fileAttributes yields only -1 to 3, so the system and archive values never arise from it,
    // and -1 shows as 未知.
    switch (attributes) {
    case 0:
        return u"常规"_s;
    case 1:
        return u"只读"_s;
    case 2:
        return u"隐藏"_s;
    case 3:
        return u"只读、隐藏"_s;
    case 4:
        return u"系统"_s;
    case 32:
        return u"存档"_s;
    case 33:
        return u"只读、存档"_s;
    case 34:
        return u"隐藏、存档"_s;
    case 35:
        return u"只读、隐藏、存档"_s;
    default:
        return u"未知"_s;
    }
}

QString dateTimeText(const QDateTime &when, const QLocale &locale)
{
    // The long time format of many locales names the time zone ("t"); the described format has none.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    // trimmed removes the blank that removing the zone letter may leave behind.
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), timeFormat.trimmed());
}

QList<PropertyRow> fileProperties(const QString &path, const QLocale &locale)
{
    const QFileInfo info(path);
    QList<PropertyRow> rows;
    rows.append({u"名称："_s, info.fileName()});
    rows.append({u"位置："_s, info.absolutePath()});
    // A missing file gets just its name, its folder and a status row.
    if (!info.exists()) {
        rows.append({u"状态："_s, u"文件不存在"_s});
        return rows;
    }
    rows.append({u"大小："_s, QString::number(info.size()) + u" 字节"_s});
    auto when = [&](const QDateTime &t) { return t.isValid() ? dateTimeText(t, locale) : u"不详"_s; };
    rows.append({u"创建时间："_s, when(info.birthTime())});
    rows.append({u"修改时间："_s, when(info.lastModified())});
    rows.append({u"访问时间："_s, when(info.lastRead())});
    const QFileDevice::Permissions p = info.permissions();
    QString rwx;
    // The three triples give owner, group and others in the usual order, for example "rw-r--r--".
    for (const auto &[r, w, x] : {std::tuple{QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner},
                                  std::tuple{QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup},
                                  std::tuple{QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther}}) {
        rwx += p.testFlag(r) ? u'r' : u'-';
        rwx += p.testFlag(w) ? u'w' : u'-';
        rwx += p.testFlag(x) ? u'x' : u'-';
    }
    rows.append({u"权限："_s, rwx + u"  ("_s + info.owner() + u':' + info.group() + u')'});
    rows.append({u"属性："_s, attributeText(fileAttributes(path))});
    return rows;
}

} // namespace files

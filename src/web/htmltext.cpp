// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/htmltext.h"

#include "document/atomicwrite.h"
#include "document/textfile.h"
#include "textcore/chars.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <libxml/HTMLparser.h>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace web {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The described rule trims spaces only: a line of tabs still shows its indentation and is kept.
bool isBlank(QStringView line)
{
    for (const QChar c : line) {
        if (c != u' ')
            return false;
    }
    return true;
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < base ? d : -1;
}

char32_t numericEntityValue(char32_t v)
{
    // Pages written in Windows code pages number their bullets and quotes by cp1252 (&#149; is •),
    // which browsers honour; the C1 controls those numbers name show nothing.
    if (v >= 0x80 && v <= 0x9F) {
        const char byte = char(v);
        QStringDecoder cp1252("windows-1252", QStringConverter::Flag::Stateless);
        const QString s = cp1252.isValid() ? cp1252.decode(QByteArrayView(&byte, 1)) : QString();
        if (s.size() == 1 && s[0].unicode() >= 0xA0)
            return s[0].unicode();
        return v;
    }
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0xFFFD;
    return v;
}

// Character references in text already free of tags, so "&lt;b&gt;" stays text. A name needs its
// ";" (an address's "&copy=2" is no entity); a number may go without, as browsers allow. Anything
// not understood stays as written.
QString decodeEntities(const QString &line)
{
    if (!line.contains(u'&'))
        return line;
    QString out;
    out.reserve(line.size());
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        if (j < n && line[j] == u'#') {
            ++j;
            int base = 10;
            if (j < n && (line[j] == u'x' || line[j] == u'X')) {
                base = 16;
                ++j;
            }
            const qsizetype digitsFrom = j;
            char32_t value = 0;
            while (j < n && j - digitsFrom < 8) {
                const int digit = digitValue(line[j], base);
                if (digit < 0)
                    break;
                value = value * char32_t(base) + char32_t(digit);
                ++j;
            }
            if (j > digitsFrom) {
                if (j < n && line[j] == u';')
                    ++j;
                out += QStringView(QChar::fromUcs4(numericEntityValue(value)));
                i = j;
                continue;
            }
        } else {
            while (j < n && j - i <= 32 && line[j].unicode() < 0x80 && line[j].isLetterOrNumber())
                ++j;
            if (j > i + 1 && j < n && line[j] == u';') {
                const QByteArray name = QStringView(line).sliced(i + 1, j - i - 1).toLatin1();
                if (const htmlEntityDesc *e = htmlEntityLookup(reinterpret_cast<const xmlChar *>(name.constData()))) {
                    out += QStringView(QChar::fromUcs4(char32_t(e->value)));
                    i = j + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Where the reading is between lines: a tag, a comment or the body of a script may run over
// several lines of the page.
struct MarkupState {
    enum Kind { Text, Tag, Comment, Hidden } kind = Text;
    QString tagName;
    bool nameDone = false;
    bool closing = false;
    QChar last;
    QString hiddenUntil; // the element whose closing tag ends a Hidden stretch
};

bool hidesContent(const QString &tag)
{
    return tag == u"script" || tag == u"style" || tag == u"noscript";
}

// Appends the visible characters of html[from, to) to line and carries the state on.
void visibleText(const QString &html, qsizetype from, qsizetype to, MarkupState &st, QString &line)
{
    const QStringView all(html);
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = html[i];
        switch (st.kind) {
        case MarkupState::Text:
            if (c == u'<') {
                if (all.sliced(i).startsWith(u"<!--")) {
                    st.kind = MarkupState::Comment;
                    i += 3;
                } else {
                    st.kind = MarkupState::Tag;
                    st.tagName.clear();
                    st.nameDone = false;
                    st.closing = false;
                }
            } else if (c != u'>') {
                line.append(c);
            }
            break;
        case MarkupState::Tag:
            if (c == u'>') {
                st.kind = MarkupState::Text;
                if (!st.closing && st.last != u'/' && hidesContent(st.tagName)) {
                    st.kind = MarkupState::Hidden;
                    st.hiddenUntil = u"</"_s + st.tagName;
                }
            } else if (!st.nameDone) {
                if (st.tagName.isEmpty() && c == u'/' && !st.closing)
                    st.closing = true;
                else if (c.unicode() < 0x80 && c.isLetterOrNumber())
                    st.tagName.append(c.toLower());
                else
                    st.nameDone = true;
            }
            st.last = c;
            break;
        case MarkupState::Comment:
            if (c == u'-' && all.sliced(i).startsWith(u"-->")) {
                st.kind = MarkupState::Text;
                i += 2;
            }
            break;
        case MarkupState::Hidden:
            if (c == u'<' && all.sliced(i).startsWith(st.hiddenUntil, Qt::CaseInsensitive)) {
                st.kind = MarkupState::Tag;
                st.closing = true;
                st.nameDone = false;
                st.tagName = st.hiddenUntil.sliced(2);
                st.last = c;
                i += st.hiddenUntil.size() - 1;
            }
            break;
        }
    }
}

qsizetype trimmedSpacesFrom(const QString &s, qsizetype *end)
{
    qsizetype start = 0;
    qsizetype stop = s.size();
    while (start < stop && s[start] == u' ')
        ++start;
    while (stop > start && s[stop - 1] == u' ')
        --stop;
    *end = stop;
    return start;
}

QString trimSpaces(const QString &s)
{
    qsizetype end = 0;
    const qsizetype start = trimmedSpacesFrom(s, &end);
    return s.mid(start, end - start);
}

// Reports each tenth reached once, however many lines round to it.
class ProgressSteps
{
public:
    ProgressSteps(const Progress &progress, qsizetype total) : m_progress(progress), m_total(std::max<qsizetype>(total, 1)) {}

    void advance(qsizetype chars)
    {
        if (!m_progress)
            return;
        m_read += chars;
        // A line may carry the share past a tenth without landing on it: the tenth passed is shown.
        const int tenth = int(std::lround(double(m_read) * 100.0 / double(m_total))) / 10 * 10;
        if (tenth > m_last) {
            m_last = tenth;
            m_progress(tenth);
        }
    }

private:
    const Progress &m_progress;
    qsizetype m_total;
    qsizetype m_read = 0;
    int m_last = 0;
};

} // namespace

QString htmlToText(const QString &html, const Progress &progress)
{
    QString out;
    out.reserve(html.size() / 2);
    ProgressSteps steps(progress, html.size());
    MarkupState markup;
    QString line;
    qsizetype pos = 0;
    const qsizetype size = html.size();
    while (pos < size) {
        const auto [end, next] = textcore::lineFrom(html, pos);
        // Counted as the line and a two-character break, the way the page's size was measured.
        steps.advance(end - pos + 2);

        line.clear();
        visibleText(html, pos, end, markup, line);
        // The no-break space becomes a plain space, as the page's layout meant it; the other
        // references are read once the tags are gone.
        line.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
        line = decodeEntities(line);
        if (!isBlank(line)) {
            out += line;
            out += kCrLf;
        }
        pos = next;
    }
    return out;
}

QString textPathFor(const QString &htmlPath)
{
    const qsizetype slash = htmlPath.lastIndexOf(u'/');
    const qsizetype dot = htmlPath.indexOf(u'.', slash + 1);
    if (dot < 0)
        return htmlPath + QStringLiteral(".TXT");
    return htmlPath.left(dot + 1) + QStringLiteral("TXT");
}

ConversionResult convertHtmlFile(const QString &path, const Progress &progress)
{
    ConversionResult result{textPathFor(path), {}};
    const document::FileBytes file = document::readFileBytes(path);
    if (!file.ok()) {
        result.error = document::readProblemText(file.problem, file.errorNumber);
        return result;
    }
    // A page named "notes.TXT" would have its text written over itself.
    if (QFileInfo(result.textPath).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        result.error = QStringLiteral("文本文件与网页文件同名");
        return result;
    }
    const document::DecodedText page = document::decodeText(file.bytes);
    const QString text = htmlToText(page.text, progress);
    // The page's own encoding can write every character it held; its lines end as the program's do.
    const document::TextForm form{page.form.encoding, document::LineEnds::CrLf};
    if (const int err = document::atomicWrite(result.textPath, document::encodeText(text, form)))
        result.error = QString::fromLocal8Bit(std::strerror(err));
    return result;
}

QString compressPage(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype br = text.indexOf(kCrLf, pos);
        const qsizetype end = br < 0 ? text.size() : br;
        out += trimSpaces(text.mid(pos, end - pos));
        out += kCrLf;
        if (br < 0)
            break;
        pos = br + 2;
    }
    // Every line is trimmed already, so the whole has no outer spaces left; its final break stays.
    return out;
}

} // namespace web

// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/htmltext.h"

#include "document/atomicwrite.h"
#include "document/textfile.h"
#include "textcore/chars.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace web {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isBlank(QStringView line)
{
    // Pages indent with tabs as often as with spaces: a line of tags and indentation shows nothing.
    for (const QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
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
    bool inTag = false;
    QString line;
    qsizetype pos = 0;
    const qsizetype size = html.size();
    while (pos < size) {
        const auto [end, next] = textcore::lineFrom(html, pos);
        // Counted as the line and a two-character break, the way the page's size was measured.
        steps.advance(end - pos + 2);

        line.clear();
        for (qsizetype i = pos; i < end; ++i) {
            const QChar c = html[i];
            if (c == u'<')
                inTag = true;
            else if (c == u'>')
                inTag = false;
            else if (!inTag)
                line.append(c);
        }
        line.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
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

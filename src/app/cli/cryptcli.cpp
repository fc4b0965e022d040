// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cryptcli.h"

#include "document/mtextutf.h"
#include "files/crypt.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace app {

namespace {

// A password is a line; a file larger than this is the wrong file.
constexpr qint64 kMaxPasswordFileBytes = 64 * 1024;

// Shared by every sealed file the password cannot open; a wrong password and a damaged file give
// the same answer.
const QString kSealedRefused = QStringLiteral("密码错误或文件已损坏（文件可能被改动或截断）");

// Reads at most one byte past the limit, decodes the text, takes its first line as the password
// and hands each intermediate buffer to files::wipe.
std::optional<QString> passwordFromFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取密码文件 %1：%2").arg(path, f.errorString());
        return std::nullopt;
    }
    QByteArray bytes = f.read(kMaxPasswordFileBytes + 1);
    // One byte beyond the limit proves the file is too large without reading all of it: 65536
    // bytes pass, 65537 are refused.
    if (bytes.size() > kMaxPasswordFileBytes) {
        files::wipe(bytes);
        *error = QStringLiteral("密码文件 %1 太大，不像是存放密码的文件").arg(path);
        return std::nullopt;
    }
    // Read as any text file is: a mark, else UTF-8, else GB18030.
    QString text = document::decodeDetect(bytes);
    files::wipe(bytes);
    qsizetype end = 0;
    // The line stops at the first CR or LF: "secret\r\nmore" gives end 6 and the password
    // "secret".
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    QString line = text.first(end);
    files::wipe(text);
    if (line.isEmpty()) {
        *error = QStringLiteral("密码文件 %1 的第一行没有密码").arg(path);
        return std::nullopt;
    }
    return line;
}

} // namespace

std::optional<CryptRun> CryptRun::prepare(const Options &options, const PasswordReader &ask, QString *error)
{
    const QString command = QLatin1StringView(options.encrypt ? "encrypt" : "decrypt");
    auto fail = [&](const QString &why) {
        *error = command + QStringLiteral("：") + why;
        return std::nullopt;
    };
    CryptRun run;
    run.m_options = options;
    // Only the first KEY word is used; it is accepted only for --legacy encryption or for
    // decryption, and never together with --password-file.
    if (!options.keyArgs.isEmpty()) {
        const QString &key = options.keyArgs.first();
        if (options.encrypt && !options.legacy)
            return fail(QStringLiteral("“%1”不是文件；密码不从命令行读取（命令行谁都能看到）：请在询问时输入，"
                                       "或用 --password-file FILE（--legacy KEY 写成旧版数字格式）")
                            .arg(key));
        if (!options.passwordFile.isEmpty())
            return fail(QStringLiteral("密码只能用一种方式给出：KEY 或 --password-file"));
        run.m_number = files::parsePassword(key);
        if (!run.m_number)
            return fail(QStringLiteral("KEY 须为 32 位有符号整数范围内的数字，而不是“%1”").arg(key));
        return run;
    }

    QString password;
    if (!options.passwordFile.isEmpty()) {
        QString why;
        std::optional<QString> read = passwordFromFile(options.passwordFile, &why);
        if (!read)
            return fail(why);
        password = std::move(*read);
    } else {
        // A null reader means there is no terminal to ask.
        if (!ask)
            return fail(QStringLiteral("没有可询问密码的终端；请用 --password-file FILE"));
        std::optional<QString> first = ask(QStringLiteral("密码："));
        if (!first || first->isEmpty())
            return fail(QStringLiteral("未输入密码"));
        // A typo when encrypting would lock the text away for good.
        if (options.encrypt) {
            std::optional<QString> again = ask(QStringLiteral("再输入一次密码："));
            // Both typed copies go to files::wipe before a mismatch is reported.
            const bool same = again && *again == *first;
            if (again)
                files::wipe(*again);
            if (!same) {
                files::wipe(*first);
                return fail(QStringLiteral("两次输入的密码不一致"));
            }
        }
        password = std::move(*first);
    }

    // The number is parsed from every password, so a decrypt run can still open files in the
    // number format through legacyArgs().
    run.m_number = files::parsePassword(password);
    if (options.legacy) {
        files::wipe(password);
        if (!run.m_number)
            return fail(QStringLiteral("旧版数字格式的密码须为数字"));
        return run;
    }
    if (options.encrypt) {
        // For encryption the key is derived once, here, for all files, and the password is dropped
        // at once.
        run.m_key = files::SealKey::derive(password);
        files::wipe(password);
        if (!run.m_key)
            return fail(QStringLiteral("内存不足，无法生成密钥"));
        return run;
    }
    // A decrypt run keeps the password, because step needs it for any file the last file's key
    // does not open.
    run.m_password = std::move(password);
    return run;
}

CryptRun::~CryptRun()
{
    files::wipe(m_password);
}

QStringList CryptRun::legacyArgs() const
{
    return m_number ? QStringList{QString::number(*m_number)} : QStringList{};
}

QString CryptRun::numberProblem() const
{
    return QStringLiteral("是旧版数字格式的加密文件，其密码须为数字，而给出的密码不是数字");
}

// Returns nullopt when the file takes the number format's way: legacy encryption, or decrypting
// input that is not sealed. Input that is already sealed is never sealed a second time.
std::optional<CryptRun::Step> CryptRun::step(QByteArrayView input)
{
    if (m_options.encrypt) {
        if (m_options.legacy)
            return std::nullopt;
        if (files::isSealed(input))
            return Step{{}, QStringLiteral("已经加密过了")};
        return Step{files::seal(input, *m_key), {}};
    }
    if (!files::isSealed(input))
        return std::nullopt;
    if (m_options.legacy)
        return Step{{}, QStringLiteral("是新版格式的加密文件，不是 --legacy 读取的旧版数字格式")};
    if (m_password.isEmpty())
        return Step{{}, QStringLiteral("是新版格式的加密文件，密码不从命令行读取：请在询问时输入，"
                                       "或用 --password-file FILE")};
    // Files sealed in one run share their key: it is derived once.
    if (m_key) {
        // If the cached key does not open this file, for example one sealed in a different run,
        // the key is derived again from the password.
        if (const std::optional<files::SecretBytes> plain = files::unseal(input, *m_key))
            return Step{plain->view().toByteArray(), {}};
    }
    std::optional<files::Unsealed> opened = files::unseal(input, m_password);
    if (!opened)
        return Step{{}, kSealedRefused};
    // The key that opened this file is kept to try first on the next file.
    m_key = std::move(opened->key);
    return Step{opened->bytes.view().toByteArray(), {}};
}

namespace {

// The terminal as it was, for a signal that ends the program while echo is off.
int g_tty = -1;
// Saved state for the signal handler, set before echo is turned off.
termios g_ttyWas{};

// SA_RESETHAND has put the default action back in place, so raising the same signal again ends the
// process as the signal itself would.
void restoreTerminalAndDie(int sig)
{
    tcsetattr(g_tty, TCSAFLUSH, &g_ttyWas);
    ::raise(sig); // the handler was reset: the signal's own action follows
}

} // namespace

std::optional<QString> readPasswordFromTerminal(const QString &prompt)
{
    // Opening /dev/tty makes the prompt and the typing work even when standard input and output
    // are redirected; O_NOCTTY keeps the terminal from becoming the controlling one.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios was{};
    if (tcgetattr(fd, &was) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    termios quiet = was;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL; // the Enter still moves to the next line
    g_tty = fd;
    g_ttyWas = was;
    // The old handlers of the four signals are saved here and put back once reading is done.
    struct sigaction restore{}, old[4];
    restore.sa_handler = restoreTerminalAndDie;
    restore.sa_flags = SA_RESETHAND;
    sigemptyset(&restore.sa_mask);
    const int signals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int i = 0; i < 4; ++i)
        sigaction(signals[i], &restore, &old[i]);
    // TCSAFLUSH discards input typed before the prompt appears.
    tcsetattr(fd, TCSAFLUSH, &quiet);
    const QByteArray ask = prompt.toLocal8Bit();
    [[maybe_unused]] const ssize_t shown = ::write(fd, ask.constData(), size_t(ask.size()));

    // Room reserved once, so no copy of what was typed is left behind by a reallocation.
    constexpr qsizetype kMaxTyped = 1024;
    QByteArray typed(kMaxTyped, '\0');
    qsizetype n = 0;
    bool ended = false;
    char c = 0;
    // Reads one byte at a time until a newline, end of file, an error or 1024 bytes; anything
    // typed beyond that is left unread.
    while (n < kMaxTyped) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n') {
            // ended is true only for a newline; end of file with nothing typed gives nullopt,
            // while end of file after some characters returns them.
            ended = got > 0;
            break;
        }
        typed[n++] = c;
    }
    // c may still hold the last typed byte.
    c = 0;
    // The terminal is restored before the handlers are, so no signal can arrive with echo off and
    // no handler to restore it.
    tcsetattr(fd, TCSAFLUSH, &was);
    for (int i = 0; i < 4; ++i)
        sigaction(signals[i], &old[i], nullptr);
    g_tty = -1;
    ::close(fd);
    std::optional<QString> password;
    // Pressing Enter on an empty line returns an empty string, which prepare treats as no
    // password.
    if (ended || n > 0)
        password = QString::fromLocal8Bit(typed.constData(), n);
    files::wipe(typed);
    return password;
}

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/sealed.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// Asks for a password where what is typed cannot be seen; nullopt when there is nobody to ask or
// the question was abandoned.
using PasswordReader = std::function<std::optional<QString>(const QString &prompt)>;

// The password of quillet-text encrypt and decrypt, and what they do with sealed files. A password
// is never taken from the command line, where every process can read it, but as the KEY of the
// number format, which protects nothing anyway.
class CryptRun
{
public:
    struct Options {
        bool encrypt = false;
        bool legacy = false;    // --legacy: encrypt writes the number format, decrypt reads only it
        QString passwordFile;   // --password-file FILE: the password is its first line
        QStringList keyArgs;    // KEY given on the command line
    };

    // The run's password, read from the file or asked for (twice when encrypting); nullopt with
    // *error when it cannot be had or does not fit the options: a usage error.
    static std::optional<CryptRun> prepare(const Options &options, const PasswordReader &ask, QString *error);

    // What the number-format command of the table runs with: KEY, or nothing when the password is no
    // number (files in that format then fail with numberProblem()).
    QStringList legacyArgs() const;
    QString numberProblem() const;

    // The bytes a file's bytes become when they go the sealed way: sealed for encrypt in the sealed
    // format, opened for decrypt of a sealed file. nullopt when the file goes the number format's
    // way, through the text command. error set: this file fails.
    struct Step {
        QByteArray bytes;
        QString error;
    };
    std::optional<Step> step(QByteArrayView input);

    // Encrypting in the sealed format: one sealed file per input, never several in one stream.
    bool sealing() const { return m_options.encrypt && !m_options.legacy; }

    CryptRun(CryptRun &&) = default;
    CryptRun &operator=(CryptRun &&) = default;
    ~CryptRun();

private:
    CryptRun() = default;

    Options m_options;
    QString m_password;
    std::optional<qint32> m_number;
    std::optional<files::SealKey> m_key; // encrypt: the run's key; decrypt: the last file's
};

// A password typed at the controlling terminal with echo off (the prompt on the terminal too, so
// standard output stays the result); nullopt without a terminal.
std::optional<QString> readPasswordFromTerminal(const QString &prompt);

} // namespace app

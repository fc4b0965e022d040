// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <optional>

// Sealed files: the bytes of a document as it is saved (its encoding and line ends, or RTF) encrypted
// and authenticated with XChaCha20-Poly1305 under a key that Argon2id derives from the password
// (libsodium). Unlike the number files of crypt.h they keep the text secret and tell a wrong password
// from the right one.
//
// Layout, numbers little-endian:
//    0   8  "QLSEALED", the format's name
//    8   1  version, 1
//    9   4  Argon2id passes
//   13   4  Argon2id memory in KiB
//   17  16  salt
//   33  24  nonce
//   57   …  the encrypted bytes, then the 16-byte tag
// The tag covers the header too, so no byte of a file can change (nor the file be cut short) without
// it being refused like a wrong password.
namespace files {

// What deriving a key costs: Argon2id's passes over its memory.
struct KeyCost {
    quint32 passes = 0;
    quint32 memoryKiB = 0;
    friend bool operator==(const KeyCost &, const KeyCost &) = default;
};

// New files: 3 passes over 128 MiB, about 0.45 s on the two-core machine this was tuned on, so
// opening a 20 MB novel takes about half a second (bench_crypt measures both). Each guess of an
// attacker costs the same.
inline constexpr KeyCost kKeyCost{3, 128 * 1024};
// What a file may ask for: room for files written at a higher cost, but no header can make opening
// take minutes or more memory than a desktop has to spare.
inline constexpr KeyCost kMaxKeyCost{12, 512 * 1024};
// Argon2id's least: for tests and fuzzing, where the cost is not the point.
inline constexpr KeyCost kLeastKeyCost{1, 8};

inline constexpr qsizetype kSealedHeaderBytes = 57;
inline constexpr qsizetype kSealTagBytes = 16;

// Whether a file starts as sealed files do. It may still be cut short or damaged: only opening it
// with its password tells.
bool isSealed(QByteArrayView file);
// The key cost a sealed file's header names, as it is written; nullopt without a whole header of a
// version this program reads.
std::optional<KeyCost> sealedKeyCost(QByteArrayView file);

// Bytes that are cleared when they are let go of: the plain text of a sealed file.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(qsizetype size);
    ~SecretBytes();
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    char *data() { return m_data.get(); }
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;
};

struct Unsealed;

// A key derived from a password, with the salt and cost it was derived with. Held in memory that is
// locked out of swap where the system allows and cleared when freed, so a document can be sealed again
// on every save without keeping the password or paying for the derivation again.
class SealKey
{
public:
    // A key for new files, under a fresh random salt; nullopt for an empty password or when the
    // derivation's memory cannot be had.
    static std::optional<SealKey> derive(QStringView password, KeyCost cost = kKeyCost);

    KeyCost cost() const { return m_cost; }
    QByteArrayView salt() const;

private:
    struct Material;
    struct Free {
        void operator()(Material *m) const;
    };
    SealKey() = default;
    static std::optional<SealKey> derive(QStringView password, KeyCost cost, QByteArrayView salt);

    std::unique_ptr<Material, Free> m_material;
    KeyCost m_cost;

    friend QByteArray seal(QByteArrayView plain, const SealKey &key);
    friend std::optional<Unsealed> unseal(QByteArrayView file, QStringView password);
// The same under a key already derived, which saves deriving it again for files sealed under one
// key; nullopt as well when the file names another salt or cost.
std::optional<SecretBytes> unseal(QByteArrayView file, const SealKey &key);
    friend std::optional<SecretBytes> unseal(QByteArrayView file, const SealKey &key);
};

// plain sealed under key, with a fresh nonce: sealing the same bytes twice gives two different files.
QByteArray seal(QByteArrayView plain, const SealKey &key);

struct Unsealed {
    SecretBytes bytes;
    SealKey key; // the file's key: sealing again under it needs no derivation
};

// The bytes sealed in file; nullopt for a wrong password, a file that is not sealed, cut short or
// altered anywhere, a version or a cost this program does not take, or memory that cannot be had.
std::optional<Unsealed> unseal(QByteArrayView file, QStringView password);
// The same under a key already derived, which saves deriving it again for files sealed under one
// key; nullopt as well when the file names another salt or cost.
std::optional<SecretBytes> unseal(QByteArrayView file, const SealKey &key);

// Overwrites what the text or bytes held with zeros and empties them. A buffer still shared with
// another copy keeps its bytes for that copy.
void wipe(QString &text);
void wipe(QByteArray &bytes);

} // namespace files

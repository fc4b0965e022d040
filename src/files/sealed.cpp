// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/sealed.h"

#include <QtEndian>

#include <sodium.h>

#include <cstring>

namespace files {

namespace {

constexpr char kMagic[8] = {'Q', 'L', 'S', 'E', 'A', 'L', 'E', 'D'};
constexpr quint8 kVersion = 1;
constexpr qsizetype kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// Header layout: eight magic bytes, the version at 8, passes and memory in KiB as little-endian
// 32-bit numbers at 9 and 13, then salt and nonce; the static assertions tie this to
// kSealedHeaderBytes.
constexpr qsizetype kPassesAt = 9, kMemoryAt = 13, kSaltAt = 17, kNonceAt = kSaltAt + kSaltBytes;
static_assert(kNonceAt + kNonceBytes == kSealedHeaderBytes);
static_assert(kSealTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
// The least cost ever accepted must still be one libsodium's Argon2id accepts, so a derivation
// that passes acceptable is not refused for being too cheap.
static_assert(kLeastKeyCost.passes >= crypto_pwhash_argon2id_OPSLIMIT_MIN
              && quint64(kLeastKeyCost.memoryKiB) * 1024 >= crypto_pwhash_argon2id_MEMLIMIT_MIN);
static_assert(kKeyCost.passes <= kMaxKeyCost.passes && kKeyCost.memoryKiB <= kMaxKeyCost.memoryKiB);

bool sodiumReady()
{
    // A function-local static runs sodium_init once; it reports success with 0 or 1 and failure
    // with −1.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool acceptable(KeyCost c)
{
    // Cost read from a file header passes through here before any derivation, so a file cannot
    // demand more passes or memory than kMaxKeyCost.
    return c.passes >= kLeastKeyCost.passes && c.passes <= kMaxKeyCost.passes && c.memoryKiB >= kLeastKeyCost.memoryKiB
           && c.memoryKiB <= kMaxKeyCost.memoryKiB;
}

} // namespace

// Key and salt share one block from sodium_malloc, so sodium_free in Free wipes both when the key
// goes.
struct SealKey::Material {
    unsigned char key[kKeyBytes];
    unsigned char salt[kSaltBytes];
};

void SealKey::Free::operator()(Material *m) const
{
    sodium_free(m); // clears it first
}

QByteArrayView SealKey::salt() const
{
    return {reinterpret_cast<const char *>(m_material->salt), kSaltBytes};
}

std::optional<SealKey> SealKey::derive(QStringView password, KeyCost cost)
{
    if (!sodiumReady())
        return std::nullopt;
    unsigned char salt[kSaltBytes];
    // A fresh random salt per call: the same password gives a different key each time.
    randombytes_buf(salt, sizeof salt);
    return derive(password, cost, QByteArrayView(reinterpret_cast<const char *>(salt), kSaltBytes));
}

std::optional<SealKey> SealKey::derive(QStringView password, KeyCost cost, QByteArrayView salt)
{
    // An empty password, a cost out of bounds or a salt of the wrong length gives nullopt before
    // any memory is taken.
    if (password.isEmpty() || !acceptable(cost) || salt.size() != kSaltBytes || !sodiumReady())
        return std::nullopt;
    SealKey k;
    k.m_cost = cost;
    k.m_material.reset(static_cast<Material *>(sodium_malloc(sizeof(Material))));
    if (!k.m_material)
        return std::nullopt;
    std::memcpy(k.m_material->salt, salt.data(), kSaltBytes);
    // The same password typed as composed or decomposed characters must give the same key.
    QString normal = password.toString().normalized(QString::NormalizationForm_C);
    QByteArray utf8 = normal.toUtf8();
    wipe(normal);
    // crypto_pwhash takes memory in bytes; widening to size_t before multiplying keeps the product
    // from wrapping in 32 bits.
    const int failed = crypto_pwhash(k.m_material->key, kKeyBytes, utf8.constData(), quint64(utf8.size()), k.m_material->salt,
                                     cost.passes, size_t(cost.memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    wipe(utf8);
    if (failed) // out of memory
        return std::nullopt;
    return k;
}

bool isSealed(QByteArrayView file)
{
    return file.size() >= qsizetype(sizeof kMagic) && std::memcmp(file.data(), kMagic, sizeof kMagic) == 0;
}

QByteArray seal(QByteArrayView plain, const SealKey &key)
{
    Q_ASSERT(key.m_material);
    // Length is header + plaintext + tag: 10 bytes of text give 57 + 10 + 16 = 83 bytes.
    QByteArray file(kSealedHeaderBytes + plain.size() + kSealTagBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(file.data());
    std::memcpy(out, kMagic, sizeof kMagic);
    out[sizeof kMagic] = kVersion;
    qToLittleEndian(key.m_cost.passes, out + kPassesAt);
    qToLittleEndian(key.m_cost.memoryKiB, out + kMemoryAt);
    std::memcpy(out + kSaltAt, key.m_material->salt, kSaltBytes);
    randombytes_buf(out + kNonceAt, kNonceBytes);
    unsigned long long written = 0;
    // The whole header, nonce included, is passed as associated data, so changing any header byte
    // makes decryption fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + kSealedHeaderBytes, &written,
                                               reinterpret_cast<const unsigned char *>(plain.data()), quint64(plain.size()),
                                               out, kSealedHeaderBytes, nullptr, out + kNonceAt, key.m_material->key);
    Q_ASSERT(qsizetype(written) == plain.size() + kSealTagBytes);
    return file;
}

std::optional<KeyCost> sealedKeyCost(QByteArrayView file)
{
    if (file.size() < kSealedHeaderBytes || !isSealed(file) || quint8(file[sizeof kMagic]) != kVersion)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(file.data());
    return KeyCost{qFromLittleEndian<quint32>(in + kPassesAt), qFromLittleEndian<quint32>(in + kMemoryAt)};
}

namespace {

std::optional<SecretBytes> open(QByteArrayView file, const unsigned char *key)
{
    const auto *in = reinterpret_cast<const unsigned char *>(file.data());
    // Both callers check that the file holds at least header and tag, so sealedBytes − tag is
    // never negative.
    const qsizetype sealedBytes = file.size() - kSealedHeaderBytes;
    SecretBytes plain(sealedBytes - kSealTagBytes);
    // Decryption writes into SecretBytes, so a failed check or a discarded result leaves no
    // plaintext behind once plain is destroyed.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), nullptr, nullptr,
                                                   in + kSealedHeaderBytes, quint64(sealedBytes), in, kSealedHeaderBytes,
                                                   in + kNonceAt, key)
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace

std::optional<Unsealed> unseal(QByteArrayView file, QStringView password)
{
    const std::optional<KeyCost> cost = sealedKeyCost(file);
    if (!cost || file.size() < kSealedHeaderBytes + kSealTagBytes)
        return std::nullopt;
    // The salt stored in the file is used, so the key matches the one that sealed it when the
    // password does.
    std::optional<SealKey> key = SealKey::derive(password, *cost, file.sliced(kSaltAt, kSaltBytes));
    if (!key)
        return std::nullopt;
    std::optional<SecretBytes> plain = open(file, key->m_material->key);
    if (!plain)
        return std::nullopt;
    // The key comes back with the text; sealing with it writes the same salt and cost.
    return Unsealed{std::move(*plain), std::move(*key)};
}

std::optional<SecretBytes> unseal(QByteArrayView file, const SealKey &key)
{
    // A key derived for another salt or cost could never open the file, so a mismatch is refused
    // without a decryption attempt.
    if (sealedKeyCost(file) != key.cost() || file.size() < kSealedHeaderBytes + kSealTagBytes
        || file.sliced(kSaltAt, kSaltBytes) != key.salt())
        return std::nullopt;
    return open(file, key.m_material->key);
}

SecretBytes::SecretBytes(qsizetype size) : m_data(std::make_unique_for_overwrite<char[]>(size_t(size))), m_size(size) {}

SecretBytes::~SecretBytes()
{
    if (m_data)
        sodium_memzero(m_data.get(), size_t(m_size));
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0))
{
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        // The buffer being replaced is zeroed before it is freed, as the destructor would do.
        if (m_data)
            sodium_memzero(m_data.get(), size_t(m_size));
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

// Only a buffer of our own is cleared: writing into a shared one would copy it first.
void wipe(QString &text)
{
    if (!text.isEmpty() && text.isDetached())
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text = QString();
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes = QByteArray();
}

} // namespace files

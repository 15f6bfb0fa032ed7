/*
 * Checks a downloaded installer against a detached Ed25519 signature with libsodium. It refuses
 * before any verification when the library cannot start, the key or signature has the wrong
 * length, or the file cannot be opened, is empty or cannot be mapped. Each refusal goes through
 * one helper that records the reason.
 */
#include "update/signature.h"

#include <QFile>
#include <sodium.h>

namespace velmix::update {
namespace {

// Sets the reason only when the caller asked for one and always returns false, so each check can
// end with "return refuse(...)".
bool refuse(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool verifyFileSignature(const QString& path, const QByteArray& signature,
                         const QByteArray& publicKey, QString* why) {
    if (sodium_init() < 0)
        return refuse(why, QStringLiteral("the signature library cannot start"));
    if (publicKey.size() != kPublicKeySize)
        return refuse(why, QStringLiteral("this build has no update key"));
    if (signature.size() != kSignatureSize)
        return refuse(why, QStringLiteral("the signature is %1 bytes long, not %2")
                               .arg(signature.size())
                               .arg(kSignatureSize));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(why, QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));
    // An empty file is refused here, before it is mapped.
    if (file.size() <= 0)
        return refuse(why, QStringLiteral("the installer is empty"));
    // Mapped rather than read, so a large installer costs no memory of its own.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return refuse(why, QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));
    // The result is stored before unmapping, so the mapping is released whether or not the
    // signature matches.
    const bool valid = crypto_sign_verify_detached(
                           reinterpret_cast<const unsigned char*>(signature.constData()), bytes,
                           quint64(file.size()),
                           reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
    file.unmap(const_cast<uchar*>(bytes));
    return valid ? true : refuse(why, QStringLiteral("the installer's signature does not match"));
}

} // namespace velmix::update

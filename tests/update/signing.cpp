/*
 * Makes a fresh Ed25519 key pair with libsodium, signs bytes with a detached signature, and builds
 * the text of a release statement. The signed text must match byte for byte: signStatement signs
 * exactly the body it is given and appends "signature <hex>" as the statement's last line, and
 * statementBody fixes the body's lines and their order.
 */
#include "signing.h"

#include <QCryptographicHash>
#include <sodium.h>

namespace velmix::test {

SigningKey SigningKey::make() {
    // When libsodium cannot start, the returned key has empty public and secret arrays.
    if (sodium_init() < 0)
        return {};
    SigningKey key;
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                        reinterpret_cast<unsigned char*>(key.secretKey.data()));
    return key;
}

QByteArray SigningKey::sign(const QByteArray& bytes) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         quint64(bytes.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

QByteArray SigningKey::signStatement(const QByteArray& body) const {
    // toHex writes two lowercase characters per byte, so the 64-byte signature becomes a
    // 128-character line.
    return body + "signature " + sign(body).toHex() + "\n";
}

QByteArray statementBody(const Release& release, const QByteArray& installer) {
    // The length is the installer's byte count and sha256 is its digest in lowercase hex, so
    // changing a single installer byte changes the body that is signed.
    return "velmix-release-statement 1\nproduct " + release.product.toUtf8() + "\nversion " +
           release.version.toUtf8() + "\nfile " + release.file.toUtf8() + "\nlength " +
           QByteArray::number(installer.size()) + "\nsha256 " +
           QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() +
           "\nparameters " + release.parameters.toUtf8() + "\n";
}

} // namespace velmix::test

#pragma once
// A throw-away Ed25519 key pair standing in for the maker's.
#include <QByteArray>
#include <QString>

namespace velmix::test {

struct SigningKey {
    QByteArray publicKey, secretKey;
    static SigningKey make();
    // The 64-byte detached signature of `bytes`.
    QByteArray sign(const QByteArray& bytes) const;
    QString publicKeyHex() const { return QString::fromLatin1(publicKey.toHex()); }
};

} // namespace velmix::test

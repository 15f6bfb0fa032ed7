#pragma once
// A throw-away Ed25519 key pair standing in for the maker's.
#include <QByteArray>
#include <QString>

namespace velmix::test {

// The facts a release statement signs.
struct Release {
    QString product = "Velmix!";
    QString version = "1.1";
    QString file = "setup.run";
    QString parameters = "/S --quiet";
};

// The statement's text before its signature line, for an installer of these bytes.
QByteArray statementBody(const Release& release, const QByteArray& installer);

struct SigningKey {
    QByteArray publicKey, secretKey;
    static SigningKey make();
    // The 64-byte detached signature of `bytes`.
    QByteArray sign(const QByteArray& bytes) const;
    // `body` followed by its signature line.
    QByteArray signStatement(const QByteArray& body) const;
    QString publicKeyHex() const { return QString::fromLatin1(publicKey.toHex()); }
};

} // namespace velmix::test

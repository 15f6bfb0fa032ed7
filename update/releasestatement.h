#pragma once
// The maker's signed release statement: what the information page claims about the newest
// release, fixed by the maker's Ed25519 key. The page itself travels unsigned, so every value
// the update acts on (version, file, length, digest, parameters) is taken from here.
//
// The statement is UTF-8 text of these lines, each ending in a line feed, in this order:
//   velmix-release-statement 1
//   product <product name>
//   version <dot-separated whole numbers>
//   file <the installer's file name, no folder part>
//   length <the installer's size in bytes>
//   sha256 <the installer's SHA-256 digest, 64 lower-case hexadecimal digits>
//   parameters <the installer's command line, possibly empty>
//   signature <128 hexadecimal digits>
// The signature is the Ed25519 signature of every byte before the "signature" line.
#include <optional>
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace velmix::update {

constexpr qsizetype kPublicKeySize = 32;
// A statement is a few hundred bytes; anything longer is not one.
constexpr qint64 kMaxStatementSize = 8192;

struct ReleaseStatement {
    QString product;
    QString version;
    QString fileName;
    qint64 length = 0;
    QByteArray sha256; // 32 bytes
    QString parameters;
};

// The statement's values when `text` is a well-formed statement signed with `publicKey`;
// nothing otherwise, with the reason in `why`.
std::optional<ReleaseStatement>
readSignedStatement(const QByteArray& text, const QByteArray& publicKey, QString* why = nullptr);

// Where the statement of the installer at `download` is published: the same address with
// ".sig" added to its path (a query stays, a fragment is dropped).
QUrl statementAddress(const QUrl& download);

// A name a file may be given in a folder chosen by the user: not empty, no folder part, not
// hidden and not taken for an option (no leading '.' or '-'), no control characters.
bool isPlainFileName(const QString& name);

} // namespace velmix::update

#pragma once
// Authenticity of a downloaded installer: an Ed25519 signature over the file's bytes, made with
// the maker's private key and published beside the installer as 64 raw bytes.
#include <QByteArray>
#include <QString>

namespace velmix::update {

constexpr qsizetype kSignatureSize = 64;
constexpr qsizetype kPublicKeySize = 32;

// True when `signature` is a valid signature of the file's whole content under `publicKey`.
// Anything else (no key, a signature of the wrong size, an unreadable or empty file) is false,
// with the reason in `why`.
bool verifyFileSignature(const QString& path, const QByteArray& signature,
                         const QByteArray& publicKey, QString* why = nullptr);

} // namespace velmix::update

#include "update/releasestatement.h"

#include <algorithm>
#include <QList>
#include <sodium.h>

namespace velmix::update {
namespace {

constexpr char kFirstLine[] = "velmix-release-statement 1";
constexpr qsizetype kSignatureSize = 64;

std::optional<ReleaseStatement> refuse(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

bool isLowerHex(const QByteArray& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The value of line `index` when it is "<key> <value>".
std::optional<QByteArray> value(const QList<QByteArray>& lines, int index, const char* key) {
    const QByteArray prefix = QByteArray(key) + ' ';
    if (index >= lines.size() || !lines[index].startsWith(prefix))
        return std::nullopt;
    return lines[index].mid(prefix.size());
}

} // namespace

std::optional<ReleaseStatement> readSignedStatement(const QByteArray& text,
                                                    const QByteArray& publicKey, QString* why) {
    // sodium_init returns 0 or 1 when the library is usable and -1 on failure, so calling it again
    // on every statement does no harm.
    if (sodium_init() < 0)
        return refuse(why, QStringLiteral("the signature library cannot start"));
    if (publicKey.size() != kPublicKeySize)
        return refuse(why, QStringLiteral("this build has no update key"));
    if (text.size() > kMaxStatementSize)
        return refuse(why, QStringLiteral("the release statement is too long"));
    // lastIndexOf takes the final signature line. The line feed before it ends the signed body.
    const qsizetype signatureLine = text.lastIndexOf("\nsignature ");
    if (signatureLine < 0)
        return refuse(why, QStringLiteral("the release statement is not signed"));
    const QByteArray body = text.left(signatureLine + 1);
    // 11 is the length of "\nsignature ", so hex starts at the first digit; one trailing line feed
    // is allowed.
    QByteArray hex = text.mid(signatureLine + 11);
    if (hex.endsWith('\n'))
        hex.chop(1);
    if (hex.size() != 2 * kSignatureSize || !isLowerHex(hex.toLower()))
        return refuse(why, QStringLiteral("the release statement's signature is malformed"));
    const QByteArray signature = QByteArray::fromHex(hex);
    if (crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char*>(signature.constData()),
            reinterpret_cast<const unsigned char*>(body.constData()), quint64(body.size()),
            reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
        return refuse(why, QStringLiteral("the release statement's signature does not match"));

    // Signed by the maker; still read strictly, so a slip in the publishing shows at once.
    QList<QByteArray> lines = body.split('\n');
    // The body ends with a line feed, so split leaves an empty last element; removing it leaves
    // exactly the statement's lines.
    lines.removeLast(); // after the final line feed
    const auto product = value(lines, 1, "product");
    const auto version = value(lines, 2, "version");
    const auto file = value(lines, 3, "file");
    const auto length = value(lines, 4, "length");
    const auto sha256 = value(lines, 5, "sha256");
    const auto parameters = value(lines, 6, "parameters");
    if (lines.size() != 7 || lines[0] != kFirstLine || !product || !version || !file || !length ||
        !sha256 || !parameters)
        return refuse(why, QStringLiteral("the release statement is malformed"));
    ReleaseStatement statement;
    statement.product = QString::fromUtf8(*product);
    statement.version = QString::fromUtf8(*version);
    statement.fileName = QString::fromUtf8(*file);
    statement.parameters = QString::fromUtf8(*parameters);
    // At most 18 digits keeps toLongLong inside qint64, whose largest value has 19 digits. An
    // empty or non-digit value becomes 0 and is refused, as "0" is.
    const bool digits =
        !length->isEmpty() && length->size() <= 18 &&
        std::all_of(length->begin(), length->end(), [](char c) { return c >= '0' && c <= '9'; });
    statement.length = digits ? length->toLongLong() : 0;
    if (statement.length <= 0)
        return refuse(why, QStringLiteral("the release statement's length is malformed"));
    // 64 lowercase hexadecimal digits make the 32-byte SHA-256 digest.
    if (sha256->size() != 64 || !isLowerHex(*sha256))
        return refuse(why, QStringLiteral("the release statement's digest is malformed"));
    statement.sha256 = QByteArray::fromHex(*sha256);
    if (!isPlainFileName(statement.fileName))
        return refuse(why, QStringLiteral("the release statement's file name \"%1\" is not a "
                                          "plain file name")
                               .arg(statement.fileName));
    return statement;
}

QUrl statementAddress(const QUrl& download) {
    QUrl address = download.adjusted(QUrl::RemoveFragment);
    QString path = address.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    address.setPath(path + QStringLiteral(".sig"), QUrl::StrictMode);
    return address;
}

bool isPlainFileName(const QString& name) {
    // A leading dot hides the file and a leading dash can read as a command option. 255 bytes is
    // the usual limit for one file name.
    if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u'-') ||
        name.toUtf8().size() > 255)
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace velmix::update

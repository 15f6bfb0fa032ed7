#pragma once
// The update-information page: a web page whose META elements carry the newest release's
// details, each element's name being the tag name and its content the value.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace velmix::update {

// The largest information page read; a page is a few hundred bytes.
constexpr qint64 kMaxInformationPageSize = 1 << 20;

// Every META element with a name and a content, read with an HTML parser (so comments,
// scripts, attribute order and quoting are handled as a browser would). Names are kept as
// written and compared exactly; when a name appears twice the first element counts.
QHash<QString, QString> readMetaTags(const QByteArray& html);

struct UpdateInformation {
    QString product;        // "mxProduct"
    QString version;        // "mxVersion"
    QUrl download;          // "mxDownload", resolved against the page's address
    QString clientSideName; // "mxClientSideName", as the page gives it
    QString runParameters;  // "mxRunParameters"
    QUrl redirection;       // "mxRedirection", resolved; empty when absent
};

// The values of the page at `address`. Addresses are resolved against it.
UpdateInformation readInformationPage(const QByteArray& html, const QUrl& address);

// Only web addresses are followed: never a local file or another scheme a page might name.
bool isWebAddress(const QUrl& url);

} // namespace velmix::update

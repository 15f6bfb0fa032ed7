/*
 * Turns an update-information page into an UpdateInformation. readMetaTags parses the page with
 * libxml2's HTML parser and walks the tree in document order with nextNode, keeping the first
 * content for each META name. readInformationPage then picks the mx tags from that table and
 * resolves the two addresses against the page's own address. isWebAddress is the separate check
 * applied before any of those addresses is followed.
 */
#include "update/informationpage.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <memory>

namespace velmix::update {
namespace {

// Copies the value as UTF-8 and frees libxml2's buffer at once. An absent attribute gives an empty
// string, so only hasAttribute tells absent from empty.
QString attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool hasAttribute(xmlNode* node, const char* name) {
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

// The next node in document order, without recursion (a hostile page may nest deeply).
xmlNode* nextNode(xmlNode* node) {
    // Pre-order step: go down first, otherwise climb until some ancestor has a next sibling.
    if (node->children)
        return node->children;
    while (node) {
        if (node->next)
            return node->next;
        node = node->parent;
        // Reaching the document node means every element has been visited.
        if (node && (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE))
            return nullptr;
    }
    return nullptr;
}

QUrl resolved(const QUrl& base, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return base.resolved(QUrl(trimmed, QUrl::TolerantMode));
}

} // namespace

QHash<QString, QString> readMetaTags(const QByteArray& html) {
    QHash<QString, QString> tags;
    if (html.isEmpty() || html.size() > kMaxInformationPageSize)
        return tags;
    // RECOVER keeps reading broken markup and NONET forbids any network fetch. NOIMPLIED adds no
    // html or body elements.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr, options), &xmlFreeDoc);
    if (!doc || !doc->children)
        return tags;
    for (xmlNode* node = doc->children; node; node = nextNode(node)) {
        if (node->type != XML_ELEMENT_NODE ||
            xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>("meta")) != 0)
            continue;
        if (!hasAttribute(node, "name") || !hasAttribute(node, "content"))
            continue;
        const QString name = attribute(node, "name");
        // An empty content still counts, and it shadows any later element of the same name.
        if (!tags.contains(name))
            tags.insert(name, attribute(node, "content"));
    }
    return tags;
}

UpdateInformation readInformationPage(const QByteArray& html, const QUrl& address) {
    const QHash<QString, QString> tags = readMetaTags(html);
    UpdateInformation info;
    info.product = tags.value(QStringLiteral("mxProduct")).trimmed();
    info.version = tags.value(QStringLiteral("mxVersion")).trimmed();
    info.download = resolved(address, tags.value(QStringLiteral("mxDownload")));
    info.clientSideName = tags.value(QStringLiteral("mxClientSideName"));
    info.runParameters = tags.value(QStringLiteral("mxRunParameters"));
    info.redirection = resolved(address, tags.value(QStringLiteral("mxRedirection")));
    return info;
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace velmix::update

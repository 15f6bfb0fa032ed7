// Reading what the maker says: versions, META tags, the release statement, file names, the key.
#include "signing.h"
#include "update/informationpage.h"
#include "update/privatedownloadfile.h"
#include "update/releasestatement.h"
#include "update/updatesettings.h"
#include "update/version.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>

using namespace velmix::update;
using namespace velmix::test;

// Components are compared as numbers from the left: "1.10" is above "1.9", missing components
// count as zero, leading zeros and surrounding spaces are ignored. An empty text, letters, an
// empty component, a sign or an inner space gives no result. A 20-digit component still compares
// as larger.
TEST(Version, ComparesDotSeparatedWholeNumbersFromTheLeft) {
    struct Case {
        const char *a, *b;
        std::optional<int> order;
    };
    const Case cases[] = {
        {"1.0", "1.0", 0},   {"1.1", "1.0", 1},
        {"2.0", "1.0", 1},   {"1.0", "1.1", -1},
        {"1.10", "1.9", 1},  {"1", "1.0", 0},
        {"1.0.0", "1.0", 0}, {"1.0.1", "1.0", 1},
        {"01.00", "1.0", 0}, {" 1.1 ", "1.0", 1},
        {"0.9", "1.0", -1},  {"99999999999999999999.0", "1.0", 1}, // longer than any integer type
        {"", "1.0", {}},     {"1.1b", "1.0", {}},
        {"1..1", "1.0", {}}, {"-1", "1.0", {}},
        {"1.0.", "1.0", {}}, {"v1.1", "1.0", {}},
        {"1 .1", "1.0", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " against " << c.b;
}

TEST(InformationPage, ReadsMetaElementsAsABrowserWould) {
    // The page covers a commented-out tag, upper-case element and attribute names, reversed
    // attribute order, unquoted values, a repeated name, a name in different case, an entity, a
    // tag written by a script, a tag without content and one in the body.
    const QByteArray page = R"(<html><head>
        <!-- <meta name="mxVersion" content="9.9"> is only a comment -->
        <META NAME="mxProduct" CONTENT='Velmix!'>
        <meta content="1.1" name="mxVersion">
        <meta name=mxDownload content=files/setup.run>
        <meta name="mxVersion" content="5.0">
        <meta name="MXRUNPARAMETERS" content="not the tag: names are exact">
        <meta name="mxRunParameters" content="/S &quot;quoted&quot;">
        <script>document.write('<meta name="mxClientSideName" content="evil">');</script>
        <meta name="mxClientSideName">
        </head><body><meta name="mxAuthor" content="in the body"></body></html>)";
    const QHash<QString, QString> tags = readMetaTags(page);
    EXPECT_EQ(tags.value("mxProduct"), "Velmix!");
    EXPECT_EQ(tags.value("mxVersion"), "1.1"); // the first one counts
    EXPECT_EQ(tags.value("mxRunParameters"), "/S \"quoted\"");
    EXPECT_EQ(tags.value("mxAuthor"), "in the body");
    EXPECT_FALSE(tags.contains("mxClientSideName")); // no content, and scripts are not markup

    // The relative mxDownload value is resolved against the page address, so "files/setup.run"
    // lands under /velmix/.
    const UpdateInformation info =
        readInformationPage(page, QUrl("http://127.0.0.1:8080/velmix/update.htm"));
    EXPECT_EQ(info.download, QUrl("http://127.0.0.1:8080/velmix/files/setup.run"));
    EXPECT_TRUE(info.redirection.isEmpty());
}

TEST(InformationPage, SurvivesPagesThatAreNotHtml) {
    const QByteArray nested = QByteArray("<div>").repeated(100000) + "<meta name=\"mxProduct\" "
                                                                     "content=\"deep\">";
    // None of these may throw: empty input, bytes with a NUL, plain text, 100000 nested divs, or
    // one byte over kMaxInformationPageSize.
    for (const QByteArray& page :
         {QByteArray(), QByteArray("\0\xff\xfe<meta", 7), QByteArray("plain text"), nested,
          QByteArray(int(kMaxInformationPageSize) + 1, ' ')})
        EXPECT_NO_THROW(readMetaTags(page));
    EXPECT_TRUE(readMetaTags(QByteArray()).isEmpty());
}

// http and https are accepted whatever the letter case, but a host is required. Other schemes and
// bare paths are refused.
TEST(InformationPage, FollowsOnlyWebAddresses) {
    EXPECT_TRUE(isWebAddress(QUrl("http://example.org/a")));
    EXPECT_TRUE(isWebAddress(QUrl("HTTPS://example.org/a")));
    for (const char* address : {"file:///etc/passwd", "ftp://example.org/a", "/local/path",
                                "http:///no-host", "data:text/html,<meta>"})
        EXPECT_FALSE(isWebAddress(QUrl(address))) << address;
}

TEST(ReleaseStatement, TheSignatureCoversEveryLine) {
    const SigningKey key = SigningKey::make();
    const QByteArray installer = "installer bytes";
    // With default fields the expectations show product "Velmix!", version 1.1, file setup.run and
    // parameters "/S --quiet". The length is 15, the size of "installer bytes".
    const QByteArray body = statementBody({}, installer);
    const QByteArray good = key.signStatement(body);
    const auto statement = readSignedStatement(good, key.publicKey);
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->product, "Velmix!");
    EXPECT_EQ(statement->version, "1.1");
    EXPECT_EQ(statement->fileName, "setup.run");
    EXPECT_EQ(statement->length, installer.size());
    EXPECT_EQ(statement->sha256, QCryptographicHash::hash(installer, QCryptographicHash::Sha256));
    EXPECT_EQ(statement->parameters, "/S --quiet");
    EXPECT_TRUE(readSignedStatement(key.signStatement(statementBody({"P", "2", "f", ""}, "x")),
                                    key.publicKey)); // empty parameters

    // The text is altered and then signed again, so these cases pass the signature check and must
    // be refused for their content.
    const auto resigned = [&](QByteArray text, const char* from, const char* to) {
        return key.signStatement(text.replace(from, to));
    };
    const std::pair<const char*, QByteArray> bad[] = {
        {"one byte changed", QByteArray(good).replace("1.1", "1.2")},
        {"a line added after signing", good + "parameters --evil\n"},
        {"no signature line", body},
        {"short signature", good.left(good.size() - 3) + "\n"},
        {"another format", resigned(body, "statement 1", "statement 2")},
        {"a line missing", resigned(body, "version 1.1\n", "")},
        {"lines swapped",
         resigned(body, "product Velmix!\nversion 1.1", "version 1.1\nproduct Velmix!")},
        {"carriage returns", resigned(body, "\n", "\r\n")},
        {"length not a number", resigned(body, "length 15", "length +15")},
        {"length zero", resigned(body, "length 15", "length 0")},
        {"digest short", resigned(body, "sha256 ", "sha256 0")},
        {"file in a folder", resigned(body, "file setup.run", "file a/setup.run")},
    };
    // Every refusal must also give a reason through `why`.
    for (const auto& [what, text] : bad) {
        QString why;
        EXPECT_FALSE(readSignedStatement(text, key.publicKey, &why)) << what;
        EXPECT_FALSE(why.isEmpty()) << what;
    }
    // An empty public key makes even a correct statement fail.
    EXPECT_FALSE(readSignedStatement(good, QByteArray())); // a build without a key
}

TEST(ReleaseStatement, IsPublishedBesideTheInstallersPath) {
    // ".sig" is added to the path only. The query is kept, the fragment dropped, percent encoding
    // kept, and an empty path gives "/.sig".
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/setup.run", "http://h/setup.run.sig"},
        {"http://h/get/setup.run?id=5", "http://h/get/setup.run.sig?id=5"},
        {"https://h/setup.run?id=5#x", "https://h/setup.run.sig?id=5"},
        {"http://h/a%20b.run", "http://h/a%20b.run.sig"},
        {"http://h", "http://h/.sig"},
    };
    for (const auto& [download, statement] : cases)
        EXPECT_EQ(statementAddress(QUrl(download)).toString(QUrl::FullyEncoded), statement)
            << download;
}

TEST(ReleaseStatement, FileNamesArePlainVisibleNames) {
    for (const char* name : {"setup.run", "Velmix Setup 1.1.exe", "x"})
        EXPECT_TRUE(isPlainFileName(name)) << name;
    // Refused names include empty ones, dot names, a leading dot, a leading dash, either kind of
    // slash, and control characters.
    for (const char* name :
         {"", ".", "..", ".bashrc", "-rf", "../x", "a/b", "a\\b", "a\tb", "a\nb"})
        EXPECT_FALSE(isPlainFileName(name)) << name;
    // Number 1 gives the name unchanged, and higher numbers insert " (n)" before the extension, or
    // at the end when there is none.
    EXPECT_EQ(numberedName("setup.run", 1), "setup.run");
    EXPECT_EQ(numberedName("setup.run", 2), "setup (2).run");
    EXPECT_EQ(numberedName("setup", 3), "setup (3)");
}

TEST(UpdateSettings, PublicKeyIsExactly64HexDigits) {
    // 22 characters repeated three times give 66, cut to 64 in mixed case. Reading them back gives
    // the lower-case form.
    const QString hex = QString("0123456789abcdefABCDEF").repeated(3).left(64);
    ASSERT_TRUE(publicKeyFromHex(hex));
    EXPECT_EQ(publicKeyFromHex(hex)->toHex(), hex.toLower().toLatin1());
    // Rejected are empty text, 62 or 66 digits, a non-hex letter, and a space inside.
    for (const QString& bad :
         {QString(), hex.left(62), hex + "00", hex.left(63) + "g", hex.left(62) + " 0"})
        EXPECT_FALSE(publicKeyFromHex(bad)) << bad.toStdString();
}

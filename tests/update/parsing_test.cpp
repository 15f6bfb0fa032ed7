// Reading what the maker's page says: versions, META tags, file names, the key.
#include "update/informationpage.h"
#include "update/localfile.h"
#include "update/updatesettings.h"
#include "update/version.h"

#include <gtest/gtest.h>

using namespace velmix::update;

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

    const UpdateInformation info =
        readInformationPage(page, QUrl("http://127.0.0.1:8080/velmix/update.htm"));
    EXPECT_EQ(info.download, QUrl("http://127.0.0.1:8080/velmix/files/setup.run"));
    EXPECT_TRUE(info.redirection.isEmpty());
}

TEST(InformationPage, SurvivesPagesThatAreNotHtml) {
    const QByteArray nested = QByteArray("<div>").repeated(100000) + "<meta name=\"mxProduct\" "
                                                                     "content=\"deep\">";
    for (const QByteArray& page :
         {QByteArray(), QByteArray("\0\xff\xfe<meta", 7), QByteArray("plain text"), nested,
          QByteArray(int(kMaxInformationPageSize) + 1, ' ')})
        EXPECT_NO_THROW(readMetaTags(page));
    EXPECT_TRUE(readMetaTags(QByteArray()).isEmpty());
}

TEST(InformationPage, FollowsOnlyWebAddresses) {
    EXPECT_TRUE(isWebAddress(QUrl("http://example.org/a")));
    EXPECT_TRUE(isWebAddress(QUrl("HTTPS://example.org/a")));
    for (const char* address : {"file:///etc/passwd", "ftp://example.org/a", "/local/path",
                                "http:///no-host", "data:text/html,<meta>"})
        EXPECT_FALSE(isWebAddress(QUrl(address))) << address;
}

TEST(ClientFileName, KeepsOnlyTheFileName) {
    const QUrl download("http://127.0.0.1/files/setup-1.1.run?x=1");
    const std::pair<const char*, const char*> cases[] = {
        {"setup.run", "setup.run"},
        {"../../x", "x"},
        {"..\\..\\Windows\\evil.exe", "evil.exe"},
        {"/etc/cron.d/job", "job"},
        {"C:setup.exe", "setup.exe"},
        {"C:\\Temp\\setup.exe", "setup.exe"},
        {"..", "setup-1.1.run"},
        {"dir/", "setup-1.1.run"},
        {"", "setup-1.1.run"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(clientFileName(given, download), expected) << given;
    EXPECT_EQ(clientFileName("../", QUrl("http://127.0.0.1/")), "velmix-update");
}

TEST(UpdateSettings, PublicKeyIsExactly64HexDigits) {
    const QString hex = QString("0123456789abcdefABCDEF").repeated(3).left(64);
    ASSERT_TRUE(publicKeyFromHex(hex));
    EXPECT_EQ(publicKeyFromHex(hex)->toHex(), hex.toLower().toLatin1());
    for (const QString& bad :
         {QString(), hex.left(62), hex + "00", hex.left(63) + "g", hex.left(62) + " 0"})
        EXPECT_FALSE(publicKeyFromHex(bad)) << bad.toStdString();
}

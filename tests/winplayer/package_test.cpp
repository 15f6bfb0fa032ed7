// The package a Windows show program carries, as its reader sees it: a written show found
// from the end, and every cut or damaged form refused with a reason, never read out of range.
#include "winplayer/showinfo.h"
#include "winplayer/showpackage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace velmix::winshow;

namespace {

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += char(v >> (8 * i));
}
void put64(std::string& s, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        s += char(v >> (8 * i));
}

// A program head, then a package of the named entries, then the trailer.
std::string programWith(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string file = "MZ player bytes";
    std::string package(kPackageMagic, sizeof kPackageMagic);
    std::string table;
    put32(table, uint32_t(entries.size()));
    for (const auto& [name, data] : entries) {
        put64(table, package.size());
        put64(table, data.size());
        put32(table, uint32_t(name.size()));
        table += name;
        package += data;
    }
    const uint64_t tableOffset = package.size();
    package += table;
    file += package;
    put64(file, package.size());
    put64(file, tableOffset);
    put64(file, table.size());
    file.append(kTrailerMagic, sizeof kTrailerMagic);
    return file;
}

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

TEST(WindowsShowPackage, FindsEntriesFromTheEnd) {
    const std::string file = programWith({{"show.json", "{}"}, {"slides/0000", "PNGDATA"}});
    Package package;
    ASSERT_TRUE(package.open(bytes(file), file.size())) << package.error();
    EXPECT_EQ(package.count(), 2u);
    Entry entry;
    ASSERT_TRUE(package.find("slides/0000", &entry));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data), entry.size), "PNGDATA");
    EXPECT_FALSE(package.find("slides/0001", &entry));
    EXPECT_FALSE(package.find("slides/000", &entry));
}

TEST(WindowsShowPackage, EveryCutAndDamageIsRefused) {
    const std::string good = programWith({{"show.json", "{}"}, {"slides/0000", "PNGDATA"}});
    Package package;
    // Every length of a cut file (a download stopped early) is refused: its end is no trailer.
    for (size_t length = 0; length < good.size(); ++length) {
        const std::string cut = good.substr(0, length);
        EXPECT_FALSE(package.open(bytes(cut), cut.size())) << length;
    }
    // Each byte of the trailer and table changed: refused or, where still consistent, every
    // entry stays inside the package.
    const size_t tail = good.size() - 80;
    for (size_t at = tail; at < good.size() - 8; ++at) {
        for (uint8_t value : {uint8_t(0), uint8_t(0x7f), uint8_t(0xff)}) {
            std::string bad = good;
            bad[at] = char(value);
            Package p;
            if (!p.open(bytes(bad), bad.size())) {
                EXPECT_STRNE(p.error(), "");
                continue;
            }
            for (uint32_t i = 0; i < p.count(); ++i) {
                Entry e;
                ASSERT_TRUE(p.at(i, &e));
                EXPECT_GE(e.data, bytes(bad));
                EXPECT_LE(e.data + e.size, bytes(bad) + bad.size());
            }
        }
    }
}

TEST(WindowsShowSettings, ReadsTheWebShowsSettings) {
    const std::string json =
        R"({"fullScreen":true,"effect":{"changeKinds":[3,-1,7],"kind":15,"milliseconds":800,)"
        R"("seed":1,"values":[]},"height":600,"music":["a.mp3","b.wma"],"musicLoop":false,)"
        R"("musicSync":true,"navBar":true,"pictureType":"image/png","restart":false,)"
        R"("seconds":3,"slideCount":3,"title":"Caf\u00e9 <\/b>","titleHold":true,"width":800})";
    ShowInfo show;
    const char* error = nullptr;
    ASSERT_TRUE(readShowInfo(json.data(), json.size(), &show, &error)) << error;
    EXPECT_STREQ(show.title, "Caf\xc3\xa9 </b>");
    EXPECT_EQ(show.width, 800);
    EXPECT_EQ(show.height, 600);
    EXPECT_EQ(show.seconds, 3);
    EXPECT_TRUE(show.fullScreen && show.titleHold && show.navBar && show.musicSync);
    EXPECT_FALSE(show.restart || show.musicLoop);
    EXPECT_EQ(show.trackCount, 2);
    EXPECT_EQ(show.effectKind, 15);
    EXPECT_EQ(show.milliseconds, 800);
    ASSERT_EQ(show.changeKindCount, 3);
    EXPECT_EQ(show.changeKinds[0], 3);
    EXPECT_EQ(show.changeKinds[1], -1);
    EXPECT_EQ(show.changeKinds[2], 7);
}

// Each slide's own time and transition; the rest from the show's; the random choice wherever the
// random effect runs.
TEST(WindowsShowSettings, SlidesTakeTheirOwnTimeAndTransition) {
    const std::string json =
        R"({"width":800,"height":600,"slideCount":5,"seconds":4,)"
        R"("effect":{"kind":2,"milliseconds":700,"values":[9],"changeKinds":[-1,-1,-1,-1,6]},)"
        R"("slides":[{},{"seconds":0,"effect":{"kind":-1,"milliseconds":0,"values":[]}},)"
        R"({"effect":{"values":[30,2],"kind":0,"milliseconds":900},"seconds":3},)"
        R"({"motion":[0,0,10000,10000,2500,2500,5000,5000,1]},)"
        R"({"effect":{"kind":15,"milliseconds":500,"values":[]}}]})";
    ShowInfo show;
    const char* error = nullptr;
    ASSERT_TRUE(readShowInfo(json.data(), json.size(), &show, &error)) << error;
    struct Expected {
        int seconds, kind, milliseconds, valueCount, firstValue;
    } expected[] = {
        {4, 2, 700, 1, 9},  // the show's
        {0, -1, 0, 0, 0},   // waits, and cuts
        {3, 0, 900, 2, 30}, // its own time and effect with its settings
        {4, 2, 700, 1, 9},  // motion alone
        {4, 6, 500, 0, 0},  // its own random effect, as chosen at export, with its defaults
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slideSeconds(show, i), expected[i].seconds);
        const ChangeEffect change = changeEffectOf(show, i);
        EXPECT_EQ(change.kind, expected[i].kind);
        if (change.kind < 0)
            continue;
        EXPECT_EQ(change.milliseconds, expected[i].milliseconds);
        ASSERT_EQ(change.valueCount, expected[i].valueCount);
        if (change.valueCount) {
            EXPECT_EQ(change.values[0], expected[i].firstValue);
        }
    }
    EXPECT_TRUE(show.slides[3].hasMotion);
    EXPECT_EQ(show.slides[3].motion[4], 2500);
    EXPECT_EQ(show.slides[3].motion[8], 1);
}

TEST(WindowsShowSettings, UnusableSettingsAreRefused) {
    const char* cases[] = {
        "",
        "{",
        R"({"width":800,"height":600})",                  // no slides
        R"({"width":0,"height":600,"slideCount":1})",     // no size
        R"({"width":99999,"height":600,"slideCount":1})", // too large
        R"({"width":800,"height":600,"slideCount":1,"title":"unterminated)",
        R"({"width":800,"height":600,"slideCount":2,"effect":{"changeKinds":[1]}})",
        R"({"width":800,"height":600,"slideCount":2,"slides":[{}]})", // not one per slide
        R"({"width":800,"height":600,"slideCount":1,"slides":[{"motion":[0,0,1,1]}]})",
        R"({"width":800,"height":600,"slideCount":1,"slides":[{"motion":[0,0,1,1,0,0,1,1,7]}]})",
        R"({"width":800,"height":600,"slideCount":1,"x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
    };
    for (const char* text : cases) {
        ShowInfo show;
        const char* error = nullptr;
        EXPECT_FALSE(readShowInfo(text, strlen(text), &show, &error)) << text;
        EXPECT_NE(error, nullptr) << text;
    }
}

/*
 * Tests the project image format: the "TPF0" signature, a version integer, then four lists written
 * with ItemWriter. The lists hold column definitions, index definitions, a count with one code per
 * column, and the rows. Helpers build images in the layouts of older versions so that each
 * version's reader can be checked. The tests check that a current save is byte-exact and that
 * reload then save reproduces it. They also check that texts are cut at 500 bytes or at a zero
 * byte. Finally, bad or damaged images must either throw an Error and leave the store untouched,
 * or load into a table that saves and reloads identically.
 */
#include "store/errors.h"
#include "store/itemio.h"
#include "store/projectimage.h"
#include "store/projectstore.h"
#include "store/table.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace velmix;

namespace {

QByteArray withWriter(const std::function<void(ItemWriter&)>& write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ItemWriter w(buffer);
    write(w);
    // flush pushes the writer's pending bytes into the buffer before bytes is returned; without it
    // the result could miss its tail.
    w.flush();
    return bytes;
}

// An image of the store's seven columns in the layout of an older format version.
QByteArray legacyImage(int version, const std::vector<int>& widths,
                       const std::function<void(ItemWriter&)>& rows) {
    return withWriter([&](ItemWriter& w) {
        w.raw("TPF0", 4);
        // Version 100 images have no version integer after the signature, and OlderVersionsAreRead
        // relies on the reader accepting that.
        if (version != 100)
            w.integer(version);
        const Table t = makeProjectTable();
        w.listStart();
        // Columns come from the store's own table definition, so every legacy image describes the
        // same seven columns; only the widths can be overridden.
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const ColumnDef& c = t.columns[i];
            w.string(c.name);
            w.string(columnTypeName(c.type));
            w.integer(c.size);
            w.string(c.displayName);
            w.string({});
            // An empty widths vector keeps each column's own display width; a non-empty one must
            // hold an entry for every column.
            w.integer(widths.empty() ? c.displayWidth : widths[i]);
            w.boolean(false);
            w.boolean(false);
            // Version 250 adds a kind text per column, and 251 adds one more text after it.
            // OlderVersionsAreRead still expects the kind "Data" for images older than 250.
            if (version >= 250)
                w.string("Data");
            if (version >= 251)
                w.string({});
        }
        w.listEnd();
        // Index definitions exist only from version 200 on, yet images older than that still load
        // with the table's two indexes.
        if (version >= 200) {
            w.listStart();
            for (const IndexDef& x : t.indexes) {
                w.string(x.name);
                w.string(x.fields);
                w.string(x.displayName);
                w.boolean(false);
                w.boolean(false);
                w.boolean(false);
                w.boolean(x.unique);
            }
            w.listEnd();
        }
        w.listStart();
        // The count 7 matches the seven columns and is followed by one code per column;
        // imageWithoutColumns writes 0 here and no codes.
        w.integer(7);
        for (int code : {1, 1, 1, 3, 6, 5, 15})
            w.integer(code);
        w.listEnd();
        w.listStart();
        rows(w);
        w.listEnd();
    });
}

// The values of one row: section, identifier, then an integer value; other columns null.
void legacyRow(ItemWriter& w, int version, const QByteArray& section, const QByteArray& ident,
               int value) {
    // From version 230 each row is its own list and starts with a status integer, here 1; older
    // rows have neither.
    if (version >= 230) {
        w.listStart();
        w.integer(1);
    }
    auto present = [&] {
        // From version 249 every cell is preceded by a boolean that is false when the cell holds a
        // value and true when it is null.
        if (version >= 249)
            w.boolean(false);
    };
    present();
    w.string(section);
    present();
    w.string(ident);
    // Section and identifier come first, then a null third column, the integer in the fourth
    // column, and three null columns after it.
    if (version >= 249) {
        w.boolean(true);
        present();
        w.integer(value);
        w.boolean(true);
        w.boolean(true);
        w.boolean(true);
    } else { // every value is present
        // Without null markers every cell has to be written. An empty string, the integer, a zero
        // Extended, false and an empty string fill the five columns after the identifier.
        w.string({});
        w.integer(value);
        w.extended(Extended::fromDouble(0));
        w.boolean(false);
        w.string({});
    }
    if (version >= 230)
        w.listEnd();
}

// A whole image whose column list (and so every other list) is empty.
QByteArray imageWithoutColumns() {
    return withWriter([](ItemWriter& w) {
        w.raw("TPF0", 4);
        // A version-251 image with no columns, no indexes, a count of 0 and no rows: it is
        // complete in structure but has no column at all.
        w.integer(251);
        w.listStart();
        w.listEnd();
        w.listStart();
        w.listEnd();
        w.listStart();
        w.integer(0);
        w.listEnd();
        w.listStart();
        w.listEnd();
    });
}

// The rows in the table's order, each its status and cells: what a save must carry.
std::vector<std::pair<int32_t, std::vector<Cell>>> rowsOf(const ProjectStore& store) {
    std::vector<std::pair<int32_t, std::vector<Cell>>> rows;
    for (const Row* row : store.table().orderedRows())
        rows.emplace_back(row->status, row->cells);
    return rows;
}

} // namespace

TEST(ProjectImage, EmptyProjectIs409Bytes) {
    const QByteArray image = ProjectStore().saveToBytes();
    ASSERT_EQ(image.size(), 409);
    // The header is the signature followed by version 251 in the two-byte integer form (fb 00, low
    // byte first). The last two bytes are the empty row list's start (01) and end (00) markers.
    EXPECT_EQ(image.left(7), QByteArray("TPF0\x03\xfb\x00", 7));
    EXPECT_EQ(image.right(2), QByteArray("\x01\x00", 2));
}

TEST(ProjectImage, RowRecordsMatchTheDocumentedBytes) {
    ProjectStore s;
    s.writeInteger("Global", "Width", 800);
    // The empty image is 409 bytes and ends with 01 00, so 408 skips the 407 head bytes plus the
    // row list's 01, leaving one 29-byte row. That row is: row start 01, status 02 00, then per
    // cell a marker (08 false, 09 true, as legacyRow writes them) and, if present, its value. 800
    // appears as the two-byte form 03 20 03.
    const QByteArray width = s.saveToBytes().mid(408, 29);
    EXPECT_EQ(width.toHex(' '), QByteArray("01 02 00 08 06 06 ") + QByteArray("Global").toHex(' ') +
                                    " 08 06 05 " + QByteArray("Width").toHex(' ') +
                                    " 09 08 03 20 03 09 09 09 00");

    ProjectStore t;
    t.writeString("S", "I", "");
    // Writing the same key again sets the row's status to 1 instead of adding a row, seen as "02
    // 01" after the row start.
    t.writeString("S", "I", ""); // a rewrite: status 1
    t.writeBlob("S", "B", {});
    const QByteArray rows = t.saveToBytes().mid(407);
    // Empty text is a present empty string; an empty blob is null.
    EXPECT_EQ(rows.toHex(' '), "01 01 02 01 08 06 01 53 08 06 01 49 08 06 00 09 09 09 09 00 "
                               "01 02 00 08 06 01 53 08 06 01 42 09 09 09 09 09 00 00");
}

TEST(ProjectImage, ReloadingAndSavingReproducesTheImage) {
    // Odd display widths and a status of 1 survive a reload unchanged.
    const QByteArray image = legacyImage(251, {1, 2, 3, 4, 5, 6, 7}, [](ItemWriter& w) {
        // -16777201 needs the four-byte integer form, and the second section holds the byte 0xe9;
        // both must come back unchanged.
        legacyRow(w, 251, "Global", "Width", -16777201);
        legacyRow(w, 251, "C:\\pics\\\xe9t\xe9.jpg", "CaptionLeft", 12);
    });
    ProjectStore s;
    s.loadFromBytes(image);
    // Byte equality shows that the loaded odd column widths and row statuses are kept, not
    // replaced by the store's defaults.
    EXPECT_EQ(s.saveToBytes(), image);
    // The section with 8-bit bytes is matched byte for byte, with no text conversion.
    EXPECT_EQ(s.readInteger("C:\\pics\\\xe9t\xe9.jpg", "CaptionLeft", 0), 12);
}

TEST(ProjectImage, OlderVersionsAreRead) {
    // Each layout change has its threshold; versions between them read like the one before.
    for (int version : {100, 101, 150, 199, 200, 220, 230, 240, 249, 250}) {
        // Empty widths give the table's default widths, so the images differ only in their version
        // layout.
        const QByteArray image = legacyImage(version, {}, [&](ItemWriter& w) {
            legacyRow(w, version, "Global", "Width", 1024);
            legacyRow(w, version, "Global", "Height", 768);
        });
        ProjectStore s;
        ASSERT_NO_THROW(s.loadFromBytes(image)) << version;
        EXPECT_EQ(s.readInteger("Global", "Width", 0), 1024) << version;
        EXPECT_EQ(s.readInteger("Global", "Height", 0), 768) << version;
        const Table& t = s.table();
        // Images before version 250 carry no kind text, yet the last column still ends up with the
        // kind "Data".
        EXPECT_EQ(t.columns[6].kind, "Data");
        EXPECT_EQ(t.indexes.size(), 2u);
        // Saved again, it is a current image.
        EXPECT_EQ(s.saveToBytes().mid(4, 3), QByteArray("\x03\xfb\x00", 3));
    }
}

TEST(ProjectImage, OlderVersionsOfARowAreDropped) {
    const QByteArray image = legacyImage(251, {}, [](ItemWriter& w) {
        w.listStart();
        w.integer(1);
        // The row's list holds status 1 and the current cells with value 2, then an integer 0 and
        // a second set of cells with value 1. Only the first set may survive.
        for (int pass = 0; pass < 2; ++pass) { // current values, then an older version
            if (pass == 1)
                w.integer(0);
            w.boolean(false);
            w.string("G");
            w.boolean(false);
            w.string("K");
            w.boolean(true);
            w.boolean(false);
            w.integer(pass == 0 ? 2 : 1);
            w.boolean(true);
            w.boolean(true);
            w.boolean(true);
        }
        w.listEnd();
    });
    ProjectStore s;
    s.loadFromBytes(image);
    EXPECT_EQ(s.readInteger("G", "K", 0), 2);
    // Keeping a single row shows that the older set was skipped rather than loaded as another row.
    EXPECT_EQ(s.table().rows.size(), 1u);
}

TEST(ProjectImage, BadImagesFailWithClearErrorsAndLeaveTheStoreAlone) {
    ProjectStore s;
    s.writeInteger("Global", "Width", 1024);
    const QByteArray before = s.saveToBytes();
    QByteArray lowerType = before;
    // Lowering the type name's case keeps the image otherwise valid, so the failure comes only
    // from the case-sensitive type lookup.
    lowerType.replace("Integer", "integer");
    const QByteArray noColumns = imageWithoutColumns();
    struct Case {
        const char* name;
        QByteArray image;
        std::string message;
    } cases[] = {
        {"wrong signature", "TPF1" + before.mid(4),
         "Invalid stream format: not a project image (no TPF0 signature)"},
        {"empty", QByteArray(), "Invalid stream format: not a project image (no TPF0 signature)"},
        {"type name in another case", lowerType, "Unknown field type (integer)"},
        {"unknown version", QByteArray("TPF0\x03\x2c\x01\x01\x00", 9),
         "Unsupported project image version 300"},
    };
    for (const Case& c : cases) {
        try {
            // The same store is reused for every case, so each failed load must leave it exactly
            // as it was.
            s.loadFromBytes(c.image);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
        // Comparing the saved bytes with before proves that neither the columns nor the rows were
        // touched.
        EXPECT_EQ(s.saveToBytes(), before) << c.name;
    }
    // An empty column list keeps the columns of a table that has none left.
    try {
        readImage(noColumns, Table{});
        ADD_FAILURE() << "no columns loaded";
    } catch (const Error& e) {
        // readImage is called directly with an empty Table, so no columns exist anywhere to load
        // rows into.
        EXPECT_STREQ(e.what(), "Couldnt determine field count for load.");
    }
}

TEST(ProjectImage, AStoreMadeFromAnImageTakesItsColumnsFromItAlone) {
    // No default columns to fall back on: an image without any is not a project.
    const QByteArray noColumns = imageWithoutColumns();
    QTemporaryDir dir;
    const QString path = dir.filePath("empty columns.vlx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(noColumns);
    file.close();
    // Loading from a file and loading from bytes are separate entry points, so both are checked to
    // refuse the image.
    const std::function<void()> loads[] = {
        [&] { ProjectStore::fromFile(path); },
        [&] { ProjectStore::fromImage(noColumns); },
    };
    for (const auto& load : loads) {
        try {
            load();
            ADD_FAILURE() << "an image without columns loaded";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Couldnt determine field count for load.");
        }
    }
}

TEST(ProjectImage, LoadedTextsAreCutLikeWrittenOnes) {
    // Texts over 500 bytes or holding a zero byte, as no store writes them.
    const QByteArray longSection = QByteArray(600, 's');
    const QByteArray image = withWriter([&](ItemWriter& w) {
        const QByteArray head = ProjectStore().saveToBytes();
        w.raw(head.constData(), head.size() - 2); // up to the row list's start
        w.listStart();
        // Each row has status 0, then a present section, identifier and text, then four null
        // cells.
        auto row = [&](const QByteArray& section, const QByteArray& ident, const QByteArray& text) {
            w.listStart();
            w.integer(0);
            for (const QByteArray& value : {section, ident, text}) {
                w.boolean(false);
                w.string(value);
            }
            for (int i = 0; i < 4; ++i)
                w.boolean(true);
            w.listEnd();
        };
        row("Global", "ProjectTitle", QByteArray(600, 't'));
        row(longSection, "CaptionString", "long section");
        // A zero byte cuts both the identifier and the text, so the row is found under "Mu" with
        // the value "a".
        row("Global", QByteArray("Mu\0sic", 6), QByteArray("a\0b", 3));
        // 8-bit text is cut at the byte, whatever the bytes around the cut look like.
        row("Global", "Latin", QByteArray(499, 'a') + "\xe9\xa9 tail");
        w.listEnd();
    });
    ProjectStore s;
    s.loadFromBytes(image);
    // The 600-byte title comes back as its first 500 bytes.
    EXPECT_EQ(s.readString("Global", "ProjectTitle", {}), QByteArray(500, 't'));
    EXPECT_EQ(s.readString(longSection, "CaptionString", {}), "long section");
    // The section is cut to 500 bytes on load, and the full 600-byte name reaches the same row, so
    // lookups cut their keys the same way.
    EXPECT_EQ(s.readString(longSection.left(500), "CaptionString", {}), "long section");
    EXPECT_EQ(s.readString("Global", "Mu", {}), "a");
    EXPECT_EQ(s.readString("Global", "Latin", {}), QByteArray(499, 'a') + "\xe9");
    // Saved again, the rows hold the cut texts.
    ProjectStore again;
    again.loadFromBytes(s.saveToBytes());
    // A second round trip changes nothing, so texts cut on load are saved within the limits and
    // are not cut again.
    EXPECT_EQ(again.saveToBytes(), s.saveToBytes());
    EXPECT_EQ(again.readString("Global", "ProjectTitle", {}).size(), 500);
}

TEST(ProjectImage, EveryTruncationAndByteFlipEndsInAnErrorOrATable) {
    ProjectStore s;
    s.writeString("Global", "ProjectTitle", QByteArray(300, 't'));
    s.writeStrings("Global", "ImageList", {"a", "b"});
    s.writeBool("a", "CaptionVisible", false);
    const QByteArray image = s.saveToBytes();
    // Every proper prefix must throw, from the empty one to the one missing only its final
    // list-end byte.
    for (qsizetype n = 0; n < image.size(); ++n) {
        ProjectStore t;
        EXPECT_THROW(t.loadFromBytes(image.left(n)), Error) << n;
    }
    // A damaged image the store accepts is a table like any other: saved and loaded back, it
    // holds the same rows.
    int accepted = 0;
    int refused = 0;
    // Starting at 4 leaves the signature alone; a wrong signature is already refused by the
    // bad-image test.
    for (qsizetype i = 4; i < image.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and every bit of each byte.
        for (uchar x : {0x01, 0x80, 0xff}) {
            QByteArray flipped = image;
            flipped[i] = char(uchar(flipped[i]) ^ x);
            ProjectStore t;
            try {
                t.loadFromBytes(flipped);
            } catch (const Error&) {
                ++refused;
                continue;
            }
            ++accepted;
            const QByteArray saved = t.saveToBytes();
            ProjectStore back;
            try {
                back.loadFromBytes(saved);
            } catch (const Error& e) {
                ADD_FAILURE() << "byte " << i << " ^ " << int(x)
                              << ": saved, it fails to load: " << e.what();
                continue;
            }
            // Both the rows and the saved bytes must match, so an accepted damaged image reaches a
            // fixed point after one save.
            EXPECT_EQ(rowsOf(back), rowsOf(t)) << "byte " << i << " ^ " << int(x);
            EXPECT_EQ(back.saveToBytes(), saved) << "byte " << i << " ^ " << int(x);
        }
    }
    // Both ways were taken: the damage reached texts the store reads and structure it refuses.
    EXPECT_GT(accepted, 0);
    // Both counts must be positive, or the loop never exercised one of the two outcomes.
    EXPECT_GT(refused, 0);
}

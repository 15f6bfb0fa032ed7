// dump, pack and new: the project image as JSON and back.
#include "clicommand.h"
#include "projectjson.h"
#include "slidereadable.h"

#include "store/errors.h"
#include "store/itemio.h"
#include "store/projectimage.h"
#include "store/projectstore.h"
#include "store/savefile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace velmix::cli {
namespace {

// An unopenable file throws Error with the path and the system's reason.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot open \"" + path.toStdString() +
                    "\": " + file.errorString().toStdString());
    return file.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves any existing file as it was.
    QSaveFile file(path);
    if (!openForSaving(file) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error("cannot write \"" + path.toStdString() +
                    "\": " + file.errorString().toStdString());
}

// Skips the image's first four bytes. If a list-start tag follows, the result is 100; otherwise
// the integer found there is returned.
int32_t versionOf(const QByteArray& image) {
    ItemReader r(image);
    r.bytes(4);
    return r.isNext(kTagListStart) ? 100 : r.integer();
}

Registration dump{{"dump",
                   "dump PROJECT.vlx",
                   "Print the whole project image as JSON (texts that are not UTF-8 and blobs as "
                   "base64; a slide's own settings also as \"readable\" text).",
                   false,
                   {},
                   1,
                   1,
                   [](const Arguments& args) {
                       // The file is read as raw bytes, not through ProjectStore, and versionOf
                       // reads the same bytes for the JSON's version.
                       const QByteArray image = readWholeFile(args.positional()[0]);
                       const Table table = readImage(image, Table{});
                       QJsonObject json = tableToJson(table, versionOf(image));
                       // Adds readable forms of the slides' own settings beside the raw rows.
                       addReadableSlideRecords(table, json);
                       out(QJsonDocument(json).toJson());
                       return 0;
                   }}};

Registration pack{
    {"pack",
     "pack FILE.json PROJECT.vlx",
     "Write a project image from JSON in the form that dump prints; rows may also be written "
     "as {\"section\", \"identifier\", \"string\"|\"integer\"|\"boolean\"|\"blob\"|"
     "\"lines\"|\"slide\"}, and the standard columns may be left out; \"slide\" is "
     "{\"seconds\", \"transition\" (a class or \"None\"), \"stream\" (its settings, base64), "
     "\"motion\" (\"0 0 10000 10000 2500 2500 5000 5000 smooth\")}, each optional.",
     false,
     {},
     2,
     2,
     [](const Arguments& args) {
         const QStringList& files = args.positional();
         QJsonParseError error;
         const QJsonDocument doc = QJsonDocument::fromJson(readWholeFile(files[0]), &error);
         // Both invalid JSON and a top-level array give a non-object, and either is refused with
         // the parser's message.
         if (!doc.isObject())
             throw Error("\"" + files[0].toStdString() +
                         "\" is not JSON: " + error.errorString().toStdString());
         // The image bytes are built in memory first, so a mistake in the JSON throws before the
         // target file is touched.
         writeWholeFile(files[1], imageBytes(tableFromJson(doc.object())));
         return 0;
     }}};

Registration create{{"new",
                     "new PROJECT.vlx",
                     "Write an empty project.",
                     false,
                     {},
                     1,
                     1,
                     [](const Arguments& args) {
                         // A default-constructed store, saved under the given name, is the empty
                         // project.
                         ProjectStore store;
                         store.setFileName(args.positional()[0]);
                         store.saveToFile();
                         return 0;
                     }}};

} // namespace
} // namespace velmix::cli
